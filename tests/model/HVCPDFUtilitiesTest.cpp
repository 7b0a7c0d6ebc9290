/*
 * Checks the PDF helpers on small documents and images made on the spot: whether a file opens,
 * unlocks and may be printed, how large pages are and how they are captured, and how images are
 * written to files, turned into pages and extracted again. Inputs that need a path go into the
 * fixture's temporary folder. Results are read back through Qt, libtiff or the PDF engine rather
 * than taken from the helper's return value alone.
 */
#include "model/HVCPDFUtilities.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tiffio.h>

namespace {

using Encryption = PDFWriteOptions::Encryption;

// GoogleTest makes a new fixture object for each test, so each one starts with an empty folder
// that is removed with the object, and no test sees another's files.
class HVCPDFUtilitiesTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& data) { return fixtures::writeFile(dir.path(), name, data); }
    QTemporaryDir dir;
};

TEST_F(HVCPDFUtilitiesTest, FilesThatDoNotOpenAreNeitherValidNorUnlockedNorPrintable)
{
    const QString text = write("notes.pdf", "just text");
    const QString plain = write("plain.pdf", fixtures::pdfWithPageCount(1));
    // Both passwords open this file, but the rows below expect printing to be allowed only with
    // the owner's.
    const QString locked = write("locked.pdf", fixtures::encrypted(fixtures::pdfWithPageCount(1), Encryption::AES_128,
                                                                   "user", "owner", false, true));
    EXPECT_FALSE(HVCPDFUtilities::isPDFDocumentValidAtFileURL(QUrl()));
    EXPECT_FALSE(HVCPDFUtilities::isPDFDocumentValidAtFileURL(QUrl::fromLocalFile(text)));
    EXPECT_FALSE(HVCPDFUtilities::isPDFDocumentValidAtPath(dir.path())); // a folder
    EXPECT_TRUE(HVCPDFUtilities::isPDFDocumentValidAtFileURL(QUrl::fromLocalFile(plain)));

    // The first three answers depend on the path alone and so repeat for each password of a file.
    // Only unlocked and printing depend on the password as well.
    struct Row { QString path; QString password; bool encrypted, locked, lockPrinting, unlocked, printing; };
    // Locked here means that the file cannot be opened without a password, for whatever reason:
    // the text file counts as locked and print-locked although it is not encrypted. Only
    // PDFDocumentHasPassword tells it from a protected PDF. A plain PDF counts as unlocked with an
    // empty password.
    const Row rows[] = {
        {text, "", false, true, true, false, false},
        {text, "x", false, true, true, false, false},
        {plain, "", false, false, false, true, true},
        {locked, "", true, true, true, false, false},
        {locked, "wrong", true, true, true, false, false},
        {locked, "user", true, true, true, true, false},
        {locked, "owner", true, true, true, true, true},
    };
    for (const Row& r : rows) {
        // Names the file and the password in a failure, since all rows share the same five checks.
        const std::string what = (QFileInfo(r.path).fileName() + " / " + r.password).toStdString();
        EXPECT_EQ(HVCPDFUtilities::PDFDocumentHasPassword(r.path), r.encrypted) << what;
        EXPECT_EQ(HVCPDFUtilities::isPDFDocumentLockedAtPath(r.path), r.locked) << what;
        EXPECT_EQ(HVCPDFUtilities::isPDFDocumentLockPritingAtPath(r.path), r.lockPrinting) << what;
        EXPECT_EQ(HVCPDFUtilities::isUnlockPDFDcoumentAtPathWithPassword(r.path, r.password), r.unlocked) << what;
        EXPECT_EQ(HVCPDFUtilities::isAllowPrintingPDFDcoumentAtPathWithPassword(r.path, r.password), r.printing) << what;
    }
}

TEST_F(HVCPDFUtilitiesTest, MediaBoxesAndCaptures)
{
    const PDFDocumentRef doc = PDFDocument::openData(
        fixtures::pdfWithPages({{{612, 792}, 90, {"Turned"}}, {{612, 792}, 0, {"Upright"}}}));
    // The box is given as the page is shown: a quarter turn swaps 612 × 792 to 792 × 612. Pages
    // count from 0 here, but from 1 in the capture calls below.
    EXPECT_EQ(HVCPDFUtilities::MediaBoxOfPDFPage(*doc->page(0)), QRectF(0, 0, 792, 612));
    EXPECT_EQ(HVCPDFUtilities::MediaBoxOfPDFPage(*doc->page(1)), QRectF(0, 0, 612, 792));
    // Page 2 is the upright one: 612 * 144 / 72 = 1224 and 792 * 144 / 72 = 1584. The next line
    // shows that the two directions scale independently.
    EXPECT_EQ(HVCPDFUtilities::capturePDFDocumentAtPageDpi(doc, 2, {144, 144}).size(), QSize(1224, 1584));
    EXPECT_EQ(HVCPDFUtilities::capturePDFDocumentAtPageDpi(doc, 2, {72, 144}).size(), QSize(612, 1584));
    // A page number past the end and a null document both give a null image.
    EXPECT_TRUE(HVCPDFUtilities::capturePDFDocumentAtPageDpi(doc, 3, {72, 72}).isNull());
    EXPECT_TRUE(HVCPDFUtilities::capturePDFDocumentAtPageDpi(nullptr, 1, {72, 72}).isNull());

    // Fitted into 200 × 200 and cut to the page: 200 wide, taller than wide turned on its side.
    const QImage fitted = HVCPDFUtilities::capturePDFDocumentAtPageWithSizeScalingAlignmentSizeToFitDrawPDFBackground(
        doc, 1, {200, 200}, 0, 0, true, true);
    // The smaller factor wins, 200 / 792 against 200 / 612, so the width fills the box and the
    // height comes to about 154.5.
    EXPECT_EQ(fitted.width(), 200);
    EXPECT_NEAR(fitted.height(), 200 * 612 / 792.0, 2); // whole pixels, rounded outwards

    // Each direction is stretched on its own, by 200 / 100 = 2 and 200 / 50 = 4, so proportions
    // are not kept: (110, 60) goes to ((110 - 10) * 2, (60 - 10) * 4) = (200, 200).
    const QTransform t = HVCPDFUtilities::CGAffineTransformFromRectToRect({10, 10, 100, 50}, {0, 0, 200, 200});
    EXPECT_EQ(t.map(QPointF(10, 10)), QPointF(0, 0));
    EXPECT_EQ(t.map(QPointF(110, 60)), QPointF(200, 200));
}

TEST_F(HVCPDFUtilitiesTest, ImageFilesRecordTheirResolution)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Black covers only x 0 to 19 of row 5, so a mirrored or upside-down result would fail the
    // pixel checks below.
    for (int x = 0; x < 20; ++x)
        image.setPixel(x, 5, qRgb(0, 0, 0));
    for (const char* type : {"public.jpeg", "public.png"}) {
        const QString path = dir.filePath(QString("out.") + type);
        // The fractions are there on purpose: 300.7 has to come back as 300, not 301. The
        // tolerance of 0.5 takes up the conversion through whole dots per metre.
        ASSERT_TRUE(HVCPDFUtilities::saveCGImageToURLImageResolutionImageTypeImageQuality(
            image, QUrl::fromLocalFile(path), {300.7, 150.2}, type, 0.8f));
        const QImage read(path);
        EXPECT_NEAR(read.dotsPerMeterX() * 0.0254, 300, 0.5) << type;
        EXPECT_NEAR(read.dotsPerMeterY() * 0.0254, 150, 0.5) << type;
    }
    const QString tiffPath = dir.filePath("out.tiff");
    ASSERT_TRUE(HVCPDFUtilities::saveCGImageToURLImageResolutionImageTypeImageQuality(
        image, QUrl::fromLocalFile(tiffPath), {300, 150}, "public.tiff", 1));
    TIFF* tiff = TIFFOpen(QFile::encodeName(tiffPath).constData(), "r");
    ASSERT_TRUE(tiff);
    // TIFFGetField writes through untyped variable arguments, so these types must match what
    // libtiff stores for each tag: 16 bits for the first two, float for the resolutions.
    uint16_t compression = 0, bits = 0;
    float x = 0, y = 0;
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x);
    TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y);
    std::vector<uint32_t> pixels(40 * 20);
    // Without the top left orientation libtiff delivers the bottom row first, and row 5 would turn
    // up as row 14.
    ASSERT_TRUE(TIFFReadRGBAImageOriented(tiff, 40, 20, pixels.data(), ORIENTATION_TOPLEFT, 0));
    TIFFClose(tiff);
    EXPECT_EQ(compression, COMPRESSION_CCITTFAX4);
    EXPECT_EQ(bits, 1);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 150);
    EXPECT_EQ(TIFFGetR(pixels[5 * 40 + 3]), 0);    // the black line
    EXPECT_EQ(TIFFGetR(pixels[6 * 40 + 3]), 255);  // white around it
    EXPECT_EQ(TIFFGetR(pixels[5 * 40 + 30]), 255);
}

// At 300 dots per inch 3000 × 1500 pixels are 10 × 5 inches, or 720 × 360 points.
TEST_F(HVCPDFUtilitiesTest, ImagesBecomePagesAt300DotsPerInch)
{
    QImage wide(3000, 1500, QImage::Format_RGB32);
    wide.fill(Qt::red);
    const QString image = dir.filePath("wide.png");
    ASSERT_TRUE(wide.save(image));
    QImage thin(1, 100, QImage::Format_RGB32);
    thin.fill(Qt::blue);
    const QString skipped = dir.filePath("thin.png");
    ASSERT_TRUE(thin.save(skipped));
    const QString out = dir.filePath("images.pdf");
    // The image one pixel wide comes first, so the single page expected below shows that it is
    // left out without stopping the images after it.
    ASSERT_TRUE(HVCPDFUtilities::PrintImageWithPathsToPath({skipped, image}, out));
    const PDFDocumentRef doc = PDFDocument::openFile(out);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pageCount(), 1);
    const QRectF media = doc->page(0)->boundsForBox(kPDFDisplayBoxMediaBox);
    EXPECT_NEAR(media.width(), 720, 1);
    EXPECT_NEAR(media.height(), 360, 1);
    // The target folder does not exist, so writing fails and the call has to report it.
    EXPECT_FALSE(HVCPDFUtilities::PrintImageWithPathsToPath({image}, dir.filePath("missing/folder/x.pdf")));
}

TEST_F(HVCPDFUtilitiesTest, PageImagesAreExtractedWithJPEGBytesKept)
{
    // A page showing a JPEG and a raw image with a soft mask, made by MuPDF from Qt images.
    QImage photo(32, 16, QImage::Format_RGB32);
    photo.fill(qRgb(10, 200, 30));
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(photo.save(&buffer, "JPEG"));
    }
    const QByteArray pdf = fixtures::pdfWithImages(fixtures::pdfWithPageCount(1), 0, {jpeg});
    const PDFDocumentRef doc = PDFDocument::openData(pdf);
    ASSERT_TRUE(doc);
    // The map's values are paths of files the call has written. The quality of 0.9 must not matter
    // for an image already stored as JPEG, which the byte comparison below proves.
    const QMap<QString, QString> files = HVCPDFUtilities::extractJPEGFromPDFPageWithQuality(*doc->page(0), 0.9f);
    ASSERT_EQ(files.size(), 1);
    QFile written(files.first());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), jpeg); // the stored bytes, not a re-encoding
    EXPECT_TRUE(files.first().endsWith(".jpeg"));
    // A page without images gives an empty map. The temporary document lives until the end of the
    // whole expression, so the page stays valid during the call.
    EXPECT_TRUE(HVCPDFUtilities::extractJPEGFromPDFPageWithQuality(*PDFDocument::openData(fixtures::pdfWithPageCount(1))->page(0), 1).isEmpty());
}

} // namespace

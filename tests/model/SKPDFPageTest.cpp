/*
 * Checks the pictures, geometry and caches of SKPDFPage on small pages built in memory:
 * thumbnails, TIFF and PDF extracts, sort keys for reading order, the upright transform, the
 * foreground box and the blank page from the clipboard. Picture sizes are compared at scale 1,
 * where one point is one pixel. letterPage() supplies single pages and keeps their documents
 * alive, while open() serves the tests that need the document too.
 */
#include "model/SKPDFDocument.h"
#include "model/SKPDFPage.h"
#include "platform/pdf/PDFAnnotation.h"
#include "tests/support/PdfFixtures.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <gtest/gtest.h>
#include <tiffio.h>

namespace {

std::shared_ptr<SKPDFDocument> open(const QByteArray& pdf)
{
    return std::dynamic_pointer_cast<SKPDFDocument>(PDFDocument::openData(pdf));
}

// The page measures 612 by 792 points; `rotation` is in degrees and `lang` is a PDF string with
// its parentheses.
PDFPageRef letterPage(int rotation = 0, const char* lang = nullptr)
{
    QByteArray pdf = fixtures::pdfWithPages({{{612, 792}, rotation, {"Hello"}}});
    if (lang)
        pdf = fixtures::withCatalogEntry(pdf, "Lang", lang);
    static std::vector<PDFDocumentRef> keep; // pages do not keep their documents
    // The list only grows, so pages handed out earlier stay valid for the rest of the run.
    keep.push_back(PDFDocument::openData(pdf));
    return keep.back()->page(0);
}

TEST(SKPDFPageTest, ThumbnailSizes)
{
    // The radius is a margin on each side inside the given size: 256 - 5 = 251 for the long side,
    // and 251 × 612 / 792 + 5 rounds to 199. Size 0 keeps the natural size and adds the margin
    // outside: 612 + 6 = 618. A quarter turn swaps the sides.
    const struct { int rotation; double size, radius; QSizeF expected; } cases[] = {
        {0, 256, 2.5, {199, 256}}, {90, 256, 2.5, {256, 199}}, {0, 0, 0, {612, 792}}, {0, 0, 3, {618, 798}},
    };
    for (const auto& c : cases) {
        const PDFPageRef page = letterPage(c.rotation);
        const ScalableImage thumbnail =
            SKPDFPage::thumbnailWithSizeForBoxShadowBlurRadiusPageIndex(*page, c.size, kPDFDisplayBoxCropBox, c.radius, 3);
        EXPECT_EQ(thumbnail.size(), c.expected) << c.rotation << " " << c.size;
    }
    // The radius by default: S / 32 rounded, 8 for 256 (round(240 × 612 / 792 + 16) = 201).
    EXPECT_EQ(SKPDFPage::thumbnailWithSizeForBox(*letterPage(), 256, kPDFDisplayBoxCropBox).size(), QSizeF(201, 256));
}

TEST(SKPDFPageTest, ThumbnailShowsThePageOnWhite)
{
    const QImage image = SKPDFPage::pageImage(*letterPage()).bitmap(1.0);
    ASSERT_EQ(image.size(), QSize(612, 792));
    // Pixel rows count from the top, so this point lies far below the text.
    EXPECT_EQ(QColor(image.pixel(300, 700)), QColor(Qt::white));
    // "Hello" at 72 pt from the left and top draws dark pixels there.
    bool ink = false;
    // One pixel darker than mid-grey is enough, so the check does not depend on the exact shape of
    // the letters.
    for (int x = 72; x < 110 && !ink; ++x)
        for (int y = 62; y < 76 && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 128;
    EXPECT_TRUE(ink);
}

TEST(SKPDFPageTest, BlankPlaceholderTakesTheBoxesAndRotationItIsGiven)
{
    // The thumbnails pane draws a placeholder of a page's shape before its picture is in.
    const PDFPageRef page = PDFDocument::newBlankPage(QSizeF(612, 792));
    ASSERT_TRUE(dynamic_cast<SKPDFPage*>(page.get()));
    page->setBoundsForBox(QRectF(0, 0, 300, 400), kPDFDisplayBoxMediaBox);
    // The picture is drawn for the crop box, so setting the media box alone would not settle its
    // shape.
    page->setBoundsForBox(QRectF(0, 0, 300, 400), kPDFDisplayBoxCropBox);
    page->setRotation(90);
    const QImage image =
        SKPDFPage::thumbnailWithSizeForBoxShadowBlurRadius(*page, 0, kPDFDisplayBoxCropBox, 0).bitmap(1.0);
    // Size 0 and radius 0 keep the natural size without a margin; the quarter turn makes 300 × 400
    // into 400 × 300.
    ASSERT_EQ(image.size(), QSize(400, 300));
    EXPECT_EQ(QColor(image.pixel(200, 150)), QColor(Qt::white));
}

TEST(SKPDFPageTest, ReadingOrderKeys)
{
    const PDFPageRef page = letterPage();
    // A smaller key comes earlier in reading order.
    const auto key = [&](const PDFPageRef& p, QRectF r) { return SKPDFPage::sortOrderForBounds(*p, r); };
    // A rectangle whose top is one point higher comes first, even further right.
    EXPECT_LT(key(page, {400, 701, 10, 10}), key(page, {10, 700, 10, 10}));
    // Same rounded-up top: by x.
    EXPECT_LT(key(page, {10, 700.2, 10, 10}), key(page, {20, 700.9, 10, 10}));
    // Right to left: the one nearer the right edge first.
    const PDFPageRef rtl = letterPage(0, "(ar)");
    EXPECT_LT(key(rtl, {500, 700, 50, 10}), key(rtl, {100, 700, 50, 10}));
    // The distance from the top is multiplied by the page width, so one point of height outweighs
    // any x on the page: 82 × 612 + 10 = 50194. The rectangle with top 711 and x 400 above gets 81
    // × 612 + 400 = 49972 and comes first.
    EXPECT_DOUBLE_EQ(key(page, {10, 700, 10, 10}), (792 - 710) * 612 + 10);
    const PDFPageRef turned = letterPage(90);
    // On a page turned by 90 degrees, lines follow each other along x. The left edge 10.5 is
    // rounded down to 10 and weighted with the height 792, and y gives the place within the line.
    EXPECT_DOUBLE_EQ(key(turned, {10.5, 700, 10, 10}), 10 * 792 + 700);
}

TEST(SKPDFPageTest, UprightTransformOfABox)
{
    const struct { int rotation; QPointF corner; } cases[] = {
        {0, {0, 0}}, {90, {0, 0}}, {180, {0, 0}}, {270, {0, 0}},
    };
    for (const auto& c : cases) {
        const PDFPageRef page = letterPage(c.rotation);
        const QTransform t = SKPDFPage::affineTransformForBox(*page, kPDFDisplayBoxMediaBox);
        // The box maps onto the upright picture with its lower-left corner at the origin.
        const QRectF mapped = t.mapRect(QRectF(0, 0, 612, 792));
        // topLeft() is the corner with the smallest x and y, which is the lower-left one where y
        // grows upward.
        EXPECT_EQ(mapped.topLeft(), c.corner) << c.rotation;
        // At 90 and 270 degrees the display size has its sides swapped, 792 by 612.
        EXPECT_EQ(mapped.size(), page->displaySizeForBox(kPDFDisplayBoxMediaBox)) << c.rotation;
    }
}

TEST(SKPDFPageTest, CachesAndLabels)
{
    const auto doc = open(fixtures::pdfWithPageCount(2));
    // The plain pointer stays valid because `doc` holds the page.
    auto* page = dynamic_cast<SKPDFPage*>(doc->page(1).get());
    ASSERT_TRUE(page);
    EXPECT_TRUE(SKPDFPage::isEditable(*page));
    EXPECT_EQ(SKPDFPage::displayLabel(*page), "2");
    EXPECT_EQ(page->intrinsicRotation(), 0);
    page->setRotation(90);
    EXPECT_EQ(page->intrinsicRotation(), 0); // as first read
    EXPECT_EQ(SKPDFPage::rotationAngle(*page), 90);

    EXPECT_EQ(page->foregroundBox(), QRectF(0, 0, 612, 792));
    // Changing a box does not drop the cached foreground box.
    page->setBoundsForBox(QRectF(0, 0, 300, 300), kPDFDisplayBoxMediaBox);
    EXPECT_EQ(page->foregroundBox(), QRectF(0, 0, 612, 792)); // cached
    page->addAnnotation(PDFAnnotation::create("Square", QRectF(400, 400, 50, 50))); // inside the cached box
    EXPECT_EQ(page->foregroundBox(), QRectF(0, 0, 612, 792));
    page->addAnnotation(PDFAnnotation::create("Square", QRectF(700, 10, 50, 50))); // outside: recomputed
    // The new value is limited to the media box set above, although both annotations lie outside
    // it.
    EXPECT_EQ(page->foregroundBox(), QRectF(0, 0, 300, 300));
}

TEST(SKPDFPageTest, PicturesOfAPageOrPartOfIt)
{
    const PDFPageRef page = letterPage();
    // A rectangle without area at (10, 10) gives no data, whereas the default QRectF() in the
    // table below stands for the whole page. Neither has a size, so the position tells them apart.
    EXPECT_TRUE(SKPDFPage::TIFFDataForRect(*page, QRectF(10, 10, 0, 5)).isEmpty());
    EXPECT_TRUE(SKPDFPage::TIFFDataForRect(*page, QRectF(10, 10, 0, 0)).isEmpty());
    const struct { QRectF rect; QSize size; } cases[] = {
        {QRectF(), {612, 792}}, {QRectF(0, 0, 612, 792), {612, 792}}, {QRectF(72, 692, 100, 50), {100, 50}},
    };
    for (const auto& c : cases) {
        const QByteArray tiff = SKPDFPage::TIFFDataForRect(*page, c.rect);
        ASSERT_FALSE(tiff.isEmpty());
        // "II" marks a little-endian TIFF and "MM" a big-endian one.
        EXPECT_TRUE(tiff.startsWith("II*") || tiff.startsWith("MM")) << "not a TIFF";
        // Read back the size with libtiff.
        const QString path = QDir::temp().filePath("hvpdf-page-test.tiff");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(tiff);
        // Closing writes out the buffered bytes, which libtiff needs when it opens the file by
        // path.
        file.close();
        TIFF* read = TIFFOpen(QFile::encodeName(path).constData(), "r");
        ASSERT_TRUE(read);
        // Starting at zero makes a missing tag show up as a wrong size.
        uint32_t w = 0, h = 0;
        TIFFGetField(read, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(read, TIFFTAG_IMAGELENGTH, &h);
        TIFFClose(read);
        // The file is removed after TIFFClose(), because some platforms refuse to delete an open
        // file.
        QFile::remove(path);
        EXPECT_EQ(QSize(int(w), int(h)), c.size);
    }

    const QByteArray cropped = SKPDFPage::PDFDataForRect(*page, QRectF(72, 692, 100, 50));
    const PDFDocumentRef reread = PDFDocument::openData(cropped);
    ASSERT_TRUE(reread);
    // The extract keeps the page's coordinates: its crop box stays at (72, 692) and does not move
    // to the origin.
    EXPECT_EQ(reread->page(0)->boundsForBox(kPDFDisplayBoxCropBox), QRectF(72, 692, 100, 50));
    EXPECT_TRUE(SKPDFPage::PDFDataForRect(*page, QRectF(5, 5, 0, 0)).isEmpty());

    const QImage bitmap = SKPDFPage::newBitmapImageRepForBox(*page, kPDFDisplayBoxMediaBox);
    EXPECT_EQ(bitmap.size(), QSize(612, 792));
    EXPECT_TRUE(bitmap.hasAlphaChannel());
}

TEST(SKPDFPageTest, ClipboardGivesABlankPageOfNoDocument)
{
    QMimeData data;
    SKPDFPage::writeToMimeData(data);
    const PDFPageRef blank = SKPDFPage::pageFromMimeData(data);
    ASSERT_TRUE(std::dynamic_pointer_cast<SKPDFPage>(blank));
    // A page of no document has index -1, for which the static pageIndex() answers 0.
    EXPECT_EQ(blank->pageIndex(), -1);
    EXPECT_EQ(SKPDFPage::pageIndex(*blank), 0);
    QMimeData other;
    // The type is right but the content cannot be read as a page, which gives null.
    other.setData(HVPasteboardTypePDFPage, "garbage");
    EXPECT_FALSE(SKPDFPage::pageFromMimeData(other));

    // The blank page can be inserted into a document (as a copy, like any page of another).
    const auto doc = open(fixtures::pdfWithPageCount(1));
    // Index 1 equals the page count, so the blank page is appended.
    EXPECT_EQ(doc->insertPagesAtIndexes({blank}, {1}).size(), 1u);
    EXPECT_EQ(doc->pageCount(), 2);
    EXPECT_EQ(doc->page(1)->boundsForBox(kPDFDisplayBoxMediaBox), QRectF(0, 0, 612, 792));
    EXPECT_TRUE(doc->page(1)->string().isEmpty());
}

} // namespace

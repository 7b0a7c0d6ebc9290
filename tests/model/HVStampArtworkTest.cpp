/*
 * Checks the artwork behind the built-in stamps, from looking it up by name to how it appears in a
 * saved file. The lookup tests cover the cached documents, unknown names and the password used for
 * encrypted artwork. Where the generator tool is configured, its output is compared byte for byte
 * with the committed files. The last test puts every artwork on one page, saves and reopens it,
 * and compares this program's rendering with those of mutool and pdftoppm.
 */
#include "model/HVModelAnnotations.h"
#include "model/HVStampArtwork.h"
#include "model/SKPDFAnnotationStamp.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/RenderFixtures.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// SBDraft has artwork but is not among the listed names, so it is appended here, which makes 28 in
// all.
QStringList allArtworkNames()
{
    return HVStampArtwork::builtInStampNames() + QStringList{"SBDraft"};
}

// SBDraft has to go through its own accessor, because the lookup by key does not find it.
PDFDocumentRef artworkForName(const QString& name)
{
    return name == "SBDraft" ? HVStampArtwork::DocumentRef_Stamp_SBDraft() : HVStampArtwork::DocumentRef_StampForKey(name);
}

} // namespace

TEST(HVStampArtwork, EveryBuiltInNameHasItsOwnCachedOnePageArtwork)
{
    ASSERT_EQ(HVStampArtwork::builtInStampNames().size(), 27);
    for (const QString& name : allArtworkNames()) {
        SCOPED_TRACE(name.toStdString());
        const PDFDocumentRef doc = artworkForName(name);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->pageCount(), 1);
        EXPECT_FALSE(doc->isEncrypted());
        EXPECT_EQ(artworkForName(name), doc); // kept in its slot
        EXPECT_FALSE(HVStampArtwork::StampImageForResource(name).isNull());
    }
    // The named accessor and the lookup by key must hand out the same cached document, not two
    // copies.
    EXPECT_EQ(HVStampArtwork::DocumentRef_Stamp_SBApproved(), HVStampArtwork::DocumentRef_StampForKey("SBApproved"));
    // The lookup compares exactly and knows the 27 names only.
    for (const char* other : {"SBDraft", "sbapproved", "Approved", "DApproved", "", "../HVDefaultStamp"}) {
        // The last of these names looks like a relative path. It is refused like the others.
        EXPECT_FALSE(HVStampArtwork::DocumentRef_StampForKey(other)) << other;
    }
    EXPECT_TRUE(HVStampArtwork::StampPathForResource("NoSuchStamp").isNull());
    EXPECT_TRUE(HVStampArtwork::StampImageForResource("NoSuchStamp").isNull());
}

TEST(HVStampArtwork, EncryptedArtworkOpensWithThePasswordSetting)
{
    QTemporaryDir dir;
    const QString path = fixtures::writeFile(
        dir.path(), "art.pdf", fixtures::encrypted(fixtures::pdfWithPageCount(1), PDFWriteOptions::Encryption::AES_128, "abc123", "owner"));
    // Without the password the file still opens, but locked. A missing file, checked at the end,
    // gives no document at all.
    EXPECT_TRUE(HVStampArtwork::openArtwork(path)->isLocked());
    HVStampArtwork::setArtworkPassword("abc123");
    EXPECT_FALSE(HVStampArtwork::openArtwork(path)->isLocked());
    // The setting is static and outlives this test, so it is cleared to keep later openings
    // unaffected.
    HVStampArtwork::setArtworkPassword(QString());
    EXPECT_FALSE(HVStampArtwork::openArtwork(dir.filePath("missing.pdf")));
}

#ifdef HV_STAMPART_TOOL
TEST(HVStampArtwork, CommittedArtworkIsTheGeneratorsOutput)
{
    QTemporaryDir dir;
    QProcess tool;
    tool.start(HV_STAMPART_TOOL, {dir.path()});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QDir committed(QStringLiteral(HV_SOURCE_DIR "/resources/HVPDFAnnotationStamp.bundle"));
    // Comparing the sorted name lists catches a file that is missing or left over, which the loop
    // over known names below would not notice.
    EXPECT_EQ(committed.entryList({"*.pdf"}, QDir::Files, QDir::Name),
              QDir(dir.path()).entryList({"*.pdf"}, QDir::Files, QDir::Name));
    for (const QString& name : allArtworkNames()) {
        // Equality of bytes requires the generator to be deterministic: a creation time or a
        // random identifier in its output would fail here.
        QFile a(committed.filePath(name + ".pdf")), b(QDir(dir.path()).filePath(name + ".pdf"));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(a.readAll(), b.readAll()) << name.toStdString() << ": run the stamp_artwork target";
    }
}
#endif

TEST(HVStampArtwork, SavedAsStampAppearancesEveryReaderDrawsThemAlike)
{
    // Every artwork on one page, three columns, each drawn by a stamp named after it, and
    // a picture stamp after them.
    QTemporaryDir dir;
    auto doc = PDFDocument::openData(fixtures::pdfWithPages({{QSizeF(612, 792), 0, {}}}));
    auto page = doc->page(0);
    const QStringList names = allArtworkNames();
    // Columns are 195 points apart and rows 72. Index 4 is column 1 of row 1, so its box starts at
    // (215, 660). The picture stamp at index 28 falls in row 9 at y = 84, still on the page.
    auto boxAt = [](qsizetype i) { return QRectF(20 + (i % 3) * 195, 792 - 60 - (i / 3) * 72, 180, 50); };
    for (int i = 0; i < names.size(); ++i) {
        auto stamp = HVCreateAnnotation<SKPDFAnnotationStamp>("Stamp", boxAt(i));
        stamp->setName(names[i]);
        page->addAnnotation(stamp);
        EXPECT_TRUE(stamp->canFlatten()) << names[i].toStdString();
    }
    // An orange middle inside a blue frame 10 pixels wide, so a sample taken at the centre stays
    // clear of the edges.
    QImage picture(90, 50, QImage::Format_RGB888);
    picture.fill(QColor(0, 128, 255));
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 80; ++x)
            picture.setPixelColor(x, y, QColor(255, 128, 0));
    auto custom = HVCreateAnnotation<SKPDFAnnotationStamp>("Stamp", boxAt(names.size()));
    custom->setName(HVCustomImageStampName);
    custom->setImage(picture);
    page->addAnnotation(custom);
    const QString path = dir.filePath("stamps.pdf");
    ASSERT_TRUE(doc->writeToFile(path));
    auto reopened = PDFDocument::openFile(path);
    ASSERT_TRUE(reopened);
    QStringList saved;
    for (const auto& stamp : reopened->page(0)->annotations())
        saved << std::dynamic_pointer_cast<PDFAnnotationStamp>(stamp)->name();
    EXPECT_EQ(saved, names + QStringList{HVCustomImageStampName});

    // Scale 2 corresponds to the 144 dpi asked of the other two renderers, as a point is 1/72
    // inch. All three images then have matching pixels.
    const QImage here = reopened->page(0)->render(2, kPDFDisplayBoxMediaBox).convertToFormat(QImage::Format_RGB888);
    const QImage mutool = fixtures::renderWithMutool(path, 0, 144);
    const QImage poppler = fixtures::renderWithPdftoppm(path, 0, 144);
    // The checks on saving and reopening have run by now. Only the comparison between renderers is
    // skipped.
    if (mutool.isNull() || poppler.isNull())
        GTEST_SKIP() << "mutool or pdftoppm is not installed";
#ifdef HV_BUILD_DIR
    mutool.save(QStringLiteral(HV_BUILD_DIR "/stamp-contact-sheet.png"));
#endif
    // mutool belongs to MuPDF, the library used here too, so not a single pixel may differ.
    EXPECT_EQ(fixtures::differingPixelShare(here, mutool, 0), 0);
    // Another rasteriser: edges may round differently, nothing more.
    EXPECT_LT(fixtures::differingPixelShare(here, poppler, 64), 0.002);
    // And the artwork is there: each stamp's box holds its colour, not white only; the
    // picture's middle is its own.
    for (int i = 0; i < names.size(); ++i) {
        // The box of boxAt() in pixels counted from the top. For index 4 the upper edge is (60 +
        // 72 - 50) * 2 = 164 and the left edge (20 + 195) * 2 = 430.
        const QRect box(int((20 + (i % 3) * 195) * 2), int((60 + (i / 3) * 72 - 50) * 2), 360, 100);
        qint64 inked = 0;
        // QRect's bottom() and right() are the last row and column inside the box, hence the
        // inclusive comparison.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                inked += mutool.pixelColor(x, y).lightness() < 160;
        EXPECT_GT(inked, 1000) << names[i].toStdString();
    }
    // Still counted from the bottom, and flipped when the pixel is read. Index 28 has its centre
    // at (305, 109), so the sample is column 610, row 1584 - 218 = 1366.
    const QPointF middle = boxAt(names.size()).center() * 2;
    for (const QImage* image : {&mutool, &poppler}) {
        const QColor c = image->pixelColor(int(middle.x()), int(792 * 2 - middle.y()));
        EXPECT_TRUE(c.red() > 240 && std::abs(c.green() - 128) < 16 && c.blue() < 16) << c.name().toStdString();
    }
}

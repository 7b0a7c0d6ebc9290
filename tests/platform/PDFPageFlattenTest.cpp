/*
 * Checks that annotations can be turned into page content, copied between documents or drawn from
 * another document's page without changing how things look. Most tests build a document in memory,
 * change it, then save and reopen it, so they judge what was written and not only the live
 * objects. Where looks matter, files are rendered with mutool and compared by pixel; a null image
 * means the tool is missing and the test is skipped.
 */
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/AnnotationFixtures.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/RenderFixtures.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Every page is a copy of one 612 x 792 spec with a single line of text, so tests can look for
// that text after a round trip.
PDFDocumentRef textDocument(int pages = 1)
{
    std::vector<fixtures::PageSpec> specs(size_t(pages), fixtures::PageSpec{QSizeF(612, 792), 0, {"Some text on the page"}});
    return PDFDocument::openData(fixtures::pdfWithPages(specs));
}

QStringList types(const PDFPageRef& page)
{
    QStringList list;
    for (const auto& annotation : page->annotations())
        list << annotation->type();
    return list;
}

// Returns a separate list in page order, which stays valid while the caller takes those
// annotations off the page.
std::vector<PDFAnnotationRef> allBut(const PDFPageRef& page, const QString& type)
{
    std::vector<PDFAnnotationRef> list;
    for (const auto& annotation : page->annotations())
        if (annotation->type() != type)
            list.push_back(annotation);
    return list;
}

} // namespace

TEST(PDFPageFlatten, EveryKindLooksTheSameInThePageContent)
{
    // Pixel for pixel; a highlight's blending puts the page into a transparency group, where
    // readers round the edges of what is drawn in it by a level or two.
    const struct {
        bool textMarkups;
        int tolerance;
    } cases[] = {{false, 0}, {true, 2}};
    for (const auto& test : cases) {
        // Names the failing case in the output, as both run through the same checks.
        SCOPED_TRACE(test.textMarkups);
        QTemporaryDir dir;
        auto doc = textDocument();
        auto page = doc->page(0);
        fixtures::addEveryKind(page, QPointF(72, 120), test.textMarkups);
        const QString before = dir.filePath("before.pdf");
        // The reference file must be written before flattening, because the call changes the page
        // itself.
        ASSERT_TRUE(doc->writeToFile(before));
        // At 144 dpi each point covers two pixels, so smaller shifts show. A skip here ends the
        // whole test, not just this case.
        const QImage expected = fixtures::renderWithMutool(before, 0, 144);
        if (expected.isNull())
            GTEST_SKIP() << "mutool is not installed";

        // The link is held back and must still be an annotation afterwards, both in memory and in
        // the saved file.
        ASSERT_TRUE(page->flattenAnnotations(allBut(page, "Link")));
        EXPECT_EQ(types(page), QStringList{"Link"});
        const QString after = dir.filePath("after.pdf");
        ASSERT_TRUE(doc->writeToFile(after));

        EXPECT_EQ(fixtures::differingPixelShare(expected, fixtures::renderWithMutool(after, 0, 144), test.tolerance), 0);
        auto reopened = PDFDocument::openFile(after);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(types(reopened->page(0)), QStringList{"Link"});
        // Only the start is compared, since flattened annotations may bring text of their own into
        // the page content.
        EXPECT_TRUE(reopened->page(0)->string().startsWith("Some text on the page"));
        const auto check = fixtures::qpdfCheck(after);
        EXPECT_TRUE(!check.available || check.passed) << check.output.toStdString();
    }
}

// One call gets a mixed list: only the visible annotation on this page is flattened. The hidden
// one, one on another page, one on no page and a null are passed over, and the call still
// succeeds.
TEST(PDFPageFlatten, LeavesWhatItWasNotGiven)
{
    auto doc = textDocument(2);
    auto page = doc->page(0);
    auto other = doc->page(1);
    auto square = PDFAnnotation::create("Square", QRectF(100, 100, 50, 50));
    auto circle = PDFAnnotation::create("Circle", QRectF(200, 100, 50, 50));
    auto hidden = PDFAnnotation::create("Square", QRectF(300, 100, 50, 50));
    auto elsewhere = PDFAnnotation::create("Square", QRectF(100, 100, 50, 50));
    auto detached = PDFAnnotation::create("Square", QRectF(100, 100, 50, 50));
    for (const auto& a : {square, circle, hidden})
        page->addAnnotation(a);
    other->addAnnotation(elsewhere);
    hidden->setShouldDisplay(false);
    // Taken before the call, so that a byte comparison can show the other page was not touched.
    const QByteArray otherContent = other->dataRepresentation();

    ASSERT_TRUE(page->flattenAnnotations({square, hidden, elsewhere, detached, nullptr}));

    // The circle was not in the list; the hidden square was, but stays an annotation. Flattening
    // it would either make it visible or lose it.
    EXPECT_EQ(page->annotations(), (std::vector<PDFAnnotationRef>{circle, hidden}));
    EXPECT_EQ(square->page(), nullptr);
    EXPECT_EQ(other->annotations(), std::vector<PDFAnnotationRef>{elsewhere});
    EXPECT_EQ(other->dataRepresentation(), otherContent);
    EXPECT_TRUE(page->isChanged());
    // Nothing to place changes nothing.
    auto untouched = textDocument();
    EXPECT_TRUE(untouched->page(0)->flattenAnnotations({}));
    EXPECT_FALSE(untouched->page(0)->isChanged());
}

TEST(PDFPageFlatten, KeepsSharedResourcesOfOtherPagesAsTheyWere)
{
    // Two pages inheriting one resource dictionary from their parent node.
    const QByteArray pdf = fixtures::withPageTree(
        fixtures::pdfWithPages({{}, {}}),
        {"<< /Type /Pages /Kids [%P0 %P1] /Count 2 /Resources << /Font << >> >> >>"});
    auto doc = PDFDocument::openData(pdf);
    ASSERT_TRUE(doc);
    auto square = PDFAnnotation::create("Square", QRectF(100, 100, 50, 50));
    square->setColor(Qt::red);
    // The fill matters: the pixel tested below is the square's centre, which a border alone would
    // not reach.
    std::dynamic_pointer_cast<PDFAnnotationSquare>(square)->setInteriorColor(Qt::red);
    doc->page(0)->addAnnotation(square);
    // The page needs a resource for the square's appearance, while its resource dictionary is
    // shared with the second page through their parent.
    ASSERT_TRUE(doc->page(0)->flattenAnnotations({square}));
    auto reopened = PDFDocument::openData(doc->dataRepresentation());
    ASSERT_TRUE(reopened);
    // The flattened page draws the square; the other page stays blank.
    const QImage first = reopened->page(0)->render(1, kPDFDisplayBoxMediaBox, false);
    const QImage second = reopened->page(1)->render(1, kPDFDisplayBoxMediaBox, false);
    // The square spans 100 to 150, so its centre is 125. Image rows count down from the top while
    // user space counts up, which puts that point at row 667.
    EXPECT_NE(first.pixelColor(125, 792 - 125), QColor(Qt::white));
    EXPECT_EQ(second.pixelColor(125, 792 - 125), QColor(Qt::white));
}

TEST(PDFDocumentNew, StartsEmptyAndTakesPages)
{
    auto doc = PDFDocument::newDocument();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->pageCount(), 0);
    EXPECT_FALSE(doc->isEncrypted());
    EXPECT_TRUE(doc->filePath().isEmpty());
    doc->insertBlankPageAtIndex(QSizeF(200, 100), 0);
    // The source document is a temporary that is gone after this statement, so the inserted page
    // must still be complete when the data is written below.
    doc->insertPageAtIndex(textDocument()->page(0), 1);
    auto reopened = PDFDocument::openData(doc->dataRepresentation());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->pageCount(), 2);
    EXPECT_EQ(reopened->page(0)->boundsForBox(kPDFDisplayBoxMediaBox), QRectF(0, 0, 200, 100));
    EXPECT_EQ(reopened->page(1)->string().trimmed(), "Some text on the page");
}

TEST(PDFAnnotationCopy, CopiesIntoAnotherDocumentAndLeavesTheOriginal)
{
    QTemporaryDir dir;
    auto source = textDocument();
    auto page = source->page(0);
    fixtures::addEveryKind(page);
    auto target = textDocument();
    for (const auto& annotation : allBut(page, "Link")) {
        auto copy = annotation->copyForDocument(target);
        ASSERT_TRUE(copy) << annotation->type().toStdString();
        // A copy belongs to the target document but sits on no page until it is added.
        EXPECT_EQ(copy->page(), nullptr);
        EXPECT_EQ(copy->type(), annotation->type());
        EXPECT_EQ(copy->bounds(), annotation->bounds());
        EXPECT_EQ(copy->contents(), annotation->contents());
        target->page(0)->addAnnotation(copy);
        // Adding the copy must not pull the original off its own page.
        EXPECT_EQ(annotation->page(), page);
    }
    // The link was not copied, so it is taken out of the expected list; the order of the rest must
    // match too.
    QStringList expectedTypes = types(page);
    expectedTypes.removeAll("Link");
    EXPECT_EQ(types(target->page(0)), expectedTypes);

    // The copies carry their appearances: both pages look alike without the link.
    for (const auto& annotation : page->annotations())
        if (annotation->type() == "Link")
            page->removeAnnotation(annotation);
    const QString a = dir.filePath("a.pdf"), b = dir.filePath("b.pdf");
    ASSERT_TRUE(source->writeToFile(a));
    ASSERT_TRUE(target->writeToFile(b));
    const QImage expected = fixtures::renderWithMutool(a, 0, 72);
    if (expected.isNull())
        GTEST_SKIP() << "mutool is not installed";
    EXPECT_EQ(fixtures::differingPixelShare(expected, fixtures::renderWithMutool(b, 0, 72), 0), 0);
}

TEST(PDFAnnotationStampArtwork, DrawsAnotherDocumentsPageFittedIntoItsBounds)
{
    QTemporaryDir dir;
    // Artwork: a 200 x 100 page filled red, its media box away from the origin.
    auto artwork = PDFDocument::openData(fixtures::pdfWithPages({{QSizeF(200, 100), 0, {}}}));
    ASSERT_TRUE(artwork);
    // Moves the visible area to x 50 to 250 and y 20 to 120, so a stamp that ignored the box's
    // origin would draw the artwork shifted.
    artwork->page(0)->setBoundsForBox(QRectF(50, 20, 200, 100), kPDFDisplayBoxMediaBox);
    auto paint = PDFAnnotation::create("Square", QRectF(50, 20, 200, 100));
    std::dynamic_pointer_cast<PDFAnnotationSquare>(paint)->setInteriorColor(Qt::red);
    paint->setColor(Qt::red);
    artwork->page(0)->addAnnotation(paint);
    // Turns the red square into page content, so the artwork page has something to draw without
    // any annotation.
    ASSERT_TRUE(artwork->page(0)->flattenAnnotations({paint}));

    auto doc = textDocument();
    auto stamp = std::dynamic_pointer_cast<PDFAnnotationStamp>(PDFAnnotation::create("Stamp", QRectF(100, 100, 100, 100)));
    stamp->setName("SBApproved");
    doc->page(0)->addAnnotation(stamp);
    stamp->setArtworkPage(artwork->page(0));
    const QString path = dir.filePath("stamp.pdf");
    ASSERT_TRUE(doc->writeToFile(path));
    artwork.reset();
    stamp.reset();

    const QImage drawn = fixtures::renderWithMutool(path, 0, 72);
    if (drawn.isNull())
        GTEST_SKIP() << "mutool is not installed";
    // Fitted: 100 x 50, centred, so from y 125 to 175 (user space) and red there only.
    auto at = [&](double x, double y) { return drawn.pixelColor(int(x), int(792 - y)); };
    // The scale is the smaller of 100/200 and 100/100, so 0.5; the 25 points left above and below
    // stay white. At 72 dpi one pixel is one point. The point (105, 128) lies just inside the
    // lower left corner, and would be missed if the artwork's origin were not taken off. The two
    // white points are inside the stamp's bounds but outside the picture.
    EXPECT_EQ(at(150, 150), QColor(Qt::red));
    EXPECT_EQ(at(105, 128), QColor(Qt::red));
    EXPECT_EQ(at(150, 115), QColor(Qt::white));
    EXPECT_EQ(at(150, 185), QColor(Qt::white));
    // A second renderer guards against a file that only one reader draws correctly. Renderers
    // smooth edges differently, so differences up to 48 levels are ignored and under 0.5% of the
    // pixels may differ by more.
    const QImage other = fixtures::renderWithPdftoppm(path, 0, 72);
    if (!other.isNull()) {
        EXPECT_LT(fixtures::differingPixelShare(drawn, other, 48), 0.005);
    }
}

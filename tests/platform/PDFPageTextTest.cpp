#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFSelection.h"
#include "tests/support/PdfFixtures.h"

#include <gtest/gtest.h>

namespace {

// Helvetica 12 pt: the first baseline is 72 pt below the top, the second 16 pt lower.
const QStringList kLines = {"Hello world", "Second line"};
const QString kText = "Hello world\nSecond line";
constexpr int kSecondLine = 12; // index of "S"

PDFDocumentRef openPages(const std::vector<fixtures::PageSpec>& pages)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPages(pages));
    EXPECT_TRUE(doc);
    return doc;
}

QPointF centreOf(const PDFPageRef& page, int index)
{
    return page->characterBoundsAtIndex(index).center();
}

class PageTextAtRotation : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        doc = openPages({{{612, 792}, GetParam(), kLines}});
        page = doc->page(0);
    }
    PDFDocumentRef doc;
    PDFPageRef page;
};

} // namespace

// Text, bounds and hit testing are in user space whatever the page's rotation.
TEST_P(PageTextAtRotation, TextAndBoundsInUserSpace)
{
    ASSERT_EQ(page->string(), kText);
    ASSERT_EQ(page->numberOfCharacters(), kText.size());

    const QRectF h = page->characterBoundsAtIndex(0);
    EXPECT_NEAR(h.x(), 72, 0.5);
    EXPECT_LT(h.y(), 792 - 72); // the baseline lies inside the glyph's box
    EXPECT_GT(maxY(h), 792 - 72);
    EXPECT_NEAR(page->characterBoundsAtIndex(kSecondLine).y(), h.y() - 16, 0.5);
    EXPECT_GT(page->characterBoundsAtIndex(1).x(), maxX(h) - 0.5);
    EXPECT_TRUE(page->characterBoundsAtIndex(11).isEmpty()); // the line break
    EXPECT_TRUE(page->characterBoundsAtIndex(-1).isEmpty());
    EXPECT_TRUE(page->characterBoundsAtIndex(kText.size()).isEmpty());

    for (int i = 0; i < kText.size(); ++i) {
        if (kText[i] != '\n') {
            EXPECT_EQ(page->characterIndexAtPoint(centreOf(page, i)), i) << i;
        }
    }
    EXPECT_EQ(page->characterIndexAtPoint({300, 400}), -1);
}

TEST_P(PageTextAtRotation, SelectionsByPoint)
{
    // From "w" to "c", either way round: reading order between them.
    const int w = 6, c = kSecondLine + 2;
    EXPECT_EQ(page->selectionFromPointToPoint(centreOf(page, w), centreOf(page, c))->string(), "world\nSec");
    EXPECT_EQ(page->selectionFromPointToPoint(centreOf(page, c), centreOf(page, w))->string(), "world\nSec");
    // Points beside the text go to the nearest character of the nearest line.
    const double firstLine = centreOf(page, 0).y();
    EXPECT_EQ(page->selectionFromPointToPoint({20, firstLine}, {500, firstLine})->string(), "Hello world");
    EXPECT_EQ(page->selectionFromPointToPoint({500, 760}, {500, 100})->string(), "d\nSecond line");

    EXPECT_EQ(page->selectionForWordAtPoint(centreOf(page, 8))->string(), "world");
    EXPECT_EQ(page->selectionForWordAtPoint(centreOf(page, 5))->string(), " ");
    EXPECT_TRUE(page->selectionForWordAtPoint({300, 400})->isEmpty());
    EXPECT_EQ(page->selectionForLineAtPoint(centreOf(page, kSecondLine + 8))->string(), "Second line");
    EXPECT_TRUE(page->selectionForLineAtPoint({300, 400})->isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Rotations, PageTextAtRotation, ::testing::Values(0, 90, 180, 270));

TEST(PageText, SelectionForRectTakesCharactersWhoseCentreIsInside)
{
    PDFDocumentRef doc = openPages({{{612, 792}, 90, kLines}});
    PDFPageRef page = doc->page(0);
    // Across both lines, up to the middle of "o" of "Hello" (x 92.7 to 99.3).
    const double right = centreOf(page, 4).x() + 0.5;
    auto part = page->selectionForRect(QRectF(QPointF(60, 690), QPointF(right, 740)));
    EXPECT_EQ(part->string(), "Hello\nSeco");
    EXPECT_EQ(part->numberOfTextRangesOnPage(page), 2);

    // All of it: one range, the line break included.
    auto all = page->selectionForRect(QRectF(0, 0, 612, 792));
    ASSERT_EQ(all->numberOfTextRangesOnPage(page), 1);
    EXPECT_EQ(all->rangeAtIndexOnPage(0, page), (PDFTextRange{0, int(kText.size())}));

    EXPECT_TRUE(page->selectionForRect(QRectF(300, 100, 100, 100))->isEmpty());
}

TEST(PageText, EmptyPageAndChangedPage)
{
    PDFDocumentRef doc = openPages({{{612, 792}, 0, {}}, {{612, 792}, 0, {"Abc"}}});
    PDFPageRef empty = doc->page(0);
    EXPECT_EQ(empty->string(), "");
    EXPECT_TRUE(empty->selectionFromPointToPoint({0, 0}, {600, 700})->isEmpty());
    EXPECT_TRUE(empty->selectionForRange(0, 5)->isEmpty());

    // Rotating the page rebuilds the text; its user-space bounds stay where they were.
    PDFPageRef page = doc->page(1);
    const QRectF before = page->characterBoundsAtIndex(1);
    page->setRotation(90);
    EXPECT_EQ(page->string(), "Abc");
    const QRectF after = page->characterBoundsAtIndex(1);
    EXPECT_NEAR(after.x(), before.x(), 1e-3);
    EXPECT_NEAR(after.y(), before.y(), 1e-3);
    EXPECT_NEAR(after.width(), before.width(), 1e-3);
    EXPECT_EQ(page->selectionForRange(1, 99)->string(), "bc"); // clamped to the text
    EXPECT_EQ(page->selectionForRange(-2, 3)->string(), "A");
}

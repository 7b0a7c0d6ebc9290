/*
 * Checks how PDFSelection keeps its text ranges: sorted and joined within a page, with pages in
 * the order they were added. The tests build selections from {start, length} pairs on two small
 * pages of known text, then add to them, extend them or ask for their bounds. The expected values
 * are character positions in that text, so changing the fixture's words means working them out
 * again.
 */
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFSelection.h"
#include "tests/support/PdfFixtures.h"

#include <gtest/gtest.h>

namespace {

using Ranges = std::vector<PDFTextRange>;

// Page 0: "alpha beta\ngamma delta" (the break at 10), page 1: "omega".
class Selection : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = PDFDocument::openData(fixtures::pdfWithPages({{{612, 792}, 0, {"alpha beta", "gamma delta"}},
                                                            {{612, 792}, 0, {"omega"}}}));
        ASSERT_TRUE(doc);
        p0 = doc->page(0);
        p1 = doc->page(1);
        // Stops here if the text is extracted differently, since the positions in the tests would
        // then be wrong.
        ASSERT_EQ(p0->string(), "alpha beta\ngamma delta");
    }
    Ranges rangesOn(const PDFSelection& s, const PDFPageRef& page) const
    {
        Ranges result;
        for (int i = 0; i < s.numberOfTextRangesOnPage(page); ++i)
            result.push_back(s.rangeAtIndexOnPage(i, page));
        return result;
    }
    PDFDocumentRef doc;
    PDFPageRef p0, p1;
};

} // namespace

TEST_F(Selection, RangesAreSortedAndJoined)
{
    // Ranges join when no character lies between them: {0, 5} and {5, 1} become {0, 6}, while {0,
    // 5} and {6, 4} stay apart because of the space at 5.
    const struct {
        Ranges given;
        Ranges kept;
    } cases[] = {
        {{{6, 4}, {0, 5}}, {{0, 5}, {6, 4}}},          // sorted
        {{{0, 5}, {3, 4}}, {{0, 7}}},                  // overlapping
        {{{0, 5}, {5, 1}}, {{0, 6}}},                  // touching
        {{{2, 2}, {0, 8}}, {{0, 8}}},                  // contained
        {{{0, 0}, {4, 1}, {7, 0}}, {{4, 1}}},          // empty ones dropped
    };
    for (const auto& c : cases) {
        PDFSelection s(p0, c.given);
        EXPECT_EQ(rangesOn(s, p0), c.kept);
        EXPECT_EQ(s.pages(), std::vector<PDFPageRef>{p0});
    }
    PDFSelection none(p0, Ranges{{3, 0}});
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(none.pages().empty());
    // An index past the end gives a default range.
    EXPECT_EQ(none.rangeAtIndexOnPage(0, p0), PDFTextRange{});
}

TEST_F(Selection, AddingUnitesPerPageAndAppendsNewPages)
{
    // On page 1 {0, 2} and {1, 3} overlap and become {0, 4}, "omeg". Page 0 comes after it,
    // although it is first in the document.
    PDFSelection s(p1, PDFTextRange{0, 2});
    s.setColor(Qt::red);
    PDFSelection other(p0, Ranges{{0, 5}});
    other.addSelection(PDFSelection(p1, PDFTextRange{1, 3}));
    s.addSelection(other);
    EXPECT_EQ(s.pages(), (std::vector<PDFPageRef>{p1, p0}));
    EXPECT_EQ(rangesOn(s, p1), (Ranges{{0, 4}}));
    EXPECT_EQ(s.string(), "omeg\nalpha");
    EXPECT_EQ(s.color(), QColor(Qt::red));

    // The null entry is passed over, and "beta" stays a range of its own.
    s.addSelections({nullptr, std::make_shared<PDFSelection>(p0, PDFTextRange{6, 4})});
    EXPECT_EQ(s.string(), "omeg\nalpha\nbeta");

    // Copies are independent.
    auto copy = s.copy();
    // All 22 characters of the page: 10, the break and 11.
    copy->addSelection(PDFSelection(p0, PDFTextRange{0, 22}));
    EXPECT_EQ(rangesOn(s, p0), (Ranges{{0, 5}, {6, 4}}));
}

TEST_F(Selection, ExtendingStopsAtTheText)
{
    PDFSelection s(p0, PDFTextRange{2, 2});
    s.addSelection(PDFSelection(p1, PDFTextRange{1, 1}));
    // The start moves in the first range alone: {2, 2} becomes {1, 3}. Asking for 10 more finds
    // one character left and gives {0, 4}.
    s.extendSelectionAtStart(1);
    EXPECT_EQ(rangesOn(s, p0), (Ranges{{1, 3}}));
    s.extendSelectionAtStart(10);
    EXPECT_EQ(rangesOn(s, p0), (Ranges{{0, 4}}));
    s.extendSelectionAtEnd(2);
    EXPECT_EQ(rangesOn(s, p1), (Ranges{{1, 3}}));
    s.extendSelectionAtEnd(10);
    EXPECT_EQ(rangesOn(s, p1), (Ranges{{1, 4}})); // "omega" has 5 characters

    PDFSelection empty;
    empty.extendSelectionAtEnd(3);
    EXPECT_TRUE(empty.isEmpty());
}

TEST_F(Selection, BoundsAndLines)
{
    // "beta" + break + "gamma" and, separately, "ta" of "delta".
    PDFSelection s(p0, Ranges{{6, 10}, {20, 2}});
    s.setColor(Qt::blue);
    const auto lines = s.lineBoundsForPage(p0);
    ASSERT_EQ(lines.size(), 2u);
    const QRectF b = p0->characterBoundsAtIndex(6);
    const QRectF a = p0->characterBoundsAtIndex(9);
    EXPECT_NEAR(lines[0].x(), b.x(), 1e-3);
    EXPECT_NEAR(maxX(lines[0]), maxX(a), 1e-3);
    // The second rectangle runs from the "g" at 11 to the "a" at 21, over the unselected text
    // between the two ranges.
    EXPECT_NEAR(lines[1].x(), p0->characterBoundsAtIndex(11).x(), 1e-3);
    EXPECT_NEAR(maxX(lines[1]), maxX(p0->characterBoundsAtIndex(21)), 1e-3);
    // Page coordinates grow upwards, so the top line has the larger y.
    EXPECT_GT(lines[0].y(), lines[1].y()); // reading order, top line first
    EXPECT_EQ(s.boundsForPage(p0), lines[0].united(lines[1]));
    EXPECT_TRUE(s.boundsForPage(p1).isEmpty());

    const auto byLine = s.selectionsByLine();
    ASSERT_EQ(byLine.size(), 2u);
    // The line break selected after "beta" is not part of the line.
    EXPECT_EQ(byLine[0]->string(), "beta");
    EXPECT_EQ(byLine[1]->string(), "gamma\nta"); // one line, two ranges
    EXPECT_EQ(byLine[1]->numberOfTextRangesOnPage(p0), 2);
    EXPECT_EQ(byLine[1]->color(), QColor(Qt::blue));
}

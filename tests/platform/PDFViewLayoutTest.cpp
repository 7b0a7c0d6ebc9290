/*
 * Checks the page geometry of PDFViewLayout with plain numbers, without a view or a document. A
 * table of modes gives the expected rectangle of each page and the total size, and further tests
 * cover scaling, finding pages and fitting. Each call to layout() replaces the arrangement that
 * the later queries answer from.
 */
#include "platform/pdf/PDFViewLayout.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCase {
    const char* name;
    // 0 is a single page, 1 single continuous, 2 two-up and 3 two-up continuous.
    int mode;
    bool book;
    bool breaks;
    int current;
    std::vector<QRectF> rects; // per page; empty when not laid out
    QSizeF size;
};

// Three pages of different sizes at scale 1: the margin is 10 with page breaks, none without.
const std::vector<QSizeF> kPages = {{100, 200}, {120, 100}, {100, 150}};

// Two-up columns are as wide as their widest page, and the shorter page of a row is centred. In
// the book case the left column is 120 wide, so page 0 starts at 10 + 120 + 10 = 140, and page 1
// sits at 220 + (150 - 100) / 2 = 245.
const LayoutCase kCases[] = {
    {"single continuous", 1, false, true, 0,
     {{20, 10, 100, 200}, {10, 220, 120, 100}, {20, 330, 100, 150}}, {140, 490}},
    {"single continuous without breaks", 1, false, false, 0,
     {{10, 0, 100, 200}, {0, 200, 120, 100}, {10, 300, 100, 150}}, {120, 450}},
    {"single page shows the current page only", 0, false, true, 1,
     {{}, {10, 10, 120, 100}, {}}, {140, 120}},
    {"two-up continuous: pages meet at the spine", 3, false, true, 0,
     {{10, 10, 100, 200}, {120, 60, 120, 100}, {10, 220, 100, 150}}, {250, 380}},
    {"two-up continuous book: the first page alone on the right", 3, true, true, 0,
     {{140, 10, 100, 200}, {10, 245, 120, 100}, {140, 220, 100, 150}}, {250, 380}},
    {"two-up shows the current pair", 2, false, true, 1,
     {{10, 10, 100, 200}, {120, 60, 120, 100}, {}}, {250, 220}},
    {"two-up book, first page", 2, true, false, 0,
     {{0, 0, 100, 200}, {}, {}}, {100, 200}},
};

} // namespace

TEST(PDFViewLayout, PlacesPagesByModeBookAndBreaks)
{
    for (const LayoutCase& c : kCases) {
        SCOPED_TRACE(c.name);
        PDFViewLayout layout;
        layout.layout(kPages, {c.mode, c.book, c.breaks, 1.0}, c.current);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(layout.rectForPage(i), c.rects[size_t(i)]) << "page " << i;
        EXPECT_EQ(layout.size(), c.size);
    }
}

TEST(PDFViewLayout, ScalesPagesButNotGaps)
{
    PDFViewLayout layout;
    layout.layout(kPages, {1, false, true, 2.0}, 0);
    // The top is 10 + 2 * 200 + 10 = 420: the page doubles, the gaps stay 10.
    EXPECT_EQ(layout.rectForPage(1), QRectF(10, 420, 240, 200));
    EXPECT_EQ(layout.size(), QSizeF(260, 940));
}

TEST(PDFViewLayout, FindsPagesAtPointsAndInRects)
{
    PDFViewLayout layout;
    layout.layout(kPages, {1, false, true, 1.0}, 0);
    EXPECT_EQ(layout.pageAtPoint({50, 100}, false), 0);
    EXPECT_EQ(layout.pageAtPoint({50, 215}, false), -1); // in the gap
    EXPECT_EQ(layout.pageAtPoint({50, 212}, true), 0);   // closer to the page above
    EXPECT_EQ(layout.pageAtPoint({50, 218}, true), 1);
    EXPECT_EQ(layout.pageAtPoint({2, 400}, true), 2); // beside a page
    // The band from 150 to 250 meets page 0, which ends at 210, and page 1, which starts at 220.
    EXPECT_EQ(layout.pagesIntersecting({0, 150, 140, 100}), (std::vector<int>{0, 1}));
    EXPECT_EQ(layout.pagesIntersecting({0, 485, 140, 100}), std::vector<int>{});
}

TEST(PDFViewLayout, FittingScaleFitsWidthOrWholePage)
{
    PDFViewLayout layout;
    layout.layout(kPages, {1, false, true, 1.0}, 0);
    // Width: 241 - 2 gaps of 10 - 1 spare pixel over the widest page of 120 points.
    EXPECT_DOUBLE_EQ(layout.fittingScale({241, 1000}, false), 220.0 / 120);
    // Laid out again because fitting looks at the pages laid out: (221 - 21) / 200 is 1, while the
    // width would allow far more.
    layout.layout(kPages, {0, false, true, 1.0}, 0);
    // Whole page: page 0 alone, limited by its height of 200.
    EXPECT_DOUBLE_EQ(layout.fittingScale({1000, 221}, true), 200.0 / 200);
}

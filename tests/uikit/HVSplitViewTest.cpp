/*
 * Opens and closes the side panes of a three-pane splitter and checks the divider positions and
 * the panes' own expanded flags. Changes may be animated, so the tests wait for the animation to
 * end before they measure. The panes must learn their widths during setup, since opening a pane
 * again relies on them.
 */
#include "uikit/HVSplitParts.h"
#include "uikit/HVSplitView.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// A 600-point splitter with panes of 150, 300 and 150.
class SplitView : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.setHandleWidth(1);
        view.resize(600, 200);
        // The panes add up to 598, and the two dividers of 1 point each fill the rest of the 600.
        view.setSizes({150, 298, 150});
        view.show();
        for (int i = 0; i < 3; ++i)
            view.pane(i)->awakeFromNib();
    }
    // Waits for the running animation to end.
    void settle()
    {
        // Runs the event loop briefly, then polls for at most 5 seconds, so an animation that
        // never ends fails the test instead of hanging it.
        QTest::qWait(50);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view.isAnimating(); }, 5000));
    }

    HVSplitView view{new HVSplitSubView, new HVSplitSubView, new HVSplitSubView};
};

TEST_F(SplitView, OpensAndClosesItsSidePanesToTheirRememberedWidths)
{
    EXPECT_EQ(view.dividerPositionAtIndex(0), 150);
    // The return value is the new state: false after closing, true after opening.
    EXPECT_FALSE(view.expandOrCloseLeftView());
    settle();
    EXPECT_EQ(view.dividerPositionAtIndex(0), 0);
    EXPECT_TRUE(view.expandOrCloseLeftView());
    settle();
    EXPECT_EQ(view.dividerPositionAtIndex(0), 150);

    // With false the pane closes at once, which is why its width is read without waiting.
    EXPECT_FALSE(view.closeRightView(false));
    EXPECT_FALSE(view.rightViewIsExpanded());
    EXPECT_EQ(view.pane(2)->width(), 0);
    view.expandRightView();
    settle();
    EXPECT_TRUE(view.rightViewIsExpanded());
    EXPECT_EQ(view.dividerPosition(), 450) << "the divider stands at the remembered width from the right";
    EXPECT_EQ(view.dividerIndex(), 1);
}

TEST_F(SplitView, ClosingBothSidesLeavesTheMiddleAndMarksEveryPaneClosed)
{
    view.closeLeftAndRightView();
    settle();
    EXPECT_EQ(view.pane(0)->width(), 0);
    EXPECT_EQ(view.pane(2)->width(), 0);
    EXPECT_GT(view.pane(1)->width(), 590);
    // The middle pane is marked closed too, although it now fills the splitter. The flag therefore
    // says nothing about a pane's actual width.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(view.pane(i)->expanded()) << i;
}

} // namespace

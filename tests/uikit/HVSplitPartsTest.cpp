/*
 * Tests the two parts of a splitter on their own: the divider, which reports double clicks and
 * drags to a delegate, and the pane, which remembers a width to open to. A recorder stands in for
 * the delegate and keeps the reported points in order. The pane needs no splitter, as its values
 * can be set and read directly.
 */
#include "uikit/HVSplitParts.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Recorder : HVSplitDividerDelegate {
    void splitDividerDoubleClickAction(HVSplitDivider*) override { ++doubleClicks; }
    void splitDividerMousePointInWindow(HVSplitDivider*, QPointF point) override { points.append(point); }
    int doubleClicks = 0;
    QList<QPointF> points;
};

class Divider : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        divider.setGeometry(200, 10, 4, 280);
        divider.setHvDelegate(&recorder);
        window.show();
    }
    QWidget window;
    HVSplitDivider divider{&window};
    Recorder recorder;
};

TEST_F(Divider, ASingleClickDoesNothingAndADoubleClickReportsOnce)
{
    QTest::mouseClick(&divider, Qt::LeftButton, {}, QPoint(2, 50));
    EXPECT_EQ(recorder.doubleClicks, 0);
    // A double click also contains ordinary presses and releases. These must add neither a second
    // report nor a drag point.
    QTest::mouseDClick(&divider, Qt::LeftButton, {}, QPoint(2, 50));
    EXPECT_EQ(recorder.doubleClicks, 1);
    EXPECT_TRUE(recorder.points.isEmpty()) << "a double click is no drag";
}

TEST_F(Divider, EachDragReportsThePointerInWindowCoordinates)
{
    QTest::mousePress(&divider, Qt::LeftButton, {}, QPoint(2, 50));
    // Moves are given in the divider's coordinates, and the divider starts at (200, 10) in the
    // window. So (-30, 60) is reported as (170, 70), and (40, 70) as (240, 80). The first point
    // lies outside the divider and still counts.
    QTest::mouseMove(&divider, QPoint(-30, 60));
    QTest::mouseMove(&divider, QPoint(40, 70));
    QTest::mouseRelease(&divider, Qt::LeftButton, {}, QPoint(40, 70));
    EXPECT_EQ(recorder.points, QList<QPointF>({QPointF(170, 70), QPointF(240, 80)}));
    QTest::mouseMove(&divider, QPoint(1, 1));
    EXPECT_EQ(recorder.points.size(), 2) << "moving without a button held is no drag";
}

TEST_F(Divider, ADelegateThatAnswersNothingIgnoresClicksAndDrags)
{
    // The base delegate can be created as it is, so its methods have default bodies and a delegate
    // may override just what it needs.
    HVSplitDividerDelegate silent;
    divider.setHvDelegate(&silent);
    QTest::mouseDClick(&divider, Qt::LeftButton, {}, QPoint(2, 50));
    QTest::mousePress(&divider, Qt::LeftButton, {}, QPoint(2, 50));
    QTest::mouseMove(&divider, QPoint(3, 60));
    // The delegate is removed while the button is still held, so the next move reaches a divider
    // that is in a drag but has nobody to tell.
    divider.setHvDelegate(nullptr);
    QTest::mouseMove(&divider, QPoint(3, 70));
    QTest::mouseRelease(&divider, Qt::LeftButton, {}, QPoint(3, 70));
    EXPECT_EQ(recorder.doubleClicks, 0);
    EXPECT_EQ(divider.cursor().shape(), Qt::SplitHCursor);
}

TEST(SplitSubView, KeepsOnlyTheWidthOfItsRememberedFrame)
{
    HVSplitSubView pane;
    pane.setGeometry(5, 6, 250, 400);
    // Takes the pane's current width as the width to remember, so the geometry has to be set
    // before this call.
    pane.awakeFromNib();
    EXPECT_EQ(pane.expandedFrame(), QRectF(0, 0, 250, 0));
    EXPECT_TRUE(pane.expanded());
    // Origin and height are dropped here as well: (10, 20, 300, 400) is stored as (0, 0, 300, 0).
    pane.setExpandedFrame(QRectF(10, 20, 300, 400));
    EXPECT_EQ(pane.expandedFrame(), QRectF(0, 0, 300, 0));
    pane.setMinWidth(100);
    pane.setMaxWidth(500);
    pane.setExpanded(false);
    EXPECT_EQ(pane.geometry(), QRect(5, 6, 250, 400)) << "setting values moves nothing";
}

} // namespace

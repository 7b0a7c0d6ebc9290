/*
 * Checks the path builders and drawing helpers of BezierPathExtensions against coordinates worked
 * out by hand. The expect helpers compare floating-point points and rectangles within a tolerance,
 * and expectPoints walks a path element by element. Shape tests build a path and read its elements
 * or bounds, while the dash and highlight tests paint into a QImage and sample pixels. Each test
 * makes its own paths and images, so the tests share no state and may run in any order.
 */
#include "foundation/BezierPathExtensions.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>
#include <vector>

using namespace BezierPathExtensions;

namespace {

// The absolute tolerance allows for rounding where a direction is normalised or a sine is taken;
// exact comparison would fail on diagonal segments.
void expectNear(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-5);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-5);
}

void expectRectNear(const QRectF& actual, const QRectF& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

// The path's element types and end points.
void expectPoints(const BezierPath& path, const std::vector<QPointF>& points, bool closed)
{
    // The close counts as an element of its own, so three closed points need four elements. ASSERT
    // returns from this helper on a mismatch, which keeps the loop from indexing past the end of
    // the path, but the calling test carries on.
    ASSERT_EQ(path.elementCount(), int(points.size()) + (closed ? 1 : 0));
    for (int i = 0; i < int(points.size()); ++i) {
        EXPECT_EQ(path.elementAtIndex(i).type, i == 0 ? BezierPath::MoveToElement : BezierPath::LineToElement);
        expectNear(path.elementAtIndex(i).points[0], points[i]);
    }
    if (closed) {
        EXPECT_EQ(path.elementAtIndex(path.elementCount() - 1).type, BezierPath::ClosePathElement);
    }
}

TEST(BezierPath, LineEnds)
{
    // With line width 1 the head is 3 long and 1.5 to each side: its base lies at x = 10 - 3 = 7.
    // The points run from the left of travel over the tip to the right.
    expectPoints(ArrowPathFromAndEndLineWidthClosed({0, 0}, {10, 0}, 1, true), {{7, 1.5}, {10, 0}, {7, -1.5}}, true);
    expectPoints(ArrowPathFromAndEndLineWidthClosed({0, 0}, {10, 0}, 1, false), {{7, 1.5}, {10, 0}, {7, -1.5}}, false);
    // Travelling towards positive y puts the left side at negative x, so the first point is (-1.5,
    // 7).
    expectPoints(ArrowPathFromAndEndLineWidthClosed({0, 0}, {0, 10}, 1, false), {{-1.5, 7}, {0, 10}, {1.5, 7}}, false);
    // The diamond also takes up the last 3 units, from x = 7 to 10, and is widest halfway at 8.5.
    expectPoints(DiamondPathFromAndEndLineWidth({0, 0}, {10, 0}, 1), {{7, 0}, {8.5, 1.5}, {10, 0}, {8.5, -1.5}}, true);
    // A wider line scales the head; a diagonal segment keeps the tip on its end point.
    const BezierPath arrow = ArrowPathFromAndEndLineWidthClosed({1, 1}, {4, 5}, 2, true);
    expectNear(arrow.elementAtIndex(1).points[0], {4, 5});
    // The segment (3, 4) has length 5 and direction (0.6, 0.8). Width 2 doubles the head to 6 long
    // and 3 to each side, so the left base point is (4, 5) + (-6, -3) = (-2, 2).
    expectNear(arrow.elementAtIndex(0).points[0], QPointF(4, 5) + QPointF(-6 * 0.6 - 3 * 0.8, -6 * 0.8 + 3 * 0.6));
    // A zero-length segment has no direction to align a head with, so both builders must give an
    // empty path.
    EXPECT_TRUE(ArrowPathFromAndEndLineWidthClosed({3, 3}, {3, 3}, 1, true).isEmpty());
    EXPECT_TRUE(DiamondPathFromAndEndLineWidth({3, 3}, {3, 3}, 1).isEmpty());
}

TEST(BezierPath, AxisAlignedPointsAndTransform)
{
    QPointF p[4];
    EXPECT_EQ(GetAxisAlignedArrowPointsForLengthHeadWidthHeadLengthClosed(p, 10, 4, 3, true), 2);
    EXPECT_EQ(GetAxisAlignedArrowPointsForLengthHeadWidthHeadLengthClosed(p, 10, 4, 3, false), 3);
    // Filled by the open-headed call just above: x is length 10 minus head length 3, and y is half
    // the head width of 4, on the negative side.
    EXPECT_EQ(p[2], QPointF(7, -2));
    // The start and end are 10 apart, the same as the length given, so the expected points show a
    // turn and a shift without any scaling.
    const QTransform t = GetTransformWithStartAndEndLength({1, 2}, {1, 12}, 10);
    expectNear(t.map(QPointF(10, 0)), {1, 12});
    expectNear(t.map(QPointF(0, 1)), {0, 2}); // positive y is to the left of travel
}

TEST(BezierPath, NonEmptyBounds)
{
    BezierPath horizontal;
    horizontal.moveToPoint({2, 5});
    horizontal.lineToPoint({8, 5});
    // A flat path has no height of its own. A margin of 0.1 on each side turns 6 by 0 into 6.2 by
    // 0.2, starting at (1.9, 4.9).
    expectRectNear(nonEmptyBounds(horizontal), {1.9, 4.9, 6.2, 0.2}, 1e-12);

    BezierPath single;
    single.moveToPoint({3, 4});
    expectRectNear(nonEmptyBounds(single), {2.9, 3.9, 0.2, 0.2}, 1e-12);

    BezierPath vertical; // the close returns to (1, 1) and must not add (0, 0)
    vertical.moveToPoint({1, 1});
    vertical.lineToPoint({1, 9});
    vertical.closePath();
    expectRectNear(nonEmptyBounds(vertical), {0.9, 0.9, 0.2, 8.2}, 1e-12);
    // Element 2 is the close, whose associated point is the start of the subpath.
    expectNear(associatedPointForElementAtIndex(vertical, 2), {1, 1});

    BezierPath curve; // bounds follow the curve, not its control points
    curve.moveToPoint({0, 0});
    curve.curveToPoint({10, 0}, {0, 10}, {10, 10});
    // Both control points have y = 10, so the curve peaks at t = 0.5 with y = 3/8 * 10 + 3/8 * 10
    // = 7.5. Neither side is zero, so no margin is added.
    expectRectNear(nonEmptyBounds(curve), {0, 0, 10, 7.5});
    expectNear(associatedPointForElementAtIndex(curve, 1), {10, 0});

    EXPECT_EQ(nonEmptyBounds(BezierPath()), QRectF());
}

TEST(BezierPath, DashPattern)
{
    BezierPath path;
    EXPECT_TRUE(dashPattern(path).isEmpty());
    // Numbers and numeric text may be mixed in the list; the text "2" reads back as the number 2.
    setDashPattern(path, {4, QStringLiteral("2"), 1.5});
    EXPECT_EQ(dashPattern(path), (QList<double>{4, 2, 1.5}));
    EXPECT_EQ(path.lineDashPhase(), 0);
    setDashPattern(path, {});
    EXPECT_TRUE(dashPattern(path).isEmpty());
    // The path still has no elements, and for such a path there is no translation to return.
    EXPECT_FALSE(translationPathInRect(path, {0, 0, 10, 10}).has_value());
}

TEST(BezierPath, DashedStrokeLeavesGapsInPoints)
{
    // A 2-point-wide line dashed 4 on, 4 off: dash lengths are points, not line widths.
    QImage image(40, 10, QImage::Format_ARGB32);
    image.fill(Qt::white);
    BezierPath path;
    path.moveToPoint({0, 5});
    path.lineToPoint({40, 5});
    path.setLineWidth(2);
    // Qt measures a pen's dashes in multiples of the pen width. Passed on unscaled, 4 would become
    // 8 pixels here, and the gap samples at x = 5 and 6 would be black.
    setDashPattern(path, {4, 4});
    QPainter painter(&image);
    painter.setPen(Qt::black);
    path.stroke(painter);
    painter.end();
    // Dashes cover x = 0 to 4, 8 to 12 and 16 to 20. Row 5 lies inside the line, which spans y = 4
    // to 6.
    for (int x : {1, 2, 9, 10, 17})
        EXPECT_EQ(qGray(image.pixel(x, 5)), 0) << x;
    for (int x : {5, 6, 13, 14, 22})
        EXPECT_EQ(qGray(image.pixel(x, 5)), 255) << x;
}

TEST(BezierPath, RoundedRectangles)
{
    // A radius is cut to what fits: 30 becomes 5, half the shorter side. A radius of zero or less
    // gives a plain rectangle of 5 elements. Rounding never changes the bounds.
    const struct {
        BezierPath (*make)(const QRectF&, double);
        QRectF rect;
        double radius;
        int elements;
        QRectF bounds;
    } cases[] = {
        {bezierPathWithRoundRectInRectRadius, {0, 0, 20, 10}, 30, 10, {0, 0, 20, 10}},
        {bezierPathWithRoundRectInRectRadius, {0, 0, 20, 10}, 0, 5, {0, 0, 20, 10}},
        {bezierPathWithRoundRectInRectRadius, {0, 0, 20, 10}, -1, 5, {0, 0, 20, 10}},
        {bezierPathWithLeftRoundRectInRectRadius, {0, 0, 10, 100}, 20, 7, {0, 0, 10, 100}},
        {bezierPathWithTopRoundRectInRectRadius, {0, 0, 20, 10}, 4, 7, {0, 0, 20, 10}},
    };
    for (const auto& c : cases) {
        const BezierPath path = c.make(c.rect, c.radius);
        EXPECT_EQ(path.elementCount(), c.elements);
        expectRectNear(path.bounds(), c.bounds, 1e-9);
    }
    // All corners with a radius cut to 5: the first arc ends at (5, 0).
    const BezierPath all = bezierPathWithRoundRectInRectRadius({0, 0, 20, 10}, 30);
    expectNear(all.elementAtIndex(2).points[2], {5, 0});
    // Left corners of a 10 wide rectangle: radius 10, so the arcs meet at x = 10.
    const BezierPath left = bezierPathWithLeftRoundRectInRectRadius({0, 0, 10, 100}, 20);
    // For a curve element points[2] is the end point. The first arc ends at y = 100 - 10 = 90 and
    // the second at x = 10.
    expectNear(left.elementAtIndex(3).points[2], {0, 90});
    expectNear(left.elementAtIndex(5).points[2], {10, 0});
}

TEST(BezierPath, OvalAndStars)
{
    // The oval reaches 2 beyond each end, making the width 10 + 2 * 2 = 14, and keeps the height
    // of 4.
    expectRectNear(bezierPathWithHorizontalOvalAroundRect({0, 0, 10, 4}).bounds(), {-2, 0, 14, 4}, 1e-9);

    const BezierPath star = bezierPathWithStarInRect({0, 0, 2, 2});
    ASSERT_EQ(star.elementCount(), 6);
    expectNear(star.elementAtIndex(0).points[0], {1, 2});
    // Stepping 144 degrees, two fifths of a turn, joins every second tip. From (1, 2) on the unit
    // circle around (1, 1) the next tip is about (1.588, 0.191); the inverted star mirrors y.
    const double a = 144 * std::numbers::pi / 180;
    expectNear(star.elementAtIndex(1).points[0], {1 + std::sin(a), 1 + std::cos(a)});
    const BezierPath inverted = bezierPathWithInvertedStarInRect({0, 0, 2, 2});
    expectNear(inverted.elementAtIndex(0).points[0], {1, 0});
    expectNear(inverted.elementAtIndex(1).points[0], {1 + std::sin(a), 1 - std::cos(a)});
}

TEST(BezierPath, HighlightFillsAndStrokesInTheColour)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    // Starting from transparent pixels lets the alpha read later be that of the highlight alone.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setBrush(Qt::green);
    drawHighlightInRectRadiusLineWidthColor(painter, {0, 0, 40, 40}, 4, 2, Qt::red);
    EXPECT_EQ(painter.brush().color(), QColor(Qt::green)); // the painter's state is left alone
    painter.end();
    const QColor inside = image.pixelColor(20, 20), edge = image.pixelColor(20, 1);
    // The fill is the colour at 0.2 alpha with its red undiluted, while the sample at y = 1 lies
    // in the much more opaque stroke.
    EXPECT_NEAR(inside.alphaF(), 0.2, 0.01);
    EXPECT_EQ(inside.red(), 255);
    EXPECT_GT(edge.alphaF(), 0.8);
}

} // namespace

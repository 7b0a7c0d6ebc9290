/*
 * Checks the rectangle and point helpers with tables of inputs and hand-worked results, mostly on
 * boundaries and degenerate sizes. Coordinates have y pointing up, so the top of a rectangle is
 * its maximum y. The loops use non-fatal expectations, so a failing row does not stop the rows
 * after it. The functions are tested as plain calculations without shared state, and text parsing
 * alone is expected to throw.
 */
#include "foundation/Geometry.h"

#include <gtest/gtest.h>
#include <cmath>
#include <stdexcept>

namespace {

void expectRect(const QRectF& actual, const QRectF& expected)
{
    // Compares within a few units of the last binary digit. NaN equals nothing, so a NaN left in a
    // result fails here.
    EXPECT_DOUBLE_EQ(actual.x(), expected.x());
    EXPECT_DOUBLE_EQ(actual.y(), expected.y());
    EXPECT_DOUBLE_EQ(actual.width(), expected.width());
    EXPECT_DOUBLE_EQ(actual.height(), expected.height());
}

TEST(Geometry, PointInRectCountsMinimumEdgesOnly)
{
    const QRectF r(0, 0, 10, 20);
    const struct {
        QPointF p;
        bool inside;
    } cases[] = {
        {{0, 0}, true}, {{9.999, 19.999}, true}, {{10, 5}, false}, {{5, 20}, false},
        {{-0.001, 5}, false}, {{5, -0.001}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PointInRect(c.p, r), c.inside) << c.p.x() << "," << c.p.y();
    // A point must be at or above the minimum and below the maximum. With zero width or height
    // these coincide, so not even the origin is inside.
    EXPECT_FALSE(PointInRect({0, 0}, QRectF(0, 0, 0, 10)));
    EXPECT_FALSE(PointInRect({0, 0}, QRectF(0, 0, 10, 0)));
}

TEST(Geometry, ConstrainPoint)
{
    // Both edges are allowed here: (10, 5) stays put although PointInRect would count it as
    // outside.
    const QRectF b(0, 0, 10, 10);
    const struct {
        QPointF p, expected;
    } cases[] = {
        {{10, 5}, {10, 5}}, {{11, 5}, {10, 5}}, {{-1, 12}, {0, 10}}, {{3, -4}, {3, 0}}, {{4, 4}, {4, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConstrainPointInRect(c.p, b), c.expected);
}

TEST(Geometry, ConstrainRectShiftsWithoutScaling)
{
    // The boundary spans x = 10 to 110 and y = 10 to 60. A 30-wide rectangle at x = 100 would end
    // at 130, so it moves back to 80. One at y = 55 with height 10 moves down to 50.
    const QRectF b(10, 10, 100, 50);
    const struct {
        QRectF r, expected;
    } cases[] = {
        {{0, 0, 500, 500}, b},                      // larger in both directions: the boundary
        {{100, 20, 30, 10}, {80, 20, 30, 10}},      // sticks out right: ends on the right edge
        {{0, 20, 30, 10}, {10, 20, 30, 10}},        // sticks out left: starts on the left edge
        {{20, 55, 30, 10}, {20, 50, 30, 10}},       // sticks out at the top
        {{20, 0, 300, 10}, {10, 10, 100, 10}},      // too wide: cut, then shifted
        {{20, 20, 30, 10}, {20, 20, 30, 10}},       // inside: unchanged
    };
    for (const auto& c : cases)
        expectRect(ConstrainRectInRect(c.r, b), c.expected);
}

TEST(Geometry, ClipRectNeverHasNegativeSize)
{
    const QRectF b(0, 0, 10, 10);
    // Both edges are limited to the boundary, so a rectangle wholly outside collapses onto the
    // nearest edge with size 0 in that direction and keeps its extent in the other.
    const struct {
        QRectF r, expected;
    } cases[] = {
        {{5, 5, 10, 10}, {5, 5, 5, 5}},
        {{20, 2, 5, 5}, {10, 2, 0, 5}},   // right of the boundary: on its right edge
        {{2, -20, 5, 5}, {2, 0, 5, 0}},   // below it: on its bottom edge
        {{-5, -5, 30, 30}, b},
    };
    for (const auto& c : cases)
        expectRect(ClipRectInRect(c.r, b), c.expected);
    // A NaN x makes both vertical edges unknown; the result then takes the full width, 0 to 10,
    // while y = 2 and height 5 stay.
    const QRectF nan(std::nan(""), 2, 5, 5);
    expectRect(ClipRectInRect(nan, b), {0, 2, 10, 5});
}

TEST(Geometry, CenterRectVertically)
{
    // The free height is 10 - 3 = 7, so the exact middle is 3.5. The flag turns round both the
    // rounding and the sign of the offset, which makes the two results mirror images: 4 below and
    // 3 above, then 3 and 4.
    expectRect(CenterRectVertically({0, 0, 10, 10}, 3, 1, false), {0, 4, 10, 3});   // floor(3.5) + 1
    expectRect(CenterRectVertically({0, 0, 10, 10}, 3, 1, true), {0, 3, 10, 3});    // ceil(3.5) - 1
}

TEST(Geometry, PointNearLineSegment)
{
    // The distance must be strictly less than d. From (5, 5.5) to the diagonal it is 0.5 /
    // sqrt(2), about 0.35, and from (5, 7) it is about 1.41. A zero-length segment is near
    // nothing, not even its own point.
    const struct {
        QPointF p, a, b;
        double d;
        bool near;
    } cases[] = {
        {{5, 0.5}, {0, 0}, {10, 0}, 1, true},
        {{5, 1}, {0, 0}, {10, 0}, 1, false},      // exactly at the tolerance
        {{10.5, 0}, {0, 0}, {10, 0}, 1, true},    // beyond the end by less than d
        {{11.5, 0}, {0, 0}, {10, 0}, 1, false},   // beyond by more
        {{2, 2}, {2, 2}, {2, 2}, 1, false},       // zero-length segment
        {{5, 5.5}, {0, 0}, {10, 10}, 1, true},
        {{5, 7}, {0, 0}, {10, 10}, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PointNearLineSegment(c.p, c.a, c.b, c.d), c.near) << c.p.x() << "," << c.p.y();
}

TEST(Geometry, ResizeHandles)
{
    const QRectF r(0, 0, 100, 50);
    // A corner combines the bits of its two edges: minimum x is 1, minimum y 2, maximum x 4 and
    // maximum y 8, so the (0, 50) corner gives 1 + 8 = 9. Zero means that no handle was hit.
    const struct {
        QPointF p;
        unsigned handle;
    } cases[] = {
        {{100, 50}, MaxXEdgeMask | MaxYEdgeMask}, // 12
        {{100, 0}, MaxXEdgeMask | MinYEdgeMask},  // 6
        {{0, 0}, 3},
        {{0, 50}, 9},
        {{100, 25}, MaxXEdgeMask},
        {{50, 0}, MinYEdgeMask},
        {{50, 50}, MaxYEdgeMask},
        {{0, 25}, MinXEdgeMask},
        {{50, 25}, 0},      // centre
        {{106, 25}, 0},     // farther than s outside
        {{50, 54.9}, MaxYEdgeMask},
        {{50, 55}, 0},      // on the maximum edge of the grown rectangle
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResizeHandleForPointInRect(c.p, r, 5), c.handle) << c.p.x() << "," << c.p.y();
    // Overlapping handles of a small rectangle: the earlier row wins.
    EXPECT_EQ(ResizeHandleForPointInRect({2, 2}, QRectF(0, 0, 4, 4), 5), 6u);
}

TEST(Geometry, ScaleAndAlign)
{
    // Scaling 0 fits proportionally, 1 fills the bounds and 2 keeps the size. In the first row the
    // factor is the smaller of 100/200 and 100/100, giving 100 by 50, centred at y = 25. An
    // unknown alignment uses the origin of the bounds. An unknown scaling gives size zero, placed
    // where the unscaled content would have been centred.
    const struct {
        QRectF content, bounds;
        int scaling, alignment;
        QRectF expected;
    } cases[] = {
        {{0, 0, 200, 100}, {0, 0, 100, 100}, 0, 0, {0, 25, 100, 50}},
        {{7, 7, 10, 10}, {0, 0, 100, 50}, 0, 6, {0, 0, 50, 50}},        // enlarges, origin ignored
        {{0, 0, 10, 10}, {0, 0, 100, 50}, 0, 1, {25, 0, 50, 50}},
        {{0, 0, 10, 20}, {5, 5, 100, 50}, 1, 3, {5, 5, 100, 50}},       // fill ignores alignment
        {{0, 0, 10, 20}, {0, 0, 100, 50}, 2, 2, {0, 30, 10, 20}},
        {{0, 0, 10, 20}, {0, 0, 100, 50}, 2, 3, {90, 30, 10, 20}},
        {{0, 0, 10, 20}, {0, 0, 100, 50}, 2, 4, {0, 15, 10, 20}},
        {{0, 0, 10, 20}, {0, 0, 100, 50}, 2, 5, {45, 0, 10, 20}},
        {{0, 0, 10, 20}, {0, 0, 100, 50}, 2, 7, {90, 0, 10, 20}},
        {{0, 0, 10, 20}, {0, 0, 100, 50}, 2, 8, {90, 15, 10, 20}},
        {{0, 0, 10, 20}, {0, 0, 100, 50}, 2, 9, {0, 0, 10, 20}},        // unknown alignment
        {{0, 0, 10, 20}, {0, 0, 100, 50}, 5, 0, {45, 15, 0, 0}},        // unknown scaling
        {{0, 0, 0, 20}, {0, 0, 100, 50}, 0, 6, {0, 0, 0, 50}},          // zero width: height decides
    };
    for (const auto& c : cases)
        expectRect(ScaleAndAlignRectInRect(c.content, c.bounds, c.scaling, c.alignment), c.expected);
}

TEST(Geometry, IntegerPointText)
{
    EXPECT_EQ(StringFromCIntegerPoint({3, -12}), "3,-12");
    // Spaces around the numbers, a plus sign and text after the second number are accepted.
    // Numbers too large for 64 bits stop at the nearest limit instead of wrapping.
    const struct {
        const char* text;
        CIntegerPoint point;
    } good[] = {
        {"12, -4", {12, -4}}, {" 3 ,4xyz", {3, 4}}, {"-1,+2", {-1, 2}},
        {"-9223372036854775808,9223372036854775807", {INT64_MIN, INT64_MAX}},
        {"-99999999999999999999,99999999999999999999", {INT64_MIN, INT64_MAX}}, // saturated
    };
    for (const auto& c : good)
        EXPECT_EQ(CIntegerPointFromString(c.text), c.point) << c.text;
    // A wrong separator or a missing number on either side must throw, with the same message in
    // all cases.
    for (const char* text : {"12;4", "", "x,1", "1,", "1,y"}) {
        try {
            CIntegerPointFromString(text);
            // Reached only when the parser returned without throwing; the text names the row at
            // fault.
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Could not scan CIntegerPoint");
        }
    }
}

} // namespace

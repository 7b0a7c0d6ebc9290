#pragma once
// Operations on BezierPath: line ends (arrow heads and diamonds) for line annotations,
// dash patterns, element end points, bounds that stay non-empty for straight strokes, and
// ready-made shapes (rounded rectangles, a horizontal oval, stars).

#include "BezierPath.h"

#include <QColor>
#include <QVariantList>
#include <optional>

class QPainter;

namespace BezierPathExtensions {

// The path as a painter path with the same elements.
QPainterPath CGPath(const BezierPath& path);
// Always no path.
std::optional<BezierPath> translationPathInRect(const BezierPath& path, const QRectF& rect);

// Line ends at `end` of the segment from `start`; head width and length are 3 × lineWidth.
// A segment of zero length has no direction: its line ends are empty paths.
BezierPath ArrowPathFromAndEndLineWidthClosed(QPointF start, QPointF end, double lineWidth, bool closed);
BezierPath DiamondPathFromAndEndLineWidth(QPointF start, QPointF end, double lineWidth);
BezierPath BezierPathWithArrowFromPointToPointHeadWidthHeadLengthClosed(QPointF start, QPointF end,
    double headWidth, double headLength, bool closed);
BezierPath BezierPathWithDiamondFromPointToPointHeadWidthHeadLength(QPointF start, QPointF end,
    double headWidth, double headLength);
// Maps the axis frame, where the segment runs from (0, 0) to (length, 0), onto the segment.
QTransform GetTransformWithStartAndEndLength(QPointF start, QPointF end, double length);
// Writes (L − h, w/2) and (L, 0) and answers 2 when closed; otherwise also (L − h, −w/2), 3.
int GetAxisAlignedArrowPointsForLengthHeadWidthHeadLengthClosed(QPointF points[3], double length,
    double headWidth, double headLength, bool closed);
void GetAxisAlignedDiamondPointsForLengthHeadWidthHeadLength(QPointF points[4], double length,
    double headWidth, double headLength);

// The path's dash lengths; empty for a solid line.
QList<double> dashPattern(const BezierPath& path);
// Sets the dash from the elements' double values (numbers or their texts), phase 0; an empty
// list makes the line solid.
void setDashPattern(BezierPath& path, const QVariantList& pattern);
// The end point of the element; for a close element the start of its subpath.
QPointF associatedPointForElementAtIndex(const BezierPath& path, int index);
// The bounds, or where they have no area the box of the elements' end points grown by 0.1
// on every side.
QRectF nonEmptyBounds(const BezierPath& path);

// Rounded rectangles: all corners, or the two corners of one side (left = minimum x,
// top = maximum y). The radius is cut to what fits; a radius of 0 or less gives the rectangle.
BezierPath bezierPathWithRoundRectInRectRadius(const QRectF& rect, double radius);
BezierPath bezierPathWithLeftRoundRectInRectRadius(const QRectF& rect, double radius);
BezierPath bezierPathWithRightRoundRectInRectRadius(const QRectF& rect, double radius);
BezierPath bezierPathWithTopRoundRectInRectRadius(const QRectF& rect, double radius);
BezierPath bezierPathWithBottomRoundRectInRectRadius(const QRectF& rect, double radius);
// Fill with the painter's brush, stroke with its pen colour at the default line width.
void fillRoundRectInRectRadius(QPainter& painter, const QRectF& rect, double radius);
void fillLeftRoundRectInRectRadius(QPainter& painter, const QRectF& rect, double radius);
void fillRightRoundRectInRectRadius(QPainter& painter, const QRectF& rect, double radius);
void fillTopRoundRectInRectRadius(QPainter& painter, const QRectF& rect, double radius);
void fillBottomRoundRectInRectRadius(QPainter& painter, const QRectF& rect, double radius);
void strokeRoundRectInRectRadius(QPainter& painter, const QRectF& rect, double radius);
void strokeLeftRoundRectInRectRadius(QPainter& painter, const QRectF& rect, double radius);
void strokeRightRoundRectInRectRadius(QPainter& painter, const QRectF& rect, double radius);
void strokeTopRoundRectInRectRadius(QPainter& painter, const QRectF& rect, double radius);
void strokeBottomRoundRectInRectRadius(QPainter& painter, const QRectF& rect, double radius);
// A rounded rectangle inset by half the line width, filled at alpha 0.2 and stroked at 0.8.
void drawHighlightInRectRadiusLineWidthColor(QPainter& painter, const QRectF& rect, double radius,
    double lineWidth, const QColor& color);
// The rectangle with half-discs on its left and right sides.
BezierPath bezierPathWithHorizontalOvalAroundRect(const QRectF& rect);
void fillHorizontalOvalAroundRect(QPainter& painter, const QRectF& rect);
void strokeHorizontalOvalAroundRect(QPainter& painter, const QRectF& rect);
// A self-crossing five-pointed star pointing up, or down.
BezierPath bezierPathWithStarInRect(const QRectF& rect);
BezierPath bezierPathWithInvertedStarInRect(const QRectF& rect);
void fillStarInRect(QPainter& painter, const QRectF& rect);
void fillInvertedStarInRect(QPainter& painter, const QRectF& rect);

} // namespace BezierPathExtensions

#pragma once
// Free functions on points and rectangles in y-up space: a rectangle's origin is its minimum
// corner, and a point on a maximum edge lies outside it (see PointInRect).

#include "platform/pdf/PDFTypes.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>

inline double minX(const QRectF& r) { return r.x(); }
inline double minY(const QRectF& r) { return r.y(); }

// Minimum edges inside, maximum edges outside; a rectangle without area contains nothing.
// (QRectF::contains counts both edges as inside.)
bool PointInRect(QPointF point, const QRectF& rect);

// `rect` shrunk by dx on the left and right and by dy at the bottom and top (negative values
// grow it).
QRectF InsetRect(const QRectF& rect, double dx, double dy);

// Edges of a rectangle as bits; a corner is the union of its two edges, 0 is none.
enum RectEdgeMask : unsigned {
    MinXEdgeMask = 1,
    MinYEdgeMask = 2,
    MaxXEdgeMask = 4,
    MaxYEdgeMask = 8,
};

struct CIntegerPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const CIntegerPoint&) const = default;
};

QPointF ConstrainPointInRect(QPointF point, const QRectF& boundary);
// No larger than the boundary, then shifted (never scaled) to lie inside it.
QRectF ConstrainRectInRect(QRectF rect, const QRectF& boundary);
// The part of `rect` inside `boundary`; never a negative size.
QRectF ClipRectInRect(const QRectF& rect, const QRectF& boundary);
QRectF CenterRectVertically(const QRectF& rect, double height, double offset, bool flipped);
// Whether `point` lies within `tolerance` of the segment from a to b.
bool PointNearLineSegment(QPointF point, QPointF a, QPointF b, double tolerance);
// The handle (edges as RectEdgeMask bits) of `rect` under `point`; handles are squares of
// side 2 × handleSize centred on the corners and edge midpoints.
unsigned ResizeHandleForPointInRect(QPointF point, const QRectF& rect, double handleSize);

// Scaling codes: 0 proportional fit (up or down), 1 fill the bounds, 2 none. Alignment codes:
// 0 centre, 1 top, 2 top left, 3 top right, 4 left, 5 bottom, 6 bottom left, 7 bottom right,
// 8 right. Only the size of `content` is used.
QRectF ScaleAndAlignRectInRect(const QRectF& content, const QRectF& bounds, int scaling, int alignment);

// "x,y"
QString StringFromCIntegerPoint(CIntegerPoint point);
// Reads "x,y" (white space allowed before each part, anything after y ignored); throws
// std::invalid_argument("Could not scan CIntegerPoint") when a part cannot be read.
CIntegerPoint CIntegerPointFromString(const QString& text);

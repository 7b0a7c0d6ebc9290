/*
 * Joins the separate strokes of a signature into one path and one rectangle, and supplies its
 * cursor, with a cross as the fallback.
 */
#include "HVSignature.h"

#include "foundation/CursorExtensions.h"

QPainterPath HVSignature::bezierPath() const
{
    QPainterPath joined;
    for (const QPainterPath& path : paths_)
        joined.addPath(path);
    return joined;
}

QRectF HVSignature::pathBounds() const
{
    QRectF bounds;
    for (const QPainterPath& path : paths_) {
        // Bounds of (0, 5) to (10, 5) and (4, 0) to (4, 8) unite to (0, 0) to (10, 8).
        const QRectF r = path.boundingRect();
        // A straight stroke has no area, yet it counts.
        bounds = bounds.isNull() ? r : QRectF(QPointF(std::min(bounds.left(), r.left()), std::min(bounds.top(), r.top())),
                                             QPointF(std::max(bounds.right(), r.right()),
                                                     std::max(bounds.bottom(), r.bottom())));
    }
    return bounds;
}

QCursor HVSignature::defaultCursor()
{
    return CursorExtensions::CursorSignature().value_or(QCursor(Qt::CrossCursor));
}

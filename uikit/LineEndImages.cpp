/*
 * Builds small outline shapes as images: each function makes a path for the wanted size and hands
 * it to stroked, which wraps it in a callback that draws it in the template colour.
 */
#include "LineEndImages.h"

#include "ToolbarDrawing.h"

namespace ImageExtensions {

namespace {

ScalableImage stroked(QSizeF size, QPainterPath path, double width)
{
    return ScalableImage(size, [path = std::move(path), width](QPainter& painter, const QRectF&) {
        // The miter join keeps the corners of squares and diamonds pointed.
        painter.strokePath(path, QPen(ToolbarDrawing::templateColor(0.75), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        return true;
    });
}

QPainterPath circlePath(QSizeF size)
{
    QPainterPath path;
    // The inset leaves room for the stroke: at 12 × 12 the ellipse spans 1 to 11 and its 1-point
    // line reaches 0.5 to 11.5.
    path.addEllipse(QRectF(1, 1, size.width() - 2, size.height() - 2));
    return path;
}

} // namespace

ScalableImage SquareImageWithSize(QSizeF size)
{
    return stroked(size, ToolbarDrawing::rectangle(QRectF(QPointF(0, 0), size)), 2);
}

ScalableImage CircleImageWithSize(QSizeF size)
{
    return stroked(size, circlePath(size), 1);
}

ScalableImage DiamondImageWithSize(QSizeF size)
{
    const double w = size.width(), h = size.height();
    // For 12 × 8 the corners are (0, 4), (6, 8), (12, 4) and (6, 0).
    QPainterPath path({0, h / 2});
    path.lineTo(w / 2, h);
    path.lineTo(w, h / 2);
    path.lineTo(w / 2, 0);
    path.closeSubpath();
    return stroked(size, path, 1);
}

ScalableImage ImageInRectCircle(const QRectF& rect, bool circle)
{
    return circle ? stroked(rect.size(), circlePath(rect.size()), 1) : stroked(rect.size(), ToolbarDrawing::rectangle(rect), 2);
}

} // namespace ImageExtensions

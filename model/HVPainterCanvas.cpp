/*
 * Carries out the canvas calls on a QPainter. Pen, fill colour and dashes are held in state_ and
 * reach the painter only when a path is drawn, while transform, clip and blend mode go to it at
 * once. The drawing state is therefore split in two, and save() and restore() must always move
 * both halves together. Images, pages and text are drawn in a locally flipped frame, because their
 * own y axis points down.
 */
#include "HVPainterCanvas.h"

#include "platform/pdf/PDFPage.h"

#include <QGlyphRun>
#include <QLinearGradient>
#include <QTextLayout>
#include <algorithm>

HVPainterCanvas::HVPainterCanvas(QPainter& painter) : painter_(painter)
{
    state_.pen = QPen(Qt::black, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // A cosmetic pen would keep its width on the device; this one scales with the page.
    state_.pen.setCosmetic(false);
}

void HVPainterCanvas::save()
{
    saved_.push_back(state_);
    painter_.save();
}

void HVPainterCanvas::restore()
{
    // An unmatched restore is ignored, so the painter never loses a state that was saved outside
    // this canvas.
    if (saved_.empty())
        return;
    state_ = saved_.back();
    saved_.pop_back();
    painter_.restore();
}

void HVPainterCanvas::concatTransform(const QTransform& transform)
{
    // With true the new transform is combined with the current one: points pass through the new
    // one first.
    painter_.setTransform(transform, true);
}

void HVPainterCanvas::setLineDash(const QVector<double>& lengths, double phase)
{
    // Kept as given and converted in applyPen(), so the width may still change after the dashes
    // are set.
    state_.dash = lengths;
    state_.dashPhase = phase;
}

void HVPainterCanvas::setLineCap(BezierPath::LineCapStyle cap)
{
    state_.pen.setCapStyle(cap == BezierPath::RoundLineCapStyle    ? Qt::RoundCap
                           : cap == BezierPath::SquareLineCapStyle ? Qt::SquareCap
                                                                   : Qt::FlatCap);
}

void HVPainterCanvas::setLineJoin(BezierPath::LineJoinStyle join)
{
    state_.pen.setJoinStyle(join == BezierPath::RoundLineJoinStyle   ? Qt::RoundJoin
                            : join == BezierPath::BevelLineJoinStyle ? Qt::BevelJoin
                                                                     : Qt::SvgMiterJoin);
}

void HVPainterCanvas::setBlendMode(BlendMode mode)
{
    painter_.setCompositionMode(mode == MultiplyBlendMode ? QPainter::CompositionMode_Multiply
                                                          : QPainter::CompositionMode_SourceOver);
}

void HVPainterCanvas::applyPen()
{
    QPen pen = state_.pen;
    // QPen measures dashes in line widths; a zero width draws one device pixel wide.
    const double width = pen.widthF() > 0 ? pen.widthF() : 1.0;
    // A list of zeros only would draw nothing sensible, so it leaves the line solid.
    bool dashed = false;
    for (double length : state_.dash)
        dashed = dashed || length > 0;
    if (dashed) {
        // At width 2, lengths 6 and 3 with phase 4 become the pattern 3 and 1.5 with offset 2. A
        // single length of 6 becomes 3, then 3 and 3, as QPen needs an even count.
        QVector<qreal> pattern;
        for (double length : state_.dash)
            pattern << length / width;
        if (pattern.size() % 2)
            pattern += pattern; // an odd pattern repeats with dashes and gaps swapped
        pen.setDashPattern(pattern);
        pen.setDashOffset(state_.dashPhase / width);
    }
    painter_.setPen(pen);
}

void HVPainterCanvas::fillPath(const QPainterPath& path)
{
    painter_.fillPath(path, state_.fill);
}

void HVPainterCanvas::strokePath(const QPainterPath& path)
{
    applyPen();
    // drawPath() also fills with the current brush, so the brush is taken away first.
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPath(path);
}

void HVPainterCanvas::clipToPath(const QPainterPath& path)
{
    // The first clip sets the region and later ones narrow it; only restore() makes it wider
    // again.
    painter_.setClipPath(path, painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void HVPainterCanvas::fillLinearGradient(const QPainterPath& area, QPointF start, QPointF end, const QColor& from,
                                         const QColor& to)
{
    QLinearGradient gradient(start, end);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    // Parts of the area beyond the start or end point are filled with the nearer end colour.
    gradient.setSpread(QGradient::PadSpread);
    painter_.fillPath(area, gradient);
}

void HVPainterCanvas::drawImage(const QImage& image, const QRectF& rect)
{
    // The page's y axis points up: the image is drawn in a flipped frame to stay upright.
    painter_.save();
    // For a rectangle at (10, 20) of size 100 by 50 the origin moves to (10, 70). The image's top
    // row lands at y 70 and its bottom at y 20.
    painter_.translate(rect.left(), rect.top() + rect.height());
    painter_.scale(1, -1);
    painter_.drawImage(QRectF(0, 0, rect.width(), rect.height()), image);
    painter_.restore();
}

void HVPainterCanvas::drawPage(const PDFPageRef& page, const QRectF& rect)
{
    const QRectF media = page ? page->boundsForBox(kPDFDisplayBoxMediaBox) : QRectF();
    if (media.isEmpty() || rect.isEmpty())
        return;
    // Rendered at the device's density for the rectangle.
    const QRectF device = painter_.transform().mapRect(rect);
    // The larger ratio is taken so that neither direction is rendered too coarsely: a 600 by 800
    // page shown at 300 by 200 gives 0.5 and 0.25, hence 0.5.
    const double scale = std::max(device.width() / media.width(), device.height() / media.height());
    drawImage(page->render(scale, kPDFDisplayBoxMediaBox), rect);
}

void HVPainterCanvas::drawTextLayout(const QTextLayout& layout, QPointF topLeft, const QColor& color)
{
    painter_.save();
    painter_.translate(topLeft);
    // Layout lines run downwards from topLeft, so y is turned over here too.
    painter_.scale(1, -1);
    painter_.setPen(color);
    for (const QGlyphRun& run : layout.glyphRuns())
        painter_.drawGlyphRun(layout.position(), run);
    painter_.restore();
}

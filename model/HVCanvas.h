#pragma once
// The one drawing interface of the annotation kinds. Coordinates are the page's own space
// (points, y up). Two back ends: HVPDFCanvas writes PDF content that becomes the
// annotation's appearance stream (what is saved, rendered, printed and flattened);
// HVPainterCanvas draws with QPainter for what is never saved (previews, handles,
// selection outlines, tints). Colours carry their opacity in their alpha.

#include "foundation/BezierPath.h"
#include "platform/pdf/PDFTypes.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QTransform>
#include <QVector>

class QTextLayout;

class HVCanvas {
public:
    enum BlendMode { NormalBlendMode, MultiplyBlendMode };

    virtual ~HVCanvas() = default;

    // The graphics state: colours, line attributes, blend mode, transform and clip.
    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void concatTransform(const QTransform& transform) = 0;
    void translate(double dx, double dy) { concatTransform(QTransform::fromTranslate(dx, dy)); }

    virtual void setStrokeColor(const QColor& color) = 0;
    virtual void setFillColor(const QColor& color) = 0;
    virtual void setLineWidth(double width) = 0;
    // Dash lengths in points; empty for a solid line.
    virtual void setLineDash(const QVector<double>& lengths, double phase) = 0;
    virtual void setLineCap(BezierPath::LineCapStyle cap) = 0;
    virtual void setLineJoin(BezierPath::LineJoinStyle join) = 0;
    virtual void setBlendMode(BlendMode mode) = 0;

    // Fills by the path's fill rule; strokes with the current line attributes; clips to the
    // path (intersected with the current clip) until the state is restored.
    virtual void fillPath(const QPainterPath& path) = 0;
    virtual void strokePath(const QPainterPath& path) = 0;
    virtual void clipToPath(const QPainterPath& path) = 0;
    // Fills `area` with a gradient from `from` at `start` to `to` at `end`, extended beyond
    // both ends.
    virtual void fillLinearGradient(const QPainterPath& area, QPointF start, QPointF end, const QColor& from,
                                    const QColor& to) = 0;
    // The image upright in `rect`.
    virtual void drawImage(const QImage& image, const QRectF& rect) = 0;
    // The media box of a page (of any document) mapped onto `rect` and clipped to it; the
    // caller keeps the page's proportions.
    virtual void drawPage(const PDFPageRef& page, const QRectF& rect) = 0;
    // A text laid out in points (y down from the layout's top, as QTextLayout does) with
    // the layout's top-left corner at `topLeft`, filled with `color`.
    virtual void drawTextLayout(const QTextLayout& layout, QPointF topLeft, const QColor& color) = 0;
};

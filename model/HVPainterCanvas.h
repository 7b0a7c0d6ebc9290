#pragma once
// The canvas over a QPainter whose transform already maps the page's space (y up) onto
// the device: for what is drawn on screen only and never saved.

#include "HVCanvas.h"

#include <QPainter>
#include <QPen>
#include <vector>

class HVPainterCanvas : public HVCanvas {
public:
    explicit HVPainterCanvas(QPainter& painter);

    void save() override;
    void restore() override;
    void concatTransform(const QTransform& transform) override;
    void setStrokeColor(const QColor& color) override { state_.pen.setColor(color); }
    void setFillColor(const QColor& color) override { state_.fill = color; }
    void setLineWidth(double width) override { state_.pen.setWidthF(width); }
    void setLineDash(const QVector<double>& lengths, double phase) override;
    void setLineCap(BezierPath::LineCapStyle cap) override;
    void setLineJoin(BezierPath::LineJoinStyle join) override;
    void setBlendMode(BlendMode mode) override;
    void fillPath(const QPainterPath& path) override;
    void strokePath(const QPainterPath& path) override;
    void clipToPath(const QPainterPath& path) override;
    void fillLinearGradient(const QPainterPath& area, QPointF start, QPointF end, const QColor& from,
                            const QColor& to) override;
    void drawImage(const QImage& image, const QRectF& rect) override;
    void drawPage(const PDFPageRef& page, const QRectF& rect) override;
    void drawTextLayout(const QTextLayout& layout, QPointF topLeft, const QColor& color) override;

private:
    struct State {
        QPen pen;
        QColor fill = Qt::black;
        QVector<double> dash; // in points; QPen counts dashes in line widths
        double dashPhase = 0;
    };
    void applyPen();

    QPainter& painter_;
    State state_;
    std::vector<State> saved_;
};

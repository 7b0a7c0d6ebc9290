#pragma once
// One line style: stroke colour, fill colour, line width, dash pattern and shadow flag. The
// PDF view keeps one for new lines, arrows, shapes and ink strokes; the line well and the
// line picker show and edit it.

#include <QColor>
#include <QVector>

class PDFAnnotation;

class HVLineItem {
public:
    // No colours, width 0, solid, no shadow.
    HVLineItem() = default;
    HVLineItem(const QColor& stroke, const QColor& fill, double width, const QVector<double>& pattern, qint64 shadow);

    // The stored general style (the first reader of those keys fixes what fresh preferences
    // hold): stroke and fill (1.0, 0.38, 0.36), width 2, solid, no shadow.
    static HVLineItem defaultLineItem();
    // The style of an annotation: its colour as stroke and fill, its border's width and
    // pattern (0 and solid without a border).
    static HVLineItem NewHVLineItemWithPDFAnnotation(const PDFAnnotation& annotation);

    QColor strokeColor() const { return strokeColor_; }
    void setStrokeColor(const QColor& color) { strokeColor_ = color; }
    QColor fillColor() const { return fillColor_; }
    void setFillColor(const QColor& color) { fillColor_ = color; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    // Lengths of alternating dashes and gaps; empty for a solid line.
    QVector<double> dashPatten() const { return dashPatten_; }
    void setDashPatten(const QVector<double>& pattern) { dashPatten_ = pattern; }
    qint64 lineShadow() const { return lineShadow_; } // 0 off, 1 on
    void setLineShadow(qint64 shadow) { lineShadow_ = shadow; }

    bool operator==(const HVLineItem&) const = default;

private:
    QColor strokeColor_;
    QColor fillColor_;
    double lineWidth_ = 0;
    QVector<double> dashPatten_;
    qint64 lineShadow_ = 0;
};

#pragma once
// An annotation's border: width, style and dash pattern, as a value. Annotations never
// edit their border in place: they are given a new one (or none).

#include <QVector>

enum PDFBorderStyle : int {
    kPDFBorderStyleSolid = 0,
    kPDFBorderStyleDashed = 1,
    kPDFBorderStyleBeveled = 2,
    kPDFBorderStyleInset = 3,
    kPDFBorderStyleUnderline = 4,
};

class PDFBorder {
public:
    PDFBorder() = default;
    PDFBorder(PDFBorderStyle style, double lineWidth, QVector<double> dashPattern = {})
        : style_(style), lineWidth_(lineWidth), dashPattern_(std::move(dashPattern)) {}

    PDFBorderStyle style() const { return style_; }
    void setStyle(PDFBorderStyle style) { style_ = style; }
    double lineWidth() const { return lineWidth_; } // points
    void setLineWidth(double width) { lineWidth_ = width; }
    // Lengths of alternating dashes and gaps in points; empty for none.
    QVector<double> dashPattern() const { return dashPattern_; }
    void setDashPattern(const QVector<double>& pattern) { dashPattern_ = pattern; }

    bool operator==(const PDFBorder&) const = default;

private:
    PDFBorderStyle style_ = kPDFBorderStyleSolid;
    double lineWidth_ = 1.0; // the width readers assume when a border gives none
    QVector<double> dashPattern_;
};

/*
 * Paints flat rectangles over the bounds of links and form fields, through one helper. User
 * settings decide on the tints: on by default for fields, off for links.
 */
#include "SKPDFAnnotationForms.h"

#include "HVAnnotationKeys.h"
#include "foundation/HVUtilities.h"

namespace {

// Saving and restoring keeps the blend mode and colour from leaking into later drawing. Without
// multiply the fill covers what lies beneath.
void fillBounds(const PDFAnnotation& annotation, HVCanvas& canvas, const QColor& color, bool multiply)
{
    canvas.save();
    if (multiply)
        canvas.setBlendMode(HVCanvas::MultiplyBlendMode);
    canvas.setFillColor(color);
    QPainterPath area;
    area.addRect(annotation.bounds());
    canvas.fillPath(area);
    canvas.restore();
}

} // namespace

bool HVHighlightForms()
{
    return HVUtilities::BoolValueForKeyWithDefault(HVSettings_HighlightForms, true);
}

void HVDrawFormBackground(const PDFAnnotation& annotation, HVCanvas& canvas)
{
    fillBounds(annotation, canvas, QColor::fromRgbF(0.92f, 0.92f, 1.0f, 1.0f), true);
}

void HVDrawActiveFieldFill(const PDFAnnotation& annotation, HVCanvas& canvas)
{
    fillBounds(annotation, canvas, QColor::fromRgbF(0.98f, 0.97f, 0.79f, 1.0f), false);
}

// HVAnnotation is handed this object's own PDFAnnotation part, so PDFAnnotationLink must stay the
// first base.
SKPDFAnnotationLink::SKPDFAnnotationLink(const PDFAnnotation::Source& source)
    : PDFAnnotationLink(source), HVAnnotation(static_cast<PDFAnnotation&>(*this))
{
}

void SKPDFAnnotationLink::drawFormBackgroundWithViewInContext(QWidget*, HVCanvas& canvas) const
{
    if (HVUtilities::BoolValueForKeyWithDefault(HVSettings_HighlightLinks, false))
        HVDrawFormBackground(*this, canvas);
}

#include "HVPDFView.h"

#include "model/HVAnnotation.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFPage.h"

// Redisplay of what changed: the page whose annotations changed is drawn again, and only
// the changed rectangle of the view is repainted where the kind allows it.

void HVPDFView::setNeedsDisplayPage(const PDFPageRef& page)
{
    if (page)
        setNeedsDisplayInRectOfPage(page->boundsForBox(displayBox()), page);
}

namespace {
// Kinds whose look reaches beyond their display rectangle (text, pop-ups, editors).
bool redisplaysWholeView(const PDFAnnotation& annotation)
{
    const QString type = annotation.type();
    for (const char* whole : {"Highlight", "StrikeOut", "Underline", "Text", "FreeText"})
        if (type == QLatin1String(whole))
            return true;
    return false;
}

QRectF displayRectOf(const PDFAnnotationRef& annotation)
{
    const HVAnnotation* behaviour = HVAnnotationOf(annotation);
    return behaviour ? behaviour->displayRect() : annotation->bounds();
}
} // namespace

void HVPDFView::setNeedsDisplayForAnnotationOnPage(const PDFAnnotationRef& annotation, const PDFPageRef& page)
{
    if (!annotation || !page)
        return;
    const PDFPageRef own = annotation->page();
    if (own != page)
        annotationsChangedOnPage(page);
    if (own)
        annotationsChangedOnPage(own);
    if (redisplaysWholeView(*annotation))
        requiresDisplay();
    else
        setNeedsDisplayInRectOfPage(displayRectOf(annotation), page);
}

void HVPDFView::setNeedsDisplayAnnotation(const PDFAnnotationRef& annotation)
{
    if (annotation)
        setNeedsDisplayForAnnotationOnPage(annotation, annotation->page());
}

void HVPDFView::setNeedsDisplayAnnotationWithNewBounds(const PDFAnnotationRef& annotation, const QRectF& bounds)
{
    if (!annotation || bounds.isEmpty())
        return;
    const QRectF old = displayRectOf(annotation);
    annotation->setBounds(bounds);
    const QRectF now = displayRectOf(annotation);
    if (const PDFPageRef page = annotation->page()) {
        annotationsChangedOnPage(page);
        setNeedsDisplayInRectOfPage(old.united(now), page);
    }
}

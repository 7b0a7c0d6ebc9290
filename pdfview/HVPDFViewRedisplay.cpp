#include "HVPDFView.h"

#include "platform/pdf/PDFAnnotation.h"

// Page drawing and redisplay

void HVPDFView::setNeedsDisplayAnnotation(const PDFAnnotationRef& annotation)
{
    if (const PDFPageRef page = annotation ? annotation->page() : nullptr)
        annotationsChangedOnPage(page);
}

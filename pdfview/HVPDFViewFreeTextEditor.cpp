#include "HVPDFView.h"

// The free-text editor. None opens yet, so there is nothing to commit.

void HVPDFView::openFreeTextEditor(const PDFAnnotationRef&, bool) {}

void HVPDFView::commitAllFreeTextEditor() {}

bool HVPDFView::isFreeTextEditing() const { return false; }

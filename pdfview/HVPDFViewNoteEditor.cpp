#include "HVPDFView.h"

// The note editors. None opens yet, so there is nothing to commit.

void HVPDFView::openNoteTextEditor(const PDFAnnotationRef&) {}

void HVPDFView::commitAllNoteTextEditor() {}

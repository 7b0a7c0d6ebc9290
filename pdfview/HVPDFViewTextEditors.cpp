#include "HVPDFView.h"

// In-page text editors. The view opens no in-page editor yet, so there is nothing to
// commit and no free text is being edited.

void HVPDFView::commitAllTextEditor()
{
    commitAllFreeTextEditor();
    commitAllNoteTextEditor();
}

void HVPDFView::commitAllFreeTextEditor() {}

void HVPDFView::commitAllNoteTextEditor() {}

bool HVPDFView::isFreeTextEditing() const { return false; }

#include "HVPDFView.h"

// Commits every open in-page editor: the free-text editor, then the note editors.

void HVPDFView::commitAllTextEditor()
{
    commitAllFreeTextEditor();
    commitAllNoteTextEditor();
}

#pragma once
// Internal to platform/pdf: a page of one document as a form XObject of another.

#include "Fz.h"

// A new form XObject in `target` that draws the page dictionary `page` (of any document)
// in the page's user space: its box is the page's media box, its resources and content
// are copied in. The caller drops it. Plain C: runs inside fz::run.
pdf_obj* newFormForPage(fz_context* c, pdf_document* target, pdf_obj* page);

// The form of `page` in `target`, made on the first call and the same object at every
// later one, so that appearances drawn again and again share one copy of the page. The
// cache keeps it (the caller does not drop it) until forgetImportedPages(target); null
// when the page cannot be copied. Main thread.
pdf_obj* importedPageForm(pdf_document* target, pdf_obj* page);
// Drops the forms kept for `target`, before the document goes.
void forgetImportedPages(pdf_document* target);

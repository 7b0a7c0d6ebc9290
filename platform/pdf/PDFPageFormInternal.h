#pragma once
// Internal to platform/pdf: a page of one document as a form XObject of another.

#include "Fz.h"

// A new form XObject in `target` that draws the page dictionary `page` (of any document)
// in the page's user space: its box is the page's media box, its resources and content
// are copied in. The caller drops it. Plain C: runs inside fz::run.
pdf_obj* newFormForPage(fz_context* c, pdf_document* target, pdf_obj* page);

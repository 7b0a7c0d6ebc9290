/*
 * Creates an empty MuPDF document and wraps it, giving null when creation fails.
 */
#include "PDFDocument.h"

#include "Fz.h"

PDFDocumentRef PDFDocument::newDocument()
{
    fz_context* c = fz::ctx();
    pdf_document* doc = nullptr;
    if (!fz::attempt([&] { doc = pdf_create_document(c); }))
        return nullptr;
    return make(Source(doc, {}, {}), nullptr);
}

// A blank page that belongs to no document's page list: it lives in a document of its
// own, taken out of that document's page list, so that nothing holds the page but its
// users and the page holds its document (no cycle).

#include "PDFDocument.h"

#include "Fz.h"

PDFPageRef PDFDocument::newBlankPage(const QSizeF& size)
{
    fz_context* c = fz::ctx();
    pdf_document* created = nullptr;
    if (!fz::attempt([&] { created = pdf_create_document(c); }))
        return nullptr;
    const PDFDocumentRef owner = make(Source(created, {}, {}), nullptr);
    if (!owner)
        return nullptr;
    const PDFPageRef page = owner->insertBlankPageAtIndex(size, 0);
    if (!page)
        return nullptr;
    owner->removePageAtIndex(0);
    owner->unsaved_ = false;
    page->ownDocument_ = owner;
    return page;
}

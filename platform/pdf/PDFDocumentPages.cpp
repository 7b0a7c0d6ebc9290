// Editing the page list. Page objects keep their page dictionaries across edits, so the
// links and outline items that point at those dictionaries follow the pages.

#include "PDFDocument.h"

#include "Fz.h"
#include "PDFLinkInternal.h"
#include "PDFPage.h"

#include <algorithm>
#include <unordered_map>

namespace {

// The page dictionary's entries a copy takes (inherited ones included), as MuPDF's own
// page graft does.
pdf_obj* const kCopiedPageKeys[] = {
    PDF_NAME(Contents), PDF_NAME(Resources), PDF_NAME(MediaBox), PDF_NAME(CropBox), PDF_NAME(BleedBox),
    PDF_NAME(TrimBox),  PDF_NAME(ArtBox),    PDF_NAME(Rotate),   PDF_NAME(UserUnit), PDF_NAME(Group),
};

// The page a go-to link of `from` leads to, or null for other links.
pdf_obj* goToPage(fz_context* c, pdf_document* from, pdf_obj* link)
{
    pdf_obj* dest = pdf_dict_get(c, link, PDF_NAME(Dest));
    pdf_obj* action = pdf_dict_get(c, link, PDF_NAME(A));
    if (!dest && pdf_name_eq(c, pdf_dict_get(c, action, PDF_NAME(S)), PDF_NAME(GoTo)))
        dest = pdf_dict_get(c, action, PDF_NAME(D));
    pdf_obj* array = dest ? explicitDestination(c, from, dest) : nullptr;
    pdf_obj* page = pdf_array_get(c, array, 0);
    return pdf_is_indirect(c, page) ? page : nullptr;
}

bool isGoToLink(fz_context* c, pdf_obj* annot)
{
    return pdf_name_eq(c, pdf_dict_get(c, annot, PDF_NAME(Subtype)), PDF_NAME(Link))
        && (pdf_dict_get(c, annot, PDF_NAME(Dest))
            || pdf_name_eq(c, pdf_dict_getp(c, annot, "A/S"), PDF_NAME(GoTo)));
}

// A copy in `doc` of the annotation dictionary `annot` for the page `page`, without the
// entries in `left` (each ends with null). The references to the old page and to other
// annotations are always left out, so that the copy pulls nothing more of the other
// document in.
pdf_obj* copyAnnotation(fz_context* c, pdf_document* doc, pdf_graft_map* map, pdf_obj* annot, pdf_obj* page,
                        pdf_obj* const* left)
{
    pdf_obj* copy = pdf_new_dict(c, doc, pdf_dict_len(c, annot));
    fz_try(c)
    {
        for (int k = 0; k < pdf_dict_len(c, annot); ++k) {
            pdf_obj* key = pdf_dict_get_key(c, annot, k);
            bool skip = pdf_name_eq(c, key, PDF_NAME(P)) || pdf_name_eq(c, key, PDF_NAME(Popup))
                || pdf_name_eq(c, key, PDF_NAME(Parent)) || pdf_name_eq(c, key, PDF_NAME(IRT));
            for (pdf_obj* const* l = left; *l && !skip; ++l)
                skip = pdf_name_eq(c, key, *l);
            if (!skip)
                pdf_dict_put_drop(c, copy, key, pdf_graft_mapped_object(c, map, pdf_dict_get_val(c, annot, k)));
        }
        pdf_dict_put(c, copy, PDF_NAME(P), page);
    }
    fz_catch(c)
    {
        pdf_drop_obj(c, copy);
        fz_rethrow(c);
    }
    return copy;
}

// Adds to `page`'s /Annots the new object made of `annot`, dropping `annot`.
void appendAnnotation(fz_context* c, pdf_document* doc, pdf_obj* page, pdf_obj* annot)
{
    fz_try(c)
    {
        pdf_obj* annots = pdf_dict_get(c, page, PDF_NAME(Annots));
        if (!pdf_is_array(c, annots))
            annots = pdf_dict_put_array(c, page, PDF_NAME(Annots), 1);
        pdf_array_push_drop(c, annots, pdf_add_object(c, doc, annot));
    }
    fz_always(c) { pdf_drop_obj(c, annot); }
    fz_catch(c) { fz_rethrow(c); }
}

// Copies the annotations of `src` onto `page` of `map`'s document. Go-to links are
// copied by copyLinks() once the page they lead to has a copy here; form widgets belong
// to their document's form and pop-ups hang on their parents, so those stay behind.
void copyAnnotations(fz_context* c, pdf_document* doc, pdf_graft_map* map, pdf_obj* src, pdf_obj* page)
{
    static pdf_obj* const kNothingMore[] = {nullptr};
    pdf_obj* annots = pdf_dict_get(c, src, PDF_NAME(Annots));
    for (int i = 0; i < pdf_array_len(c, annots); ++i) {
        pdf_obj* annot = pdf_array_get(c, annots, i);
        pdf_obj* subtype = pdf_dict_get(c, annot, PDF_NAME(Subtype));
        if (pdf_is_dict(c, annot) && !isGoToLink(c, annot) && !pdf_name_eq(c, subtype, PDF_NAME(Widget))
            && !pdf_name_eq(c, subtype, PDF_NAME(Popup)))
            appendAnnotation(c, doc, page, copyAnnotation(c, doc, map, annot, page, kNothingMore));
    }
}

// Copies onto `copy`, a page of `doc`, the go-to links of `src`, a page of `from`, that
// lead to `target` of `from`, leading to `targetCopy` instead.
void copyLinks(fz_context* c, pdf_document* doc, pdf_document* from, pdf_obj* src, pdf_obj* copy, pdf_obj* target,
               pdf_obj* targetCopy)
{
    static pdf_obj* const kDestination[] = {PDF_NAME(Dest), PDF_NAME(A), nullptr};
    pdf_graft_map* map = pdf_new_graft_map(c, doc);
    pdf_obj* link = nullptr;
    fz_var(link);
    fz_try(c)
    {
        pdf_obj* annots = pdf_dict_get(c, src, PDF_NAME(Annots));
        for (int i = 0; i < pdf_array_len(c, annots); ++i) {
            pdf_obj* annot = pdf_array_get(c, annots, i);
            if (!isGoToLink(c, annot) || pdf_to_num(c, goToPage(c, from, annot)) != pdf_to_num(c, target))
                continue;
            pdf_obj* dest = pdf_dict_get(c, annot, PDF_NAME(Dest));
            if (!dest)
                dest = pdf_dict_getp(c, annot, "A/D");
            pdf_obj* array = explicitDestination(c, from, dest);
            link = copyAnnotation(c, doc, map, annot, copy, kDestination);
            pdf_obj* retargeted = pdf_dict_put_array(c, link, PDF_NAME(Dest), pdf_array_len(c, array));
            pdf_array_push(c, retargeted, targetCopy);
            for (int k = 1; k < pdf_array_len(c, array); ++k)
                pdf_array_push_drop(c, retargeted, pdf_graft_mapped_object(c, map, pdf_array_get(c, array, k)));
            pdf_obj* made = link;
            link = nullptr;
            appendAnnotation(c, doc, copy, made);
        }
    }
    fz_always(c)
    {
        pdf_drop_obj(c, link);
        pdf_drop_graft_map(c, map);
    }
    fz_catch(c) { fz_rethrow(c); }
}

// A copy in `doc` of the page dictionary `src` of another document, whether or not that
// page is still in its document's page tree. The caller drops the result.
pdf_obj* copyPage(fz_context* c, pdf_document* doc, pdf_obj* src)
{
    pdf_graft_map* map = pdf_new_graft_map(c, doc);
    pdf_obj* page = nullptr;
    pdf_obj* ref = nullptr;
    fz_var(page);
    fz_var(ref);
    fz_try(c)
    {
        page = pdf_new_dict(c, doc, 8);
        pdf_dict_put(c, page, PDF_NAME(Type), PDF_NAME(Page));
        for (pdf_obj* key : kCopiedPageKeys) {
            pdf_obj* value = pdf_dict_get_inheritable(c, src, key);
            if (value)
                pdf_dict_put_drop(c, page, key, pdf_graft_mapped_object(c, map, value));
        }
        ref = pdf_add_object(c, doc, page);
        copyAnnotations(c, doc, map, src, ref);
    }
    fz_always(c)
    {
        pdf_drop_obj(c, page);
        pdf_drop_graft_map(c, map);
    }
    fz_catch(c)
    {
        pdf_drop_obj(c, ref);
        fz_rethrow(c);
    }
    return ref;
}

} // namespace

QByteArray PDFPage::dataRepresentation() const
{
    if (!obj_)
        return {};
    fz_context* c = fz::ctx();
    pdf_obj* source = obj_;
    pdf_document* doc = nullptr;
    pdf_obj* copy = nullptr;
    fz_buffer* buffer = nullptr;
    fz_output* out = nullptr;
    pdf_write_options options = pdf_default_write_options;
    options.do_compress = 1;
    QByteArray data;
    if (fz::attempt([&] {
            doc = pdf_create_document(c);
            copy = copyPage(c, doc, source);
            pdf_insert_page(c, doc, 0, copy);
            buffer = fz_new_buffer(c, 16 * 1024);
            out = fz_new_output_with_buffer(c, buffer);
            pdf_write_document(c, doc, out, &options);
            fz_close_output(c, out);
        }))
        data = fz::bytes(c, buffer);
    fz_drop_output(c, out);
    fz_drop_buffer(c, buffer);
    pdf_drop_obj(c, copy);
    pdf_drop_document(c, doc);
    return data;
}

void PDFDocument::materializePages()
{
    // Page objects made after an edit could not know their original index: make them all
    // before the first edit.
    for (int i = 0; i < pageCount(); ++i)
        page(i);
}

void PDFDocument::renumberLoadedPages()
{
    // MuPDF finds a loaded page by its number and does not renumber loaded pages when the
    // page tree changes; without this a page loaded as number 2 would be handed out for
    // whatever page is number 2 now. Pages no longer in the tree get -1. The numbers come
    // from the page list read in one walk, by object number: MuPDF's lookup of a page's
    // number walks the tree, and after a search of the text every page is loaded.
    if (!doc_->super.open)
        return;
    fz_context* c = fz::ctx();
    std::unordered_map<int, int> indexes;
    for (int i = treePageCount() - 1; i >= 0; --i) // a page listed twice takes its first index
        if (pdf_obj* obj = pageObject(i))
            indexes[pdf_to_num(c, obj)] = i;
    for (fz_page* p = doc_->super.open; p; p = p->next) {
        pdf_obj* obj = reinterpret_cast<pdf_page*>(p)->obj;
        int number = -1;
        if (pdf_to_num(c, obj) == 0) // a direct object has no number to find it by
            fz::attempt([&] { number = pdf_lookup_page_number(c, doc_, obj); });
        else if (const auto it = indexes.find(pdf_to_num(c, obj)); it != indexes.end())
            number = it->second;
        p->number = number;
    }
}

void PDFDocument::resyncPages()
{
    // Lists the pages as the page tree holds them now, keeping the objects of the pages
    // that are still in it.
    fz_context* c = fz::ctx();
    std::unordered_map<int, PDFPageRef> byNumber; // the last page object for each number
    for (const auto& page : pages_)
        if (page)
            byNumber[pdf_to_num(c, page->object())] = page;
    forgetPageObjects();
    const int count = treePageCount();
    std::vector<PDFPageRef> pages;
    for (int i = 0; i < count; ++i) {
        const auto it = byNumber.find(pdf_to_num(c, pageObject(i)));
        PDFPageRef found = it != byNumber.end() ? it->second : nullptr;
        if (!found && (found = makePageAtIndex(i)))
            found->originalIndex_ = -1;
        pages.push_back(found);
    }
    pages_ = std::move(pages);
    renumberLoadedPages();
}

void PDFDocument::markPagesChanged()
{
    markChanged();
    emit pagesChanged();
}

void PDFDocument::insertPageAtIndex(const PDFPageRef& page, int index)
{
    if (!page || !page->object() || locked_)
        return;
    fz_context* c = fz::ctx();
    if (page->document().get() != this) {
        // A page of another document is copied; that document keeps its page as it was.
        materializePages();
        index = qBound(0, index, pageCount());
        pdf_obj* copy = nullptr;
        const bool inserted = fz::attempt([&] {
            copy = copyPage(c, doc_, page->object());
            pdf_insert_page(c, doc_, index, copy);
        });
        pdf_drop_obj(c, copy);
        forgetPageObjects();
        if (inserted)
            if (const PDFPageRef made = insertedPage(index))
                linkCopiedPage(page, made);
        return;
    }
    if (page->pageIndex() >= 0) // already in the document: a move
        removePageAtIndex(page->pageIndex());
    materializePages();
    index = qBound(0, index, pageCount());
    const bool inserted = fz::attempt([&] { pdf_insert_page(c, doc_, index, page->object()); });
    forgetPageObjects();
    if (!inserted)
        return;
    pages_.insert(pages_.begin() + index, page);
    renumberLoadedPages();
    markPagesChanged();
}

PDFPageRef PDFDocument::insertedPage(int index)
{
    // The page dictionary is in the tree at `index`: make its object, a page new here.
    pages_.insert(pages_.begin() + index, nullptr);
    renumberLoadedPages();
    const PDFPageRef made = page(index);
    if (made) {
        made->originalIndex_ = -1;
        made->markChanged();
    }
    markPagesChanged();
    return made;
}

void PDFDocument::linkCopiedPage(const PDFPageRef& source, const PDFPageRef& copy)
{
    // Go-to links between pages copied from one document lead to the copies, whichever
    // page was copied first; links to pages with no copy here are left out.
    std::erase_if(pageCopies_, [](const PageCopy& r) { return r.source.expired() || r.copy.expired(); });
    pageCopies_.push_back({source, copy, {}});
    const PDFDocumentRef from = source->document();
    if (!from)
        return;
    fz_context* c = fz::ctx();
    // Copies onto `to`'s copy the links of its source page to `target`'s source page.
    const auto link = [&](PageCopy& to, const PageCopy& target) {
        const PDFPageRef src = to.source.lock(), dst = to.copy.lock();
        const PDFPageRef targetSource = target.source.lock(), targetCopy = target.copy.lock();
        const int number = pdf_to_num(c, targetSource->object());
        if (std::find(to.linkedTargets.begin(), to.linkedTargets.end(), number) != to.linkedTargets.end())
            return;
        to.linkedTargets.push_back(number);
        if (fz::attempt([&] {
                copyLinks(c, doc_, from->pdf(), src->object(), dst->object(), targetSource->object(), targetCopy->object());
            }))
            dst->dropLoadedPage(); // MuPDF's page lists its links when loaded
        dst->markChanged();
    };
    PageCopy& added = pageCopies_.back();
    link(added, added);
    for (PageCopy& other : pageCopies_)
        if (&other != &added && other.source.lock()->document() == from) {
            link(other, added);
            link(added, other);
        }
}

PDFPageRef PDFDocument::insertBlankPageAtIndex(const QSizeF& size, int index)
{
    if (locked_ || size.isEmpty())
        return nullptr;
    materializePages();
    index = qBound(0, index, pageCount());
    fz_context* c = fz::ctx();
    const fz_rect box = fz_make_rect(0, 0, float(size.width()), float(size.height()));
    pdf_obj* obj = nullptr;
    const bool inserted = fz::attempt([&] {
        obj = pdf_add_page(c, doc_, box, 0, nullptr, nullptr);
        pdf_insert_page(c, doc_, index, obj);
    });
    forgetPageObjects();
    if (!inserted) {
        pdf_drop_obj(c, obj);
        return nullptr;
    }
    pdf_drop_obj(c, obj);
    return insertedPage(index);
}

void PDFDocument::removePageAtIndex(int index)
{
    if (index < 0 || index >= pageCount())
        return;
    materializePages();
    const bool removed = fz::attempt([&] { pdf_delete_page(fz::ctx(), doc_, index); });
    forgetPageObjects();
    if (!removed)
        return;
    // The object keeps its dictionary and this document, so it can be inserted again.
    removedPages_.push_back(pages_[size_t(index)]);
    pages_.erase(pages_.begin() + index);
    renumberLoadedPages();
    markPagesChanged();
}

void PDFDocument::exchangePageAtIndexWithPageAtIndex(int a, int b)
{
    if (a == b || a < 0 || b < 0 || a >= pageCount() || b >= pageCount())
        return;
    if (a > b)
        std::swap(a, b);
    materializePages();
    if (!pages_[size_t(a)] || !pages_[size_t(b)]) // a page the tree does not give
        return;
    fz_context* c = fz::ctx();
    pdf_obj* first = pages_[size_t(a)]->object();
    pdf_obj* second = pages_[size_t(b)]->object();
    // The page objects hold their dictionaries, so deleting them from the tree is safe.
    const bool ok = fz::attempt([&] {
        pdf_delete_page(c, doc_, b);
        pdf_delete_page(c, doc_, a);
        pdf_insert_page(c, doc_, a, second);
        pdf_insert_page(c, doc_, b, first);
    });
    forgetPageObjects();
    if (ok)
        std::swap(pages_[size_t(a)], pages_[size_t(b)]);
    else
        resyncPages(); // a damaged page tree may have failed half-way
    renumberLoadedPages();
    markPagesChanged();
}

/*
 * Swaps one page for another in three steps: the new page goes in ahead of the old one, references
 * to the old page's object are pointed at the new page's, and the old page is then removed. The
 * middle step walks the document's objects by number and rewrites each in place, so links and
 * outline items that led to the old page lead to its replacement.
 */
#include "PDFDocument.h"

#include "Fz.h"

#include <algorithm>
#include <vector>

namespace {

// Replaces every reference to object `from` inside `obj` (its direct values, not the objects
// it refers to) by `to`. The page tree's own links are left to the page edits. Plain C.
void redirect(fz_context* c, pdf_obj* obj, int from, pdf_obj* to, int depth)
{
    // Bounds the recursion: values nested more than 32 levels deep stay as they are.
    if (depth > 32)
        return;
    if (pdf_is_dict(c, obj)) {
        for (int i = 0; i < pdf_dict_len(c, obj); ++i) {
            pdf_obj* key = pdf_dict_get_key(c, obj, i);
            pdf_obj* value = pdf_dict_get_val(c, obj, i);
            if (pdf_name_eq(c, key, PDF_NAME(Parent)) || pdf_name_eq(c, key, PDF_NAME(Kids)))
                continue;
            // An indirect value is compared by number and not followed; the object it names gets
            // its own turn in the caller's walk.
            if (pdf_is_indirect(c, value)) {
                if (pdf_to_num(c, value) == from)
                    pdf_dict_put(c, obj, key, to);
            } else {
                redirect(c, value, from, to, depth + 1);
            }
        }
    } else if (pdf_is_array(c, obj)) {
        for (int i = 0; i < pdf_array_len(c, obj); ++i) {
            pdf_obj* value = pdf_array_get(c, obj, i);
            if (pdf_is_indirect(c, value)) {
                if (pdf_to_num(c, value) == from)
                    pdf_array_put(c, obj, i, to);
            } else {
                redirect(c, value, from, to, depth + 1);
            }
        }
    }
}

} // namespace

PDFPageRef PDFDocument::replacePageAtIndexWithPage(int index, const PDFPageRef& page)
{
    const PDFPageRef old = this->page(index);
    if (!old || !page || page == old)
        return nullptr;
    insertPageAtIndex(page, index);
    const PDFPageRef added = this->page(index);
    // Going on needs the old page right behind the new one, since the removal below goes by index
    // + 1.
    if (!added || added == old || this->page(index + 1) != old)
        return nullptr;

    fz_context* c = fz::ctx();
    pdf_document* doc = doc_;
    pdf_obj* oldPage = old->object();
    pdf_obj* newPage = added->object();
    const int from = fz::objectNumber(c, oldPage);
    const int to = fz::objectNumber(c, newPage);
    // The old page's own annotations go with it: their /P stays.
    std::vector<int> skipped{from, to};
    fz::attempt([&] {
        pdf_obj* annots = pdf_dict_get(c, oldPage, PDF_NAME(Annots));
        for (int i = 0; i < pdf_array_len(c, annots); ++i)
            skipped.push_back(pdf_to_num(c, pdf_array_get(c, annots, i)));
    });
    pdf_obj* reference = nullptr;
    int count = 0;
    fz::attempt([&] {
        reference = pdf_new_indirect(c, doc, to, 0);
        count = pdf_xref_len(c, doc);
    });
    // With from 12 and to 40, [12 0 R /Fit] becomes [40 0 R /Fit]. Number 0 is never a usable
    // object, so the walk starts at 1.
    for (int num = 1; reference && from > 0 && num < count; ++num) {
        if (std::find(skipped.begin(), skipped.end(), num) != skipped.end())
            continue;
        pdf_obj* obj = nullptr;
        // One attempt per object, so one that fails to load doesn't stop the rest.
        fz::attempt([&] {
            obj = pdf_load_object(c, doc, num);
            redirect(c, obj, from, reference, 0);
        });
        pdf_drop_obj(c, obj);
    }
    pdf_drop_obj(c, reference);
    removePageAtIndex(index + 1);
    markChanged();
    return added;
}

/*
 * Copies a page of one document into another as a form XObject and remembers the result for each
 * target document. importedPageForm searches the target's entries and, on a miss or a form that no
 * longer serves, builds one with newFormForPage and stores it; forgetImportedPages releases a
 * target's entries. The shared cache has no lock, so its users must stay on one thread.
 */
#include "PDFPageFormInternal.h"

#include <map>
#include <vector>

pdf_obj* newFormForPage(fz_context* c, pdf_document* target, pdf_obj* page)
{
    pdf_obj* form = nullptr;
    pdf_obj* resources = nullptr;
    fz_buffer* content = nullptr;
    fz_buffer* part = nullptr;
    pdf_graft_map* map = nullptr;
    fz_var(form);
    fz_var(resources);
    fz_var(content);
    fz_var(part);
    // These are assigned inside fz_try and read after a possible longjmp; without fz_var the
    // cleanup could see stale values.
    fz_var(map);
    fz_try(c)
    {
        const fz_rect mediaBox = pdf_to_rect(c, pdf_dict_get_inheritable(c, page, PDF_NAME(MediaBox)));
        // The content may be one stream or an array of them: joined with line ends, as
        // readers run them.
        content = fz_new_buffer(c, 1024);
        pdf_obj* contents = pdf_dict_get(c, page, PDF_NAME(Contents));
        // A page without /Contents also gives one round, with a null stream that is skipped, so
        // its form is simply empty.
        const int parts = pdf_is_array(c, contents) ? pdf_array_len(c, contents) : 1;
        for (int i = 0; i < parts; ++i) {
            pdf_obj* stream = pdf_is_array(c, contents) ? pdf_array_get(c, contents, i) : contents;
            if (!pdf_is_stream(c, stream))
                continue;
            part = pdf_load_stream(c, stream);
            fz_append_buffer(c, content, part);
            fz_append_byte(c, content, '\n');
            fz_drop_buffer(c, part);
            // Cleared so that a later throw does not make fz_always drop the same buffer twice.
            part = nullptr;
        }
        map = pdf_new_graft_map(c, target);
        pdf_obj* source = pdf_dict_get_inheritable(c, page, PDF_NAME(Resources));
        resources = source ? pdf_graft_mapped_object(c, map, source) : pdf_new_dict(c, target, 0);
        form = pdf_new_xobject(c, target, mediaBox, fz_identity, resources, content);
    }
    fz_always(c)
    {
        pdf_drop_graft_map(c, map);
        pdf_drop_obj(c, resources);
        fz_drop_buffer(c, part);
        fz_drop_buffer(c, content);
    }
    fz_catch(c)
    {
        pdf_drop_obj(c, form);
        fz_rethrow(c);
    }
    return form;
}

namespace {

// Per target document, each imported page (kept, so that its address stays its own) with
// its form there.
struct ImportedPage {
    pdf_obj* page;
    pdf_obj* form;
};
// Keyed by address: entries must go before their document does, or a new document at the same
// address would find them.
std::map<pdf_document*, std::vector<ImportedPage>>& importedPages()
{
    static std::map<pdf_document*, std::vector<ImportedPage>> forms;
    return forms;
}

} // namespace

pdf_obj* importedPageForm(pdf_document* target, pdf_obj* page)
{
    fz_context* c = fz::ctx();
    std::vector<ImportedPage>& forms = importedPages()[target];
    for (auto it = forms.begin(); it != forms.end(); ++it) {
        if (it->page != page)
            continue;
        // A form taken out of the document since (a repair, a deletion) is made again.
        int valid = 0;
        pdf_obj* form = it->form;
        // A throw leaves valid at 0, so the entry is replaced as well.
        fz::attempt([&] { valid = pdf_is_stream(c, form); });
        if (valid)
            return form;
        pdf_drop_obj(c, it->page);
        pdf_drop_obj(c, it->form);
        forms.erase(it);
        break;
    }
    pdf_obj* form = nullptr;
    // A failure is not cached: the next call tries again.
    if (!fz::attempt([&] { form = newFormForPage(c, target, page); }) || !form)
        return nullptr;
    // The cache takes its own reference to the page and takes over the one newFormForPage returned
    // for the form.
    forms.push_back({pdf_keep_obj(c, page), form});
    return form;
}

void forgetImportedPages(pdf_document* target)
{
    auto& all = importedPages();
    const auto it = all.find(target);
    if (it == all.end())
        return;
    fz_context* c = fz::ctx();
    for (const ImportedPage& imported : it->second) {
        pdf_drop_obj(c, imported.page);
        pdf_drop_obj(c, imported.form);
    }
    all.erase(it);
}

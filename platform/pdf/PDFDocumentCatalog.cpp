/*
 * Reads the view settings, the language and the page labels from the catalog dictionary, with the
 * MuPDF calls grouped inside fz::attempt. Both entry points look the catalog up afresh and keep
 * nothing between calls. The settings reader gathers plain pointers first and turns them into Qt
 * strings after the attempt, while the label reader has a recursive walk fill a vector.
 */
#include "PDFDocumentCatalog.h"

#include "Fz.h"
#include "PDFDocument.h"

#include <set>

namespace {

// Number trees nest; a loop in /Kids or an absurd depth must not hang us.
constexpr int kMaxTreeDepth = 32;

pdf_obj* catalog(fz_context* c, pdf_document* doc)
{
    return pdf_dict_get(c, pdf_trailer(c, doc), PDF_NAME(Root));
}

void collectEntries(fz_context* c, pdf_obj* node, int depth, std::set<int>& seen,
                    std::vector<PDFPageLabelEntry>& entries)
{
    // The root has depth 0, so nodes at depth 32 are still read and deeper ones are left out
    // silently.
    if (depth > kMaxTreeDepth || !pdf_is_dict(c, node))
        return;
    // Direct objects have number 0 and are not recorded, so only the depth limit bounds them. A
    // numbered node reached through two parents gives its pairs once.
    if (const int num = pdf_to_num(c, node); num && !seen.insert(num).second)
        return;
    pdf_obj* nums = pdf_dict_get(c, node, PDF_NAME(Nums));
    for (int i = 0; i < pdf_array_len(c, nums); i += 2) {
        pdf_obj* key = pdf_array_get(c, nums, i);
        // An array of three items gives two entries, the second with a null value and so not
        // valid.
        pdf_obj* value = pdf_array_get(c, nums, i + 1); // null past the end
        PDFPageLabelEntry entry;
        entry.valid = pdf_is_int(c, key) && pdf_is_dict(c, value);
        if (entry.valid) {
            entry.startIndex = pdf_to_int64(c, key);
            entry.style = pdf_to_name(c, pdf_dict_get(c, value, PDF_NAME(S)));
            pdf_obj* prefix = pdf_dict_get(c, value, PDF_NAME(P));
            if (pdf_is_string(c, prefix))
                entry.prefix = fz::str(pdf_to_text_string(c, prefix));
            pdf_obj* first = pdf_dict_gets(c, value, "St");
            if (pdf_is_int(c, first))
                entry.firstNumber = pdf_to_int64(c, first);
        }
        // Invalid pairs are added too, so entries keep their place in the tree.
        entries.push_back(entry);
    }
    pdf_obj* kids = pdf_dict_get(c, node, PDF_NAME(Kids));
    for (int i = 0; i < pdf_array_len(c, kids); ++i)
        collectEntries(c, pdf_array_get(c, kids, i), depth + 1, seen, entries);
}

} // namespace

PDFCatalogSettings PDFCatalogSettingsOfDocument(const PDFDocument& document)
{
    PDFCatalogSettings settings;
    fz_context* c = fz::ctx();
    const char* layout = nullptr;
    const char* area = nullptr;
    const char* language = nullptr;
    // Stays -1 unless a real boolean is found, which keeps an absent setting apart from false.
    int fit = -1;
    fz::attempt([&] {
        pdf_obj* cat = catalog(c, document.pdf());
        settings.hasCatalog = pdf_is_dict(c, cat);
        layout = pdf_to_name(c, pdf_dict_gets(c, cat, "PageLayout"));
        pdf_obj* preferences = pdf_dict_gets(c, cat, "ViewerPreferences");
        area = pdf_to_name(c, pdf_dict_gets(c, preferences, "ViewArea"));
        pdf_obj* fitWindow = pdf_dict_gets(c, preferences, "FitWindow");
        if (pdf_is_bool(c, fitWindow))
            fit = pdf_to_bool(c, fitWindow);
        pdf_obj* lang = pdf_dict_get(c, cat, PDF_NAME(Lang));
        if (pdf_is_string(c, lang))
            language = pdf_to_text_string(c, lang);
    });
    settings.pageLayout = fz::str(layout);
    settings.viewArea = fz::str(area);
    if (fit >= 0)
        settings.fitWindow = fit != 0;
    settings.language = fz::str(language);
    return settings;
}

std::optional<std::vector<PDFPageLabelEntry>> PDFPageLabelEntriesOfDocument(const PDFDocument& document)
{
    fz_context* c = fz::ctx();
    std::optional<std::vector<PDFPageLabelEntry>> result;
    std::vector<PDFPageLabelEntry> entries;
    std::set<int> seen;
    bool found = false;
    const bool read = fz::attempt([&] {
        pdf_obj* tree = pdf_dict_gets(c, catalog(c, document.pdf()), "PageLabels");
        found = pdf_is_dict(c, tree);
        collectEntries(c, tree, 0, seen, entries);
    });
    // A label dictionary without pairs gives an empty vector, while a failed walk gives nothing,
    // even if some pairs were read.
    if (read && found)
        result = std::move(entries);
    return result;
}

// Flattening: an annotation's appearance stream becomes part of the page's content, painted
// as a form XObject with the transform readers use to fit it to the annotation's rectangle.
// The old content is wrapped in q ... Q so that the state it leaves cannot move what
// follows. The page draws as it did with its annotations, pixel for pixel, unless it needs
// a transparency group (blend modes, soft masks): readers draw annotations outside the
// page's group, and blending their edges inside it rounds differently (by a level or two).

#include "PDFPage.h"

#include "Fz.h"
#include "PDFAnnotation.h"
#include "PDFAnnotationInternal.h"
#include "PDFDocument.h"

#include <vector>

namespace {

pdf_obj* newContentStream(fz_context* c, pdf_document* doc, const char* text)
{
    fz_buffer* buffer = fz_new_buffer_from_copied_data(c, reinterpret_cast<const unsigned char*>(text), strlen(text));
    pdf_obj* stream = nullptr;
    fz_try(c) { stream = pdf_add_stream(c, doc, buffer, nullptr, 0); }
    fz_always(c) { fz_drop_buffer(c, buffer); }
    fz_catch(c) { fz_rethrow(c); }
    return stream;
}

// A name not yet used in `xobjects`.
void freeName(fz_context* c, pdf_obj* xobjects, const char* prefix, int* serial, char* name, size_t size)
{
    do
        fz_snprintf(name, size, "%s%d", prefix, ++*serial);
    while (pdf_dict_gets(c, xobjects, name));
}

// Places the appearances of `annots` into `page`, setting placed[i] for each one placed;
// answers how many were. Nothing changes when none can be. Plain C.
int placeAppearances(fz_context* c, pdf_document* doc, pdf_obj* page, pdf_annot** annots, char* placed, int count)
{
    pdf_obj* resources = nullptr;
    pdf_obj* xobjects = nullptr;
    pdf_obj* contents = nullptr;
    pdf_obj* head = nullptr;
    pdf_obj* tail = nullptr;
    fz_buffer* painting = nullptr;
    int total = 0;
    fz_var(resources);
    fz_var(xobjects);
    fz_var(contents);
    fz_var(head);
    fz_var(tail);
    fz_var(painting);
    fz_var(total);
    fz_try(c)
    {
        // The page's own copies of its (possibly inherited or shared) resource dictionaries.
        pdf_obj* oldResources = pdf_dict_get_inheritable(c, page, PDF_NAME(Resources));
        resources = pdf_is_dict(c, oldResources) ? pdf_copy_dict(c, oldResources) : pdf_new_dict(c, doc, 1);
        pdf_obj* oldXObjects = pdf_dict_get(c, resources, PDF_NAME(XObject));
        xobjects = pdf_is_dict(c, oldXObjects) ? pdf_copy_dict(c, oldXObjects) : pdf_new_dict(c, doc, count);
        pdf_dict_put(c, resources, PDF_NAME(XObject), xobjects);

        painting = fz_new_buffer(c, 256);
        fz_append_string(c, painting, "\nQ\n");
        int serial = 0;
        char name[32];
        for (int i = 0; i < count; ++i) {
            const int flags = pdf_annot_flags(c, annots[i]);
            if (flags & (PDF_ANNOT_IS_HIDDEN | PDF_ANNOT_IS_NO_VIEW))
                continue;
            pdf_obj* ap = pdf_annot_ap(c, annots[i]);
            if (!pdf_is_stream(c, ap))
                continue;
            const fz_matrix m = pdf_annot_transform(c, annots[i]);
            freeName(c, xobjects, "HVFlat", &serial, name, sizeof name);
            pdf_dict_puts(c, xobjects, name, ap);
            fz_append_printf(c, painting, "q %g %g %g %g %g %g cm /%s Do Q\n", m.a, m.b, m.c, m.d, m.e, m.f, name);
            placed[i] = 1;
            ++total;
        }
        if (total) {
            tail = pdf_add_stream(c, doc, painting, nullptr, 0);
            head = newContentStream(c, doc, "q\n");
            contents = pdf_new_array(c, doc, 4);
            pdf_array_push(c, contents, head);
            pdf_obj* old = pdf_dict_get(c, page, PDF_NAME(Contents));
            if (pdf_is_array(c, old))
                for (int i = 0; i < pdf_array_len(c, old); ++i)
                    pdf_array_push(c, contents, pdf_array_get(c, old, i));
            else if (old)
                pdf_array_push(c, contents, old);
            pdf_array_push(c, contents, tail);
            pdf_dict_put(c, page, PDF_NAME(Contents), contents);
            pdf_dict_put(c, page, PDF_NAME(Resources), resources);
        }
    }
    fz_always(c)
    {
        fz_drop_buffer(c, painting);
        pdf_drop_obj(c, tail);
        pdf_drop_obj(c, head);
        pdf_drop_obj(c, contents);
        pdf_drop_obj(c, xobjects);
        pdf_drop_obj(c, resources);
    }
    fz_catch(c) { fz_rethrow(c); }
    return total;
}

} // namespace

bool PDFPage::flattenAnnotations(const std::vector<PDFAnnotationRef>& annotations, QString* error)
{
    const auto doc = document();
    pdf_page* loaded = pdf();
    if (!doc || !loaded || !obj_) {
        if (error)
            *error = QStringLiteral("The page is not part of a document.");
        return false;
    }
    fz_context* c = fz::ctx();
    std::vector<PDFAnnotationRef> mine;
    std::vector<pdf_annot*> annots;
    for (const auto& annotation : annotations) {
        if (!annotation || annotation->page().get() != this)
            continue;
        pdf_annot* annot = nullptr;
        pdf_obj* dict = annotation->object();
        fz::attempt([&] { annot = annot::findAnnot(c, loaded, dict); });
        if (annot) {
            mine.push_back(annotation);
            annots.push_back(annot);
        }
    }
    std::vector<char> placed(annots.size(), 0);
    int total = 0;
    pdf_document* pdoc = doc->pdf();
    pdf_obj* page = obj_;
    if (!fz::attempt([&] { total = placeAppearances(c, pdoc, page, annots.data(), placed.data(), int(annots.size())); },
                     error))
        return false;
    for (size_t i = 0; i < mine.size(); ++i)
        if (placed[i])
            removeAnnotation(mine[i]);
    if (total)
        markChanged();
    return true;
}

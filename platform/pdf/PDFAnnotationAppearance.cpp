// Writing annotation appearance streams: one given as content (a drawer's, an image
// stamp's), or one that MuPDF synthesises from the dictionary.

#include "PDFAnnotation.h"

#include "Fz.h"
#include "PDFAnnotationInternal.h"
#include "PDFAppearanceInternal.h"
#include "PDFGeometryInternal.h"
#include "PDFPage.h"

namespace annot {

pdf_annot* findAnnot(fz_context* c, pdf_page* page, pdf_obj* dict)
{
    // By object number: an annotation that MuPDF drew for display only refers to a
    // temporary copy of the dictionary.
    const int num = pdf_obj_parent_num(c, dict);
    if (num <= 0)
        return nullptr;
    for (pdf_annot* a = pdf_first_annot(c, page); a; a = pdf_next_annot(c, a))
        if (fz::objectNumber(c, pdf_annot_obj(c, a)) == num)
            return a;
    for (pdf_annot* a = pdf_first_widget(c, page); a; a = pdf_next_widget(c, a))
        if (fz::objectNumber(c, pdf_annot_obj(c, a)) == num)
            return a;
    return nullptr;
}

} // namespace annot

void PDFAnnotation::writeAppearance(const PDFAppearance& appearance)
{
    fz_context* c = fz::ctx();
    pdf_obj* const dict = object();
    pdf_document* doc = pdf_get_bound_document(c, dict);
    if (!doc)
        return;
    const QByteArray& content = appearance.content;
    const fz_rect bbox = fz::toFz(appearance.bbox.normalized());
    fz_buffer* buffer = nullptr;
    pdf_obj* resources = nullptr;
    pdf_obj* form = nullptr;
    fz::attempt([&] { resources = pdf_new_dict(c, doc, 4); });
    if (resources)
        annot::putAppearanceResources(doc, resources, appearance);
    fz::attempt([&] {
        buffer = fz::newBuffer(c, content);
        form = pdf_new_xobject(c, doc, bbox, fz_identity, resources, buffer);
        pdf_obj* ap = pdf_dict_put_dict(c, dict, PDF_NAME(AP), 1);
        pdf_dict_put(c, ap, PDF_NAME(N), form);
        pdf_dict_del(c, dict, PDF_NAME(AS));
    });
    pdf_obj* textFont = nullptr;
    if (!appearance.textFont.isEmpty()) {
        const QByteArray name = appearance.textFont.startsWith('/') ? appearance.textFont.mid(1) : appearance.textFont;
        fz::attempt([&] { textFont = pdf_dict_gets(c, pdf_dict_get(c, resources, PDF_NAME(Font)), name.constData()); });
    }
    if (textFont)
        annot::nameDefaultAppearanceFont(doc, dict, textFont);
    pdf_drop_obj(c, form);
    pdf_drop_obj(c, resources);
    fz_drop_buffer(c, buffer);
}

void PDFAnnotation::synthesiseAppearance()
{
    const auto page = page_.lock();
    if (!page)
        return;
    fz_context* c = fz::ctx();
    const fz_rect rect = fz::toFz(bounds());
    // MuPDF draws an annotation that has no appearance when it loads the page, into a
    // temporary copy that is never saved. A placeholder keeps it from doing so; MuPDF then
    // redraws the annotation in place below.
    if (!hasAppearanceStream()) {
        PDFAppearance placeholder;
        placeholder.bbox = bounds();
        writeAppearance(placeholder);
        page->dropLoadedPage();
    }
    pdf_obj* dict = object();
    pdf_annot* annot = nullptr;
    if (pdf_page* loaded = page->pdf())
        fz::attempt([&] { annot = annot::findAnnot(c, loaded, dict); });
    if (!annot) {
        // Added since the page was loaded: MuPDF lists annotations when it loads a page.
        page->dropLoadedPage();
        if (pdf_page* loaded = page->pdf())
            fz::attempt([&] { annot = annot::findAnnot(c, loaded, dict); });
    }
    if (!annot)
        return;
    const std::optional<PDFBorder> border = this->border();
    QByteArray dash;
    if (border && border->style() == kPDFBorderStyleDashed && !border->dashPattern().isEmpty()) {
        dash = "[";
        for (double length : border->dashPattern())
            dash += QByteArray::number(length) + ' ';
        dash += "] 0 d\n";
    }
    // Setting the flags to themselves marks the annotation changed, so that MuPDF
    // redraws it in the document itself.
    fz::attempt([&] { pdf_set_annot_flags(c, annot, pdf_annot_flags(c, annot)); });
    if (!page->updateAnnotation(annot))
        return;
    fz_buffer* old = nullptr;
    fz_buffer* buffer = nullptr;
    fz::attempt([&] {
        // MuPDF fits /Rect to what it draws; the bounds are ours, so they are put back.
        // The form's box moves with them so that the drawing stays where MuPDF put it,
        // unscaled: its box maps onto MuPDF's rectangle by a translation t, and the new
        // box is the one that t maps onto the bounds.
        pdf_obj* form = pdf_dict_get(c, pdf_dict_get(c, dict, PDF_NAME(AP)), PDF_NAME(N));
        if (pdf_is_stream(c, form)) {
            const fz_rect fitted = pdf_dict_get_rect(c, dict, PDF_NAME(Rect));
            const fz_matrix matrix = pdf_dict_get_matrix(c, form, PDF_NAME(Matrix));
            const fz_rect box = fz_transform_rect(pdf_dict_get_rect(c, form, PDF_NAME(BBox)), matrix);
            const fz_rect target = fz_translate_rect(rect, box.x0 - fitted.x0, box.y0 - fitted.y0);
            pdf_dict_put_rect(c, form, PDF_NAME(BBox), fz_transform_rect(target, fz_invert_matrix(matrix)));
        }
        pdf_dict_put_rect(c, dict, PDF_NAME(Rect), rect);
        // MuPDF 1.21 draws borders solid: the dash pattern goes in front of its drawing.
        if (pdf_is_stream(c, form) && dash.size()) {
            old = pdf_load_stream(c, form);
            buffer = fz_new_buffer(c, fz_buffer_storage(c, old, nullptr) + size_t(dash.size()));
            fz_append_data(c, buffer, dash.constData(), size_t(dash.size()));
            fz_append_buffer(c, buffer, old);
            pdf_update_stream(c, pdf_get_bound_document(c, dict), form, buffer, 0);
        }
    });
    fz_drop_buffer(c, buffer);
    fz_drop_buffer(c, old);
}

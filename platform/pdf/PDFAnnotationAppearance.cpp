// Writing annotation appearance streams: one given as content (a drawer's, an image
// stamp's), or one that MuPDF synthesises from the dictionary.

#include "PDFAnnotation.h"

#include "Fz.h"
#include "PDFGeometryInternal.h"
#include "PDFPage.h"

#include <vector>

namespace {

// The MuPDF annotation object of `dict` on a loaded page, or null.
pdf_annot* findAnnot(fz_context* c, pdf_page* page, pdf_obj* dict)
{
    for (pdf_annot* a = pdf_first_annot(c, page); a; a = pdf_next_annot(c, a))
        if (pdf_annot_obj(c, a) == dict)
            return a;
    for (pdf_annot* a = pdf_first_widget(c, page); a; a = pdf_next_widget(c, a))
        if (pdf_annot_obj(c, a) == dict)
            return a;
    return nullptr;
}

} // namespace

void PDFAnnotation::writeAppearance(const PDFAppearance& appearance)
{
    fz_context* c = fz::ctx();
    pdf_document* doc = pdf_get_bound_document(c, dict_);
    if (!doc)
        return;
    // Images as MuPDF pixmaps: premultiplied RGBA when they have alpha, RGB otherwise.
    std::vector<QByteArray> names;
    std::vector<QImage> images;
    for (auto it = appearance.images.begin(); it != appearance.images.end(); ++it) {
        const QImage& image = it.value();
        names.push_back(it.key().startsWith('/') ? it.key().mid(1) : it.key());
        images.push_back(image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_RGBA8888_Premultiplied
                                                                       : QImage::Format_RGB888));
    }
    const QByteArray& content = appearance.content;
    const fz_rect bbox = fz::toFz(appearance.bbox.normalized());
    const size_t count = images.size();
    pdf_obj* dict = dict_;
    fz_buffer* buffer = nullptr;
    pdf_obj* resources = nullptr;
    pdf_obj* form = nullptr;
    fz_pixmap* pixmap = nullptr;
    fz_image* image = nullptr;
    pdf_obj* imageRef = nullptr;
    fz::attempt([&] {
        buffer = fz_new_buffer_from_copied_data(c, reinterpret_cast<const unsigned char*>(content.constData()),
                                                size_t(content.size()));
        resources = pdf_new_dict(c, doc, 1);
        pdf_obj* xobjects = pdf_dict_put_dict(c, resources, PDF_NAME(XObject), int(count));
        for (size_t i = 0; i < count; ++i) {
            QImage& qimage = images[i];
            const int alpha = qimage.format() == QImage::Format_RGBA8888_Premultiplied;
            pixmap = fz_new_pixmap_with_data(c, fz_device_rgb(c), qimage.width(), qimage.height(), nullptr, alpha,
                                             int(qimage.bytesPerLine()), qimage.bits());
            image = fz_new_image_from_pixmap(c, pixmap, nullptr);
            imageRef = pdf_add_image(c, doc, image);
            pdf_dict_puts(c, xobjects, names[i].constData(), imageRef);
            pdf_drop_obj(c, imageRef);
            imageRef = nullptr;
            fz_drop_image(c, image);
            image = nullptr;
            fz_drop_pixmap(c, pixmap);
            pixmap = nullptr;
        }
        form = pdf_new_xobject(c, doc, bbox, fz_identity, resources, buffer);
        pdf_obj* ap = pdf_dict_put_dict(c, dict, PDF_NAME(AP), 1);
        pdf_dict_put(c, ap, PDF_NAME(N), form);
        pdf_dict_del(c, dict, PDF_NAME(AS));
    });
    pdf_drop_obj(c, imageRef);
    fz_drop_image(c, image);
    fz_drop_pixmap(c, pixmap);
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
    pdf_obj* dict = dict_;
    pdf_annot* annot = nullptr;
    if (pdf_page* loaded = page->pdf())
        fz::attempt([&] { annot = findAnnot(c, loaded, dict); });
    if (!annot) {
        // Added since the page was loaded: MuPDF lists annotations when it loads a page.
        page->dropLoadedPage();
        if (pdf_page* loaded = page->pdf())
            fz::attempt([&] { annot = findAnnot(c, loaded, dict); });
    }
    if (!annot)
        return;
    // MuPDF fits /Rect to what it draws; the bounds are ours, so they are put back.
    fz_rect rect = fz_empty_rect;
    fz::attempt([&] {
        rect = pdf_dict_get_rect(c, dict, PDF_NAME(Rect));
        pdf_dirty_annot(c, annot);
        pdf_update_annot(c, annot);
        pdf_dict_put_rect(c, dict, PDF_NAME(Rect), rect);
    });
}

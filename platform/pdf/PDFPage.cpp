#include "PDFPage.h"

#include "Fz.h"
#include "PDFDocument.h"
#include "PDFGeometryInternal.h"

#include <cmath>

namespace {

pdf_obj* boxKey(PDFDisplayBox box)
{
    switch (box) {
    case kPDFDisplayBoxMediaBox: return PDF_NAME(MediaBox);
    case kPDFDisplayBoxCropBox: return PDF_NAME(CropBox);
    case kPDFDisplayBoxBleedBox: return PDF_NAME(BleedBox);
    case kPDFDisplayBoxTrimBox: return PDF_NAME(TrimBox);
    case kPDFDisplayBoxArtBox: return PDF_NAME(ArtBox);
    }
    return PDF_NAME(CropBox);
}

// The box stored in the page dictionary (inherited for media and crop boxes), or an
// empty rectangle when it is missing, malformed or cannot be read.
fz_rect storedBox(fz_context* c, pdf_obj* page, pdf_obj* key)
{
    fz_rect box = fz_empty_rect;
    fz::attempt([&] {
        pdf_obj* value = pdf_dict_get_inheritable(c, page, key);
        if (pdf_is_array(c, value))
            box = pdf_to_rect(c, value);
    });
    return box;
}

} // namespace

PDFPage::PDFPage(const Source& source)
    : document_(source.document_), obj_(pdf_keep_obj(fz::ctx(), source.object_)), originalIndex_(source.originalIndex_)
{
}

PDFPage::~PDFPage()
{
    rebind(nullptr, nullptr);
}

void PDFPage::dropLoadedPage() const
{
    fz_drop_page(fz::ctx(), reinterpret_cast<fz_page*>(page_));
    page_ = nullptr;
    text_.reset();
    string_.reset();
}

void PDFPage::rebind(const PDFDocumentRef& document, pdf_obj* object)
{
    dropLoadedPage();
    pdf_drop_obj(fz::ctx(), obj_);
    obj_ = object ? pdf_keep_obj(fz::ctx(), object) : nullptr;
    document_ = document;
}

int PDFPage::pageIndex() const
{
    auto doc = document();
    return doc ? doc->indexForPage(this) : -1;
}

pdf_page* PDFPage::pdf() const
{
    if (page_)
        return page_;
    auto doc = document();
    const int index = pageIndex();
    if (!doc || index < 0)
        return nullptr;
    fz_context* c = fz::ctx();
    pdf_page* loaded = nullptr;
    if (!fz::attempt([&] { loaded = pdf_load_page(c, doc->pdf(), index); }))
        return nullptr;
    // MuPDF caches loaded pages by number; a page loaded for this number must be ours.
    // The same object may come as another reference: after MuPDF rebuilt the
    // cross-reference table of a damaged file, its page tree is read anew.
    const bool ours = loaded && (loaded->obj == obj_
                                 || (pdf_is_indirect(c, obj_) && pdf_to_num(c, loaded->obj) == pdf_to_num(c, obj_)));
    if (loaded && !ours) {
        fz_drop_page(c, reinterpret_cast<fz_page*>(loaded));
        return nullptr;
    }
    page_ = loaded;
    if (annotationsLoaded_)
        followListedDictionaries(); // loading draws annotations without appearance
    return page_;
}

void PDFPage::markChanged()
{
    changed_ = true;
    text_.reset();
    string_.reset();
    if (const PDFDocumentRef doc = document())
        doc->markChanged();
}

QRectF PDFPage::boundsForBox(PDFDisplayBox box) const
{
    if (!obj_)
        return {};
    fz_context* c = fz::ctx();
    fz_rect media = storedBox(c, obj_, PDF_NAME(MediaBox));
    if (fz_is_empty_rect(media))
        media = fz_make_rect(0, 0, 612, 792); // US Letter, as readers assume without one
    if (box == kPDFDisplayBoxMediaBox)
        return fz::toQt(media);
    fz_rect crop = fz_intersect_rect(storedBox(c, obj_, PDF_NAME(CropBox)), media);
    if (fz_is_empty_rect(crop))
        crop = media;
    if (box == kPDFDisplayBoxCropBox)
        return fz::toQt(crop);
    fz_rect other = fz_intersect_rect(storedBox(c, obj_, boxKey(box)), media);
    return fz::toQt(fz_is_empty_rect(other) ? crop : other);
}

void PDFPage::setBoundsForBox(const QRectF& bounds, PDFDisplayBox box)
{
    if (!obj_)
        return;
    fz_context* c = fz::ctx();
    const fz_rect r = fz::toFz(bounds);
    fz::attempt([&] { pdf_dict_put_rect(c, obj_, boxKey(box), r); });
    dropLoadedPage();
    markChanged();
}

int PDFPage::rotation() const
{
    if (!obj_)
        return 0;
    fz_context* c = fz::ctx();
    int degrees = 0;
    fz::attempt([&] { degrees = pdf_to_int(c, pdf_dict_get_inheritable(c, obj_, PDF_NAME(Rotate))); });
    degrees %= 360;
    if (degrees < 0)
        degrees += 360;
    return (degrees / 90) * 90;
}

void PDFPage::setRotation(int degrees)
{
    if (!obj_)
        return;
    degrees = ((degrees % 360) + 360) % 360 / 90 * 90;
    fz::attempt([&] { pdf_dict_put_int(fz::ctx(), obj_, PDF_NAME(Rotate), degrees); });
    dropLoadedPage();
    markChanged();
}

QSizeF PDFPage::displaySizeForBox(PDFDisplayBox box) const
{
    const QSizeF size = boundsForBox(box).size();
    return rotation() % 180 ? size.transposed() : size;
}

QTransform PDFPage::transformForBox(PDFDisplayBox box) const
{
    // Move the box's minimum corner to the origin, then rotate clockwise by the page's
    // rotation, shifting so that the rotated box again starts at the origin.
    const QRectF b = boundsForBox(box);
    QTransform t = QTransform::fromTranslate(-b.x(), -b.y());
    switch (rotation()) {
    case 90: t *= QTransform(0, -1, 1, 0, 0, b.width()); break;
    case 180: t *= QTransform(-1, 0, 0, -1, b.width(), b.height()); break;
    case 270: t *= QTransform(0, 1, -1, 0, b.height(), 0); break;
    default: break;
    }
    return t;
}

QImage PDFPage::render(double scale, PDFDisplayBox box, bool annotations, const PDFRenderOptions& options) const
{
    pdf_page* page = pdf();
    if (!page)
        return {};
    fz_context* c = fz::ctx();
    // Displayed space (y up) -> device pixels (y down), composed with user -> displayed.
    const QSizeF size = displaySizeForBox(box);
    const QTransform toDevice = transformForBox(box) * QTransform(scale, 0, 0, -scale, 0, size.height() * scale);
    // MuPDF runs pages in its own y-down, rotated space: undo its page transform first.
    fz_matrix pageCtm = fz_identity;
    fz::attempt([&] { pdf_page_transform(c, page, nullptr, &pageCtm); });
    const fz_matrix ctm = fz::toFz(fz::toQt(pageCtm).inverted() * toDevice);
    const fz_irect bbox = {0, 0, int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale))};
    if (bbox.x1 <= 0 || bbox.y1 <= 0)
        return {};

    QImage image(bbox.x1, bbox.y1, QImage::Format_RGB888);
    image.fill(Qt::white);
    fz_pixmap* pix = nullptr;
    fz_device* dev = nullptr;
    // The anti-aliasing level belongs to the context: set it for this page only.
    const int aaLevel = fz_aa_level(c);
    if (!options.antiAlias)
        fz_set_aa_level(c, 0);
    fz::attempt([&] {
        pix = fz_new_pixmap_with_data(c, fz_device_rgb(c), bbox.x1, bbox.y1, nullptr, 0,
                                      int(image.bytesPerLine()), image.bits());
        dev = fz_new_draw_device(c, fz_identity, pix);
        if (!options.interpolateImages)
            fz_enable_device_hints(c, dev, FZ_DONT_INTERPOLATE_IMAGES);
        fz_run_page_contents(c, reinterpret_cast<fz_page*>(page), dev, ctm, nullptr);
        if (annotations) {
            fz_run_page_annots(c, reinterpret_cast<fz_page*>(page), dev, ctm, nullptr);
            fz_run_page_widgets(c, reinterpret_cast<fz_page*>(page), dev, ctm, nullptr);
        }
        fz_close_device(c, dev);
    });
    fz_set_aa_level(c, aaLevel);
    fz_drop_device(c, dev);
    fz_drop_pixmap(c, pix);
    return image;
}

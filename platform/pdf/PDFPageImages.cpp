/*
 * Collects the images named directly in a page's or form's /XObject dictionary; forms found there
 * are not searched for further images. PDFPageImagesOfPage passes the page's dictionary to
 * PDFImagesOfResources, which finds the /XObject dictionary and its document, and imagesOfXObjects
 * then builds one entry per readable image. Each image goes through decode, and those stored as
 * plain JPEG or JPEG 2000 also carry their stored bytes.
 */
#include "PDFPageImages.h"

#include "Fz.h"
#include "PDFPage.h"

namespace {

// The stream's only filter, or null when it has none or several.
pdf_obj* soleFilter(fz_context* c, pdf_obj* stream)
{
    pdf_obj* filter = pdf_dict_get(c, stream, PDF_NAME(Filter));
    // With several filters, such as Flate over DCT, the stored bytes are not a JPEG file by
    // themselves, so such an image counts as having no sole filter and is only decoded.
    if (pdf_is_array(c, filter))
        return pdf_array_len(c, filter) == 1 ? pdf_array_get(c, filter, 0) : nullptr;
    return pdf_is_name(c, filter) ? filter : nullptr;
}

// The image with its mask applied, as 8-bit RGBA; null on failure.
QImage decode(fz_context* c, pdf_document* doc, pdf_obj* stream)
{
    fz_image* image = nullptr;
    fz_pixmap* pixmap = nullptr;
    fz_pixmap* mask = nullptr;
    fz_pixmap* rgb = nullptr;
    QImage result;
    int w = 0, h = 0;
    fz_var(image);
    fz_var(pixmap);
    fz_var(mask);
    fz_var(rgb);
    // The MuPDF objects are declared outside the lambda so that the drops at the end release
    // whatever was made before a throw. A mask that fails to load fails the whole image, rather
    // than giving one without its mask.
    const bool ok = fz::attempt([&] {
        image = pdf_load_image(c, doc, stream);
        pixmap = fz_get_pixmap_from_image(c, image, nullptr, nullptr, nullptr, nullptr);
        // Grey, CMYK and other colour spaces all become RGB here, so the copy below only has to
        // handle three components, plus alpha if the pixmap has it.
        rgb = fz_convert_pixmap(c, pixmap, fz_device_rgb(c), nullptr, nullptr, fz_default_color_params, 1);
        if (image->mask)
            mask = fz_get_pixmap_from_image(c, image->mask, nullptr, nullptr, nullptr, nullptr);
        w = rgb->w;
        h = rgb->h;
    });
    if (ok && w > 0 && h > 0) {
        QImage converted(w, h, QImage::Format_RGBA8888);
        fz_pixmap* source = rgb;
        const int n = source->n; // 4 with alpha, 3 without
        for (int y = 0; y < h; ++y) {
            const unsigned char* row = source->samples + size_t(y) * source->stride;
            uchar* out = converted.scanLine(y);
            for (int x = 0; x < w; ++x) {
                out[4 * x] = row[n * x];
                out[4 * x + 1] = row[n * x + 1];
                out[4 * x + 2] = row[n * x + 2];
                out[4 * x + 3] = n > 3 ? row[n * x + 3] : 255;
            }
        }
        // MuPDF hands out colour-keyed images premultiplied; soft masks come apart.
        if (n > 3)
            converted.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied);
        if (mask && mask->n >= 1) {
            // Back to straight alpha first, because the mask replaces the alpha below and the
            // colours must not stay scaled by the old one.
            converted = converted.convertToFormat(QImage::Format_RGBA8888);
            for (int y = 0; y < h; ++y) {
                uchar* out = converted.scanLine(y);
                // The mask may differ in size, so the nearest lower sample is taken: with 100
                // image rows and 50 mask rows, row 99 reads mask row 49. As y is below h, the
                // result stays below the mask's height; the 64-bit product cannot overflow.
                const int my = int(qint64(y) * mask->h / h);
                const unsigned char* maskRow = mask->samples + size_t(my) * mask->stride;
                for (int x = 0; x < w; ++x)
                    out[4 * x + 3] = maskRow[size_t(qint64(x) * mask->w / w) * mask->n];
            }
        }
        result = converted;
    }
    fz_drop_pixmap(c, rgb);
    fz_drop_pixmap(c, mask);
    fz_drop_pixmap(c, pixmap);
    fz_drop_image(c, image);
    return result;
}

// The images of an /XObject dictionary.
std::vector<PDFPageImage> imagesOfXObjects(fz_context* c, pdf_document* doc, pdf_obj* xobjects)
{
    std::vector<PDFPageImage> images;
    for (int i = 0; i < pdf_dict_len(c, xobjects); ++i) {
        PDFPageImage entry;
        pdf_obj* stream = nullptr;
        bool isImage = false;
        bool jpeg = false, jpx = false;
        fz_buffer* raw = nullptr;
        const char* name = nullptr;
        fz::attempt([&] {
            name = pdf_to_name(c, pdf_dict_get_key(c, xobjects, i));
            stream = pdf_dict_get_val(c, xobjects, i);
            isImage = pdf_is_stream(c, stream) && pdf_name_eq(c, pdf_dict_get(c, stream, PDF_NAME(Subtype)), PDF_NAME(Image));
            if (!isImage)
                return;
            pdf_obj* filter = soleFilter(c, stream);
            jpeg = pdf_name_eq(c, filter, PDF_NAME(DCTDecode));
            jpx = pdf_name_eq(c, filter, PDF_NAME(JPXDecode));
            if (jpeg || jpx)
                raw = pdf_load_raw_stream(c, stream);
            // /Mask may be a stencil stream or an array of colour-key ranges, so its mere presence
            // counts, while /SMask must be a stream.
            entry.hasMask = pdf_is_stream(c, pdf_dict_get(c, stream, PDF_NAME(SMask)))
                || pdf_dict_get(c, stream, PDF_NAME(Mask)) != nullptr;
        });
        // Also reached when the lookup threw before the type was known: that entry is skipped and
        // the others still get listed.
        if (!isImage)
            continue;
        entry.name = fz::str(name);
        entry.format = jpeg ? PDFPageImage::Format::JPEG : jpx ? PDFPageImage::Format::JPEG2000 : PDFPageImage::Format::Decoded;
        entry.encoded = fz::bytes(c, raw);
        fz_drop_buffer(c, raw);
        entry.image = decode(c, doc, stream);
        // Either form is enough: a JPEG that cannot be decoded is still listed with its stored
        // bytes.
        if (entry.image.isNull() && entry.encoded.isEmpty())
            continue;
        images.push_back(std::move(entry));
    }
    return images;
}

} // namespace

std::optional<std::vector<PDFPageImage>> PDFPageImagesOfPage(const PDFPage& page)
{
    return PDFImagesOfResources(page.object());
}

std::optional<std::vector<PDFPageImage>> PDFImagesOfResources(pdf_obj* owner)
{
    fz_context* c = fz::ctx();
    pdf_obj* xobjects = nullptr;
    pdf_document* doc = nullptr;
    fz::attempt([&] {
        // Resources may be inherited from a parent node of the page tree.
        xobjects = pdf_dict_get(c, pdf_dict_get_inheritable(c, owner, PDF_NAME(Resources)), PDF_NAME(XObject));
        if (xobjects)
            doc = pdf_get_bound_document(c, xobjects);
    });
    // An /XObject dictionary without images gives an empty list instead, so callers can tell the
    // two cases apart.
    if (!pdf_is_dict(c, xobjects) || !doc)
        return std::nullopt;
    return imagesOfXObjects(c, doc, xobjects);
}

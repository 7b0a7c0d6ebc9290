// The resources of an appearance stream: images, pages as forms, graphics states, axial
// shadings and fonts, written into the form's /Resources under the names its content uses.

#include "PDFAnnotation.h"

#include "Fz.h"
#include "PDFAppearanceInternal.h"
#include "PDFPage.h"
#include "PDFPageFormInternal.h"

#include <vector>

namespace {

// A name as PDF wants it: without the leading slash.
QByteArray bareName(const QByteArray& name)
{
    // MuPDF takes names without the slash, so "/Im0" and "Im0" both become "Im0".
    return name.startsWith('/') ? name.mid(1) : name;
}

void putRGB(fz_context* c, pdf_obj* array, const QColor& color)
{
    // Converting first means a colour given as CMYK or HSV also yields three RGB numbers, as
    // DeviceRGB needs. Alpha is not written.
    const QColor rgb = color.toRgb();
    pdf_array_push_real(c, array, rgb.redF());
    pdf_array_push_real(c, array, rgb.greenF());
    pdf_array_push_real(c, array, rgb.blueF());
}

// Puts the subset's tag in front of the font's names, as readers expect of a subset.
void nameSubset(fz_context* c, pdf_obj* font, const QByteArray& tag)
{
    // A composite font keeps its names in three places: the font itself, its first descendant and
    // that descendant's descriptor. A missing link gives null, which the loop skips.
    pdf_obj* descendant = pdf_array_get(c, pdf_dict_get(c, font, PDF_NAME(DescendantFonts)), 0);
    pdf_obj* descriptor = pdf_dict_get(c, descendant, PDF_NAME(FontDescriptor));
    const std::pair<pdf_obj*, pdf_obj*> names[] = {
        {font, PDF_NAME(BaseFont)}, {descendant, PDF_NAME(BaseFont)}, {descriptor, PDF_NAME(FontName)}};
    for (const auto& [dict, key] : names) {
        // Copied because the name belongs to the object that the put below replaces.
        const QByteArray name = pdf_to_name(c, pdf_dict_get(c, dict, key));
        // MuPDF can hand back a font object named on an earlier draw; the test keeps "ABCDEF+Name"
        // from getting its tag twice.
        if (dict && !name.isEmpty() && !name.startsWith(tag))
            pdf_dict_put_name(c, dict, key, (tag + name).constData());
    }
}

} // namespace

bool PDFAppearance::Font::canEmbed(const QByteArray& fontFile)
{
    if (fontFile.isEmpty())
        return false;
    fz_context* c = fz::ctx();
    fz_buffer* buffer = nullptr;
    fz_font* font = nullptr;
    int supported = 0;
    fz::attempt([&] {
        buffer = fz::newBuffer(c, fontFile);
        font = fz_new_font_from_buffer(c, nullptr, buffer, 0, 0);
        // Loading is not enough: MuPDF must also be able to write this kind of font file into a
        // PDF.
        supported = pdf_font_writing_supported(font);
    });
    fz_drop_font(c, font);
    fz_drop_buffer(c, buffer);
    return supported != 0;
}

namespace annot {

void putAppearanceResources(pdf_document* doc, pdf_obj* resources, const PDFAppearance& appearance)
{
    fz_context* c = fz::ctx();
    // Images as MuPDF pixmaps: premultiplied RGBA when they have alpha, RGB otherwise.
    std::vector<QByteArray> imageNames;
    // The pixmaps made below point into these pixels without copying them, so the converted images
    // must outlive the pixmaps. Entries pair with imageNames by index.
    std::vector<QImage> images;
    for (auto it = appearance.images.begin(); it != appearance.images.end(); ++it) {
        const QImage& image = it.value();
        imageNames.push_back(bareName(it.key()));
        images.push_back(image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_RGBA8888_Premultiplied
                                                                       : QImage::Format_RGB888));
    }
    if (!images.empty()) {
        fz_pixmap* pixmap = nullptr;
        fz_image* image = nullptr;
        // These three hold what the current round owns. Each is set to null once dropped, so the
        // drops after the attempt release only what a failure left behind, and nothing twice.
        pdf_obj* imageRef = nullptr;
        fz::attempt([&] {
            pdf_obj* xobjects = pdf_dict_put_dict(c, resources, PDF_NAME(XObject), int(images.size()));
            for (size_t i = 0; i < images.size(); ++i) {
                QImage& qimage = images[i];
                const int alpha = qimage.format() == QImage::Format_RGBA8888_Premultiplied;
                // The row length is passed because QImage pads rows to four bytes: an RGB image 5
                // pixels wide has 15 bytes of colour in rows of 16.
                pixmap = fz_new_pixmap_with_data(c, fz_device_rgb(c), qimage.width(), qimage.height(), nullptr, alpha,
                                                 int(qimage.bytesPerLine()), qimage.bits());
                image = fz_new_image_from_pixmap(c, pixmap, nullptr);
                imageRef = pdf_add_image(c, doc, image);
                // The dictionary takes its own reference, so the local one is dropped next.
                pdf_dict_puts(c, xobjects, imageNames[i].constData(), imageRef);
                pdf_drop_obj(c, imageRef);
                imageRef = nullptr;
                fz_drop_image(c, image);
                image = nullptr;
                fz_drop_pixmap(c, pixmap);
                pixmap = nullptr;
            }
        });
        pdf_drop_obj(c, imageRef);
        fz_drop_image(c, image);
        fz_drop_pixmap(c, pixmap);
    }

    // Pages of any document as forms, each copied into this document once.
    for (auto it = appearance.pages.begin(); it != appearance.pages.end(); ++it) {
        pdf_obj* page = it.value() ? it.value()->object() : nullptr;
        pdf_obj* form = page ? importedPageForm(doc, page) : nullptr;
        if (!form)
            continue;
        const QByteArray name = bareName(it.key());
        fz::attempt([&] {
            // Images and pages share this dictionary. It is created only when absent, since a new
            // one would replace the images already written; for the same reason the image block,
            // which always creates it, has to run before this loop.
            pdf_obj* xobjects = pdf_dict_get(c, resources, PDF_NAME(XObject));
            if (!xobjects)
                xobjects = pdf_dict_put_dict(c, resources, PDF_NAME(XObject), 1);
            pdf_dict_puts(c, xobjects, name.constData(), form);
        });
    }

    for (auto it = appearance.graphicsStates.begin(); it != appearance.graphicsStates.end(); ++it) {
        const QByteArray name = bareName(it.key());
        const PDFAppearance::GraphicsState state = it.value();
        // An unset blend mode is written out as Normal, so the state also resets a mode set
        // earlier in the content.
        const QByteArray blend = state.blendMode.isEmpty() ? QByteArray("Normal") : state.blendMode;
        fz::attempt([&] {
            pdf_obj* states = pdf_dict_get(c, resources, PDF_NAME(ExtGState));
            if (!states)
                states = pdf_dict_put_dict(c, resources, PDF_NAME(ExtGState), 2);
            pdf_obj* dict = pdf_new_dict(c, doc, 4);
            // The state is attached before it is filled: the dictionary then owns it, and a
            // failure further down cannot leak it.
            pdf_dict_puts_drop(c, states, name.constData(), dict);
            pdf_dict_put(c, dict, PDF_NAME(Type), PDF_NAME(ExtGState));
            // CA is the alpha for strokes and ca the one for fills; the names differ only in case.
            pdf_dict_put_real(c, dict, PDF_NAME(CA), state.strokeAlpha);
            pdf_dict_put_real(c, dict, PDF_NAME(ca), state.fillAlpha);
            pdf_dict_put_name(c, dict, PDF_NAME(BM), blend.constData());
        });
    }

    for (auto it = appearance.shadings.begin(); it != appearance.shadings.end(); ++it) {
        const QByteArray name = bareName(it.key());
        const PDFAppearance::Shading shading = it.value();
        fz::attempt([&] {
            pdf_obj* shadings = pdf_dict_get(c, resources, PDF_NAME(Shading));
            if (!shadings)
                shadings = pdf_dict_put_dict(c, resources, PDF_NAME(Shading), 2);
            pdf_obj* dict = pdf_new_dict(c, doc, 5);
            pdf_dict_puts_drop(c, shadings, name.constData(), dict);
            pdf_dict_put_int(c, dict, PDF_NAME(ShadingType), 2);
            pdf_dict_put(c, dict, PDF_NAME(ColorSpace), PDF_NAME(DeviceRGB));
            // Start and end of the axis, in the order x0, y0, x1, y1.
            pdf_obj* coords = pdf_dict_put_array(c, dict, PDF_NAME(Coords), 4);
            pdf_array_push_real(c, coords, shading.start.x());
            pdf_array_push_real(c, coords, shading.start.y());
            pdf_array_push_real(c, coords, shading.end.x());
            pdf_array_push_real(c, coords, shading.end.y());
            pdf_obj* extend = pdf_dict_put_array(c, dict, PDF_NAME(Extend), 2);
            // Both ends extend, so the area before the start and past the end is painted in the
            // end colours instead of being left empty.
            pdf_array_push_bool(c, extend, 1);
            pdf_array_push_bool(c, extend, 1);
            // Linear interpolation from one colour to the other.
            pdf_obj* function = pdf_dict_put_dict(c, dict, PDF_NAME(Function), 5);
            // Type 2 computes C0 + t^N * (C1 - C0), and an N of 1 makes it linear. From red (1, 0,
            // 0) to blue (0, 0, 1), t = 0.25 gives (0.75, 0, 0.25).
            pdf_dict_put_int(c, function, PDF_NAME(FunctionType), 2);
            pdf_obj* domain = pdf_dict_put_array(c, function, PDF_NAME(Domain), 2);
            pdf_array_push_real(c, domain, 0);
            pdf_array_push_real(c, domain, 1);
            putRGB(c, pdf_dict_put_array(c, function, PDF_NAME(C0), 3), shading.startColor);
            putRGB(c, pdf_dict_put_array(c, function, PDF_NAME(C1), 3), shading.endColor);
            pdf_dict_put_int(c, function, PDF_NAME(N), 1);
        });
    }

    for (auto it = appearance.fonts.begin(); it != appearance.fonts.end(); ++it) {
        const QByteArray name = bareName(it.key());
        const PDFAppearance::Font& wanted = it.value();
        // Decides between the two kinds of font below: a file that is empty or cannot be embedded
        // falls back to a standard font.
        const bool embedded = PDFAppearance::Font::canEmbed(wanted.fontFile);
        const QByteArray subset = embedded ? fontSubset(wanted.fontFile, wanted.glyphs) : QByteArray();
        const QByteArray standard = wanted.standardName.isEmpty() ? QByteArray("Helvetica") : wanted.standardName;
        // fontSubset() returns the file itself when it makes no subset, and shared data is how
        // that is noticed. If it returned an equal but separate copy, a complete font would be
        // tagged as a subset.
        const bool isSubset = embedded && !subset.isSharedWith(wanted.fontFile);
        const QByteArray tag = isSubset ? subsetTag(subset) + '+' : QByteArray();
        fz_buffer* buffer = nullptr;
        fz_font* font = nullptr;
        pdf_obj* ref = nullptr;
        fz::attempt([&] {
            pdf_obj* fonts = pdf_dict_get(c, resources, PDF_NAME(Font));
            if (!fonts)
                fonts = pdf_dict_put_dict(c, resources, PDF_NAME(Font), 1);
            // MuPDF keeps one font object per font file (a subset) and document, so redrawing
            // the same glyphs reuses the embedded file instead of adding another copy.
            if (embedded) {
                buffer = fz::newBuffer(c, subset);
                font = fz_new_font_from_buffer(c, nullptr, buffer, 0, 0);
                // Text in this font is written as two-byte glyph ids, so glyph 65 is 0041 in hex.
                // That works with a subset because its glyphs keep their ids.
                ref = pdf_add_cid_font(c, doc, font);
                if (isSubset)
                    nameSubset(c, ref, tag);
            } else {
                font = fz_new_base14_font(c, standard.constData());
                // Text in a standard font uses one-byte Latin codes instead, so the content has to
                // be written for the kind of font chosen here.
                ref = pdf_add_simple_font(c, doc, font, PDF_SIMPLE_ENCODING_LATIN);
            }
            // Reached only when the font is complete, so a failure above leaves no entry under
            // this name.
            pdf_dict_puts(c, fonts, name.constData(), ref);
        });
        // The resources hold their own reference by now; these drops also clean up after a failed
        // attempt, where some of the three may still be null.
        pdf_drop_obj(c, ref);
        fz_drop_font(c, font);
        fz_drop_buffer(c, buffer);
    }
}

} // namespace annot

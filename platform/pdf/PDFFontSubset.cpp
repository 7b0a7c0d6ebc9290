// Subsets of font files: a file grows by the glyphs it shows, not by the whole face.

#include "PDFAppearanceInternal.h"

#include <QCryptographicHash>

#include <harfbuzz/hb-subset.h>

#include <memory>

namespace annot {

namespace {

template <typename T, void (*Destroy)(T*)>
struct HB {
    struct Deleter {
        void operator()(T* p) const { Destroy(p); }
    };
    using Ref = std::unique_ptr<T, Deleter>;
};
using Blob = HB<hb_blob_t, hb_blob_destroy>::Ref;
using Face = HB<hb_face_t, hb_face_destroy>::Ref;
using Font = HB<hb_font_t, hb_font_destroy>::Ref;
using Set = HB<hb_set_t, hb_set_destroy>::Ref;
using Input = HB<hb_subset_input_t, hb_subset_input_destroy>::Ref;

QByteArray subsetOf(const QByteArray& fontFile, const QSet<quint32>& glyphs)
{
    const Blob blob(hb_blob_create(fontFile.constData(), unsigned(fontFile.size()), HB_MEMORY_MODE_READONLY, nullptr,
                                   nullptr));
    const Face face(hb_face_create(blob.get(), 0));
    const Input input(hb_subset_input_create_or_fail());
    if (!input)
        return fontFile;
    // Glyph ids stay as they are, so content that names them needs no change.
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_set_t* kept = hb_subset_input_glyph_set(input.get());
    hb_set_add(kept, 0);
    for (const quint32 glyph : glyphs)
        hb_set_add(kept, glyph);
    // The characters of the kept glyphs stay in the character map: readers find the
    // text's characters through it.
    const Set all(hb_set_create());
    hb_face_collect_unicodes(face.get(), all.get());
    const Font font(hb_font_create(face.get()));
    hb_set_t* characters = hb_subset_input_unicode_set(input.get());
    for (hb_codepoint_t unicode = HB_SET_VALUE_INVALID; hb_set_next(all.get(), &unicode);) {
        hb_codepoint_t glyph = 0;
        if (hb_font_get_nominal_glyph(font.get(), unicode, &glyph) && hb_set_has(kept, glyph))
            hb_set_add(characters, unicode);
    }
    const Face subset(hb_subset_or_fail(face.get(), input.get()));
    if (!subset)
        return fontFile;
    const Blob out(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(out.get(), &length);
    return length ? QByteArray(data, qsizetype(length)) : fontFile;
}

} // namespace

QByteArray fontSubset(const QByteArray& fontFile, const QSet<quint32>& glyphs)
{
    if (glyphs.isEmpty())
        return fontFile;
    // The last subset is kept: moving or restyling a box redraws the same glyphs.
    static QByteArray lastFile, lastSubset;
    static QSet<quint32> lastGlyphs;
    if (glyphs != lastGlyphs || fontFile != lastFile) {
        lastSubset = subsetOf(fontFile, glyphs);
        lastFile = fontFile;
        lastGlyphs = glyphs;
    }
    return lastSubset;
}

QByteArray subsetTag(const QByteArray& subset)
{
    const QByteArray digest = QCryptographicHash::hash(subset, QCryptographicHash::Sha1);
    QByteArray tag;
    for (int i = 0; i < 6; ++i)
        tag += char('A' + quint8(digest[i]) % 26);
    return tag;
}

} // namespace annot

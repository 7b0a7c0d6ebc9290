/*
 * Translates between QFont and fontconfig patterns in both directions. A font becomes a pattern,
 * fontconfig picks or sorts faces for it, and the chosen face is read back as a PostScript name, a
 * file or a QFont. Exact lookups list installed faces; matching finds the nearest face and so
 * answers even for unknown names, which is why names are checked before they are matched. The
 * smart pointers free fontconfig's objects, and strings are copied into QString while their
 * pattern is alive.
 */
#include "platform/FontFaces.h"

#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace FontFaces {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

const FcChar8* utf8(const QByteArray& text) { return reinterpret_cast<const FcChar8*>(text.constData()); }

// Every value of a string property, in order.
QStringList stringsOf(FcPattern* pattern, const char* object)
{
    QStringList values;
    FcChar8* value = nullptr;
    // A property can hold several values; the first index without a string ends the list.
    for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i)
        values << QString::fromUtf8(reinterpret_cast<const char*>(value));
    return values;
}

QString stringOf(FcPattern* pattern, const char* object) { return stringsOf(pattern, object).value(0); }

int integerOf(FcPattern* pattern, const char* object, int fallback)
{
    int value = fallback;
    // A property that is missing or of another type leaves the fallback in place.
    FcPatternGetInteger(pattern, object, 0, &value);
    return value;
}

Pattern familyPattern(const QString& family)
{
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, utf8(family.toUtf8()));
    return pattern;
}

// The face fontconfig picks for the pattern, after its configured substitutions.
Pattern bestFace(Pattern pattern)
{
    // FcFontMatch expects both substitutions to have been made: first the configured rules, then
    // defaults for what is still unset. The result is null when there is no font at all.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    return Pattern(FcFontMatch(nullptr, pattern.get(), &result));
}

// The installed faces whose `object` (a string property) equals the name.
FontSet facesWith(const char* object, const QString& name)
{
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), object, utf8(name.toUtf8()));
    // Listed faces carry only the properties named here. fontOfFace() reads family, style, weight,
    // slant and width from them, so one left out would silently turn into its fallback.
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_POSTSCRIPT_NAME, nullptr),
        &FcObjectSetDestroy);
    return FontSet(FcFontList(nullptr, pattern.get(), objects.get()));
}

// The families fontconfig's configuration puts in place of or after the family.
QStringList substitutedFamilies(const QString& family)
{
    Pattern pattern = familyPattern(family);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    return stringsOf(pattern.get(), FC_FAMILY);
}

// Whether the configuration maps the name to other families: it replaces the name, or
// follows it with families other than those it gives to a name it does not know.
bool isAlias(const QString& name)
{
    QStringList mapped = substitutedFamilies(name);
    // A changed first family means that the name itself was replaced.
    if (mapped.isEmpty() || mapped.first().compare(name, Qt::CaseInsensitive) != 0)
        return true;
    // A made-up name shows which families any unknown name gets. If that tail is [B], a name
    // mapped to [name, A, B] is an alias, and one mapped to [name, B] is not.
    const QString unknownName = QStringLiteral("hv unknown family 7f3a");
    QStringList unknown = substitutedFamilies(unknownName);
    mapped.removeFirst();
    if (!unknown.isEmpty())
        unknown.removeFirst();
    return mapped != unknown;
}

// The face's last family name: fonts with a typographic family (DejaVu Sans) name their
// face's own family (DejaVu Sans Condensed) after it, which is the family Qt lists the face in.
QString familyOf(FcPattern* face)
{
    const QStringList families = stringsOf(face, FC_FAMILY);
    return families.isEmpty() ? QString() : families.last();
}

QFont fontOfFace(FcPattern* face)
{
    QFont font(familyOf(face));
    font.setStyleName(stringOf(face, FC_STYLE));
    // The two weight scales differ: fontconfig's bold, 200, is 700 for Qt.
    font.setWeight(QFont::Weight(FcWeightToOpenType(integerOf(face, FC_WEIGHT, FC_WEIGHT_REGULAR))));
    const int slant = integerOf(face, FC_SLANT, FC_SLANT_ROMAN);
    font.setStyle(slant == FC_SLANT_ROMAN ? QFont::StyleNormal
                  : slant == FC_SLANT_OBLIQUE ? QFont::StyleOblique : QFont::StyleItalic);
    const int width = integerOf(face, FC_WIDTH, FC_WIDTH_NORMAL);
    // Both libraries give widths in percent, so 75 passes unchanged. A normal width leaves the
    // stretch unset, and patternOfFont() then adds no width.
    if (width != FC_WIDTH_NORMAL)
        font.setStretch(width);
    return font;
}

// The pattern fontconfig matches for the font: its families, style, weight, slant and width.
Pattern patternOfFont(const QFont& font)
{
    Pattern pattern(FcPatternCreate());
    QStringList families = font.families();
    // The font's main family has to be in the pattern, and the first family counts most in
    // matching.
    if (!families.contains(font.family()))
        families.prepend(font.family());
    for (const QString& family : families)
        FcPatternAddString(pattern.get(), FC_FAMILY, utf8(family.toUtf8()));
    // Without a style name, weight and slant alone describe the face.
    if (!font.styleName().isEmpty())
        FcPatternAddString(pattern.get(), FC_STYLE, utf8(font.styleName().toUtf8()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(font.weight()));
    FcPatternAddInteger(pattern.get(), FC_SLANT,
                        font.style() == QFont::StyleNormal ? FC_SLANT_ROMAN
                        : font.style() == QFont::StyleOblique ? FC_SLANT_OBLIQUE : FC_SLANT_ITALIC);
    if (font.stretch() > 0)
        FcPatternAddInteger(pattern.get(), FC_WIDTH, font.stretch());
    return pattern;
}

bool boolOf(FcPattern* pattern, const char* object)
{
    FcBool value = FcFalse;
    FcPatternGetBool(pattern, object, 0, &value);
    return value;
}

} // namespace

QString faceNameOfFont(const QFont& font)
{
    const Pattern face = bestFace(patternOfFont(font));
    const QString name = face ? stringOf(face.get(), FC_POSTSCRIPT_NAME) : QString();
    // The family name stands in when no face is found or the face has no PostScript name.
    return name.isEmpty() ? font.family() : name;
}

std::optional<QFont> fontOfFaceName(const QString& name)
{
    if (name.trimmed().isEmpty())
        return std::nullopt;
    // PostScript names go first, so a name that is one face's PostScript name and another's full
    // name finds the former. If several faces share the name, the first listed is taken.
    for (const char* object : {FC_POSTSCRIPT_NAME, FC_FULLNAME}) {
        const FontSet faces = facesWith(object, name);
        if (faces && faces->nfont > 0)
            return fontOfFace(faces->fonts[0]);
    }
    const FontSet family = facesWith(FC_FAMILY, name);
    // Without this test an unknown name would come back as fontconfig's default font instead of
    // nothing. The family is then matched, not taken from the list, since the first face listed
    // could be a bold or italic one.
    if ((family && family->nfont > 0) || isAlias(name)) {
        if (const Pattern face = bestFace(familyPattern(name)))
            return fontOfFace(face.get());
    }
    return std::nullopt;
}

QList<FaceFile> outlineFacesLike(const QFont& font)
{
    Pattern pattern = patternOfFont(font);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // FcFalse keeps faces that add no characters. Trimming here could drop an outline face because
    // a bitmap or colour font before it covers the same characters, and the loop rejects those
    // fonts.
    const FontSet sorted(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)> covered(FcCharSetCreate(), &FcCharSetDestroy);
    QList<FaceFile> faces;
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcPattern* face = sorted->fonts[i];
        const QString format = stringOf(face, FC_FONTFORMAT);
        FcCharSet* characters = nullptr;
        // Coverage is compared only with faces already accepted. After a face with A to Z, one
        // with A to Z and alpha is kept, and a third with just A to Z is skipped.
        if (!boolOf(face, FC_OUTLINE) || boolOf(face, FC_COLOR) || (format != "TrueType" && format != "CFF") ||
            FcPatternGetCharSet(face, FC_CHARSET, 0, &characters) != FcResultMatch ||
            FcCharSetIsSubset(characters, covered.get()))
            continue;
        // Merges into the running set in place; the face's own character set belongs to its
        // pattern and is not freed here.
        FcCharSetMerge(covered.get(), characters, nullptr);
        faces.append({stringOf(face, FC_FILE), integerOf(face, FC_INDEX, 0), fontOfFace(face)});
    }
    return faces;
}

} // namespace FontFaces

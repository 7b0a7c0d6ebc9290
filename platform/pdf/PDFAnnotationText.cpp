// Notes, free text and pop-ups.

#include "PDFAnnotationKinds.h"

#include "PDFAnnotationInternal.h"
#include "PDFPage.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// Indexed by PDFTextAnnotationIconType for reading and writing, so the order must follow the enum.
constexpr const char* kIconNames[] = {"Comment", "Key", "Note", "Help", "NewParagraph", "Paragraph", "Insert"};

// The default appearance string (/DA) of free text: a font resource name, a size and a
// text colour. MuPDF draws with its base-14 fonts, named as forms name them.
struct DefaultAppearance {
    QByteArray font = "Helv";
    float size = float(PDFAnnotationFreeText::kDefaultFontSize);
    int components = 0; // 0: no colour given
    float color[4] = {0, 0, 0, 0};
};

// Applied to sizes read from /DA and to sizes from setFont. Zero, negative, infinite and NaN sizes
// become 12; 5000 becomes 1000.
float heldFontSize(double size)
{
    if (!std::isfinite(size) || size <= 0)
        return float(PDFAnnotationFreeText::kDefaultFontSize);
    return float(std::min(size, PDFAnnotationFreeText::kMaxFontSize));
}

DefaultAppearance readDefaultAppearance(pdf_obj* dict)
{
    DefaultAppearance da;
    const QByteArray text = annot::stringForKey(dict, "DA").toLatin1();
    // Without a /DA the defaults of the struct stand: Helv, 12 points, no colour.
    if (text.isEmpty())
        return da;
    const char* font = nullptr;
    fz::attempt([&] { pdf_parse_default_appearance(fz::ctx(), text.constData(), &font, &da.size, &da.components, da.color); });
    if (font)
        da.font = font;
    // The parser returns the size as the file has it, so it is brought into range here, before any
    // caller uses or rewrites it.
    da.size = heldFontSize(da.size);
    return da;
}

void writeDefaultAppearance(pdf_obj* dict, const DefaultAppearance& da)
{
    char buffer[256] = {0};
    const float black[1] = {0};
    fz::attempt([&] {
        // With no colour given, a single grey component of 0 is written, which is black. Reading
        // the string back therefore reports one component instead of none.
        pdf_print_default_appearance(fz::ctx(), buffer, sizeof buffer, da.font.constData(), da.size,
                                     da.components ? da.components : 1, da.components ? da.color : black);
    });
    annot::putString(dict, "DA", QString::fromLatin1(buffer));
}

} // namespace

// Registers the font in the form's default resources and makes /DA refer to it, so the name in /DA
// can be looked up there. An annotation without a /DA is left alone.
void annot::nameDefaultAppearanceFont(pdf_document* doc, pdf_obj* dict, pdf_obj* font)
{
    if (annot::stringForKey(dict, "DA").isEmpty())
        return;
    fz_context* c = fz::ctx();
    QByteArray name;
    fz::attempt([&] {
        // One entry per face, whatever glyphs a subset of it holds (its tag left out), so
        // redrawing boxes never adds entries; without spaces, which would end the name in /DA.
        const QByteArray base = pdf_to_name(c, pdf_dict_get(c, font, PDF_NAME(BaseFont)));
        // A subset tag is six characters and a plus: "ABCDEF+Noto Sans-Bold" becomes
        // "NotoSans-Bold". The length test makes sure that something follows the tag.
        for (const char ch : base.size() > 7 && base[6] == '+' ? base.mid(7) : base)
            if (QChar::isLetterOrNumber(uchar(ch)) || ch == '-' || ch == '_')
                name += ch;
        // This leaves only the lambda, which is why the name is tested again after it.
        if (name.isEmpty())
            return;
        pdf_obj* form = pdf_dict_get(c, pdf_dict_get(c, pdf_trailer(c, doc), PDF_NAME(Root)), PDF_NAME(AcroForm));
        if (!pdf_is_dict(c, form)) {
            // Each missing level is created on the way down and existing ones are kept, so fonts
            // already registered stay. A form dictionary must have /Fields, hence the empty array.
            form = pdf_dict_put_dict(c, pdf_dict_get(c, pdf_trailer(c, doc), PDF_NAME(Root)), PDF_NAME(AcroForm), 2);
            pdf_dict_put_array(c, form, PDF_NAME(Fields), 0);
        }
        pdf_obj* resources = pdf_dict_get(c, form, PDF_NAME(DR));
        if (!pdf_is_dict(c, resources))
            resources = pdf_dict_put_dict(c, form, PDF_NAME(DR), 1);
        pdf_obj* fonts = pdf_dict_get(c, resources, PDF_NAME(Font));
        if (!pdf_is_dict(c, fonts))
            fonts = pdf_dict_put_dict(c, resources, PDF_NAME(Font), 1);
        // A font already stored under this name is replaced, so the latest one for a face is the
        // one found.
        pdf_dict_puts(c, fonts, name.constData(), font);
    });
    if (name.isEmpty())
        return;
    // Reading before writing keeps the size and colour; only the font name changes.
    DefaultAppearance da = readDefaultAppearance(dict);
    da.font = name;
    writeDefaultAppearance(dict, da);
}

namespace {

// The first match decides. "DejaVu Serif" gives TiRo; "Noto Sans Mono" passes the serif test and
// gives Cour; a family with none of these words gives Helv.
QByteArray resourceNameForFamily(const QString& family)
{
    const QString f = family.toLower();
    if (f.contains("times") || (f.contains("serif") && !f.contains("sans")))
        return "TiRo";
    if (f.contains("courier") || f.contains("mono"))
        return "Cour";
    return "Helv";
}

// The way back is coarse: any other resource name, including one set by nameDefaultAppearanceFont,
// reads as Helvetica. font() therefore asks the style string first.
QString familyForResourceName(const QByteArray& name)
{
    if (name == "TiRo")
        return "Times";
    if (name == "Cour")
        return "Courier";
    return "Helvetica";
}

// The family kept in the default style string (/DS): "font: 12pt "Family"".
QString familyInStyle(const QString& style)
{
    // Matches what setFont writes: font: 12pt "DejaVu Sans" yields DejaVu Sans. A style in another
    // form, such as one without quotes, yields an empty string and the caller falls back to /DA.
    static const QRegularExpression font(QStringLiteral("font:\\s*[0-9.]+pt\\s*\"([^\"]*)\""));
    const auto match = font.match(style);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

PDFTextAnnotationIconType PDFAnnotationText::iconType() const
{
    const QString name = annot::nameForKey(object(), "Name");
    for (int i = 0; i < int(std::size(kIconNames)); ++i)
        if (name == kIconNames[i])
            return PDFTextAnnotationIconType(i);
    return kPDFTextAnnotationIconNote; // the format's default icon
}

void PDFAnnotationText::setIconType(PDFTextAnnotationIconType type)
{
    // A note without a /Name already reads as Note, so setting Note on it writes nothing.
    if (type == iconType())
        return;
    // A value outside the enum falls back to index 2, "Note", the same default that iconType()
    // uses.
    annot::putName(object(), "Name", kIconNames[type >= 0 && type < int(std::size(kIconNames)) ? type : 2]);
    didChange();
}

PDFAnnotationFreeText::PDFAnnotationFreeText(const Source& source) : PDFAnnotation(source)
{
    // A new box starts with Helv, 12 points, black. One read from a file keeps its own /DA.
    if (source.isNew())
        writeDefaultAppearance(object(), DefaultAppearance());
}

// The family comes from /DS when it names one, otherwise from the resource name in /DA. The size
// comes from /DA even when /DS gives one too.
QFont PDFAnnotationFreeText::font() const
{
    const DefaultAppearance da = readDefaultAppearance(object());
    QString family = familyInStyle(annot::stringForKey(object(), "DS"));
    if (family.isEmpty())
        family = familyForResourceName(da.font);
    QFont font(family);
    font.setPointSizeF(da.size);
    return font;
}

// /DA gets the nearest of three built-in faces, while /DS keeps the real family. DejaVu Sans at 14
// stores Helv 14 in /DA and the full name in /DS, so font() returns DejaVu Sans again. The colour
// survives because /DA is read first. A font sized in pixels has a point size of -1 and is stored
// as 12.
void PDFAnnotationFreeText::setFont(const QFont& font)
{
    DefaultAppearance da = readDefaultAppearance(object());
    da.font = resourceNameForFamily(font.family());
    da.size = heldFontSize(font.pointSizeF());
    writeDefaultAppearance(object(), da);
    annot::putString(object(), "DS", QStringLiteral("font: %1pt \"%2\"").arg(double(da.size)).arg(font.family()));
    didChange();
}

QColor PDFAnnotationFreeText::fontColor() const
{
    const DefaultAppearance da = readDefaultAppearance(object());
    return annot::colorFromComponents(da.color, da.components);
}

void PDFAnnotationFreeText::setFontColor(const QColor& color)
{
    DefaultAppearance da = readDefaultAppearance(object());
    // An invalid colour is stored as black. Converting to RGB first lets colours given in other
    // models fill the three components; alpha is not written.
    const QColor rgb = color.isValid() ? color.toRgb() : QColor(Qt::black);
    da.components = 3;
    da.color[0] = float(rgb.redF());
    da.color[1] = float(rgb.greenF());
    da.color[2] = float(rgb.blueF());
    writeDefaultAppearance(object(), da);
    didChange();
}

Qt::Alignment PDFAnnotationFreeText::alignment() const
{
    pdf_obj* const dict = object();
    int q = 0;
    fz::attempt([&] { q = pdf_dict_get_int(fz::ctx(), dict, PDF_NAME(Q)); });
    // /Q is 1 for centred and 2 for right; a missing entry or another value reads as left.
    return q == 1 ? Qt::AlignHCenter : q == 2 ? Qt::AlignRight : Qt::AlignLeft;
}

void PDFAnnotationFreeText::setAlignment(Qt::Alignment alignment)
{
    // Centre is tested before right, so it wins when both flags are set. Left, justified and
    // purely vertical flags give 0.
    const int q = alignment & Qt::AlignHCenter ? 1 : alignment & Qt::AlignRight ? 2 : 0;
    pdf_obj* const dict = object();
    // No q equals -1, so if the read fails the value is still written. A missing /Q reads as 0, so
    // setting left on such a box changes nothing.
    int current = -1;
    fz::attempt([&] { current = pdf_dict_get_int(fz::ctx(), dict, PDF_NAME(Q)); });
    if (q == current)
        return;
    fz::attempt([&] { pdf_dict_put_int(fz::ctx(), dict, PDF_NAME(Q), q); });
    didChange();
}

// Resolves /Parent to its dictionary and looks for the annotation on this page that owns that same
// object. Identity is compared, not content, so an equal copy doesn't match. A pop-up that is on
// no page, or whose parent isn't among the page's annotations, gives null.
PDFAnnotationRef PDFAnnotationPopup::parent() const
{
    const auto page = this->page();
    fz_context* c = fz::ctx();
    pdf_obj* const dict = object();
    pdf_obj* parent = nullptr;
    fz::attempt([&] { parent = pdf_resolve_indirect(c, pdf_dict_get(c, dict, PDF_NAME(Parent))); });
    if (!page || !parent)
        return nullptr;
    for (const auto& annotation : page->annotations())
        if (annotation->object() == parent)
            return annotation;
    return nullptr;
}

// A missing /Open, or a failed read, counts as closed.
bool PDFAnnotationPopup::isOpen() const
{
    pdf_obj* const dict = object();
    bool open = false;
    fz::attempt([&] { open = pdf_dict_get_bool(fz::ctx(), dict, PDF_NAME(Open)); });
    return open;
}

void PDFAnnotationPopup::setIsOpen(bool open)
{
    // Closing a pop-up that has no /Open entry therefore leaves the dictionary as it is.
    if (open == isOpen())
        return;
    pdf_obj* const dict = object();
    fz::attempt([&] { pdf_dict_put_bool(fz::ctx(), dict, PDF_NAME(Open), open); });
    didChange();
}

/*
 * Converts between the map's value forms and Qt types, for the writers and readers of note
 * properties. Points and rectangles go out as brace text and come back through one scanner driven
 * by a shape string. The CBOR readers rest on number, which checks type, finiteness and range;
 * integer, numbers, colorOf and fontOf build on it. Each reader answers with an empty optional
 * instead of a default, so the caller decides what a bad value means.
 */
#include "HVNotePropertiesValues.h"

#include "HVNoteProperties.h"
#include "platform/pdf/PDFAnnotationKinds.h"

#include <QCborArray>
#include <charconv>
#include <cmath>

namespace {

// Writes the fewest digits that read back as the same double, always with a decimal point whatever
// the locale. The text may contain an exponent, which scan accepts.
QString numberText(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// The numbers of a text of the form `shape`, in which "n" stands for a number (of the
// characters -+0-9.eE) and every other character for itself, with white space allowed
// between any two; each number finite and within the coordinate limit. Read by hand: the
// pasteboard holds a string for every point of every ink stroke.
std::optional<QVector<double>> scan(QStringView text, QLatin1String shape)
{
    qsizetype at = 0;
    const auto skipSpace = [&] {
        while (at < text.size() && text[at].isSpace())
            ++at;
    };
    const auto isNumberCharacter = [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'.' || c == u'e' || c == u'E';
    };
    QVector<double> values;
    for (const char expected : shape) {
        skipSpace();
        if (expected != 'n') {
            if (at >= text.size() || text[at] != QLatin1Char(expected))
                return std::nullopt;
            ++at;
            continue;
        }
        // Characters beyond the buffer are still consumed but not stored. A full buffer is refused
        // below, so the longest number has 63 characters and a cut-off one is never used.
        char number[64];
        qsizetype length = 0;
        for (; at < text.size() && isNumberCharacter(text[at]); ++at)
            if (length < qsizetype(sizeof number))
                number[length++] = char(text[at].unicode());
        // std::from_chars does not accept a leading plus sign, so it is stepped over; a lone "+"
        // stays and fails.
        const char* first = number + (length > 1 && number[0] == '+' ? 1 : 0);
        double v = 0;
        const auto [end, error] = std::from_chars(first, number + length, v);
        // The end check catches text that only starts as a number: "1-2" stops after the 1 and is
        // refused.
        if (length == 0 || length == qsizetype(sizeof number) || error != std::errc() || end != number + length ||
            !std::isfinite(v) || std::abs(v) > HVNoteCoordinateLimit)
            return std::nullopt;
        values.append(v);
    }
    skipSpace();
    // Text left over after the shape is an error, so "{1, 2} x" gives nothing.
    return at == text.size() ? std::optional(values) : std::nullopt;
}

} // namespace

QString HVStringFromPoint(QPointF p)
{
    return QStringLiteral("{%1, %2}").arg(numberText(p.x()), numberText(p.y()));
}

QString HVStringFromRect(const QRectF& r)
{
    return QStringLiteral("{%1, %2}").arg(HVStringFromPoint(r.topLeft()),
                                          HVStringFromPoint(QPointF(r.width(), r.height())));
}

std::optional<QPointF> HVPointFromString(const QString& text)
{
    const std::optional<QVector<double>> v = scan(text, QLatin1String("{n,n}"));
    return v ? std::optional<QPointF>(QPointF((*v)[0], (*v)[1])) : std::nullopt;
}

std::optional<QRectF> HVRectFromString(const QString& text)
{
    const std::optional<QVector<double>> v = scan(text, QLatin1String("{{n,n},{n,n}}"));
    // A width or height of 0 is allowed.
    if (!v || (*v)[2] < 0 || (*v)[3] < 0)
        return std::nullopt;
    return QRectF((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
}

std::optional<QColor> ColorFromPDFValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QColor)
        return value.value<QColor>();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList list = value.toList();
    if (list.isEmpty())
        return std::nullopt;
    QVector<double> v;
    for (const QVariant& entry : list.mid(0, 4)) {
        bool ok = false;
        const double x = entry.toDouble(&ok);
        if (!ok || !std::isfinite(x))
            return std::nullopt;
        // Clamped because QColor::fromRgbF gives an invalid colour for components out of range;
        // 1.2 becomes 1.
        v.append(qBound(0.0, x, 1.0));
    }
    // [0 1 1 0] is CMYK and gives pure red. With a fifth entry the same four numbers are red,
    // green, blue and alpha, a fully transparent cyan, so the length of the list decides.
    switch (v.size()) {
    case 1: return QColor::fromRgbF(v[0], v[0], v[0]);
    case 2: return QColor::fromRgbF(v[0], v[0], v[0], v[1]);
    case 3: return QColor::fromRgbF(v[0], v[1], v[2]);
    default:
        // Four components are CMYK in PDF.
        if (list.size() == 4)
            return QColor::fromCmykF(v[0], v[1], v[2], v[3]).toRgb();
        return QColor::fromRgbF(v[0], v[1], v[2], v[3]);
    }
}

namespace notevalues {

// Converted to RGB first, so a colour held as CMYK or HSV is written in the same form.
QCborValue cborColor(const QColor& color)
{
    const QColor c = color.toRgb();
    return QCborArray{c.redF(), c.greenF(), c.blueF(), c.alphaF()};
}

// pointSizeF is -1 for a font sized in pixels, and fontOf refuses such a size.
QCborValue cborFont(const QFont& font)
{
    return QCborMap{{QStringLiteral("name"), font.family()}, {QStringLiteral("size"), font.pointSizeF()}};
}

void insertBorder(QCborMap& d, const PDFBorder& border)
{
    d.insert(QStringLiteral("lineWidth"), double(float(border.lineWidth())));
    d.insert(QStringLiteral("borderStyle"), int(border.style()));
    // An empty pattern is left out, so a reader keeps the dashes it already has.
    if (!border.dashPattern().isEmpty()) {
        QCborArray pattern;
        for (double length : border.dashPattern())
            pattern.append(length);
        d.insert(QStringLiteral("dashPattern"), pattern);
    }
}

std::optional<double> number(const QCborValue& v, double low, double high)
{
    if (!v.isDouble() && !v.isInteger())
        return std::nullopt;
    const double x = v.toDouble();
    if (!std::isfinite(x) || x < low || x > high)
        return std::nullopt;
    return x;
}

// 2.0 is accepted as 2, while 2.5 gives nothing. The range check comes first, so the cast to int
// cannot overflow.
std::optional<int> integer(const QCborValue& v, int low, int high)
{
    const std::optional<double> x = number(v, low, high);
    if (!x || std::floor(*x) != *x)
        return std::nullopt;
    return int(*x);
}

// One bad entry voids the list, since dropping it would shift the values after it.
std::optional<QVector<double>> numbers(const QCborValue& v, double low, double high)
{
    if (!v.isArray())
        return std::nullopt;
    QVector<double> values;
    for (const QCborValue& entry : v.toArray()) {
        const std::optional<double> x = number(entry, low, high);
        if (!x)
            return std::nullopt;
        values.append(*x);
    }
    return values;
}

// Components outside 0 to 1 are refused, not clamped as in ColorFromPDFValue.
std::optional<QColor> colorOf(const QCborValue& v)
{
    const std::optional<QVector<double>> c = numbers(v, 0, 1);
    if (!c || c->size() != 4)
        return std::nullopt;
    return QColor::fromRgbF((*c)[0], (*c)[1], (*c)[2], (*c)[3]);
}

std::optional<QFont> fontOf(const QCborValue& v)
{
    if (!v.isMap())
        return std::nullopt;
    const QCborMap map = v.toMap();
    const QCborValue name = map.value(QStringLiteral("name"));
    // The range includes 0, so a size of 0 is ruled out separately below.
    const std::optional<double> size = number(map.value(QStringLiteral("size")), 0, PDFAnnotationFreeText::kMaxFontSize);
    if (!name.isString() || name.toString().isEmpty() || !size || *size <= 0)
        return std::nullopt;
    QFont font(name.toString());
    font.setPointSizeF(*size);
    return font;
}

// A value can be tagged as a date and still hold text that does not parse, hence the second check.
std::optional<QDateTime> dateOf(const QCborValue& v)
{
    if (!v.isDateTime())
        return std::nullopt;
    const QDateTime date = v.toDateTime();
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

} // namespace notevalues

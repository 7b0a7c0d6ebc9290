// The note properties of an annotation read from its raw dictionary, for the kinds that
// have no writer of their own. The dictionary comes from a document and is not trusted:
// values of the wrong type or count are left out.

#include "HVNoteProperties.h"
#include "HVNotePropertiesValues.h"

#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFAnnotationKinds.h"

#include <QCborArray>
#include <QFontDatabase>
#include <QTimeZone>
#include <cmath>

using namespace notevalues;

namespace {

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong: return std::isfinite(v.toDouble());
    default: return false;
    }
}

bool isString(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

// The index of `name` in `names`, else `other`.
int nameIndex(const QVariant& v, std::initializer_list<const char*> names, int other)
{
    if (!isString(v))
        return other;
    int i = 0;
    for (const char* name : names) {
        // Names are compared with their leading slash and in exact case. In the border style list
        // "/B" gives 2, while "B" or an unlisted name gives `other`.
        if (v.toString() == QLatin1String(name))
            return i;
        ++i;
    }
    return other;
}

// Entries that are not numbers are dropped and the rest close up, so the result can be shorter
// than the list.
QCborArray numberArray(const QVariantList& list)
{
    QCborArray array;
    for (const QVariant& v : list)
        if (isNumber(v))
            array.append(v.toDouble());
    return array;
}

// /BS takes precedence over /Border, and the two are not mixed: once /BS is present, /Border is
// not looked at. Keys of the annotation itself carry a slash, those inside the /BS map do not.
void readBorder(const PDFAnnotation& a, QCborMap& d)
{
    const QVariant bs = a.valueForAnnotationKey(QStringLiteral("/BS"));
    if (bs.isValid()) {
        if (bs.typeId() != QMetaType::QVariantMap)
            return; // a /BS that is not a dictionary leaves /Border unread
        const QVariantMap map = bs.toMap();
        const QVariant w = map.value(QStringLiteral("W"));
        // The width passes through float so that it has the same precision as the one insertBorder
        // writes for the other kinds.
        d.insert(QStringLiteral("lineWidth"), isNumber(w) ? double(float(w.toDouble())) : 0.0);
        d.insert(QStringLiteral("borderStyle"),
                 std::max(0, nameIndex(map.value(QStringLiteral("S")), {"/S", "/D", "/B", "/I", "/U"}, 0)));
        const QVariant dash = map.value(QStringLiteral("D"));
        if (dash.typeId() == QMetaType::QVariantList)
            d.insert(QStringLiteral("dashPattern"), numberArray(dash.toList()));
        return;
    }
    const QVariant border = a.valueForAnnotationKey(QStringLiteral("/Border"));
    if (border.typeId() != QMetaType::QVariantList)
        return;
    const QVariantList list = border.toList();
    // /Border holds two corner radii, the width and optionally a dash array. [0 0 2 [3 1]] gives
    // lineWidth 2, borderStyle 1 (dashed) and dashPattern [3, 1]; with three entries the style is
    // 0 (solid).
    if (list.size() < 3)
        return;
    d.insert(QStringLiteral("lineWidth"), isNumber(list[2]) ? double(float(list[2].toDouble())) : 0.0);
    d.insert(QStringLiteral("borderStyle"), list.size() == 3 ? 0 : 1);
    if (list.size() > 3 && list[3].typeId() == QMetaType::QVariantList)
        d.insert(QStringLiteral("dashPattern"), numberArray(list[3].toList()));
}

// A PDF date ("D:YYYYMMDDHHmmSS+HH'mm'"), normalised to "yyyyMMddHHmmss+hhmm" and parsed.
std::optional<QDateTime> parseDate(QString s)
{
    if (s.startsWith(QLatin1String("D:")))
        s.remove(0, 2);
    s.remove(QLatin1Char('\''));
    // A UTC date with a written-out offset has Z where the sign belongs, so Z becomes a plus. A
    // date that ends after the seconds is taken as UTC.
    if (s.endsWith(QLatin1String("Z0000")))
        s[s.size() - 5] = QLatin1Char('+');
    else if (s.size() == 14)
        s.append(QLatin1String("+0000"));
    // 19 characters are the 14 digits of date and time, the sign at index 14 and four offset
    // digits. Checking the length first keeps the indexing below within the string.
    if (s.size() != 19 || (s[14] != QLatin1Char('+') && s[14] != QLatin1Char('-')))
        return std::nullopt;
    bool hoursOk = false, minutesOk = false;
    const int hours = s.mid(15, 2).toInt(&hoursOk);
    const int minutes = s.mid(17, 2).toInt(&minutesOk);
    QDateTime date = QDateTime::fromString(s.left(14), QStringLiteral("yyyyMMddHHmmss"));
    if (!hoursOk || !minutesOk || !date.isValid() || hours > 23 || minutes > 59)
        return std::nullopt;
    // An offset of -01'30' has become "-0130" by now and gives -(3600 + 1800) = -5400 seconds.
    const int offset = (s[14] == QLatin1Char('-') ? -1 : 1) * (hours * 3600 + minutes * 60);
    // Setting the zone keeps the clock time and only states which offset it belongs to; converting
    // to the zone would move the hour.
    date.setTimeZone(QTimeZone(offset));
    return date;
}

// The font of a default appearance string ("/Name size Tf"), when the system has it.
std::optional<QFont> fontOfDefaultAppearance(const QString& da)
{
    // In "0 g /Helvetica 12 Tf" the name is found by going back from Tf to the nearest slash, and
    // the size is what stands between the name and Tf.
    const qsizetype tf = da.indexOf(QLatin1String("Tf"));
    // Position 0 is excluded as well, since lastIndexOf would take the start index -1 as the end
    // of the string.
    if (tf < 1)
        return std::nullopt;
    const qsizetype slash = da.lastIndexOf(QLatin1Char('/'), tf - 1);
    if (slash < 0)
        return std::nullopt;
    qsizetype i = slash + 1;
    while (i < tf && !da[i].isSpace())
        ++i;
    const QString name = da.mid(slash + 1, i - slash - 1);
    while (i < tf && da[i].isSpace())
        ++i;
    qsizetype end = i;
    while (end < tf && !da[end].isSpace())
        ++end;
    bool ok = false;
    const double size = da.mid(i, end - i).toDouble(&ok);
    while (end < tf && da[end].isSpace())
        ++end;
    // end must have reached Tf: anything left between the size and the operator means the text is
    // not of the expected form.
    if (name.isEmpty() || !ok || end != tf || !std::isfinite(size) || size <= 0 || size > PDFAnnotationFreeText::kMaxFontSize)
        return std::nullopt;
    // QFont accepts any family name and silently substitutes another font, so the name is looked
    // up first.
    if (!QFontDatabase::families().contains(name))
        return std::nullopt;
    QFont font(name);
    font.setPointSizeF(size);
    return font;
}

// Pairs of numbers as point strings relative to `origin`; none when an entry is not a number.
std::optional<QCborArray> pointStrings(const QVariantList& list, QPointF origin)
{
    QCborArray points;
    for (qsizetype i = 0; i + 1 < list.size(); i += 2) {
        if (!isNumber(list[i]) || !isNumber(list[i + 1]))
            return std::nullopt;
        // With the origin at (100, 200), the numbers 110 and 215 become "{10, 15}".
        points.append(HVStringFromPoint(QPointF(list[i].toDouble(), list[i + 1].toDouble()) - origin));
    }
    return points;
}

} // namespace

namespace SKNExtensions {

// Keeps "type", "bounds" and "pageIndex" from the generic map and takes the other values from the
// raw dictionary. A raw entry that is missing or unusable leaves its key out, even if the generic
// writer had a value for it.
QCborMap rawZaraNoteProperties(const PDFAnnotation& a)
{
    QCborMap d = genericZaraNoteProperties(a);
    for (const char* key : {"contents", "color", "modificationDate", "userName", "lineWidth", "borderStyle",
                            "dashPattern"})
        d.remove(QLatin1String(key)); // read from the dictionary below instead
    // QRectF's topLeft is the corner with the smallest x and y, which in PDF page space, where y
    // grows upwards, is the lower left one.
    const QPointF origin = a.bounds().topLeft();
    auto raw = [&](const char* key) { return a.valueForAnnotationKey(QLatin1String(key)); };

    readBorder(a, d);
    if (const QVariant v = raw("/Contents"); isString(v))
        d.insert(QStringLiteral("contents"), v.toString());
    if (const QVariant v = raw("/M"); isString(v))
        if (const std::optional<QDateTime> date = parseDate(v.toString()))
            d.insert(QStringLiteral("modificationDate"), QCborValue(*date));
    if (const QVariant v = raw("/T"); isString(v))
        d.insert(QStringLiteral("userName"), v.toString());
    if (const std::optional<QColor> c = ColorFromPDFValue(raw("/C")))
        d.insert(QStringLiteral("color"), cborColor(*c));
    if (const std::optional<QColor> c = ColorFromPDFValue(raw("/IC")))
        d.insert(QStringLiteral("interiorColor"), cborColor(*c));
    // An unlisted name gives 2, the note icon. The order of the names must match the icon type
    // numbers.
    if (const QVariant v = raw("/Name"); v.isValid())
        d.insert(QStringLiteral("iconType"),
                 nameIndex(v, {"/Comment", "/Key", "/Note", "/Help", "/NewParagraph", "/Paragraph", "/Insert"}, 2));
    if (const QVariant v = raw("/LE"); v.typeId() == QMetaType::QVariantList && v.toList().size() == 2) {
        const auto style = [](const QVariant& e) {
            return nameIndex(e, {"/None", "/Square", "/Circle", "/Diamond", "/OpenArrow", "/ClosedArrow"}, 0);
        };
        d.insert(QStringLiteral("startLineStyle"), style(v.toList()[0]));
        d.insert(QStringLiteral("endLineStyle"), style(v.toList()[1]));
    }
    if (const QVariant v = raw("/L"); v.typeId() == QMetaType::QVariantList && v.toList().size() == 4) {
        const QVariantList l = v.toList();
        if (std::all_of(l.begin(), l.end(), isNumber)) {
            auto at = [&](int i) { return double(float(l[i].toDouble())); };
            d.insert(QStringLiteral("startPoint"), HVStringFromPoint(QPointF(at(0), at(1)) - origin));
            d.insert(QStringLiteral("endPoint"), HVStringFromPoint(QPointF(at(2), at(3)) - origin));
        }
    }
    // Eight numbers are four corners, which keeps the count a multiple of the four points
    // readMarkup asks for.
    if (const QVariant v = raw("/QuadPoints"); v.typeId() == QMetaType::QVariantList && v.toList().size() % 8 == 0)
        if (const std::optional<QCborArray> points = pointStrings(v.toList(), origin))
            d.insert(QStringLiteral("quadrilateralPoints"), *points);
    if (const QVariant v = raw("/InkList"); v.typeId() == QMetaType::QVariantList) {
        // A stroke with an odd count or an entry that is not a number is left out whole, while the
        // other strokes are kept.
        QCborArray lists;
        for (const QVariant& stroke : v.toList())
            if (stroke.typeId() == QMetaType::QVariantList && stroke.toList().size() % 2 == 0)
                if (const std::optional<QCborArray> points = pointStrings(stroke.toList(), origin))
                    lists.append(*points);
        d.insert(QStringLiteral("pointLists"), lists);
    }
    if (const QVariant v = raw("/Q"); v.isValid()) {
        const double q = isNumber(v) ? std::trunc(v.toDouble()) : 0;
        // Swaps PDF's 1 (centred) and 2 (right) into the map's 2 and 1, the numbering
        // writeFreeText uses. Any other value means left.
        d.insert(QStringLiteral("alignment"), q == 1 ? 2 : q == 2 ? 1 : 0);
    }
    if (const QVariant v = raw("/DA"); isString(v))
        if (const std::optional<QFont> font = fontOfDefaultAppearance(v.toString()))
            d.insert(QStringLiteral("font"), cborFont(*font));
    return d;
}

} // namespace SKNExtensions

/*
 * Checks how an annotation is turned into a map of note properties, mostly from the raw entries of
 * its PDF dictionary. The tests write a dictionary as text, put it on the page of a small
 * document, open that and compare the resulting keys. Tables of rows cover colours, borders, dates
 * and fonts, with malformed values that must leave a key out instead of giving a wrong one. The
 * last test covers the string form of points and rectangles that the map uses.
 */
#include "ModelAnnotationSupport.h"
#include "model/HVNoteProperties.h"

#include <QCborArray>
#include <QFontDatabase>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The annotation of a one-page document whose page holds `dict`.
PDFAnnotationRef annotationFromFile(const QByteArray& dict)
{
    // Each call replaces the document of the call before, so finish reading one annotation before
    // asking for the next.
    static PDFDocumentRef document; // kept open while the test reads the annotation
    document = PDFDocument::openData(fixtures::withAnnotation(fixtures::pdfWithPageCount(1), 0, dict));
    if (!document)
        return nullptr;
    const std::vector<PDFAnnotationRef> annotations = document->page(0)->annotations();
    // Null stands for a document that did not open or a page without annotations, and the tests
    // assert on it before dereferencing.
    return annotations.empty() ? nullptr : annotations.front();
}

// Expects the four components that the map stores, red, green, blue and alpha. Any other count
// gives an invalid colour, which equals none of the valid ones expected.
QColor colorOf(const QCborValue& v)
{
    const QCborArray c = v.toArray();
    return c.size() == 4 ? QColor::fromRgbF(c[0].toDouble(), c[1].toDouble(), c[2].toDouble(), c[3].toDouble())
                         : QColor();
}

TEST(NoteProperties, ColourOfARawValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The number of components picks the colour space: one is grey, two grey and alpha, three RGB,
    // four CMYK. Cyan 1 with nothing else takes away all red and gives (0, 1, 1). Numbers out of
    // range are clamped, 2 to 1 and -1 to 0, but one component that is no finite number rejects
    // the whole colour.
    const struct {
        const char* name;
        QVariant value;
        QColor expected; // invalid: none
    } rows[] = {
        {"grey", QVariantList{0.5}, QColor::fromRgbF(0.5, 0.5, 0.5)},
        {"grey and alpha", QVariantList{0.5, 0.25}, QColor::fromRgbF(0.5, 0.5, 0.5, 0.25)},
        {"RGB", QVariantList{1.0, 0.0, 0.0}, QColor::fromRgbF(1, 0, 0)},
        {"CMYK cyan", QVariantList{1.0, 0.0, 0.0, 0.0}, QColor::fromRgbF(0, 1, 1)},
        {"CMYK red", QVariantList{0.0, 1.0, 1.0, 0.0}, QColor::fromRgbF(1, 0, 0)},
        {"CMYK black", QVariantList{0.0, 0.0, 0.0, 1.0}, QColor::fromRgbF(0, 0, 0)},
        {"CMYK none is white", QVariantList{0.0, 0.0, 0.0, 0.0}, QColor::fromRgbF(1, 1, 1)},
        {"clamped", QVariantList{2.0, -1.0, 0.0}, QColor::fromRgbF(1, 0, 0)},
        {"a colour", QColor(Qt::blue), QColor(Qt::blue)},
        {"empty", QVariantList{}, QColor()},
        {"not a number", QVariantList{QStringLiteral("/Red"), 0.0, 0.0}, QColor()},
        {"NaN", QVariantList{nan, 0.0, 0.0}, QColor()},
        {"a name", QStringLiteral("/DeviceRGB"), QColor()},
        {"nothing", QVariant(), QColor()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<QColor> c = ColorFromPDFValue(row.value);
        EXPECT_EQ(c.has_value(), row.expected.isValid());
        // A failed EXPECT_EQ does not end the test, so the optional is checked again before it is
        // read.
        if (c && row.expected.isValid()) {
            EXPECT_EQ(c->toRgb(), row.expected.toRgb());
        }
    }
}

TEST(NoteProperties, RawDictionaryGivesTheDictionarysKeys)
{
    // A kind without a writer of its own is read from its dictionary.
    const PDFAnnotationRef a = annotationFromFile(
        "<< /Type /Annot /Subtype /Caret /Rect [100 200 300 260] /C [0 1 1 0] /IC [0 0 1]"
        " /Contents (Caret text) /T (Ann) /M (D:20240102030405+01'30')"
        " /Border [0 0 2.5 [3 1]] /Name /Insert /LE [/Circle /OpenArrow] /L [110 210 290 250]"
        " /QuadPoints [100 260 300 260 100 200 300 200] /InkList [[100 200 150 250] [1 2 3] [120 220]]"
        " /Q 1 /DA (/Helv 12 Tf 0 g) >>");
    ASSERT_TRUE(a);
    const QCborMap d = SKNExtensions::zaraNoteProperties(*a);
    EXPECT_EQ(d.value(QStringLiteral("type")).toString(), QStringLiteral("Caret"));
    // /Rect holds two corners, the string an origin and a size: 300 - 100 = 200 and 260 - 200 =
    // 60.
    EXPECT_EQ(d.value(QStringLiteral("bounds")).toString(), QStringLiteral("{{100, 200}, {200, 60}}"));
    EXPECT_EQ(d.value(QStringLiteral("pageIndex")).toInteger(), 0);
    EXPECT_EQ(colorOf(d.value(QStringLiteral("color"))), QColor::fromRgbF(1, 0, 0)); // CMYK, not RGBA
    EXPECT_EQ(colorOf(d.value(QStringLiteral("interiorColor"))), QColor::fromRgbF(0, 0, 1));
    EXPECT_EQ(d.value(QStringLiteral("contents")).toString(), QStringLiteral("Caret text"));
    EXPECT_EQ(d.value(QStringLiteral("userName")).toString(), QStringLiteral("Ann"));
    // 03:04:05 at an offset of +01:30 is 01:34:05 in UTC.
    EXPECT_EQ(d.value(QStringLiteral("modificationDate")).toDateTime(),
              QDateTime(QDate(2024, 1, 2), QTime(1, 34, 5), Qt::UTC));
    EXPECT_DOUBLE_EQ(d.value(QStringLiteral("lineWidth")).toDouble(), 2.5);
    // The dash array in /Border is what makes the style dashed, 1. A /Border without one gives 0,
    // as a row further down shows.
    EXPECT_EQ(d.value(QStringLiteral("borderStyle")).toInteger(), 1);
    EXPECT_EQ(d.value(QStringLiteral("dashPattern")).toArray(), (QCborArray{3.0, 1.0}));
    EXPECT_EQ(d.value(QStringLiteral("iconType")).toInteger(), 6);
    EXPECT_EQ(d.value(QStringLiteral("startLineStyle")).toInteger(), 2);
    EXPECT_EQ(d.value(QStringLiteral("endLineStyle")).toInteger(), 4);
    // Points are stored relative to the corner of /Rect: (110, 210) - (100, 200) = (10, 10). The
    // end point, the quadrilateral and the strokes are shifted the same way.
    EXPECT_EQ(d.value(QStringLiteral("startPoint")).toString(), QStringLiteral("{10, 10}"));
    EXPECT_EQ(d.value(QStringLiteral("endPoint")).toString(), QStringLiteral("{190, 50}"));
    EXPECT_EQ(d.value(QStringLiteral("quadrilateralPoints")).toArray(),
              (QCborArray{"{0, 60}", "{200, 60}", "{0, 0}", "{200, 0}"}));
    // The stroke of odd length is skipped.
    EXPECT_EQ(d.value(QStringLiteral("pointLists")).toArray(),
              (QCborArray{QCborArray{"{0, 0}", "{50, 50}"}, QCborArray{"{20, 20}"}}));
    // The number is translated, not copied: /Q 1, centred text in PDF, is stored as 2.
    EXPECT_EQ(d.value(QStringLiteral("alignment")).toInteger(), 2);
    EXPECT_FALSE(d.contains(QStringLiteral("font"))); // no system font is called "Helv"
}

// A text set through setString has to reach both the annotation and the map, replacing the one
// read from the file.
TEST(NoteProperties, StringIsTheContentsTheDictionaryCarries)
{
    const PDFAnnotationRef a =
        annotationFromFile("<< /Type /Annot /Subtype /Square /Rect [0 0 50 50] /Contents (From the file) >>");
    ASSERT_TRUE(a);
    EXPECT_EQ(SKNExtensions::string(*a), QStringLiteral("From the file"));
    SKNExtensions::setString(*a, QStringLiteral("Typed"));
    EXPECT_EQ(a->contents(), QStringLiteral("Typed"));
    EXPECT_EQ(SKNExtensions::zaraNoteProperties(*a).value(QStringLiteral("contents")).toString(),
              QStringLiteral("Typed"));
    SKNExtensions::setString(*a, QString());
    // A null string takes the key out of the map instead of leaving an empty text there.
    EXPECT_FALSE(SKNExtensions::zaraNoteProperties(*a).contains(QStringLiteral("contents")));
}

TEST(NoteProperties, RawBorderAndDateForms)
{
    // The mere presence of /BS decides: a valid one wins over /Border, and one that is no
    // dictionary still keeps /Border from being read. A /BS without /W gives width 0, and a
    // /Border needs at least three entries to count.
    const struct {
        const char* name;
        QByteArray keys;
        double lineWidth; // negative: no border keys
        int style;
        QCborArray dash;
    } borders[] = {
        {"/BS dictionary", "/BS << /W 3 /S /D /D [2 4] >>", 3, 1, {2.0, 4.0}},
        {"/BS beveled without width", "/BS << /S /B >>", 0, 2, {}},
        {"/BS wins over /Border", "/BS << /W 1 /S /U >> /Border [0 0 5 [1 1]]", 1, 4, {}},
        {"/Border of three", "/Border [0 0 4]", 4, 0, {}},
        {"/Border too short", "/Border [0 0]", -1, 0, {}},
        {"/BS not a dictionary", "/BS 5 /Border [0 0 4]", -1, 0, {}},
    };
    for (const auto& row : borders) {
        SCOPED_TRACE(row.name);
        const PDFAnnotationRef a =
            annotationFromFile("<< /Type /Annot /Subtype /Caret /Rect [0 0 10 10] " + row.keys + " >>");
        ASSERT_TRUE(a);
        const QCborMap d = SKNExtensions::rawZaraNoteProperties(*a);
        EXPECT_EQ(d.contains(QStringLiteral("lineWidth")), row.lineWidth >= 0);
        if (row.lineWidth >= 0) {
            EXPECT_DOUBLE_EQ(d.value(QStringLiteral("lineWidth")).toDouble(), row.lineWidth);
            EXPECT_EQ(d.value(QStringLiteral("borderStyle")).toInteger(), row.style);
            // A row without dashes passes whether the key is missing or holds an empty array,
            // because toArray() of an undefined value is empty.
            EXPECT_EQ(d.value(QStringLiteral("dashPattern")).toArray(), row.dash);
        }
    }

    // The "D:" may be missing, and a date without an offset is taken as UTC. An offset is
    // subtracted: 03:04:05 at -05:00 is 08:04:05 in UTC. A year alone, a month 13, plain words and
    // a number in place of a string give no date.
    const struct {
        const char* m;
        QDateTime expected; // invalid: no date
    } dates[] = {
        {"(D:20240102030405)", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC)},
        {"(D:20240102030405Z00'00')", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC)},
        {"(20240102030405-05'00')", QDateTime(QDate(2024, 1, 2), QTime(8, 4, 5), Qt::UTC)},
        {"(D:2024)", QDateTime()},
        {"(D:20241302030405)", QDateTime()},
        {"(yesterday)", QDateTime()},
        {"42", QDateTime()},
    };
    for (const auto& row : dates) {
        SCOPED_TRACE(row.m);
        const PDFAnnotationRef a = annotationFromFile(
            QByteArray("<< /Type /Annot /Subtype /Caret /Rect [0 0 10 10] /M ") + row.m + " >>");
        ASSERT_TRUE(a);
        const QCborValue date = SKNExtensions::rawZaraNoteProperties(*a).value(QStringLiteral("modificationDate"));
        // isDateTime() is false for a missing key too, so rows without a date expect no value of
        // that type.
        EXPECT_EQ(date.isDateTime(), row.expected.isValid());
        if (row.expected.isValid()) {
            EXPECT_EQ(date.toDateTime(), row.expected);
        }
    }
}

// A font is reported only when the system has its family, so the test borrows an installed one
// instead of naming a font that may be missing.
TEST(NoteProperties, RawFontOfTheDefaultAppearance)
{
    QString family;
    for (const QString& f : QFontDatabase::families())
        if (!f.contains(QLatin1Char(' '))) {
            family = f;
            break;
        }
    if (family.isEmpty())
        GTEST_SKIP() << "no font family without spaces";
    const QByteArray name = family.toUtf8();
    // The name and the size must stand directly before Tf. In "12 0 Tf" the entry two places ahead
    // is 12 and not a name, so there is no font. In the last row the first Tf has nothing before
    // it, and the correct one after it does not make up for that. Extra spaces do no harm.
    const struct {
        QByteArray da;
        double size; // 0: no font
    } rows[] = {
        {"/" + name + " 14 Tf 0 g", 14},
        {"0 g /" + name + "  9.5 Tf", 9.5},
        {"/" + name + " Tf", 0},
        {"/" + name + " 12 0 Tf", 0},
        {"/ 12 Tf", 0},
        {name + " 12 Tf", 0},
        {"/" + name + " 12", 0},
        {"Tf /" + name + " 12 Tf", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.da.toStdString());
        const PDFAnnotationRef a =
            annotationFromFile("<< /Type /Annot /Subtype /Caret /Rect [0 0 10 10] /DA (" + row.da + ") >>");
        ASSERT_TRUE(a);
        const QCborValue font = SKNExtensions::rawZaraNoteProperties(*a).value(QStringLiteral("font"));
        EXPECT_EQ(font.isMap(), row.size > 0);
        if (row.size > 0) {
            // The stored name is the family without the slash of the PDF name.
            EXPECT_EQ(font.toMap().value(QStringLiteral("name")).toString(), family);
            EXPECT_DOUBLE_EQ(font.toMap().value(QStringLiteral("size")).toDouble(), row.size);
        }
    }
}

TEST(NoteProperties, PointAndRectangleStrings)
{
    EXPECT_EQ(HVStringFromPoint(QPointF(1.25, -3)), QStringLiteral("{1.25, -3}"));
    EXPECT_EQ(HVStringFromRect(QRectF(0.1, 2, 30, 400.5)), QStringLiteral("{{0.1, 2}, {30, 400.5}}"));
    // Writing and reading back must keep numbers without a short decimal form, such as 0.1 + 0.2,
    // and very small ones.
    EXPECT_EQ(HVPointFromString(HVStringFromPoint(QPointF(0.1 + 0.2, 1e-7))), QPointF(0.1 + 0.2, 1e-7));
    // Spaces are allowed around braces, commas and numbers.
    EXPECT_EQ(HVRectFromString(" { {1,2} , {3, 4} } "), QRectF(1, 2, 3, 4));
    // Missing or unclosed braces, a third number, text, values that are not finite and a number as
    // large as 1e7 all give no point.
    for (const char* bad : {"", "{1, 2", "{1, 2, 3}", "{nan, 1}", "{inf, 1}", "{1e7, 0}", "{x, 1}", "1, 2"})
        EXPECT_FALSE(HVPointFromString(QString::fromLatin1(bad))) << bad;
    // A rectangle needs both inner pairs of braces, and its size must be complete, not negative
    // and within range.
    for (const char* bad : {"{{1, 2}, {-3, 4}}", "{{1, 2}, {3}}", "{1, 2, 3, 4}", "{{0, 0}, {1e300, 1}}"})
        EXPECT_FALSE(HVRectFromString(QString::fromLatin1(bad))) << bad;
}

} // namespace

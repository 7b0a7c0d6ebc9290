/*
 * Sends annotations through the clipboard and checks what comes back. The payload is a CBOR array
 * with one property map per annotation; copyAndPaste lets the pasteboard code write it, while
 * pastePayload puts hand-made bytes under the same type. A table of kinds drives the round trip,
 * with checks common to the kinds in the loop and the particular ones beside each maker. The later
 * tests work on the property maps directly, then on payloads that are wrong in one value or broken
 * as a whole. The clipboard is shared by the tests, and each copy replaces what it held.
 */
#include "ModelAnnotationSupport.h"
#include "model/HVAnnotationPasteboard.h"
#include "model/HVNoteProperties.h"
#include "model/SKPDFAnnotationForms.h"
#include "model/SKPDFAnnotationFreeText.h"
#include "model/SKPDFAnnotationInk.h"
#include "model/SKPDFAnnotationLine.h"
#include "model/SKPDFAnnotationMarkup.h"
#include "model/SKPDFAnnotationNote.h"
#include "model/SKPDFAnnotationShapes.h"

#include <QCborArray>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace modeltest;

// Copies through the system clipboard and pastes back.
std::vector<PDFAnnotationRef> copyAndPaste(const std::vector<PDFAnnotationRef>& annotations)
{
    // Allocated without a matching delete because setMimeData hands the object over to the
    // clipboard.
    auto* mime = new QMimeData;
    // The writer has to add its own format to data that already holds another one, and the reader
    // has to find it beside the text.
    mime->setText(QStringLiteral("text beside the annotations"));
    HVAnnotationPasteboard::writeAnnotationsToMimeData(annotations, *mime);
    QGuiApplication::clipboard()->setMimeData(mime);
    return HVAnnotationPasteboard::readAnnotationsFromMimeData(QGuiApplication::clipboard()->mimeData());
}

// Goes round the writer, so the reader can be given bytes that the writer would not produce. The
// result is empty when nothing could be read.
std::vector<PDFAnnotationRef> pastePayload(const QByteArray& payload)
{
    auto* mime = new QMimeData;
    mime->setData(HVPasteboardTypeNote, payload);
    QGuiApplication::clipboard()->setMimeData(mime);
    return HVAnnotationPasteboard::readAnnotationsFromMimeData(QGuiApplication::clipboard()->mimeData());
}

// Feeds the points one at a time to the ink class, which extends the path in place. The strokes
// are thus built by the ink class's own code and are not plain polylines.
QPainterPath smoothedStroke(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    for (QPointF p : points)
        SKPDFAnnotationInk::addPointToZaraNotesPath(p, path);
    return path;
}

// Casting to a reference throws on a wrong kind, which fails the test at that spot instead of
// going on with a null pointer. The reference passed in must not be null.
template <typename T>
T& as(const PDFAnnotationRef& a)
{
    return dynamic_cast<T&>(*a);
}

// One row of the round trip. It holds functions so that the annotation is built inside the loop,
// under the trace that names the kind.
struct KindCase {
    const char* name;
    std::function<PDFAnnotationRef()> make;
    // Checks the kind's own values on the pasted annotation against the original.
    std::function<void(const PDFAnnotationRef& original, const PDFAnnotationRef& pasted)> check;
};

// The checks here cover only what a kind adds. Bounds, contents, colour, border, user name and
// date are compared for every row by the test that runs the table.
std::vector<KindCase> kindCases()
{
    return {
        {"note",
         [] {
             auto note = SKPDFAnnotationText::initWithBounds(QRectF(100, 600, 24, 24));
             note->setIconType(kPDFTextAnnotationIconKey);
             note->setContents(QStringLiteral("A note\nwith two lines"));
             // Three different components, so that channels swapped on the way would show.
             note->setColor(QColor::fromRgbF(0.2, 0.4, 0.6));
             return PDFAnnotationRef(note);
         },
         [](const PDFAnnotationRef&, const PDFAnnotationRef& p) {
             EXPECT_EQ(as<SKPDFAnnotationText>(p).iconType(), kPDFTextAnnotationIconKey);
         }},
        {"free text",
         [] {
             auto box = SKPDFAnnotationFreeText::initWithBounds(QRectF(72, 500, 200, 40));
             box->setContents(QStringLiteral("Boxed text"));
             // The box's own font is changed in size only and set back. The family therefore stays
             // the one the box came with, and the check compares it with the original instead of a
             // fixed name.
             QFont font = box->font();
             font.setPointSizeF(17);
             box->setFont(font);
             box->setFontColor(QColor::fromRgbF(0, 0, 1));
             box->setStoredAlignment(2);
             box->setBorder(PDFBorder(kPDFBorderStyleDashed, 1.5, {3, 2}));
             return PDFAnnotationRef(box);
         },
         [](const PDFAnnotationRef& o, const PDFAnnotationRef& p) {
             auto& pasted = as<SKPDFAnnotationFreeText>(p);
             EXPECT_EQ(pasted.font().family(), as<SKPDFAnnotationFreeText>(o).font().family());
             EXPECT_DOUBLE_EQ(pasted.font().pointSizeF(), 17);
             EXPECT_EQ(pasted.fontColor(), QColor::fromRgbF(0, 0, 1));
             EXPECT_EQ(pasted.storedAlignment(), 2);
         }},
        {"square",
         [] {
             auto square = SKPDFAnnotationSquare::initWithBounds(QRectF(50, 50, 120, 80));
             square->setInteriorColor(QColor::fromRgbF(0, 1, 0));
             square->setBorder(PDFBorder(kPDFBorderStyleDashed, 3, {4, 2}));
             return PDFAnnotationRef(square);
         },
         [](const PDFAnnotationRef&, const PDFAnnotationRef& p) {
             EXPECT_EQ(as<SKPDFAnnotationSquare>(p).interiorColor(), QColor::fromRgbF(0, 1, 0));
         }},
        {"circle",
         [] {
             auto circle = SKPDFAnnotationCircle::initWithBounds(QRectF(300, 300, 60, 90));
             circle->setInteriorColor(QColor::fromRgbF(1, 0.5, 0));
             return PDFAnnotationRef(circle);
         },
         [](const PDFAnnotationRef&, const PDFAnnotationRef& p) {
             EXPECT_EQ(as<SKPDFAnnotationCircle>(p).interiorColor(), QColor::fromRgbF(1, 0.5, 0));
         }},
        {"line",
         [] {
             // The end points are given in page coordinates. With bounds starting at (100, 100),
             // the start point (110, 190) lies 10 across and 90 up from that corner; the check
             // reads the points with the origin added and so expects the page coordinates again.
             auto line = SKPDFAnnotationLine::initWithBoundsStartPointEndPoint(QRectF(100, 100, 200, 100),
                                                                               QPointF(110, 190), QPointF(290, 110));
             line->setStartLineStyle(kPDFLineStyleCircle);
             line->setEndLineStyle(kPDFLineStyleDiamond);
             line->setInteriorColor(QColor::fromRgbF(1, 0, 1));
             return PDFAnnotationRef(line);
         },
         [](const PDFAnnotationRef&, const PDFAnnotationRef& p) {
             auto& line = as<SKPDFAnnotationLine>(p);
             EXPECT_EQ(line.startPointAddedOrigin(), QPointF(110, 190));
             EXPECT_EQ(line.endPointAddedOrigin(), QPointF(290, 110));
             EXPECT_EQ(line.startLineStyle(), kPDFLineStyleCircle);
             EXPECT_EQ(line.endLineStyle(), kPDFLineStyleDiamond);
             EXPECT_EQ(line.interiorColor(), QColor::fromRgbF(1, 0, 1));
         }},
        {"arrow, pasted as a line with an open arrow",
         [] {
             return PDFAnnotationRef(HVPDFAnnotationArrow::initWithBoundsStartPointEndPoint(
                 QRectF(20, 20, 100, 100), QPointF(30, 30), QPointF(110, 100)));
         },
         [](const PDFAnnotationRef&, const PDFAnnotationRef& p) {
             // The pointer form of the cast is used because it is expected to fail; as() would
             // throw. What remains of the arrow is a line whose end style is the open arrow.
             EXPECT_EQ(dynamic_cast<HVPDFAnnotationArrow*>(p.get()), nullptr);
             auto& line = as<SKPDFAnnotationLine>(p);
             EXPECT_EQ(line.endLineStyle(), kPDFLineStyleOpenArrow);
             EXPECT_EQ(line.endPointAddedOrigin(), QPointF(110, 100));
         }},
        {"ink",
         [] {
             auto ink = SKPDFAnnotationInk::initWithBounds(QRectF(200, 200, 150, 100));
             // Stroke points count from the annotation's own corner: (140, 90) fits the size of
             // 150 by 100, though the bounds start at (200, 200).
             ink->addBezierPath(smoothedStroke({{1, 1}, {20, 40}, {50, 60}, {90, 30}, {140, 90}}));
             ink->addBezierPath(smoothedStroke({{10, 90}, {30, 10}}));
             return PDFAnnotationRef(ink);
         },
         [](const PDFAnnotationRef& o, const PDFAnnotationRef& p) {
             EXPECT_EQ(as<SKPDFAnnotationInk>(p).paths(), as<SKPDFAnnotationInk>(o).paths());
             // Equality alone would also hold for two empty lists, so the number of strokes is
             // checked too.
             EXPECT_EQ(as<SKPDFAnnotationInk>(p).paths().size(), 2);
         }},
        {"signature",
         [] {
             auto ink = SKPDFAnnotationInk::initWithBounds(QRectF(200, 100, 150, 50));
             // The marker in the contents is what makes this ink a signature, so the pasted ink is
             // one as soon as its contents have come through.
             ink->setContents(HVSignatureMarker);
             ink->addBezierPath(smoothedStroke({{5, 5}, {40, 45}, {80, 10}, {145, 40}}));
             return PDFAnnotationRef(ink);
         },
         [](const PDFAnnotationRef&, const PDFAnnotationRef& p) {
             EXPECT_TRUE(as<SKPDFAnnotationInk>(p).isSignature());
         }},
    };
}

// Every property the dictionary carries, apart from the page index (a pasted annotation
// is on no page yet).
QCborMap withoutPageIndex(QCborMap map)
{
    // The map was passed by value, so the caller's map keeps its key. The two sides must differ
    // here: the original sits on page 1, while the pasted annotation has no page.
    map.remove(QStringLiteral("pageIndex"));
    return map;
}

TEST(AnnotationPasteboard, EveryCopyableKindPastesAnEqualAnnotation)
{
    for (const KindCase& kind : kindCases()) {
        SCOPED_TRACE(kind.name);
        Pages pages = twoPages();
        PDFAnnotationRef original = kind.make();
        ASSERT_TRUE(original);
        // The original has to be on a page, or the check that the copy has none would say nothing
        // about pasting.
        pages.rotated->addAnnotation(original);

        const std::vector<PDFAnnotationRef> pasted = copyAndPaste({original});
        ASSERT_EQ(pasted.size(), 1u);
        const PDFAnnotationRef& copy = pasted.front();
        EXPECT_EQ(copy->page(), nullptr);
        // Pasted annotations are set to print.
        EXPECT_TRUE(copy->shouldPrint());
        EXPECT_EQ(copy->type(), original->type());
        EXPECT_EQ(copy->bounds(), original->bounds());
        EXPECT_EQ(copy->contents(), original->contents());
        EXPECT_EQ(copy->color(), original->color());
        EXPECT_EQ(copy->border(), original->border());
        EXPECT_EQ(copy->userName(), original->userName());
        EXPECT_EQ(copy->modificationDate(), original->modificationDate());
        // Runs after the common checks, and only once exactly one annotation has come back, so the
        // casts inside it have an object to work on.
        kind.check(original, copy);
        // Comparing the whole maps also catches a property that none of the single checks names.
        EXPECT_EQ(withoutPageIndex(SKNExtensions::zaraNoteProperties(*copy)),
                  withoutPageIndex(SKNExtensions::zaraNoteProperties(*original)));
    }
}

TEST(AnnotationPasteboard, WrittenDictionaryNamesThePageAndKeepsToTheKindsKeys)
{
    Pages pages = twoPages();
    auto square = SKPDFAnnotationSquare::initWithBounds(QRectF(50, 50, 120, 80));
    pages.rotated->addAnnotation(square);
    // The properties are read straight from the annotation here, without the clipboard.
    const QCborMap d = SKNExtensions::zaraNoteProperties(*square);
    EXPECT_EQ(d.value(QStringLiteral("pageIndex")).toInteger(), 1);
    EXPECT_EQ(d.value(QStringLiteral("type")).toString(), QStringLiteral("Square"));
    EXPECT_EQ(d.value(QStringLiteral("bounds")).toString(), QStringLiteral("{{50, 50}, {120, 80}}"));
    // The list is a closed set: a key that belongs to another kind, such as "iconType" or
    // "startPoint", would fail here. A key may be absent, as the border keys are below.
    for (const QCborValue& key : d.keys())
        EXPECT_TRUE(QStringList({"type", "bounds", "pageIndex", "contents", "color", "modificationDate", "userName",
                                 "lineWidth", "borderStyle", "dashPattern", "interiorColor"})
                        .contains(key.toString()))
            << key.toString().toStdString();

    square->setBorder(std::nullopt); // no border: no border keys
    EXPECT_FALSE(SKNExtensions::zaraNoteProperties(*square).contains(QStringLiteral("lineWidth")));
    // An annotation on no page reads as index 0, the same number as on the first page, so the
    // index alone does not tell the two apart.
    EXPECT_EQ(SKNExtensions::zaraNoteProperties(*HVCreateAnnotation<SKPDFAnnotationSquare>("Square", QRectF(1, 2, 3, 4)))
                  .value(QStringLiteral("pageIndex"))
                  .toInteger(),
              0);
}

TEST(AnnotationPasteboard, SeveralAnnotationsPasteInOrderAndUncopyableOnesStayOff)
{
    Pages pages = twoPages();
    PDFAnnotationRef note = SKPDFAnnotationText::initWithBounds(QRectF(10, 10, 20, 20));
    PDFAnnotationRef circle = SKPDFAnnotationCircle::initWithBounds(QRectF(100, 100, 30, 30));
    PDFAnnotationRef highlight =
        SKPDFAnnotationMarkup::initWithBoundsPointsType(QRectF(72, 700, 100, 12), {}, kPDFMarkupTypeHighlight);
    PDFAnnotationRef stamp = PDFAnnotation::create(QStringLiteral("Stamp"), QRectF(200, 200, 100, 40));
    for (const PDFAnnotationRef& a : {note, circle, highlight, stamp})
        pages.upright->addAnnotation(a);

    // The highlight stands between the two copyable annotations, so leaving it out must not
    // disturb the order: four go in, and the note and the circle come back as items 0 and 1.
    const std::vector<PDFAnnotationRef> pasted = copyAndPaste({note, highlight, circle, stamp});
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(pasted[0]->type(), QStringLiteral("Text"));
    EXPECT_EQ(pasted[1]->type(), QStringLiteral("Circle"));

    QMimeData mime;
    // With nothing to copy the writer reports false and does not add its format, so the data does
    // not offer an empty list for pasting.
    EXPECT_FALSE(HVAnnotationPasteboard::writeAnnotationsToMimeData({highlight, stamp}, mime));
    EXPECT_FALSE(mime.hasFormat(HVPasteboardTypeNote));
}

// The writer accepts more kinds than the reader makes. Links, pop-ups and form fields get an item
// in the payload, but the reader builds nothing from those items.
TEST(AnnotationPasteboard, LinksPopupsAndFieldsAreWrittenButPasteAsNothing)
{
    PDFDocumentRef document = PDFDocument::openData(fixtures::withFormFields(fixtures::pdfWithPageCount(1), 0));
    ASSERT_TRUE(document);
    PDFPageRef page = document->page(0);
    PDFAnnotationRef link = PDFAnnotation::create(QStringLiteral("Link"), QRectF(10, 10, 50, 20));
    PDFAnnotationRef popup = PDFAnnotation::create(QStringLiteral("Popup"), QRectF(100, 10, 150, 100));
    page->addAnnotation(link);
    page->addAnnotation(popup);
    std::vector<PDFAnnotationRef> annotations = page->annotations();
    ASSERT_GE(annotations.size(), 4u); // two fields, the link and the pop-up

    QMimeData mime;
    EXPECT_TRUE(HVAnnotationPasteboard::writeAnnotationsToMimeData(annotations, mime));
    // The payload is decoded here by hand because the reader drops these items, and reading alone
    // could not show that they were written.
    const QCborArray items = QCborValue::fromCbor(mime.data(HVPasteboardTypeNote)).toArray();
    EXPECT_EQ(items.size(), qsizetype(annotations.size()));
    QStringList types;
    for (const QCborValue& item : items)
        types << item.toMap().value(QStringLiteral("type")).toString();
    EXPECT_TRUE(types.contains("Widget") && types.contains("Link") && types.contains("Popup")) << types.join(",").toStdString();
    EXPECT_TRUE(HVAnnotationPasteboard::readAnnotationsFromMimeData(&mime).empty());
}

TEST(AnnotationPasteboard, OneItemTypesAndTheFactoryTable)
{
    const QString note = HVPasteboardTypeNote;
    // Copying and pasting offer the same single type, so what one side writes the other can ask
    // for.
    EXPECT_EQ(HVAnnotationPasteboard::writableTypesForPasteboard(), QStringList{note});
    EXPECT_EQ(HVAnnotationPasteboard::readableTypesForPasteboard(), QStringList{note});

    auto circle = SKPDFAnnotationCircle::initWithBounds(QRectF(1, 2, 30, 40));
    // The form for one item is the bare property map, not an array with one map in it. Both
    // directions look at the type first: another type gives empty data when writing and null when
    // reading.
    const QByteArray data = HVAnnotationPasteboard::pasteboardPropertyListForType(*circle, note);
    EXPECT_TRUE(HVAnnotationPasteboard::pasteboardPropertyListForType(*circle, "text/plain").isEmpty());
    EXPECT_EQ(HVAnnotationPasteboard::initWithPasteboardPropertyListOfType(data, "text/plain"), nullptr);
    PDFAnnotationRef read = HVAnnotationPasteboard::initWithPasteboardPropertyListOfType(data, note);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->bounds(), QRectF(1, 2, 30, 40));

    // What each "type" value makes; markups take their type from it.
    const struct {
        // "Note" and "MarkUp" are second names for Text and Highlight. The match heeds case:
        // "Text" makes a note, "text" makes nothing.
        const char* type;
        const char* made; // empty: nothing
    } rows[] = {
        {"Note", "Text"},          {"Text", "Text"},           {"FreeText", "FreeText"}, {"Circle", "Circle"},
        {"Square", "Square"},      {"Highlight", "Highlight"}, {"MarkUp", "Highlight"},  {"StrikeOut", "StrikeOut"},
        {"Underline", "Underline"}, {"Line", "Line"},          {"Ink", "Ink"},           {"Stamp", ""},
        {"Link", ""},              {"Popup", ""},              {"Widget", ""},           {"text", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        const QCborMap d{{QStringLiteral("type"), QString::fromLatin1(row.type)},
                         {QStringLiteral("bounds"), QStringLiteral("{{10, 20}, {30, 40}}")}};
        PDFAnnotationRef made = SKNExtensions::initZaraNoteWithProperties(d);
        // A null string equals an empty one in Qt, so the rows that make nothing pass through the
        // same comparison as the others.
        EXPECT_EQ(made ? made->type() : QString(), QString::fromLatin1(row.made));
        if (made) {
            EXPECT_EQ(made->bounds(), QRectF(10, 20, 30, 40));
        }
    }
}

TEST(AnnotationPasteboard, MarkupsReadTheirPointsAndKeepTheHighlightColour)
{
    // The four points count from the corner of the bounds and run top left, top right, bottom
    // left, bottom right. For a box of 100 by 12 they are its corners. There is no colour key,
    // which matters for the last check.
    const QCborMap d{
        {QStringLiteral("type"), QStringLiteral("Underline")},
        {QStringLiteral("bounds"), QStringLiteral("{{72, 700}, {100, 12}}")},
        {QStringLiteral("quadrilateralPoints"),
         QCborArray{QStringLiteral("{0, 12}"), QStringLiteral("{100, 12}"), QStringLiteral("{0, 0}"),
                    QStringLiteral("{100, 0}")}},
    };
    PDFAnnotationRef made = SKNExtensions::initZaraNoteWithProperties(d);
    ASSERT_TRUE(made);
    auto& markup = as<SKPDFAnnotationMarkup>(made);
    EXPECT_EQ(markup.markupType(), kPDFMarkupTypeUnderline);
    EXPECT_EQ(markup.quadrilateralPoints(), (QVector<QPointF>{{0, 12}, {100, 12}, {0, 0}, {100, 0}}));
    // Without a colour in the map a markup takes the highlight colour, even when it is an
    // underline.
    EXPECT_EQ(markup.color(), SKPDFAnnotationMarkup::ReadColor_Highlight());

    // A strike-out's own dictionary reads back as a strike-out over the same lines.
    const QVector<QPointF> points{{0, 24}, {80, 24}, {0, 12}, {80, 12}, {0, 12}, {60, 12}, {0, 0}, {60, 0}};
    auto strike = SKPDFAnnotationMarkup::initWithBoundsPointsType(QRectF(72, 600, 80, 24), points,
                                                                  kPDFMarkupTypeStrikeOut);
    // Markups are left out when copying, but the property maps still carry them in both
    // directions.
    PDFAnnotationRef read = SKNExtensions::initZaraNoteWithProperties(SKNExtensions::zaraNoteProperties(*strike));
    ASSERT_TRUE(read);
    EXPECT_EQ(as<SKPDFAnnotationMarkup>(read).markupType(), kPDFMarkupTypeStrikeOut);
    EXPECT_EQ(as<SKPDFAnnotationMarkup>(read).quadrilateralPoints(), points);
    EXPECT_EQ(read->color(), strike->color());
}

// An item that is sound except for some values: those are ignored one by one.
TEST(AnnotationPasteboard, ValuesOfTheWrongFormAreIgnoredKeyByKey)
{
    // These values are wrong in ways that do not spoil the item. The "nan" in the bounds is text,
    // unlike the real NaN that makes a whole item fail in the damaged payloads below. The interior
    // colour has three components where a sound colour has four.
    const QCborMap d{
        {QStringLiteral("type"), QStringLiteral("Square")},
        {QStringLiteral("bounds"), QStringLiteral("{{nan, 0}, {10, 10}}")},
        {QStringLiteral("contents"), 12},
        {QStringLiteral("color"), QStringLiteral("red")},
        {QStringLiteral("interiorColor"), QCborArray{1, 0, 0}},
        {QStringLiteral("modificationDate"), QStringLiteral("yesterday")},
        {QStringLiteral("userName"), QCborArray{}},
        {QStringLiteral("lineWidth"), QStringLiteral("wide")},
        {QStringLiteral("borderStyle"), 99},
        {QStringLiteral("dashPattern"), QCborArray{3, QStringLiteral("x")}},
    };
    const std::vector<PDFAnnotationRef> pasted = pastePayload(QCborValue(QCborArray{d}).toCbor());
    ASSERT_EQ(pasted.size(), 1u);
    // The expected values come from a fresh square, so the test holds whatever the defaults are.
    auto defaults = SKPDFAnnotationSquare::initWithBounds(QRectF());
    const PDFAnnotationRef& square = pasted.front();
    // One bad number drops the whole rectangle; the sound size of 10 by 10 is not kept.
    EXPECT_EQ(square->bounds(), QRectF());
    EXPECT_EQ(square->contents(), QString());
    EXPECT_EQ(square->color(), defaults->color());
    EXPECT_EQ(as<SKPDFAnnotationSquare>(square).interiorColor(), defaults->interiorColor());
    EXPECT_EQ(square->userName(), defaults->userName());
    // None of the three border keys is usable, so the default border stays. The dash pattern falls
    // as a whole, though its first entry is a proper number.
    EXPECT_EQ(square->border(), defaults->border());

    // Out-of-range kind values: the icon, line-end styles, alignment.
    const QCborMap note{{QStringLiteral("type"), QStringLiteral("Text")}, {QStringLiteral("iconType"), 7}};
    EXPECT_EQ(as<SKPDFAnnotationText>(SKNExtensions::initZaraNoteWithProperties(note)).iconType(),
              SKPDFAnnotationText::initWithBounds(QRectF())->iconType());
    const QCborMap line{{QStringLiteral("type"), QStringLiteral("Line")},
                        {QStringLiteral("endLineStyle"), -1},
                        {QStringLiteral("startPoint"), QStringLiteral("{1, inf}")}};
    PDFAnnotationRef madeLine = SKNExtensions::initZaraNoteWithProperties(line);
    // A style outside the range leaves the line end plain.
    EXPECT_EQ(as<SKPDFAnnotationLine>(madeLine).endLineStyle(), kPDFLineStyleNone);
    // Only finiteness is asked for, so this check does not depend on which start point a new line
    // gets.
    EXPECT_TRUE(std::isfinite(as<SKPDFAnnotationLine>(madeLine).startPoint().y()));
}

// The payload the damaged rows start from. It must stay readable, since each row is meant to fail
// through its own damage alone.
QCborMap soundSquare()
{
    return QCborMap{{QStringLiteral("type"), QStringLiteral("Square")},
                    {QStringLiteral("bounds"), QStringLiteral("{{10, 10}, {50, 50}}")},
                    {QStringLiteral("lineWidth"), 2.0},
                    {QStringLiteral("color"), QCborArray{1.0, 0.0, 0.0, 1.0}}};
}

// Encodes a sound square with one value changed. A key the square already has, such as "type" or
// "lineWidth", gets the new value; another, such as "pointLists", is added.
QByteArray item(const char* key, const QCborValue& value)
{
    QCborMap d = soundSquare();
    d.insert(QLatin1String(key), value);
    return QCborValue(QCborArray{d}).toCbor();
}

// Damage of these sorts costs the whole item, in contrast to the values above that are skipped one
// by one.
TEST(AnnotationPasteboard, DamagedPayloadsPasteNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QByteArray sound = QCborValue(QCborArray{soundSquare()}).toCbor();
    // If the sound payload were refused as well, the rows below would pass without showing
    // anything.
    ASSERT_EQ(pastePayload(sound).size(), 1u); // the payload the rows damage

    QCborArray manyPoints;
    // The loop runs up to and including the limit, which makes one point more than is allowed.
    for (qsizetype i = 0; i <= HVPasteboardMaxCount; ++i)
        manyPoints.append(QStringLiteral("{1, 1}"));

    // The rows that claim huge counts carry only a few bytes. They have to be refused without
    // setting memory aside for the claimed number. The row over the size limit exceeds it with its
    // text alone, before the rest of the map is counted.
    const struct {
        const char* name;
        QByteArray payload;
    } rows[] = {
        {"empty", QByteArray()},
        {"not CBOR", QByteArray("{\"type\": \"Square\"}")},
        {"truncated", sound.left(sound.size() / 2)},
        {"one byte short", sound.chopped(1)},
        {"root is one map", QCborValue(soundSquare()).toCbor()},
        {"root is text", QCborValue(QStringLiteral("Square")).toCbor()},
        {"item is not a map", QCborValue(QCborArray{42, QStringLiteral("Square")}).toCbor()},
        {"type is a number", item("type", 5)},
        {"type is unlisted", item("type", QStringLiteral("Stamp"))},
        {"type is missing", QCborValue(QCborArray{QCborMap{{QStringLiteral("bounds"), QStringLiteral("{{0, 0}, {1, 1}}")}}}).toCbor()},
        {"array claims 2^32 items", QByteArray::fromHex("9b0000000100000000")},
        {"map claims 2^63 pairs", QByteArray::fromHex("81bb8000000000000000")},
        {"text claims 2^62 bytes", QByteArray::fromHex("81a164747970657b4000000000000000")},
        {"list over the count limit", item("pointLists", QCborArray{manyPoints})},
        {"nested too deep", item("pointLists", QCborArray{QCborArray{QCborArray{QStringLiteral("{1, 2}")}}})},
        {"nested far too deep", QByteArray(5000, '\x81')},
        {"key is not text", QCborValue(QCborArray{QCborMap{{1, QStringLiteral("Square")}}}).toCbor()},
        {"NaN line width", item("lineWidth", nan)},
        {"infinite colour", item("color", QCborArray{inf, 0.0, 0.0, 1.0})},
        {"negative infinite font size", item("font", QCborMap{{QStringLiteral("name"), QStringLiteral("Sans")},
                                                              {QStringLiteral("size"), -inf}})},
        {"NaN in the dash pattern", item("dashPattern", QCborArray{3.0, nan})},
        {"absurd line width", item("lineWidth", 1e300)},
        {"absurd integer", item("borderStyle", QCborValue(qint64(1) << 62))},
        {"over the size limit", item("contents", QString(HVPasteboardMaxBytes + 1, QLatin1Char('x')))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(pastePayload(row.payload).empty());
    }
    // The same checks guard the form of one item.
    QCborMap damaged = soundSquare();
    damaged.insert(QStringLiteral("lineWidth"), nan);
    const QByteArray one = QCborValue(soundSquare()).toCbor();
    // Three ways to fail as one item: cut short, holding a NaN, and sound but wrapped in an array,
    // which is the form for a list.
    for (const QByteArray& data : {one.chopped(1), QCborValue(damaged).toCbor(), sound})
        EXPECT_EQ(HVAnnotationPasteboard::initWithPasteboardPropertyListOfType(data, HVPasteboardTypeNote), nullptr);
    EXPECT_TRUE(HVAnnotationPasteboard::initWithPasteboardPropertyListOfType(one, HVPasteboardTypeNote));
    // A damaged item spoils only itself.
    QCborArray mixed{soundSquare(), QCborMap{{QStringLiteral("type"), QStringLiteral("Square")},
                                             {QStringLiteral("lineWidth"), nan}}, soundSquare()};
    // Three items go in and the two sound ones come out, so the reader must go on after the
    // damaged one in the middle.
    EXPECT_EQ(pastePayload(QCborValue(mixed).toCbor()).size(), 2u);
}

} // namespace

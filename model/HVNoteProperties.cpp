/*
 * Turns annotations into flat CBOR maps and builds new annotations from such maps. Writing starts
 * with the keys common to all kinds, then a chain of casts picks the writer for the kind's own
 * keys; an annotation that no cast matches is read from its raw dictionary instead. Reading first
 * makes an annotation with its kind's defaults from "type" and "bounds", binds it to the document
 * if one is given, then lays the common values and last the kind's values over it. Write and read
 * helpers must agree on key names and value forms, so change them together.
 */
#include "HVNoteProperties.h"

#include "HVNotePropertiesValues.h"
#include "SKPDFAnnotationFreeText.h"
#include "SKPDFAnnotationInk.h"
#include "SKPDFAnnotationLine.h"
#include "SKPDFAnnotationMarkup.h"
#include "SKPDFAnnotationNote.h"
#include "SKPDFAnnotationShapes.h"
#include "HVModelAnnotations.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"

#include <QCborArray>

using namespace notevalues;

namespace {

// Writers of the kinds' keys

template <typename Shape>
void writeInterior(const Shape& shape, QCborMap& d)
{
    // No key is written for an invalid colour, and readInterior then leaves the new shape's own
    // interior colour alone.
    if (shape.interiorColor().isValid())
        d.insert(QStringLiteral("interiorColor"), cborColor(shape.interiorColor()));
}

// The styles go out as plain enum numbers, which readLine checks against 0 to
// kPDFLineStyleClosedArrow. Renumbering PDFLineStyle would change the meaning of maps already
// written.
void writeLine(const PDFAnnotationLine& line, QCborMap& d)
{
    d.insert(QStringLiteral("startLineStyle"), int(line.startLineStyle()));
    d.insert(QStringLiteral("endLineStyle"), int(line.endLineStyle()));
    d.insert(QStringLiteral("startPoint"), HVStringFromPoint(line.startPoint()));
    d.insert(QStringLiteral("endPoint"), HVStringFromPoint(line.endPoint()));
    writeInterior(line, d);
}

void writeFreeText(const PDFAnnotationFreeText& text, QCborMap& d)
{
    d.insert(QStringLiteral("font"), cborFont(text.font()));
    // rgba() is 0 when alpha and all three colour components are 0. Without the key, the reader
    // keeps its default text colour instead of making the text invisible.
    const QColor fontColor = text.fontColor();
    if (fontColor.isValid() && fontColor.rgba() != 0) // not the clear colour
        d.insert(QStringLiteral("fontColor"), cborColor(fontColor));
    const Qt::Alignment a = text.alignment();
    // The stored numbers are 0 left, 1 right and 2 centred, unlike PDF's /Q, where 1 is centred
    // and 2 is right. Text that is neither right-aligned nor centred, such as justified text, is
    // stored as 0.
    d.insert(QStringLiteral("alignment"), a & Qt::AlignRight ? 1 : a & Qt::AlignHCenter ? 2 : 0);
}

void writeMarkup(const PDFAnnotationMarkup& markup, QCborMap& d)
{
    QCborArray points;
    for (QPointF p : markup.quadrilateralPoints())
        points.append(HVStringFromPoint(p));
    d.insert(QStringLiteral("quadrilateralPoints"), points);
}

// One list per stroke of the strokes' end points; the reader smooths them again, so
// control points are left out.
void writeInk(const PDFAnnotationInk& ink, QCborMap& d)
{
    QCborArray lists;
    for (const QPainterPath& path : ink.paths()) {
        QCborArray points;
        for (int i = 0; i < path.elementCount(); ++i) {
            // QPainterPath stores a cubic curve as three elements: the first control point, marked
            // CurveTo, then the second control point and the end point as data. For a move
            // followed by one curve, element 0 is written, then i jumps from 1 to 3 and element 3
            // is written.
            if (path.elementAt(i).isCurveTo())
                i += 2; // a curve's last data element is its end point
            // The jump can pass the end of a path whose last curve is cut short, and elementAt
            // must not be called there.
            if (i < path.elementCount())
                points.append(HVStringFromPoint(path.elementAt(i)));
        }
        lists.append(points);
    }
    d.insert(QStringLiteral("pointLists"), lists);
}

// Readers of the kinds' keys

void readBorder(PDFAnnotation& a, const QCborMap& d)
{
    const QCborValue width = d.value(QStringLiteral("lineWidth"));
    const QCborValue style = d.value(QStringLiteral("borderStyle"));
    const QCborValue dash = d.value(QStringLiteral("dashPattern"));
    // With none of the three keys the border is removed, not left at the kind's default. This
    // mirrors genericZaraNoteProperties, which writes no border keys for a missing border or one
    // of width 0.
    if (width.isUndefined() && style.isUndefined() && dash.isUndefined()) {
        a.setBorder(std::nullopt);
        return;
    }
    // Starts from the border the annotation already has, so a map with only lineWidth 3 changes
    // the width and leaves style and dashes as they were.
    PDFBorder border = a.border().value_or(PDFBorder());
    if (const std::optional<double> w = number(width, 0, HVNoteCoordinateLimit))
        border.setLineWidth(float(*w));
    if (const std::optional<QVector<double>> pattern = numbers(dash, 0, HVNoteCoordinateLimit))
        border.setDashPattern(*pattern);
    if (const std::optional<int> s = integer(style, kPDFBorderStyleSolid, kPDFBorderStyleUnderline))
        border.setStyle(PDFBorderStyle(*s));
    a.setBorder(border);
}

// A missing key yields an undefined value, which fails the form checks and leaves the default in
// place. The border is the exception: readBorder acts on missing keys too.
void readBase(PDFAnnotation& a, const QCborMap& d)
{
    if (const QCborValue v = d.value(QStringLiteral("contents")); v.isString())
        SKNExtensions::setString(a, v.toString());
    if (const std::optional<QColor> c = colorOf(d.value(QStringLiteral("color"))))
        a.setColor(*c);
    if (const std::optional<QDateTime> date = dateOf(d.value(QStringLiteral("modificationDate"))))
        a.setModificationDate(*date);
    if (const QCborValue v = d.value(QStringLiteral("userName")); v.isString())
        a.setUserName(v.toString());
    readBorder(a, d);
}

// A missing key, a value that is not text and text that is not a point all give nothing, so
// readLine leaves that end of the line where it was.
std::optional<QPointF> pointAt(const QCborMap& d, const QString& key)
{
    const QCborValue v = d.value(key);
    return v.isString() ? HVPointFromString(v.toString()) : std::nullopt;
}

template <typename Shape>
void readInterior(Shape& shape, const QCborMap& d)
{
    if (const std::optional<QColor> c = colorOf(d.value(QStringLiteral("interiorColor"))))
        shape.setInteriorColor(*c);
}

void readLine(PDFAnnotationLine& line, const QCborMap& d)
{
    if (const std::optional<QPointF> p = pointAt(d, QStringLiteral("startPoint")))
        line.setStartPoint(*p);
    if (const std::optional<QPointF> p = pointAt(d, QStringLiteral("endPoint")))
        line.setEndPoint(*p);
    if (const std::optional<int> s = integer(d.value(QStringLiteral("startLineStyle")), 0, kPDFLineStyleClosedArrow))
        line.setStartLineStyle(PDFLineStyle(*s));
    if (const std::optional<int> s = integer(d.value(QStringLiteral("endLineStyle")), 0, kPDFLineStyleClosedArrow))
        line.setEndLineStyle(PDFLineStyle(*s));
    readInterior(line, d);
}

void readFreeText(SKPDFAnnotationFreeText& text, const QCborMap& d)
{
    if (const std::optional<QFont> font = fontOf(d.value(QStringLiteral("font"))))
        text.setFont(*font);
    if (const std::optional<QColor> c = colorOf(d.value(QStringLiteral("fontColor"))))
        text.setFontColor(*c);
    // The stored number 0, 1 or 2 is handed over as it is, in the numbering writeFreeText uses,
    // not as a Qt alignment flag.
    if (const std::optional<int> a = integer(d.value(QStringLiteral("alignment")), 0, 2))
        text.setStoredAlignment(*a);
}

void readMarkup(PDFAnnotationMarkup& markup, const QCborMap& d)
{
    if (const QCborValue type = d.value(QStringLiteral("type")); type.isString()) {
        const QString t = type.toString();
        // The annotation arrives as a highlight whatever its "type" said, so underline and
        // strike-out are applied here. Other names, "MarkUp" among them, count as highlight.
        const PDFMarkupType wanted = t == QLatin1String("Underline") ? kPDFMarkupTypeUnderline
                                     : t == QLatin1String("StrikeOut") ? kPDFMarkupTypeStrikeOut
                                                                        : kPDFMarkupTypeHighlight;
        if (wanted != markup.markupType())
            markup.setMarkupType(wanted); // keeps the colour the highlight defaults gave it
    }
    const QCborValue v = d.value(QStringLiteral("quadrilateralPoints"));
    if (!v.isArray())
        return;
    const QCborArray entries = v.toArray();
    if (entries.size() % 4 != 0) // four corners per text line
        return;
    QVector<QPointF> points;
    for (const QCborValue& entry : entries) {
        const std::optional<QPointF> p = entry.isString() ? HVPointFromString(entry.toString()) : std::nullopt;
        // One unreadable point voids the whole list, because skipping it would shift the later
        // corners into the wrong places in their groups of four.
        if (!p)
            return;
        points.append(*p);
    }
    markup.setQuadrilateralPoints(points);
}

void readInk(PDFAnnotationInk& ink, const QCborMap& d)
{
    const QCborValue v = d.value(QStringLiteral("pointLists"));
    if (!v.isArray())
        return;
    // All strokes at once: the points and the appearance are written one time.
    QVector<QPainterPath> paths = ink.paths();
    for (const QCborValue& list : v.toArray()) {
        if (!list.isArray())
            continue;
        // Unlike in readMarkup, an unreadable point is skipped on its own, since a stroke does not
        // depend on a fixed number of points.
        QPainterPath path;
        for (const QCborValue& entry : list.toArray())
            if (const std::optional<QPointF> p = entry.isString() ? HVPointFromString(entry.toString()) : std::nullopt)
                SKPDFAnnotationInk::addPointToZaraNotesPath(*p, path);
        paths.append(path);
    }
    ink.setPaths(paths);
}

} // namespace

namespace SKNExtensions {

QString string(const PDFAnnotation& annotation)
{
    return annotation.contents();
}

void setString(PDFAnnotation& annotation, const QString& text)
{
    annotation.setContents(text);
}

QCborMap genericZaraNoteProperties(const PDFAnnotation& a)
{
    QCborMap d;
    // An annotation without a page or document has index -1, which is written as 0. A pageIndex of
    // 0 therefore does not prove that the annotation lies on the first page.
    const PDFPageRef page = a.page();
    const PDFDocumentRef document = page ? page->document() : nullptr;
    const int index = document ? document->indexForPage(page.get()) : -1;
    d.insert(QStringLiteral("type"), a.type());
    if (const QString text = string(a); !text.isEmpty())
        d.insert(QStringLiteral("contents"), text);
    if (a.color().isValid())
        d.insert(QStringLiteral("color"), cborColor(a.color()));
    if (a.modificationDate().isValid())
        d.insert(QStringLiteral("modificationDate"), QCborValue(a.modificationDate()));
    if (!a.userName().isEmpty())
        d.insert(QStringLiteral("userName"), a.userName());
    d.insert(QStringLiteral("bounds"), HVStringFromRect(a.bounds()));
    d.insert(QStringLiteral("pageIndex"), index < 0 ? 0 : index);
    if (const std::optional<PDFBorder> border = a.border(); border && border->lineWidth() > 0)
        insertBorder(d, *border);
    return d;
}

// In the last branch d is thrown away, as rawZaraNoteProperties starts its own map from
// genericZaraNoteProperties. That function must not call back into this one, or the two would
// recurse without end.
QCborMap zaraNoteProperties(const PDFAnnotation& a)
{
    QCborMap d = genericZaraNoteProperties(a);
    if (auto* square = dynamic_cast<const PDFAnnotationSquare*>(&a))
        writeInterior(*square, d);
    else if (auto* circle = dynamic_cast<const PDFAnnotationCircle*>(&a))
        writeInterior(*circle, d);
    else if (auto* line = dynamic_cast<const PDFAnnotationLine*>(&a))
        writeLine(*line, d);
    else if (auto* text = dynamic_cast<const PDFAnnotationFreeText*>(&a))
        writeFreeText(*text, d);
    else if (auto* markup = dynamic_cast<const PDFAnnotationMarkup*>(&a))
        writeMarkup(*markup, d);
    else if (auto* note = dynamic_cast<const PDFAnnotationText*>(&a))
        d.insert(QStringLiteral("iconType"), int(note->iconType()));
    else if (auto* ink = dynamic_cast<const PDFAnnotationInk*>(&a))
        writeInk(*ink, d);
    else
        return rawZaraNoteProperties(a);
    return d;
}

// Gives null for a type it does not know. The four markup names all give a highlight here;
// initZaraNoteWithProperties gets the final markup type from readMarkup, so a direct caller has to
// set it on its own.
PDFAnnotationRef initZaraNoteWithBounds(const QString& type, const QRectF& bounds)
{
    PDFAnnotationRef made;
    if (type == QLatin1String("Text") || type == QLatin1String("Note"))
        made = SKPDFAnnotationText::initWithBounds(bounds);
    else if (type == QLatin1String("FreeText"))
        made = SKPDFAnnotationFreeText::initWithBounds(bounds);
    else if (type == QLatin1String("Circle"))
        made = SKPDFAnnotationCircle::initWithBounds(bounds);
    else if (type == QLatin1String("Square"))
        made = SKPDFAnnotationSquare::initWithBounds(bounds);
    else if (type == QLatin1String("Highlight") || type == QLatin1String("MarkUp") ||
             type == QLatin1String("StrikeOut") || type == QLatin1String("Underline"))
        made = SKPDFAnnotationMarkup::initWithBoundsPointsType(bounds, {}, kPDFMarkupTypeHighlight);
    else if (type == QLatin1String("Line"))
        made = HVCreateAnnotation<SKPDFAnnotationLine>(QStringLiteral("Line"), bounds); // the engine's values only
    else if (type == QLatin1String("Ink"))
        made = SKPDFAnnotationInk::initWithBounds(bounds);
    if (made)
        made->setShouldPrint(true);
    return made;
}

PDFAnnotationRef initZaraNoteWithProperties(const QCborMap& d, const PDFDocumentRef& document)
{
    const QCborValue type = d.value(QStringLiteral("type"));
    if (!type.isString())
        return nullptr;
    // Only a bad "type" stops the reading. Missing or malformed bounds give an empty rectangle at
    // the origin, and the annotation is still made.
    const QCborValue boundsValue = d.value(QStringLiteral("bounds"));
    const QRectF bounds = (boundsValue.isString() ? HVRectFromString(boundsValue.toString()) : std::nullopt)
                              .value_or(QRectF());
    PDFAnnotationRef made = initZaraNoteWithBounds(type.toString(), bounds);
    if (!made)
        return nullptr;
    if (document)
        made->bindToDocument(document);
    // The common values come first, so the colour is already in place when readMarkup changes the
    // markup type. "pageIndex" is not read here; putting the annotation on a page is left to the
    // caller.
    readBase(*made, d);
    if (auto* square = dynamic_cast<PDFAnnotationSquare*>(made.get()))
        readInterior(*square, d);
    else if (auto* circle = dynamic_cast<PDFAnnotationCircle*>(made.get()))
        readInterior(*circle, d);
    else if (auto* line = dynamic_cast<PDFAnnotationLine*>(made.get()))
        readLine(*line, d);
    else if (auto* text = dynamic_cast<SKPDFAnnotationFreeText*>(made.get()))
        readFreeText(*text, d);
    else if (auto* markup = dynamic_cast<PDFAnnotationMarkup*>(made.get()))
        readMarkup(*markup, d);
    else if (auto* note = dynamic_cast<PDFAnnotationText*>(made.get())) {
        // A number outside the icon range, or one with a fraction, leaves the default icon.
        if (const std::optional<int> icon = integer(d.value(QStringLiteral("iconType")), 0, kPDFTextAnnotationIconInsert))
            note->setIconType(PDFTextAnnotationIconType(*icon));
    } else if (auto* ink = dynamic_cast<PDFAnnotationInk*>(made.get()))
        readInk(*ink, d);
    return made;
}

} // namespace SKNExtensions

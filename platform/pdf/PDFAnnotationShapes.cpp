// Squares, circles and lines.

#include "PDFAnnotationKinds.h"

#include "PDFAnnotationInternal.h"

namespace {

// Line-end names of /LE, by PDFLineStyle.
constexpr const char* kLineEndings[] = {"None", "Square", "Circle", "Diamond", "OpenArrow", "ClosedArrow"};

// Reads one name of the /LE pair: index 0 is the start of the line, 1 its end. A missing array, an
// entry that is no name and a name outside the table all read as no line end.
PDFLineStyle lineStyle(pdf_obj* dict, int index)
{
    const char* name = nullptr;
    fz::attempt([&] { name = pdf_to_name(fz::ctx(), pdf_array_get(fz::ctx(), pdf_dict_get(fz::ctx(), dict, PDF_NAME(LE)), index)); });
    const QByteArray value(name ? name : "");
    for (int i = 0; i < int(std::size(kLineEndings)); ++i)
        if (value == kLineEndings[i])
            return PDFLineStyle(i);
    return kPDFLineStyleNone;
}

} // namespace

QColor PDFAnnotationSquare::interiorColor() const
{
    return annot::colorForKey(object(), "IC");
}

// The colour is compared with the stored one first, so setting the same colour neither writes the
// dictionary nor reports a change.
void PDFAnnotationSquare::setInteriorColor(const QColor& color)
{
    if (color == interiorColor())
        return;
    annot::putColor(object(), "IC", color);
    didChange();
}

QColor PDFAnnotationCircle::interiorColor() const
{
    return annot::colorForKey(object(), "IC");
}

void PDFAnnotationCircle::setInteriorColor(const QColor& color)
{
    if (color == interiorColor())
        return;
    annot::putColor(object(), "IC", color);
    didChange();
}

PDFAnnotationLine::PDFAnnotationLine(const Source& source) : PDFAnnotation(source)
{
    // Until told otherwise a new line runs from the lower left to the upper right corner.
    if (!source.isNew())
        return;
    // Normalizing first keeps the corners in order when the rectangle has a negative size: x 50
    // with width -40, y 50 with height 20 gives a line from (10, 50) to (50, 70). These are page
    // coordinates, as /L holds them.
    const QRectF r = source.bounds().normalized();
    annot::putPoints(object(), "L", {r.topLeft(), QPointF(maxX(r), maxY(r))});
}

// Anything other than exactly two points in /L reads as (0, 0), the bounds origin itself.
QPointF PDFAnnotationLine::startPoint() const
{
    const auto points = annot::pointsForKey(object(), "L");
    return points.size() == 2 ? points[0] - bounds().topLeft() : QPointF();
}

void PDFAnnotationLine::setStartPoint(const QPointF& point)
{
    if (point == startPoint())
        return;
    const QPointF origin = bounds().topLeft();
    // /L holds both ends, so the end is read back and written again with the new start. With the
    // origin at (10, 20), start (0, 0) and end (30, 5) are stored as 10 20 40 25.
    annot::putPoints(object(), "L", {point + origin, endPoint() + origin});
    didChange();
}

QPointF PDFAnnotationLine::endPoint() const
{
    const auto points = annot::pointsForKey(object(), "L");
    return points.size() == 2 ? points[1] - bounds().topLeft() : QPointF();
}

void PDFAnnotationLine::setEndPoint(const QPointF& point)
{
    if (point == endPoint())
        return;
    const QPointF origin = bounds().topLeft();
    // The mirror case: the start is carried over. The origin must be added to both points, because
    // both getters subtract it.
    annot::putPoints(object(), "L", {startPoint() + origin, point + origin});
    didChange();
}

PDFLineStyle PDFAnnotationLine::startLineStyle() const
{
    return lineStyle(object(), 0);
}

PDFLineStyle PDFAnnotationLine::endLineStyle() const
{
    return lineStyle(object(), 1);
}

// Writes the pair as a whole, replacing any old array. A style outside the enum becomes index 0,
// "None".
static void putLineStyles(pdf_obj* dict, PDFLineStyle start, PDFLineStyle end)
{
    auto name = [](PDFLineStyle s) { return kLineEndings[s >= 0 && s < int(std::size(kLineEndings)) ? s : 0]; };
    const char* first = name(start);
    const char* second = name(end);
    fz::attempt([&] {
        fz_context* c = fz::ctx();
        pdf_obj* array = annot::newArrayLike(c, dict, 2);
        // The dictionary takes over the array's reference here, and the array stays usable for the
        // two pushes. Each push likewise takes over the name made for it.
        pdf_dict_put_drop(c, dict, PDF_NAME(LE), array);
        pdf_array_push_drop(c, array, pdf_new_name(c, first));
        pdf_array_push_drop(c, array, pdf_new_name(c, second));
    });
}

void PDFAnnotationLine::setStartLineStyle(PDFLineStyle style)
{
    if (style == startLineStyle())
        return;
    // The other end's style is read back because /LE is rewritten whole. On a line without /LE,
    // setting the start to Square stores Square and None.
    putLineStyles(object(), style, endLineStyle());
    didChange();
}

void PDFAnnotationLine::setEndLineStyle(PDFLineStyle style)
{
    if (style == endLineStyle())
        return;
    putLineStyles(object(), startLineStyle(), style);
    didChange();
}

QColor PDFAnnotationLine::interiorColor() const
{
    return annot::colorForKey(object(), "IC");
}

// For a line, /IC colours the closed ends, not the stroke; it is read and written as for squares
// and circles.
void PDFAnnotationLine::setInteriorColor(const QColor& color)
{
    if (color == interiorColor())
        return;
    annot::putColor(object(), "IC", color);
    didChange();
}

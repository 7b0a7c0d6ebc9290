// Text markup (highlight, strike-out, underline) and ink.

#include "PDFAnnotationKinds.h"

#include "PDFAnnotationInternal.h"

#include <cmath>

namespace {

// Indexed by PDFMarkupType in both directions, so the order must follow the enum: 1 is "StrikeOut"
// when written and when read.
constexpr const char* kMarkupSubtypes[] = {"Highlight", "StrikeOut", "Underline"};

// Takes the points by value, so the caller's list stays as it was. The getter passes the negated
// bounds origin, the setter the origin itself.
QVector<QPointF> moved(QVector<QPointF> points, const QPointF& delta)
{
    for (QPointF& p : points)
        p += delta;
    return points;
}

// A path's strokes as polylines (curves flattened), one per subpath.
QList<QPolygonF> strokesOf(const QPainterPath& path)
{
    return path.toSubpathPolygons();
}

// The stored numbers have been shifted by the origin and rounded, so exact equality would miss
// equal strokes. Per coordinate, 10.0004 matches 10 and 10.002 does not; lists of different length
// never match.
bool samePoints(const QPolygonF& a, const QPolygonF& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::abs(a[i].x() - b[i].x()) > 1e-3 || std::abs(a[i].y() - b[i].y()) > 1e-3)
            return false;
    return true;
}

} // namespace

// A subtype outside the table reads as a highlight.
PDFMarkupType PDFAnnotationMarkup::markupType() const
{
    const QString subtype = type();
    for (int i = 0; i < 3; ++i)
        if (subtype == kMarkupSubtypes[i])
            return PDFMarkupType(i);
    return kPDFMarkupTypeHighlight;
}

void PDFAnnotationMarkup::setMarkupType(PDFMarkupType type)
{
    if (type == markupType())
        return;
    // A value outside the enum is written as index 0, "Highlight", and never indexes past the
    // table.
    annot::putName(object(), "Subtype", kMarkupSubtypes[type >= 0 && type <= 2 ? type : 0]);
    didChange();
}

// The file holds page coordinates. With the bounds origin at (100, 200), a stored (105, 210) is
// returned as (5, 10), and the setter adds the same origin back. Both use the bounds as they are
// at the call.
QVector<QPointF> PDFAnnotationMarkup::quadrilateralPoints() const
{
    return moved(annot::pointsForKey(object(), "QuadPoints"), -bounds().topLeft());
}

void PDFAnnotationMarkup::setQuadrilateralPoints(const QVector<QPointF>& points)
{
    if (points == quadrilateralPoints())
        return;
    // An empty list removes the entry instead of storing an empty array.
    if (points.isEmpty())
        annot::removeKey(object(), "QuadPoints");
    else
        annot::putPoints(object(), "QuadPoints", moved(points, bounds().topLeft()));
    didChange();
}

QVector<QPainterPath> PDFAnnotationInk::paths() const
{
    fz_context* c = fz::ctx();
    const QPointF origin = bounds().topLeft();
    QVector<QPainterPath> paths;
    pdf_obj* const dict = object();
    pdf_obj* strokes = nullptr;
    int count = 0;
    fz::attempt([&] {
        strokes = pdf_dict_get(c, dict, PDF_NAME(InkList));
        count = pdf_array_len(c, strokes);
    });
    // The curves, when they still match the points stroke for stroke, spare reading those.
    const QVector<QPainterPath> curves = annot::inkCurves(dict, origin, count);
    if (!curves.isEmpty())
        return curves;
    // Fallback from the plain points: each /InkList entry becomes one path. Without an /InkList
    // count is 0 and the result is empty.
    for (int i = 0; i < count; ++i) {
        pdf_obj* stroke = nullptr;
        fz::attempt([&] { stroke = pdf_array_get(c, strokes, i); });
        const QVector<double> values = annot::numbers(stroke);
        QPainterPath path;
        // Numbers are taken in pairs and an odd last one is ignored: five numbers give two points.
        for (qsizetype j = 0; j + 1 < values.size(); j += 2) {
            const QPointF p = QPointF(values[j], values[j + 1]) - origin;
            if (j == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        // A path holding just a move counts as empty in Qt, so the second test is what keeps a
        // stroke of a single point. Strokes with fewer than two numbers are left out.
        if (!path.isEmpty() || values.size() >= 2)
            paths.append(path);
    }
    return paths;
}

// Replaces all strokes. Each subpath becomes its own /InkList entry, so one path with two separate
// subpaths yields two strokes. Points are moved from the bounds origin to page coordinates.
void PDFAnnotationInk::setPaths(const QVector<QPainterPath>& paths)
{
    fz_context* c = fz::ctx();
    const QPointF origin = bounds().topLeft();
    QVector<QVector<double>> strokes;
    for (const QPainterPath& path : paths)
        for (const QPolygonF& polygon : strokesOf(path)) {
            QVector<double> values;
            for (const QPointF& p : polygon)
                values << p.x() + origin.x() << p.y() + origin.y();
            strokes.append(values);
        }
    pdf_obj* dict = object();
    // The curves are written together with the points, since paths() uses them only while the two
    // agree. When no stroke is left, an empty list is passed so that the curves don't outlast the
    // /InkList removed below.
    annot::putInkCurves(dict, strokes.isEmpty() ? QVector<QPainterPath>() : paths, origin);
    if (strokes.isEmpty()) {
        annot::removeKey(dict, "InkList");
        didChange();
        return;
    }
    fz::attempt([&] {
        pdf_obj* list = annot::newArrayLike(c, dict, int(strokes.size()));
        pdf_dict_put_drop(c, dict, PDF_NAME(InkList), list);
        for (const QVector<double>& values : strokes) {
            pdf_obj* stroke = pdf_array_push_array(c, list, int(values.size()));
            for (double v : values)
                pdf_array_push_real(c, stroke, v);
        }
    });
    didChange();
}

// Reads all strokes, appends and writes the whole list back; earlier strokes keep their curves as
// far as paths() returned them.
void PDFAnnotationInk::addBezierPath(const QPainterPath& path)
{
    QVector<QPainterPath> all = paths();
    all.append(path);
    setPaths(all);
}

// Both sides are flattened before comparing, so a curve can be found even when paths() had to
// return the stroke as lines. Coordinates are relative to the bounds origin, as in paths(). The
// first match is removed and later duplicates stay; without a match nothing is written.
void PDFAnnotationInk::removeBezierPath(const QPainterPath& path)
{
    const QList<QPolygonF> removed = strokesOf(path);
    if (removed.isEmpty())
        return;
    QVector<QPainterPath> all = paths();
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QList<QPolygonF> stroke = strokesOf(all[i]);
        if (!stroke.isEmpty() && samePoints(stroke.first(), removed.first())) {
            all.remove(i);
            setPaths(all);
            return;
        }
    }
}

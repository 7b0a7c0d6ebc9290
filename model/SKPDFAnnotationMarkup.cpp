/*
 * Turns a text selection into highlight, strike-out or underline annotations and draws, hit-tests
 * and re-selects them. Creation goes page by page: the selection's lines on a page are collected
 * in an HVPDFPageSelection, their union becomes the bounds, and markupPoints() gives four corners
 * per line relative to those bounds. From then on lineRects() turns the stored points back into
 * page-space rectangles, and hit testing, ordering, painting and text lookup all work from these.
 * The rectangles are cached in mutable members and rebuilt when the points or bounds differ.
 * Default colours are stored per markup type, so the type has to be set before setCommonProperty()
 * runs.
 */
#include "SKPDFAnnotationMarkup.h"

#include "HVAnnotationKeys.h"
#include "HVModelAnnotations.h"
#include "SKPDFAnnotationShapes.h"
#include "foundation/Geometry.h"
#include "foundation/HVUtilities.h"
#include "platform/pdf/PDFPage.h"

#include <QApplication>
#include <QPalette>

namespace {

// Any type other than strike-out and underline falls through to "Highlight".
const char* subtypeOf(PDFMarkupType type)
{
    return type == kPDFMarkupTypeStrikeOut ? "StrikeOut" : type == kPDFMarkupTypeUnderline ? "Underline" : "Highlight";
}

// The first page of the selection that holds selected characters.
PDFPageRef firstPageWithCharacters(const PDFSelection& selection)
{
    // Pages without a text range are passed over; null means that no page of the selection has
    // one. selection() also uses this as a plain test for whether a found line has characters.
    for (const PDFPageRef& page : selection.pages())
        if (selection.numberOfTextRangesOnPage(page) > 0)
            return page;
    return nullptr;
}

// True when the page is turned a quarter either way, so that text lines run along the page's y
// axis and strokes must too. A missing page counts as unrotated.
bool vertical(const PDFPageRef& page)
{
    const int rotation = page ? page->rotation() : 0;
    return rotation == 90 || rotation == 270;
}

} // namespace

// Uses bounds_ as the origin, so setBounds() must have been called with the final union before
// this.
QVector<QPointF> HVPDFPageSelection::markupPoints() const
{
    // k is the number of quarter turns and shifts which corner comes first. At rotation 0 the
    // output is (x, maxY), (maxX, maxY), (x, y), (maxX, y). At 90, k is 1 and the output starts at
    // (x, y), then (x, maxY), (maxX, y), (maxX, maxY): the corner seen as upper left on the turned
    // page still leads.
    const int k = (page_ ? page_->rotation() : 0) / 90 % 4;
    QVector<QPointF> points;
    for (const PDFSelectionRef& line : lineSelections_) {
        const QRectF r = line->boundsForPage(page_).translated(-bounds_.topLeft());
        QPointF p[4];
        p[k] = QPointF(r.x(), maxY(r));
        p[(k + 1) % 4] = QPointF(maxX(r), maxY(r));
        p[(k + 2) % 4] = QPointF(maxX(r), r.y());
        p[(k + 3) % 4] = QPointF(r.x(), r.y());
        // p runs around the rectangle, while the points go out in rows, upper pair then lower
        // pair; hence 3 before 2.
        points << p[0] << p[1] << p[3] << p[2];
    }
    return points;
}

// The PDFAnnotationMarkup base is declared first and so is built first; HVAnnotation then receives
// a reference to the PDFAnnotation part of this same object.
SKPDFAnnotationMarkup::SKPDFAnnotationMarkup(const PDFAnnotation::Source& source)
    : PDFAnnotationMarkup(source), HVAnnotation(static_cast<PDFAnnotation&>(*this))
{
}

// Each Read function shares its key with the Save function of the same type, and its literal
// colour is the default handed to the lookup. setCommonProperty() reads these, so a saved colour
// reaches markups made afterwards.
QColor SKPDFAnnotationMarkup::ReadColor_Highlight()
{
    return HVUtilities::ColorValueForKeyWithDefault(HVAnnotationHighlight_ColorKey,
                                                    QColor::fromRgbF(1.0f, 0.98f, 0.51f, 1.0f));
}

QColor SKPDFAnnotationMarkup::ReadColor_StrikeOut()
{
    return HVUtilities::ColorValueForKeyWithDefault(HVAnnotationStrikeOut_ColorKey, QColor::fromRgbF(1, 0, 0, 1));
}

QColor SKPDFAnnotationMarkup::ReadColor_Underline()
{
    return HVUtilities::ColorValueForKeyWithDefault(HVAnnotationUnderline_ColorKey,
                                                    QColor::fromRgbF(1.0f, 0.38f, 0.36f, 1.0f));
}

bool SKPDFAnnotationMarkup::SaveColor_Highlight(const QColor& color)
{
    return HVStoreColor(color, HVAnnotationHighlight_ColorKey);
}

bool SKPDFAnnotationMarkup::SaveColor_StrikeOut(const QColor& color)
{
    return HVStoreColor(color, HVAnnotationStrikeOut_ColorKey);
}

bool SKPDFAnnotationMarkup::SaveColor_Underline(const QColor& color)
{
    return HVStoreColor(color, HVAnnotationUnderline_ColorKey);
}

std::vector<std::shared_ptr<SKPDFAnnotationMarkup>>
SKPDFAnnotationMarkup::CreateMarkUpAnnotationsWithSelectionType(const PDFSelection& selection, PDFMarkupType type)
{
    std::vector<std::shared_ptr<SKPDFAnnotationMarkup>> result;
    if (!CanMarkUpSelection(selection))
        return result;
    // A page without a usable line yields null and is skipped, so the result can be shorter than
    // the page list.
    for (const PDFPageRef& page : selection.pages())
        if (auto markup = CreateMarkUpAnnotationOnPage(selection, page, type))
            result.push_back(std::move(markup));
    return result;
}

// Judges only the first page that has characters; later pages are judged one at a time by
// CreateMarkUpAnnotationOnPage().
bool SKPDFAnnotationMarkup::CanMarkUpSelection(const PDFSelection& selection)
{
    const PDFPageRef first = firstPageWithCharacters(selection);
    return first && !selection.boundsForPage(first).isEmpty();
}

std::shared_ptr<SKPDFAnnotationMarkup> SKPDFAnnotationMarkup::CreateMarkUpAnnotationOnPage(const PDFSelection& selection,
                                                                                          const PDFPageRef& page,
                                                                                          PDFMarkupType type)
{
    // The lines of this page alone, so that each page costs only its own text.
    std::vector<PDFTextRange> ranges;
    for (int i = 0; i < selection.numberOfTextRangesOnPage(page); ++i)
        ranges.push_back(selection.rangeAtIndexOnPage(i, page));
    HVPDFPageSelection pageSelection;
    pageSelection.setPage(page);
    QRectF united;
    for (const PDFSelectionRef& line : PDFSelection(page, ranges).selectionsByLine()) {
        const QRectF r = line->boundsForPage(page);
        // Lines with no width or height are left out of both the points and the union, so they
        // produce no quadrilateral.
        if (r.isEmpty())
            continue;
        pageSelection.addLineSelections(line);
        united = united.isEmpty() ? r : united.united(r);
    }
    // The engine keeps points relative to the bounds' origin: the bounds stay where the
    // text is, and the file gets the points in page coordinates.
    pageSelection.setBounds(united);
    if (united.isEmpty())
        return nullptr;
    auto markup = initWithBoundsPointsType(united, pageSelection.markupPoints(), type);
    if (!markup)
        return nullptr;
    page->addAnnotation(markup);
    markup->setCommonProperty();
    return markup;
}

std::shared_ptr<SKPDFAnnotationMarkup> SKPDFAnnotationMarkup::initWithBoundsPointsType(const QRectF& bounds,
                                                                                      const QVector<QPointF>& points,
                                                                                      PDFMarkupType type)
{
    // The subtype is fixed on creation and the markup type is set to match it. The type must
    // precede setCommonProperty(), which chooses the colour by it.
    auto markup = HVCreateAnnotation<SKPDFAnnotationMarkup>(subtypeOf(type), bounds);
    if (!markup)
        return markup;
    markup->setMarkupType(type);
    markup->setQuadrilateralPoints(points);
    markup->setCommonProperty();
    return markup;
}

// The points are relative, so changing the bounds' origin moves every rectangle with it; that is
// why the bounds belong to the cache check as well as the points.
QVector<QRectF> SKPDFAnnotationMarkup::lineRects() const
{
    // Made again whenever the points or the bounds changed since the last request.
    const QVector<QPointF> points = quadrilateralPoints();
    const QRectF bounds = this->bounds();
    if (lineRectsMade_ && points == linePoints_ && bounds == lineBounds_)
        return lineRects_;
    lineRectsMade_ = true;
    linePoints_ = points;
    lineBounds_ = bounds;
    lineRects_.clear();
    // Takes the points in fours and drops an incomplete last group: 10 points give 2 rectangles.
    // Minimum and maximum make the result independent of corner order, which varies with the
    // page's rotation.
    for (qsizetype i = 0; i + 3 < points.size(); i += 4) {
        double x0 = points[i].x(), x1 = x0, y0 = points[i].y(), y1 = y0;
        for (qsizetype j = i + 1; j < i + 4; ++j) {
            x0 = std::min(x0, points[j].x());
            x1 = std::max(x1, points[j].x());
            y0 = std::min(y0, points[j].y());
            y1 = std::max(y1, points[j].y());
        }
        lineRects_.append(QRectF(x0, y0, x1 - x0, y1 - y0).translated(bounds.topLeft()));
    }
    return lineRects_;
}

PDFSelectionRef SKPDFAnnotationMarkup::selection() const
{
    const PDFPageRef page = this->page();
    if (!page)
        return nullptr;
    PDFSelectionRef joined;
    for (const QRectF& rect : lineRects()) {
        // The rectangle is widened by one unit on each side before the page is asked for its text.
        const PDFSelectionRef line = page->selectionForRect(rect.adjusted(-1, -1, 1, 1));
        if (!line || !firstPageWithCharacters(*line))
            continue;
        if (joined)
            joined->addSelection(*line);
        else
            joined = line->copy();
    }
    return joined;
}

void SKPDFAnnotationMarkup::setCommonProperty()
{
    HVAnnotation::setCommonProperty();
    switch (markupType()) {
    case kPDFMarkupTypeHighlight:
        setColor(ReadColor_Highlight());
        break;
    case kPDFMarkupTypeStrikeOut:
        setColor(ReadColor_StrikeOut());
        break;
    case kPDFMarkupTypeUnderline:
        setColor(ReadColor_Underline());
        break;
    }
}

// A point between two lines lies within the bounds but in no line rectangle, so it misses.
bool SKPDFAnnotationMarkup::hitTest(QPointF point) const
{
    if (!hitTestDefault(point))
        return false;
    const QVector<QRectF> rects = lineRects();
    for (qsizetype i = rects.size() - 1; i >= 0; --i)
        if (PointInRect(point, rects[i]))
            return true;
    return false;
}

QRectF SKPDFAnnotationMarkup::displayRectForBoundsLineWidth(const QRectF& bounds, double) const
{
    if (markupType() != kPDFMarkupTypeHighlight)
        return bounds;
    // A highlight's display area reaches 3% of the height further towards lower y: bounds of
    // height 100 at y 200 become height 103 at y 197. The other two types stay at their bounds.
    const double grow = 0.03 * bounds.height();
    return bounds.adjusted(0, -grow, 0, 0);
}

// Orders the markup by its first line, not by the union of all lines, and falls back to the bounds
// when there are no quadrilaterals.
QRectF SKPDFAnnotationMarkup::boundsOrderRect() const
{
    const QVector<QRectF> rects = lineRects();
    return rects.isEmpty() ? bounds() : rects.first();
}

bool SKPDFAnnotationMarkup::drawInContextWithBox(HVCanvas* canvas, PDFDisplayBox) const
{
    if (!canvas)
        return false;
    const QVector<QRectF> rects = lineRects();
    canvas->save();
    // Multiplying keeps the text under the colour readable; the save and restore around it keep
    // the mode from reaching later drawing.
    canvas->setBlendMode(HVCanvas::MultiplyBlendMode);
    const PDFMarkupType type = markupType();
    const bool upright = vertical(page());
    const QColor color = this->color();
    canvas->setLineCap(BezierPath::RoundLineCapStyle);
    canvas->setLineJoin(BezierPath::RoundLineJoinStyle);
    canvas->setLineWidth(1.0);
    if (type == kPDFMarkupTypeHighlight)
        canvas->setFillColor(color);
    else
        canvas->setStrokeColor(color);
    // One path per line, each painted on its own, so overlapping lines darken.
    for (const QRectF& r : color.isValid() ? rects : QVector<QRectF>()) {
        const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
        QPainterPath path;
        if (type == kPDFMarkupTypeHighlight) {
            path.addRect(r);
            canvas->fillPath(path);
            continue;
        }
        if (type == kPDFMarkupTypeStrikeOut) {
            // The stroke crosses the middle of the line, and an underline sits 2 units inside its
            // edge. For a rectangle at y 700 with height 12 on an unrotated page, strike-out runs
            // at y 706 and underline at y 702. On a quarter-turned page both run along y instead.
            path.moveTo(upright ? QPointF(x + w / 2, y) : QPointF(x, y + h / 2));
            path.lineTo(upright ? QPointF(x + w / 2, y + h) : QPointF(x + w, y + h / 2));
        } else {
            path.moveTo(upright ? QPointF(x + w - 2, y) : QPointF(x, y + 2));
            path.lineTo(upright ? QPointF(x + w - 2, y + h) : QPointF(x + w, y + 2));
        }
        canvas->strokePath(path);
    }
    canvas->restore(); // back to the normal blend mode
    return true;
}

void SKPDFAnnotationMarkup::drawWithBox0(PDFDisplayBox box, HVCanvas& canvas) const
{
    canvas.save();
    // The bounds are in page space, so the page's transform for the box must be applied before the
    // outline is stroked.
    if (const PDFPageRef page = this->page())
        canvas.concatTransform(page->transformForBox(box));
    canvas.setStrokeColor(color());
    canvas.setLineWidth(lineWidth());
    HVApplyBorderDash(canvas, *this);
    // Comes after HVApplyBorderDash(), which switches to butt caps when it sets a pattern; set
    // earlier, the round caps would be lost on dashed borders.
    canvas.setLineCap(BezierPath::RoundLineCapStyle);
    canvas.setLineJoin(BezierPath::RoundLineJoinStyle);
    QPainterPath outline;
    outline.addRect(bounds());
    canvas.strokePath(outline);
    canvas.restore();
}

void SKPDFAnnotationMarkup::drawSelectionHighlightForViewInContext(QWidget*, HVCanvas& canvas) const
{
    if (bounds().isEmpty())
        return;
    canvas.save();
    canvas.setStrokeColor(QApplication::palette().color(QPalette::Active, QPalette::Highlight));
    canvas.setLineWidth(1.0);
    for (const QRectF& r : lineRects()) {
        QPainterPath outline;
        // Half a unit inward on each side keeps the 1-unit stroke within the line rectangle.
        outline.addRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
        canvas.strokePath(outline);
    }
    canvas.restore();
}

ScalableImage SKPDFAnnotationMarkup::thumbnailImageWithSize(QSizeF) const
{
    const PDFMarkupType type = markupType();
    // The strings are image names and must match the resources exactly, including the space in
    // "strike through".
    return HVTintedImageNamed(type == kPDFMarkupTypeHighlight   ? "tb_anno_highlight"
                              : type == kPDFMarkupTypeStrikeOut ? "tb_anno_strike through"
                                                                : "tb_anno_underline",
                              color());
}

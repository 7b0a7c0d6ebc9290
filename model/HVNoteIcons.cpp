/*
 * Draws the note icons and the pop-up bubble as vector shapes in a cell of about 24 units, y up.
 * Each function builds an outline, and for some icons a glyph, from the path helpers and passes
 * them to draw(), which shades, strokes and fills them in tints of one base colour. White details
 * that must lie on top are painted after draw() in a saved state of their own. drawIcon() selects
 * a function by number.
 */
#include "HVNoteIcons.h"

#include "foundation/ColorExtensions.h"

#include <QPainterPathStroker>
#include <QPolygonF>
#include <cmath>

namespace HVNoteIcons {

namespace {

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // addPolygon() leaves the subpath open when the first point is not repeated; without closing
    // it, a stroked outline would lack its last edge.
    path.closeSubpath();
    return path;
}

QPainterPath circle(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath rect(double x, double y, double w, double h)
{
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

// A filled band along a segment.
QPainterPath band(QPointF from, QPointF to, double width)
{
    QPainterPath line(from);
    line.lineTo(to);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    // Flat caps end the band exactly at the two points instead of extending it by half its width.
    stroker.setCapStyle(Qt::FlatCap);
    return stroker.createStroke(line);
}

// The common scheme: outline with its gradient (base at `baseAt`, light at `lightAt`),
// stroked dark; then the glyph, dark over a white shadow at `shadow` (none when null).
struct Icon {
    // The icons fill these fields by position in braces, so their order must not change; swapping
    // the two gradient points would still compile and reverse the shading.
    QPainterPath outline;
    QPointF baseAt, lightAt;
    QPainterPath glyph;
    QPointF shadow;
};

void draw(const Icon& icon, const QColor& base, QPointF offset, HVCanvas& canvas)
{
    const QColor light = ColorExtensions::blendedColorWithFractionOfColor(base, 0.5, Qt::white),
                 dark = ColorExtensions::blendedColorWithFractionOfColor(base, 0.4, Qt::black);
    canvas.save();
    canvas.translate(offset.x(), offset.y());
    canvas.fillLinearGradient(icon.outline, icon.baseAt, icon.lightAt, base, light);
    canvas.setStrokeColor(dark);
    canvas.setLineWidth(1);
    // Round joins keep sharp corners, such as the tip of a bubble's tail, from growing long
    // spikes.
    canvas.setLineJoin(BezierPath::RoundLineJoinStyle);
    canvas.strokePath(icon.outline);
    if (!icon.glyph.isEmpty()) {
        // The white copy goes first, so the dark glyph covers all but a thin edge of it. An offset
        // of (0.1, -1.1) leaves that edge below the glyph.
        if (!icon.shadow.isNull()) {
            canvas.setFillColor(QColor::fromRgbF(1, 1, 1, 1));
            canvas.fillPath(icon.glyph.translated(icon.shadow));
        }
        canvas.setFillColor(dark);
        canvas.fillPath(icon.glyph);
    }
    canvas.restore();
}

QPainterPath threeDots()
{
    QPainterPath dots;
    // Spaced 5.4 apart around 12.2, the middle of the bubble body, which runs from 2 to 22.4.
    for (double x : {6.8, 12.2, 17.6})
        dots.addPath(circle(QPointF(x, 13.28), 1.2));
    return dots;
}

QPainterPath bubble(std::initializer_list<QPointF> tail)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(2, 6.16, 20.4, 14.84), 1.8, 1.8);
    // Uniting body and tail removes the edge between them, so the outline stroke does not cut the
    // tail off.
    return body.united(polygon(tail)).simplified();
}

} // namespace

void drawTextAnnotationIconCommentOffsetInContext(const QColor& base, QPointF offset, HVCanvas& canvas)
{
    // Here the base colour is at the top and the light one at the bottom, the reverse of the other
    // icons. The tail reaches down to 1.5, past the gradient's end at 4.14, and takes the plain
    // light colour there.
    draw({bubble({{17.5, 6.5}, {17.5, 1.5}, {11.5, 6.5}}), {12.2, 21.36}, {12.2, 4.14}, threeDots(), {0.1, 1.1}}, base,
         offset, canvas);
}

void drawTextAnnotationIconKeyOffsetInContext(const QColor& base, QPointF offset, HVCanvas& canvas)
{
    // A round bow in the lower left, a bit to the upper right corner with two steps.
    const QPointF centre(7, 6.65);
    QPainterPath outline = circle(centre, 5);
    outline = outline.united(band(centre, QPointF(20.6, 20.95), 4.2));
    outline = outline.united(polygon({{22, 22.35}, {18.2, 22.35}, {22, 18.55}}));
    // The fraction of the way from the bow's centre to the far end of the band: 0.55 gives (14.48,
    // 14.515) and 0.75 gives (17.2, 17.375). Starting on the band's centre line makes each piece
    // overlap it.
    for (double t : {0.55, 0.75}) {
        const QPointF along = centre + (QPointF(20.6, 20.95) - centre) * t;
        outline = outline.united(polygon({along, along + QPointF(2.2, -0.8), along + QPointF(3.2, 0.6),
                                          along + QPointF(1.4, 1.4)}));
    }
    const Icon icon{outline.simplified(), {2, 1.65}, {22, 22.35}, QPainterPath(), QPointF()};
    draw(icon, base, offset, canvas);
    // The hole in the bow: white, outlined dark.
    canvas.save();
    // draw() has restored the state, so the offset has to be applied again; the hole comes last
    // because the gradient would cover it.
    canvas.translate(offset.x(), offset.y());
    QPainterPath hole;
    hole.addEllipse(QRectF(5.5, 4.5, 3, 4));
    canvas.setFillColor(QColor::fromRgbF(1, 1, 1, 1));
    canvas.fillPath(hole);
    canvas.setStrokeColor(ColorExtensions::blendedColorWithFractionOfColor(base, 0.4, Qt::black));
    canvas.setLineWidth(1);
    canvas.strokePath(hole);
    canvas.restore();
}

void drawTextAnnotationIconNoteOffsetInContext(const QColor& base, QPointF offset, HVCanvas& canvas)
{
    QPainterPath sheet(QPointF(20.6, 3.59));
    // A quarter circle of radius 1.94 (20.6 - 18.66): the control points lie 1.07 from the ends,
    // about 0.552 of the radius, the usual Bézier approximation.
    sheet.cubicTo(QPointF(20.6, 2.52), QPointF(19.73, 1.65), QPointF(18.66, 1.65));
    sheet.lineTo(QPointF(5.59, 1.65));
    sheet.cubicTo(QPointF(4.52, 1.65), QPointF(3.65, 2.52), QPointF(3.65, 3.59));
    sheet.lineTo(QPointF(3.65, 22.35));
    sheet.lineTo(QPointF(15.34, 22.35));
    sheet.lineTo(QPointF(20.55, 16.4));
    sheet.closeSubpath();
    QPainterPath glyph;
    for (double y : {5.18, 9.14, 13.1})
        glyph.addPath(rect(6.6, y, 10.9, 0.66));
    // The top rule stops at 12.98. At the full width of 10.9 it would end at 17.5 and run into the
    // folded corner, whose left edge is near 16.9 at this height.
    glyph.addPath(rect(6.6, 17.06, 12.98 - 6.6, 0.66));
    glyph.addPath(polygon({{15.8, 21.9}, {20.1, 16.84}, {16.95, 16.84}}));
    draw({sheet, {12.12, 1.65}, {12.12, 22.35}, glyph, {0.1, -1.1}}, base, offset, canvas);
}

void drawTextAnnotationIconHelpOffsetInContext(const QColor& base, QPointF offset, HVCanvas& canvas)
{
    const QPointF centre(12.125, 11.155);
    // The question mark: a hook from the upper left round over the top to the middle, a
    // short stem, and a dot. Points are computed in page space (y up).
    const QPointF hub(12.2, 14.5);
    const double radius = 3.5;
    QPainterPath hook;
    // Falling angles run clockwise with y up: from about (8.8, 15.4) on the left, over the top, to
    // about (13.4, 11.2) on the lower right. Whole-number steps make sure that -70 itself is
    // reached.
    for (int degrees = 165; degrees >= -70; degrees -= 5) {
        const double a = degrees * M_PI / 180;
        const QPointF p = hub + radius * QPointF(std::cos(a), std::sin(a));
        if (degrees == 165)
            hook.moveTo(p);
        else
            hook.lineTo(p);
    }
    hook.lineTo(QPointF(12.2, 9.9));
    hook.lineTo(QPointF(12.2, 8.4));
    QPainterPathStroker stroker;
    stroker.setWidth(2.2);
    // The stem ends flat at 8.4, leaving 0.75 above the dot, whose top is at 7.65. Round caps
    // would add 1.1 and close that gap.
    stroker.setCapStyle(Qt::FlatCap);
    QPainterPath glyph = stroker.createStroke(hook);
    glyph.addPath(circle(QPointF(12.2, 6.3), 1.35));
    draw({circle(centre, 10.125), {12.13, 1.03}, {12.13, 21.28}, glyph.simplified(), {0.1, -1.1}}, base, offset,
         canvas);
}

void drawTextAnnotationIconNewParagraphOffsetInContext(const QColor& base, QPointF offset, HVCanvas& canvas)
{
    QPainterPath glyph;
    // N: two bars joined by a diagonal.
    glyph.addPath(rect(3.81, 2.61, 1.35, 4.08));
    glyph.addPath(rect(9.21, 2.61, 1.35, 4.08));
    // The slanted sides meet the outer corners of the bars; the top edge runs from 3.81 to 5.57
    // and the bottom edge from 8.81 to 10.56.
    glyph.addPath(polygon({{3.81, 6.69}, {4.22 + 1.35, 6.69}, {10.56, 2.61}, {10.16 - 1.35, 2.61}}));
    // P: a bar and a bowl with a white counter.
    glyph.addPath(rect(12.9, 2.61, 1.6, 4.89));
    QPainterPath bowl;
    bowl.addRoundedRect(QRectF(14.5, 4.5, 3, 3), 1, 1);
    glyph.addPath(bowl);
    glyph = glyph.simplified();
    // The triangle's base at 9.13 stays above the letters, which end at 7.5, so they stand below
    // the shape and not on it.
    draw({polygon({{11.5, 22.5}, {19.32, 9.13}, {3.68, 9.13}}), {11.5, 9.72}, {11.5, 21.91}, glyph, {0.1, -1.1}}, base,
         offset, canvas);
    canvas.save();
    canvas.translate(offset.x(), offset.y());
    // The counter is painted over the finished P, since the glyph is a single dark fill.
    canvas.setFillColor(QColor::fromRgbF(1, 1, 1, 1));
    canvas.fillPath(rect(15.5, 5.5, 1, 0.5));
    canvas.restore();
}

void drawTextAnnotationIconParagraphOffsetInContext(const QColor& base, QPointF offset, HVCanvas& canvas)
{
    // A bowl rounded on the left and one stem.
    QPainterPath bowl(QPointF(14, 21.38));
    bowl.lineTo(QPointF(9.94, 21.38));
    bowl.arcTo(QRectF(5, 11.5, 9.88, 9.88), 90, 180);
    bowl.lineTo(QPointF(14, 11.5));
    bowl.closeSubpath();
    // The stem starts at 14, where the bowl ends; the union drops that common edge, so no stroke
    // runs between them.
    const QPainterPath outline = bowl.united(rect(14, 1.62, 2.4, 19.76)).simplified();
    draw({outline, {10.7, 1.62}, {10.7, 21.38}, QPainterPath(), QPointF()}, base, offset, canvas);
}

void drawTextAnnotationIconInsertOffsetInContext(const QColor& base, QPointF offset, HVCanvas& canvas)
{
    draw({polygon({{12.45, 21.1}, {21.99, 2}, {2.9, 2}}), {12.45, 2}, {12.45, 21.1}, QPainterPath(), QPointF()}, base,
         offset, canvas);
}

bool drawIcon(int iconType, const QColor& base, QPointF offset, HVCanvas& canvas)
{
    using Draw = void (*)(const QColor&, QPointF, HVCanvas&);
    // The position is the icon number: 0 comment, 1 key, 2 note, 3 help, 4 new paragraph, 5
    // paragraph, 6 insert. Reordering the entries changes the icon a number stands for.
    static const Draw icons[] = {
        drawTextAnnotationIconCommentOffsetInContext,      drawTextAnnotationIconKeyOffsetInContext,
        drawTextAnnotationIconNoteOffsetInContext,         drawTextAnnotationIconHelpOffsetInContext,
        drawTextAnnotationIconNewParagraphOffsetInContext, drawTextAnnotationIconParagraphOffsetInContext,
        drawTextAnnotationIconInsertOffsetInContext,
    };
    // Numbers outside 0 to 6 draw nothing, and the caller learns of it from the result.
    if (iconType < 0 || iconType >= int(std::size(icons)))
        return false;
    icons[iconType](base, offset, canvas);
    return true;
}

void drawPopupBubble(const QColor& base, QPointF offset, HVCanvas& canvas)
{
    // Same body and dots as the comment icon, but the tail points to the lower left and its base
    // lies exactly on the body's bottom edge at 6.16. Below 3.04 the tail has the plain base
    // colour.
    draw({bubble({{12.8, 6.16}, {5.9, 2.3}, {7.14, 6.16}}), {12.2, 3.04}, {12.2, 20.26}, threeDots(), {0.1, -1.1}},
         base, offset, canvas);
}

} // namespace HVNoteIcons

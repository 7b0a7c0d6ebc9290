// Toolbar images for moving through pages and history, zooming, rotating, cropping and the
// full-screen and presentation modes: white shapes under a dark glow.

#include "ToolbarDrawing.h"

#include "foundation/BezierPath.h"

namespace ToolbarDrawing {

namespace {

void white(QPainter& painter, const QPainterPath& path)
{
    shadowed(painter, glow(), [&](QPainter& p) { fill(p, path, Qt::white); });
}

const QPainterPath& upArrow()
{
    static const QPainterPath path = polygon({{10.5, 2}, {16.5, 2}, {16.5, 9.5}, {20.5, 9.5}, {13.5, 17}, {6.5, 9.5},
        {10.5, 9.5}});
    return path;
}

// An up arrow standing on a bar.
const QPainterPath& upArrowOnBar()
{
    static const QPainterPath path = [] {
        QPainterPath p = polygon({{11, 6}, {16, 6}, {16, 10.5}, {19.5, 10.5}, {13.5, 17}, {7.5, 10.5}, {11, 10.5}});
        p.addRect(QRectF(7, 2, 13, 2.5));
        return p;
    }();
    return path;
}

const QPainterPath& leftTriangle()
{
    static const QPainterPath path = polygon({{8.5, 6.5}, {18, 2}, {18, 11}});
    return path;
}

// An arrow turning anticlockwise about `c`: a band between radii 3 and 6 from the lower right
// over the top to the left, where a head points down.
QPainterPath anticlockwiseArrow(QPointF c)
{
    BezierPath band;
    band.appendArc(c, 6, -60, 180);
    band.lineToPoint(c + QPointF(-8, 0));
    band.lineToPoint(c + QPointF(-4.5, -5));
    band.lineToPoint(c + QPointF(-1, 0));
    band.appendArc(c, 3, 180, -60, true);
    band.closePath();
    return band.toPainterPath();
}

// The arrow about (13.5, 10), the centre moved onto the pixel grid so that the outermost points
// of its whole-point radii fall between pixels; the clockwise one is its mirror image.
void rotation(QPainter& painter, bool clockwise)
{
    const QPainterPath arrow = anticlockwiseArrow(onPixelGrid(painter, QPointF(13.5, 10)));
    white(painter, clockwise ? mirroredAcross(arrow, 27) : arrow);
}

// The framed screen with arrow heads in its lower-left and upper-right corners.
void zoomToFit(QPainter& painter, bool dashed)
{
    framedScreen(painter, dashed);
    QPainterPath heads = polygon({{8, 7}, {11.5, 7}, {8, 10.5}});
    heads.addPath(polygon({{19, 14}, {15.5, 14}, {19, 10.5}}));
    fill(painter, heads, Qt::white);
}

// The framed screen crossed by a yellow bar across and one upright.
void crop(QPainter& painter)
{
    framedScreen(painter);
    shadowed(painter, softGlow(), [](QPainter& p) {
        fill(p, rectangle({3, 12, 18, 2.5}), QColor::fromRgbF(1, 0.865f, 0.296f));
        fill(p, rectangle({8, 3, 2.5, 15.5}), QColor::fromRgbF(1, 0.906f, 0.496f));
    });
}

// A white rounded frame about the middle of the image, on whole points so that its sides are
// sharp at every density, and what it holds.
void roundedFrame(QPainter& painter, const QPainterPath& inside)
{
    shadowed(painter, glow(), [&](QPainter& p) {
        stroke(p, roundedRectangle({5, 3, 17, 15}, 2), Qt::white, 2);
        fill(p, inside, Qt::white);
    });
}

// Four arrow heads in the corners of the rounded frame, pointing out.
QPainterPath cornerHeads()
{
    QPainterPath path = polygon({{8, 6}, {11.5, 6}, {8, 9.5}});
    path.addPath(polygon({{19, 6}, {15.5, 6}, {19, 9.5}}));
    path.addPath(polygon({{8, 15}, {11.5, 15}, {8, 11.5}}));
    path.addPath(polygon({{19, 15}, {15.5, 15}, {19, 11.5}}));
    return path;
}

QPainterPath bars(std::initializer_list<QRectF> rects)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill); // crossing bars fill where they overlap
    for (const QRectF& r : rects)
        path.addRect(r);
    return path;
}

} // namespace

QList<Member> navigationMembers()
{
    return {
        {"ToolbarPageUp", {27, 19}, [](QPainter& p) { white(p, upArrow()); }},
        {"ToolbarPageDown", {27, 19}, [](QPainter& p) { white(p, flippedAcross(upArrow(), 19)); }},
        {"ToolbarFirstPage", {27, 19}, [](QPainter& p) { white(p, upArrowOnBar()); }},
        {"ToolbarLastPage", {27, 19}, [](QPainter& p) { white(p, flippedAcross(upArrowOnBar(), 19)); }},
        {"ToolbarBack", {27, 13}, [](QPainter& p) { white(p, leftTriangle()); }},
        {"ToolbarForward", {27, 13}, [](QPainter& p) { white(p, mirroredAcross(leftTriangle(), 27)); }},
        {"ToolbarZoomIn", {27, 19}, [](QPainter& p) { white(p, bars({{7, 8, 13, 3}, {12, 3, 3, 13}})); }},
        {"ToolbarZoomOut", {27, 9}, [](QPainter& p) { white(p, bars({{7, 3, 13, 3}})); }},
        {"ToolbarZoomActual", {27, 14}, [](QPainter& p) { white(p, bars({{7, 3, 13, 3}, {7, 8, 13, 3}})); }},
        {"ToolbarZoomToFit", {27, 19}, [](QPainter& p) { zoomToFit(p, false); }},
        {"ToolbarZoomToSelection", {27, 19}, [](QPainter& p) { zoomToFit(p, true); }},
        {"ToolbarRotateLeft", {27, 21}, [](QPainter& p) { rotation(p, false); }},
        {"ToolbarRotateRight", {27, 21}, [](QPainter& p) { rotation(p, true); }},
        {"ToolbarCrop", {27, 21}, crop},
        {"ToolbarFullScreen", {27, 21}, [](QPainter& p) { roundedFrame(p, cornerHeads()); }},
        {"ToolbarPresentation", {27, 21},
            [](QPainter& p) { roundedFrame(p, polygon({{11, 6.5}, {11, 14.5}, {17.5, 10.5}})); }},
        {"ToolbarCropBox", {27, 21}, crop},
    };
}

} // namespace ToolbarDrawing

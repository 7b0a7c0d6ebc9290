// Toolbar images for the page layouts, the page boxes and the side panes.

#include "ToolbarDrawing.h"

namespace ToolbarDrawing {

namespace {

// White-edged blue pages; parts outside the image are cut off by its edges.
void pages(QPainter& painter, const QList<QRectF>& rects)
{
    shadowed(painter, glow(), [&](QPainter& p) {
        for (const QRectF& r : rects)
            fill(p, rectangle(r), Qt::white);
    });
    for (const QRectF& r : rects)
        screen(painter, r.adjusted(1, 1, -1, -1));
}

// The ends of two pages above and below a gap, in a column starting at x.
QList<QRectF> pageEnds(double x, double width)
{
    return {QRectF(x, -3, width, 10), QRectF(x, 11, width, 11)};
}

// A light window with a blue-grey sidebar holding five white list bars, at the left or right.
void pane(QPainter& painter, bool right)
{
    const QRectF window(4, 2, 19, 13);
    const double sidebarX = right ? window.right() - 6 : window.left();
    shadowed(painter, softGlow(), [&](QPainter& p) { fill(p, rectangle(window), QColor::fromRgbF(0.96f, 0.96f, 0.96f)); });
    fill(painter, rectangle({sidebarX, window.y(), 6, window.height()}), QColor::fromRgbF(0.52f, 0.6f, 0.72f));
    for (int i = 0; i < 5; ++i)
        fill(painter, rectangle({sidebarX + 1, 4.0 + 2 * i, 4, 1}), Qt::white);
}

} // namespace

QList<Member> displayMembers()
{
    return {
        {"ToolbarSinglePage", {27, 19}, [](QPainter& p) { pages(p, {{9, 2, 9, 15}}); }},
        {"ToolbarTwoUp", {27, 19}, [](QPainter& p) { pages(p, {{4.5, 2, 8, 15}, {14.5, 2, 8, 15}}); }},
        {"ToolbarSinglePageContinuous", {27, 19}, [](QPainter& p) { pages(p, pageEnds(9, 9)); }},
        {"ToolbarTwoUpContinuous", {27, 19}, [](QPainter& p) { pages(p, pageEnds(4.5, 8) + pageEnds(14.5, 8)); }},
        {"ToolbarMediaBox", {27, 21}, [](QPainter& p) { framedScreen(p); }},
        {"ToolbarLeftPane", {27, 17}, [](QPainter& p) { pane(p, false); }},
        {"ToolbarRightPane", {27, 17}, [](QPainter& p) { pane(p, true); }},
    };
}

} // namespace ToolbarDrawing

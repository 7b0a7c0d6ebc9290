// Toolbar images of the text, magnify and select tools, and of new folders and separators.

#include "ToolbarDrawing.h"

#include "ImageBadges.h"
#include "SystemIcons.h"

namespace ToolbarDrawing {

namespace {

// A white square with the letter cut out of it, its lower six points shaded grey.
void textTool(QPainter& painter)
{
    QPainterPath square = rectangle({7, 4, 13, 13});
    square.addPath(letter({9, 5.5, 9, 10}));
    square.setFillRule(Qt::OddEvenFill);
    shadowed(painter, glow(), [&](QPainter& p) { fill(p, square, Qt::white); });
    painter.save();
    painter.setClipRect(QRectF(0, 0, 27, 10));
    fill(painter, square, QColor::fromRgbF(0.8f, 0.8f, 0.8f));
    painter.restore();
}

void magnifyTool(QPainter& painter)
{
    shadowed(painter, glow(), [](QPainter& p) {
        QPainterPath ring;
        ring.addEllipse(QRectF(7, 7, 9, 9));
        stroke(p, ring, Qt::white, 2);
        stroke(p, segment({15, 8}, {19, 4}), Qt::white, 3, Qt::RoundCap);
    });
}

void newFolder(QPainter& painter)
{
    ImageExtensions::smallFolderImage().draw(painter, {0, 0, 32, 32});
    ImageExtensions::drawAddBadgeAtPoint(painter, {18, 18});
}

// A grey bar in four shades, the darkest under a drop shadow, with the add badge.
void newSeparator(QPainter& painter)
{
    const auto grey = [](float white) { return QColor::fromRgbF(white, white, white); };
    shadowed(painter, drop(), [&](QPainter& p) { fill(p, rectangle({2, 14, 28, 4}), grey(0.35f)); });
    fill(painter, rectangle({3, 15, 26, 2}), grey(0.65f));
    fill(painter, rectangle({4, 16, 24, 1}), grey(0.8f));
    fill(painter, rectangle({3, 17, 26, 1}), grey(0.45f));
    ImageExtensions::drawAddBadgeAtPoint(painter, {18, 14});
}

} // namespace

QList<Member> toolMembers()
{
    return {
        {"ToolbarTextTool", {27, 19}, textTool},
        {"ToolbarMagnifyTool", {27, 19}, magnifyTool},
        {"ToolbarSelectTool", {27, 19}, [](QPainter& p) {
             shadowed(p, glow(), [](QPainter& q) { fill(q, dashedFrame({6, 4, 15, 11}, 2), Qt::white); });
         }},
        {"ToolbarNewFolder", {32, 32}, newFolder},
        {"ToolbarNewSeparator", {32, 32}, newSeparator},
    };
}

} // namespace ToolbarDrawing

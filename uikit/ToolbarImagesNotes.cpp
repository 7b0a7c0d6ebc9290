// Toolbar images of the nine annotation tools.

#include "ToolbarDrawing.h"

#include <QTransform>

namespace ToolbarDrawing {

namespace {

const QColor& darkRed()
{
    static const QColor color = QColor::fromRgbF(0.706f, 0, 0);
    return color;
}

// A yellow pencil pointing to the lower left, on a white outline: drawn along the x axis from
// its point at the origin, then turned and moved into place.
void pencil(QPainter& painter)
{
    QTransform place;
    place.translate(6, 3.5);
    place.rotate(38);
    const auto at = [&](const QPainterPath& path) { return place.map(path); };
    const QPainterPath outline = at(polygon({{0, 0}, {4.5, -2.5}, {17, -2.5}, {17, 2.5}, {4.5, 2.5}}));
    shadowed(painter, softGlow(), [&](QPainter& p) {
        stroke(p, outline, Qt::white, 2);
        fill(p, outline, Qt::white);
    });
    fill(painter, at(polygon({{4.5, -2.5}, {17, -2.5}, {17, -0.85}, {4.5, -0.85}})), QColor::fromRgbF(0.85f, 0.62f, 0));
    fill(painter, at(polygon({{4.5, -0.85}, {17, -0.85}, {17, 0.85}, {4.5, 0.85}})), QColor::fromRgbF(1, 0.8f, 0.1f));
    fill(painter, at(polygon({{4.5, 0.85}, {17, 0.85}, {17, 2.5}, {4.5, 2.5}})), QColor::fromRgbF(1, 0.92f, 0.45f));
    fill(painter, at(polygon({{0, 0}, {4.5, -2.5}, {4.5, 2.5}})), QColor::fromRgbF(0.93f, 0.78f, 0.55f));
    fill(painter, at(polygon({{0, 0}, {1.6, -0.9}, {1.6, 0.9}})), Qt::black);
}

// A white speech bubble with its tail down to the left and an exclamation mark cut out of it,
// its lower part shaded grey.
void anchoredNote(QPainter& painter)
{
    QPainterPath bubble = roundedRectangle({6, 7, 15, 10}, 3).united(polygon({{8.5, 7.5}, {7, 3}, {13, 7.5}}));
    QPainterPath mark = rectangle({12.5, 11.5, 2, 4});
    mark.addRect(QRectF(12.5, 8.5, 2, 2));
    bubble = bubble.subtracted(mark);
    shadowed(painter, glow(), [&](QPainter& p) { fill(p, bubble, Qt::white); });
    fill(painter, bubble.intersected(rectangle({0, 0, 27, 10})), QColor::fromRgbF(0.8f, 0.8f, 0.8f));
}

void outlined(QPainter& painter, const QPainterPath& shape)
{
    shadowed(painter, drop(), [&](QPainter& p) { stroke(p, shape, QColor::fromRgbF(0.768f, 0, 0), 2); });
}

void highlight(QPainter& painter)
{
    fillGradient(painter, {6, 2, 15, 16}, QColor::fromRgbF(1, 0.925f, 0), QColor::fromRgbF(1, 0.745f, 0));
    shadowed(painter, {QColor::fromRgbF(0.7f, 0, 0), 2, QPointF(0, 0)},
        [](QPainter& p) { fill(p, letter({8.5, 4, 10, 12}), Qt::white); });
}

// The white letter with a dark red bar under or through it.
void markedLetter(QPainter& painter, const QRectF& letterBox, const QRectF& bar)
{
    shadowed(painter, glow(), [&](QPainter& p) {
        fill(p, letter(letterBox), Qt::white);
        fill(p, rectangle(bar), QColor::fromRgbF(0.766f, 0, 0));
    });
}

void line(QPainter& painter)
{
    shadowed(painter, drop(), [](QPainter& p) {
        // A shaft two points wide about a whole point, so that it is sharp at every density.
        stroke(p, segment({5, 10}, {17, 10}), darkRed(), 2);
        fill(p, polygon({{16, 6.5}, {22, 10}, {16, 13.5}}), darkRed());
    });
}

// A freehand wave of two curves: a hump, then a trough.
void ink(QPainter& painter)
{
    QPainterPath wave({7, 9});
    wave.cubicTo({8.5, 16}, {12, 16}, {13.5, 9});
    wave.cubicTo({15, 2}, {18.5, 2}, {20, 9});
    shadowed(painter, drop(), [&](QPainter& p) { stroke(p, wave, darkRed(), 2, Qt::RoundCap); });
}

} // namespace

QList<Member> annotationMembers()
{
    return {
        {"ToolbarTextNote", {27, 19}, pencil, true},
        {"ToolbarAnchoredNote", {27, 19}, anchoredNote, true},
        {"ToolbarCircleNote", {27, 19}, [](QPainter& p) {
             QPainterPath ellipse;
             ellipse.addEllipse(QRectF(7, 5, 13, 10));
             outlined(p, ellipse);
         }, true},
        {"ToolbarSquareNote", {27, 19}, [](QPainter& p) { outlined(p, rectangle({7, 5, 13, 10})); }, true},
        {"ToolbarHighlightNote", {27, 19}, highlight, true},
        {"ToolbarUnderlineNote", {27, 19}, [](QPainter& p) { markedLetter(p, {8, 6.5, 11, 10.5}, {5, 3, 17, 2}); }, true},
        {"ToolbarStrikeOutNote", {27, 19}, [](QPainter& p) { markedLetter(p, {8, 2.5, 11, 12}, {5, 7, 17, 2}); }, true},
        {"ToolbarLineNote", {27, 19}, line, true},
        {"ToolbarInkNote", {27, 19}, ink, true},
    };
}

} // namespace ToolbarDrawing

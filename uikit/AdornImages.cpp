// The adornments of the list views: small line pictures in the palette's text colour with an
// etched lower edge.

#include "DrawnImages.h"
#include "ToolbarDrawing.h"

#include "foundation/ApplicationImages.h"

namespace ImageExtensions {

using namespace ToolbarDrawing;

namespace {

// Each pair holds the two ends of one line. All segments go into one path, so a single stroke with
// one pen draws them together.
QPainterPath lines(std::initializer_list<std::pair<QPointF, QPointF>> ends)
{
    QPainterPath path;
    for (const auto& [from, to] : ends)
        path.addPath(segment(from, to));
    return path;
}

QPainterPath list()
{
    // The rows lie 3 apart at half coordinates: a stroke 1 wide centred on y 2.5 covers exactly 2
    // to 3.
    return lines({{{7, 2.5}, {18, 2.5}}, {{7, 5.5}, {18, 5.5}}, {{7, 8.5}, {18, 8.5}}, {{7, 11.5}, {18, 11.5}}});
}

// Two pictures at (7.5, 1.5) and (7.5, 8.5), each followed by a short line when `withLine`.
QPainterPath twoRows(const std::function<QPainterPath(QPointF)>& picture, bool withLine)
{
    QPainterPath path;
    for (const double y : {1.5, 8.5}) {
        path.addPath(picture({7.5, y}));
        // The line sits level with the middle of the 4-high picture: a picture at 1.5 gets its
        // line at 3.5, one at 8.5 at 10.5.
        if (withLine)
            path.addPath(segment({13, y + 2}, {18, y + 2}));
    }
    return path;
}

// A 4 × 4 note whose upper right corner is folded down.
QPainterPath note(QPointF at)
{
    // The outline leaves out the corner (4, 4) and cuts across from (4, 2.5) to (2.5, 4). The
    // separate stroke that follows adds the two inner edges of the fold.
    QPainterPath path = polygon({at, at + QPointF(4, 0), at + QPointF(4, 2.5), at + QPointF(2.5, 4), at + QPointF(0, 4)});
    path.moveTo(at + QPointF(2.5, 4));
    path.lineTo(at + QPointF(2.5, 2.5));
    path.lineTo(at + QPointF(4, 2.5));
    return path;
}

// The path moves into the closure, which keeps it for as long as the image may be drawn. The
// rectangle passed at drawing time is ignored; coordinates are those of the 25 × 14 canvas.
ScalableImage adornment(QPainterPath path, double width)
{
    return ScalableImage({25, 14}, [path = std::move(path), width](QPainter& painter, const QRectF&) {
        shadowed(painter, {QColor::fromRgbF(0, 0, 0, 0.1f), 0, QPointF(0, -1)},
            [&](QPainter& p) { stroke(p, path, templateColor(0.85), width); });
        return true;
    });
}

} // namespace

void makeAdornImages()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    const auto square = [](QPointF at) { return rectangle({at, QSizeF(4, 4)}); };
    // At 10 wide this picture reaches from x 7.5 to 17.5, over the place of the short line at 13
    // to 18, so it is used without one.
    const auto wide = [](QPointF at) { return rectangle({at, QSizeF(10, 4)}); };
    setImageNamed("OutlineViewAdorn", adornment(list(), 1));
    setImageNamed("ThumbnailViewAdorn", adornment(twoRows(square, true), 1));
    setImageNamed("NoteViewAdorn", adornment(twoRows(note, true), 1));
    setImageNamed("SnapshotViewAdorn", adornment(twoRows(wide, false), 1));
    setImageNamed("FindViewAdorn", adornment(list(), 1));
    // Strokes 2 wide on rows 4 apart leave gaps of 2 between the lines.
    setImageNamed("GroupedFindViewAdorn", adornment(lines({{{7, 3}, {12, 3}}, {{7, 7}, {16, 7}}, {{7, 11}, {18, 11}}}), 2));
}

} // namespace ImageExtensions

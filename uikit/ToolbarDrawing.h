#pragma once
// Shadows, motifs and shapes shared by the drawn toolbar images. Every drawing is in points in a
// y-up painter with (0, 0) at the image's lower left, so it comes out sharp at any density.

#include "foundation/ImageExtensions.h"

#include <QList>
#include <QPainterPath>
#include <functional>
#include <initializer_list>

namespace ToolbarDrawing {

using Drawing = std::function<void(QPainter&)>;

// One member of the toolbar set: its registered name, size in points and drawing.
struct Member {
    const char* name;
    QSizeF size;
    Drawing draw;
    bool hasVariants = false; // annotation images get menu, add and add-menu copies
};

// The families of the set, each in its own source file.
QList<Member> navigationMembers();  // pages, history, zoom, rotation, crop, full screen
QList<Member> displayMembers();     // page layouts, boxes, panes
QList<Member> annotationMembers();  // the nine annotation tools
QList<Member> toolMembers();        // text, magnify and select tools, new folder and separator

// The three shadows of the set, in points.
ShadowExtensions::Shadow glow();     // blur 2, no offset, black
ShadowExtensions::Shadow drop();     // blur 2, 1 point down, black at 0.5
ShadowExtensions::Shadow softGlow(); // blur 2, no offset, black at 0.8
// The colour of dark artwork that follows the palette, as template images do: the palette's
// text colour at `alpha`, read when the image is drawn, so it shows on dark palettes too.
QColor templateColor(double alpha);

// Runs `drawing` with `shadow` cast beneath what it draws.
void shadowed(QPainter& painter, const ShadowExtensions::Shadow& shadow, const Drawing& drawing);

QPainterPath polygon(std::initializer_list<QPointF> points);
QPainterPath rectangle(const QRectF& rect);
QPainterPath roundedRectangle(const QRectF& rect, double radius);
QPainterPath segment(QPointF from, QPointF to);
// The path reflected about the vertical line x = width / 2, or the horizontal one y = height / 2.
QPainterPath mirroredAcross(const QPainterPath& path, double width);
QPainterPath flippedAcross(const QPainterPath& path, double height);

// The path with its horizontal and vertical lines moved onto the pixel grid of the painter's
// device, so that they come out sharp: a filled shape's edges onto pixel boundaries, a line
// `strokeWidth` wide to where both its edges fall on them. Half points are whole pixels at
// twice the density, so there the path is left as it is. Slanted lines end where the lines
// beside them do; curves and the lines that meet them stay where they are.
QPainterPath onPixelGrid(const QPainter& painter, const QPainterPath& path, double strokeWidth = 0);
QPointF onPixelGrid(const QPainter& painter, QPointF point);

// Fill and stroke put the path's horizontal and vertical lines on the pixel grid.
void fill(QPainter& painter, const QPainterPath& path, const QColor& color);
void stroke(QPainter& painter, const QPainterPath& path, const QColor& color, double width,
    Qt::PenCapStyle cap = Qt::FlatCap);
// Fills the rectangle, on the pixel grid, with a gradient from `bottom` at its lowest edge to
// `top` at its highest.
void fillGradient(QPainter& painter, const QRectF& rect, const QColor& bottom, const QColor& top);

// A blue screen or page face: `outer` in dark blue with a lighter face one point inside it.
void screen(QPainter& painter, const QRectF& outer);
// A white frame, solid or of separate dashes, around a blue screen; the frame under the glow.
void framedScreen(QPainter& painter, bool dashed = false);
// A frame of separate square dashes `width` points long, centred on the outline of `rect`.
QPainterPath dashedFrame(const QRectF& rect, double width);
// A capital A filling `box`: legs, crossbar and a triangular counter, for the even-odd rule.
QPainterPath letter(const QRectF& box);

} // namespace ToolbarDrawing

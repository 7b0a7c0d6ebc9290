#pragma once
// Cursors made from images, and the named tool and resize cursors, each made once and kept.
// Hot spots are in points from the image's top-left corner. Main thread only.

#include "ScalableImage.h"

#include <QColor>
#include <QCursor>
#include <optional>

namespace CursorExtensions {

// The bitmaps a cursor is chosen from: the image rendered at 1, 2, 3 and 4 pixels per point.
ScalableImage cursorImageOfImage(const ScalableImage& image);
// A cursor showing `image` at the density of the screens (their highest device pixel ratio,
// 1 to 4), with the hot spot given in points.
QCursor cursorWithImageHotSpot(const ScalableImage& image, QPointF hotSpot);

// Cursors from the application image of that name, or from an image (hot spot at its centre);
// none for no image or one 1 point wide or less.
std::optional<QCursor> CursorWithPDFHotSpot(const QString& imageName, QPointF hotSpot);
std::optional<QCursor> CursorWithPDFImage(const ScalableImage& image);
// A disc of the colour filling `size`, hot spot at its centre (the ink tool).
std::optional<QCursor> CursorCircleColorSize(const QColor& color, QSizeF size);

// Tool cursors; none when their image is missing (and then tried again on the next call).
std::optional<QCursor> CursorResizeTopRight();
std::optional<QCursor> CursorResizeTopLeft();
std::optional<QCursor> CursorFreeText();
std::optional<QCursor> CursorHighlight();
std::optional<QCursor> CursorStrikeOut();
std::optional<QCursor> CursorUnderLine();
std::optional<QCursor> CursorComment();
std::optional<QCursor> CursorInk();
std::optional<QCursor> CursorSignature();

// Plain image cursors.
std::optional<QCursor> zoomInCursor();
std::optional<QCursor> zoomOutCursor();
std::optional<QCursor> resizeLeftUpCursor();
std::optional<QCursor> resizeLeftDownCursor();
std::optional<QCursor> resizeRightUpCursor();
std::optional<QCursor> resizeRightDownCursor();
std::optional<QCursor> cameraCursor();

} // namespace CursorExtensions

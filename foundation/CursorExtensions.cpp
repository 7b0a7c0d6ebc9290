/*
 * Turns scalable images into cursors at a density that suits the screens. The cursors made by
 * HV_NAMED_CURSOR first have their image rendered at four densities, while those made by
 * HV_PLAIN_CURSOR wrap a single bitmap; both paths end in cursorWithImageHotSpot(). Each of these
 * functions owns a static cache filled by its first success, so a cursor already made is not
 * rendered again when the screens change.
 */
#include "CursorExtensions.h"

#include "ApplicationImages.h"
#include "ImageExtensions.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cmath>

namespace CursorExtensions {

namespace {

double screenScale()
{
    double scale = 1.0;
    for (const QScreen* screen : QGuiApplication::screens())
        scale = std::max(scale, screen->devicePixelRatio());
    // Fractional ratios round up, so 1.25 gives 2, and anything above 4 gives 4. With no screens
    // the result is 1.
    return std::clamp(std::ceil(scale), 1.0, 4.0);
}

std::optional<QCursor> renderedCursor(const ScalableImage& image, QPointF hotSpot)
{
    if (image.isNull() || image.size().width() <= 1)
        return std::nullopt;
    return cursorWithImageHotSpot(cursorImageOfImage(image), hotSpot);
}

// A cursor kept for the process once it has been made; a missing one is tried again later.
std::optional<QCursor> kept(std::optional<QCursor>& cache, const std::function<std::optional<QCursor>()>& make)
{
    if (!cache)
        cache = make();
    // Returned by value, so a caller cannot change the cached cursor.
    return cache;
}

std::optional<QCursor> namedCursor(std::optional<QCursor>& cache, const char* name, QPointF hotSpot)
{
    // Capturing by reference works because kept() calls the lambda before it returns and does not
    // store it.
    return kept(cache, [&] { return CursorWithPDFHotSpot(QString::fromLatin1(name), hotSpot); });
}

// A cursor of one bitmap of the named image, not re-rendered per density.
std::optional<QCursor> plainCursor(std::optional<QCursor>& cache, const char* name, QPointF hotSpot)
{
    return kept(cache, [&]() -> std::optional<QCursor> {
        const ScalableImage image = ImageExtensions::imageNamed(QString::fromLatin1(name));
        if (image.isNull())
            return std::nullopt;
        const double scale = screenScale();
        // The image keeps its original size next to the one bitmap, so the hot spot needs no
        // scaling.
        return cursorWithImageHotSpot(ScalableImage(image.size(), {image.bitmap(scale)}), hotSpot);
    });
}

} // namespace

ScalableImage cursorImageOfImage(const ScalableImage& image)
{
    QList<QImage> representations;
    // These are all the values screenScale() can return, so whichever density is chosen later has
    // a bitmap of its own.
    for (int scale = 1; scale <= 4; ++scale)
        representations << image.bitmap(scale);
    return ScalableImage(image.size(), representations);
}

QCursor cursorWithImageHotSpot(const ScalableImage& image, QPointF hotSpot)
{
    QPixmap pixmap = QPixmap::fromImage(image.bitmap(screenScale()));
    // Hot spots round down to whole numbers, so 7.5 becomes 7. QCursor takes a negative coordinate
    // to mean the middle of the pixmap.
    return QCursor(pixmap, int(std::floor(hotSpot.x())), int(std::floor(hotSpot.y())));
}

std::optional<QCursor> CursorWithPDFHotSpot(const QString& imageName, QPointF hotSpot)
{
    return renderedCursor(ImageExtensions::imageNamed(imageName), hotSpot);
}

std::optional<QCursor> CursorWithPDFImage(const ScalableImage& image)
{
    // An image 15 wide gives 7.5 here, which is rounded down when the cursor is made.
    return renderedCursor(image, QPointF(image.size().width() / 2, image.size().height() / 2));
}

std::optional<QCursor> CursorCircleColorSize(const QColor& color, QSizeF size)
{
    // The colour is captured by value, so the handler does not depend on the caller's object.
    // Nothing is cached, since colour and size vary by call, and a size 1 wide or less gives no
    // cursor.
    return CursorWithPDFImage(ImageExtensions::imageWithSizeDrawingHandler(size, [color](QPainter& painter, const QRectF& r) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(r);
        return true;
    }));
}

// A macro, because each function needs a static cache of its own; one cache shared by all would
// hand out the first cursor made under every name.
#define HV_NAMED_CURSOR(function, image, x, y)                                                                         \
    std::optional<QCursor> function()                                                                                  \
    {                                                                                                                  \
        static std::optional<QCursor> cache;                                                                          \
        return namedCursor(cache, image, QPointF(x, y));                                                               \
    }
// The same shape for images used as a single bitmap, through plainCursor().
#define HV_PLAIN_CURSOR(function, image, x, y)                                                                         \
    std::optional<QCursor> function()                                                                                  \
    {                                                                                                                  \
        static std::optional<QCursor> cache;                                                                          \
        return plainCursor(cache, image, QPointF(x, y));                                                               \
    }

// The first argument becomes the function's name and has to match a declaration in the header; the
// last two are the hot spot, x before y.
HV_NAMED_CURSOR(CursorResizeTopRight, "cursor-ResizeTopRight-Template", 8, 8)
HV_NAMED_CURSOR(CursorResizeTopLeft, "cursor-ResizeTopLeft-Template", 8, 8)
HV_NAMED_CURSOR(CursorFreeText, "cursor-FreeText-Template", 5, 16)
HV_NAMED_CURSOR(CursorHighlight, "cursor-Highlight-Template", 10, 8)
HV_NAMED_CURSOR(CursorStrikeOut, "cursor-StrikeOut-Template", 5, 9)
HV_NAMED_CURSOR(CursorUnderLine, "cursor-UnderLine-Template", 5, 9)
HV_NAMED_CURSOR(CursorComment, "cursor-Comment-Left-Template", 9, 8)
HV_NAMED_CURSOR(CursorInk, "cursor-Ink-Template", 4, 1)
HV_NAMED_CURSOR(CursorSignature, "cursor-Signature-Template", 2, 2)

HV_PLAIN_CURSOR(zoomInCursor, "ZoomInCursor", 6, 6)
HV_PLAIN_CURSOR(zoomOutCursor, "ZoomOutCursor", 6, 6)
HV_PLAIN_CURSOR(resizeLeftUpCursor, "ResizeLeftUpCursor", 8, 8)
HV_PLAIN_CURSOR(resizeLeftDownCursor, "ResizeLeftDownCursor", 8, 8)
HV_PLAIN_CURSOR(resizeRightUpCursor, "ResizeRightUpCursor", 8, 8)
HV_PLAIN_CURSOR(resizeRightDownCursor, "ResizeRightDownCursor", 8, 8)
HV_PLAIN_CURSOR(cameraCursor, "CameraCursor", 8, 8)

#undef HV_NAMED_CURSOR
#undef HV_PLAIN_CURSOR

} // namespace CursorExtensions

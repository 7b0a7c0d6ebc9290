/*
 * Supplies folder, document and missing-file icons as scalable images, chosen by four-letter
 * codes. The icon lookup sits in the drawing closure, which asks for a bitmap at the painter's
 * pixel density and centres it. The named images are built once, at the first call, and returned
 * by reference.
 */
#include "SystemIcons.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

namespace ImageExtensions {

namespace {

// The theme's icon for the code, else the style's own.
QIcon systemIcon(const QString& code)
{
    const struct {
        const char* code;
        const char* themeName;
        QStyle::StandardPixmap fallback;
    } icons[] = {
        {"fldr", "folder", QStyle::SP_DirIcon},
        {"docu", "text-x-generic", QStyle::SP_FileIcon},
        {"ques", "dialog-question", QStyle::SP_MessageBoxQuestion},
    };
    for (const auto& icon : icons) {
        if (code == QLatin1String(icon.code)) {
            const QIcon themed = QIcon::fromTheme(QString::fromLatin1(icon.themeName));
            // A style exists only with a QApplication; under any other application object the null
            // icon is returned instead of asking for one.
            if (!themed.isNull() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
                return themed;
            return QApplication::style()->standardIcon(icon.fallback);
        }
    }
    return {};
}

// Layers a question mark on a page, both at 0.7 opacity. The page goes first, as drawn second it
// would cover the mark. The mark's rectangle is in the image's own points and does not follow r.
ScalableImage missingFileImage(double side, QRectF questionMark)
{
    const ScalableImage document = iconWithSizeForToolboxCode({side, side}, "docu");
    const ScalableImage question = iconWithSizeForToolboxCode(questionMark.size(), "ques");
    return ScalableImage({side, side}, [=](QPainter& painter, const QRectF& r) {
        document.draw(painter, r, QPainter::CompositionMode_Source, 0.7);
        question.draw(painter, questionMark, QPainter::CompositionMode_SourceOver, 0.7);
        return true;
    });
}

// Has a size but paints nothing.
ScalableImage transparentImage(double side)
{
    return ScalableImage({side, side}, [](QPainter&, const QRectF&) { return true; });
}

} // namespace

ScalableImage iconWithSizeForToolboxCode(QSizeF size, const QString& code)
{
    return ScalableImage(size, [size, code](QPainter& painter, const QRectF& r) {
        const QIcon icon = systemIcon(code);
        // An unknown code or an icon found nowhere leaves the area blank.
        if (icon.isNull())
            return true;
        const QImage bitmap = icon.pixmap(size.toSize(), ScalableImage::pixelsPerPoint(painter)).toImage();
        // QIcon may return a smaller bitmap than requested but does not enlarge one. At one pixel
        // per point, a 24-pixel bitmap in a 32-point square is therefore drawn unscaled at (4, 4).
        const QSizeF shown = bitmap.deviceIndependentSize();
        const QRectF target(r.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
        ScalableImage::fromImage(bitmap).draw(painter, target);
        return true;
    });
}

ScalableImage smallImageWithIconForToolboxCode(const QString& code)
{
    return iconWithSizeForToolboxCode({32, 32}, code);
}

ScalableImage tinyImageWithIconForToolboxCode(const QString& code)
{
    return iconWithSizeForToolboxCode({16, 16}, code);
}

const ScalableImage& smallFolderImage()
{
    static const ScalableImage image = smallImageWithIconForToolboxCode("fldr");
    return image;
}

const ScalableImage& tinyFolderImage()
{
    static const ScalableImage image = tinyImageWithIconForToolboxCode("fldr");
    return image;
}

// The mark spans 6 to 26 across, centred on 16. The tiny version halves each number, so both keep
// the same layout and should change together.
const ScalableImage& smallMissingFileImage()
{
    static const ScalableImage image = missingFileImage(32, {6, 4, 20, 20});
    return image;
}

const ScalableImage& tinyMissingFileImage()
{
    static const ScalableImage image = missingFileImage(16, {3, 2, 10, 10});
    return image;
}

// Blank at the usual 32 points, so callers still get an image of the normal size.
const ScalableImage& smallMultipleFilesImage()
{
    static const ScalableImage image = transparentImage(32);
    return image;
}

const ScalableImage& tinyMultipleFilesImage()
{
    static const ScalableImage image = transparentImage(16);
    return image;
}

} // namespace ImageExtensions

#include "ImageExtensions.h"

#include "platform/pdf/PDFThumbnail.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainterPath>
#include <QStandardPaths>
#include <QThread>

namespace {

// Icon themes searched for file-type icons: the desktop's own (known only when first asked on
// the GUI thread), then the common defaults.
const QStringList& iconThemes()
{
    static const QStringList themes = [] {
        QStringList list;
        if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()
            && !QIcon::themeName().isEmpty())
            list << QIcon::themeName();
        for (const QString& name : {QStringLiteral("Adwaita"), QStringLiteral("hicolor")}) {
            if (!list.contains(name))
                list << name;
        }
        return list;
    }();
    return themes;
}

QStringList iconBaseFolders()
{
    QStringList folders{QDir::homePath() + QStringLiteral("/.icons")};
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << data + QStringLiteral("/icons");
    return folders;
}

// The file of the theme icon `name` closest in size to `side` pixels, read without QIcon so
// that it works on any thread; a scalable icon is rendered at the size.
QImage themeIcon(const QString& name, int side)
{
    QString best;
    int bestSize = 0;
    const QStringList bases = iconBaseFolders();
    for (const QString& theme : iconThemes()) {
        for (const QString& base : bases) {
            const QDir themeDir(base + u'/' + theme);
            if (!themeDir.exists())
                continue;
            for (const QString& sizeDir : themeDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                const bool scalable = sizeDir.startsWith(QStringLiteral("scalable"));
                const int size = scalable ? 100000 : sizeDir.section(u'x', 0, 0).toInt();
                if (size <= 0)
                    continue;
                for (const char* context : {"mimetypes", "places"}) {
                    for (const char* suffix : {".png", ".svg"}) {
                        const QString file = themeDir.filePath(sizeDir + u'/' + QLatin1String(context) + u'/' + name + QLatin1String(suffix));
                        if (!QFileInfo::exists(file))
                            continue;
                        // The smallest icon at least as large as asked, else the largest.
                        const bool better = best.isEmpty() || (size >= side ? (bestSize < side || size < bestSize) : size > bestSize);
                        if (better) {
                            best = file;
                            bestSize = size;
                        }
                    }
                }
            }
        }
        if (!best.isEmpty())
            break;
    }
    if (best.isEmpty())
        return {};
    QImageReader reader(best);
    if (best.endsWith(QLatin1String(".svg")))
        reader.setScaledSize(QSize(side, side));
    return reader.read();
}

// A plain document with a folded corner, for files whose type has no icon.
QImage genericDocumentIcon(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = side / 32.0;
    QPainterPath page;
    page.moveTo(6 * s, 1 * s);
    page.lineTo(20 * s, 1 * s);
    page.lineTo(27 * s, 8 * s);
    page.lineTo(27 * s, 31 * s);
    page.lineTo(6 * s, 31 * s);
    page.closeSubpath();
    painter.setPen(QPen(QColor(120, 120, 120), std::max(1.0, s)));
    painter.setBrush(Qt::white);
    painter.drawPath(page);
    QPainterPath fold;
    fold.moveTo(20 * s, 1 * s);
    fold.lineTo(20 * s, 8 * s);
    fold.lineTo(27 * s, 8 * s);
    painter.setBrush(QColor(225, 225, 225));
    painter.drawPath(fold);
    return image;
}

QImage fileIcon(const QMimeType& type, QSize size)
{
    const int side = std::max(size.width(), size.height());
    QImage icon;
    for (const QString& name : {type.iconName(), type.genericIconName()}) {
        if (!name.isEmpty() && icon.isNull())
            icon = themeIcon(name, side);
    }
    if (icon.isNull())
        icon = genericDocumentIcon(side);
    return icon.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The picture in the file, decoded straight at the size that fits `size` (a photograph is
// never read whole), turned upright as its orientation tag says; null when it cannot be read.
QImage pictureOfFile(const QString& path, QSize size)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && !size.isEmpty()) {
        QSize fitted = full;
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            fitted.transpose();
        fitted = fitted.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            fitted.transpose();
        reader.setScaledSize(fitted);
    }
    QImage picture = reader.read();
    if (picture.isNull())
        return picture;
    if (!size.isEmpty() && (picture.width() > size.width() || picture.height() > size.height()))
        picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

namespace ImageExtensions {

QImage imageWithPreviewOfFileAtFileURLOfSizeAsIcon(const QUrl& url, QSizeF size, bool asIcon)
{
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    const QSize pixels = size.toSize();
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QImage preview;
    if (type.inherits(QStringLiteral("application/pdf")))
        preview = PDFThumbnail::firstPageOfFile(path, pixels);
    else if (type.name().startsWith(QLatin1String("image/")))
        preview = pictureOfFile(path, pixels);
    if (preview.isNull())
        return fileIcon(type, pixels);
    if (asIcon) {
        // Shown as an icon, the content gets a thin frame like a sheet of paper.
        QPainter painter(&preview);
        painter.setPen(QColor(0, 0, 0, 80));
        painter.drawRect(preview.rect().adjusted(0, 0, -1, -1));
    }
    return preview;
}

QImage imageWithPreviewOfFileAtPathOfSizeAsIcon(const QString& path, QSizeF size, bool asIcon)
{
    return imageWithPreviewOfFileAtFileURLOfSizeAsIcon(QUrl::fromLocalFile(path), size, asIcon);
}

QImage iconOfFileAtPath(const QString& path, QSize size)
{
    return fileIcon(QMimeDatabase().mimeTypeForFile(path), size);
}

} // namespace ImageExtensions

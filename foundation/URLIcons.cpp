/*
 * Builds a small text document around one icon, for a URL or for text that is first turned into a
 * URL. All four public functions end in iconText and differ in the side length and the kind of
 * argument.
 */
#include "foundation/URLExtensions.h"

#include "foundation/ImageExtensions.h"
#include "foundation/StringExtensions.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

namespace {

std::shared_ptr<QTextDocument> iconText(const QUrl& url, int side)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    if (path.isEmpty())
        return nullptr;
    // The resource and the image format must carry the same name: the inserted image holds just
    // this name, and the document finds the picture by it.
    const QString name = URLExtensions::lastPathComponentReplacingPathExtension(url, QStringLiteral("tiff"));
    auto text = std::make_shared<QTextDocument>();
    text->addResource(QTextDocument::ImageResource, QUrl(name),
                      ImageExtensions::iconOfFileAtPath(path, QSize(side, side)));
    QTextImageFormat image;
    image.setName(name);
    image.setWidth(side);
    image.setHeight(side);
    QTextCursor(text.get()).insertImage(image);
    return text;
}

} // namespace

std::shared_ptr<QTextDocument> URLExtensions::icon(const QUrl& url) { return iconText(url, 32); }

std::shared_ptr<QTextDocument> URLExtensions::smallIcon(const QUrl& url) { return iconText(url, 16); }

// The unqualified url here is StringExtensions::url, which turns the text into a URL.
std::shared_ptr<QTextDocument> StringExtensions::icon(const QString& text) { return URLExtensions::icon(url(text)); }

std::shared_ptr<QTextDocument> StringExtensions::smallIcon(const QString& text)
{
    return URLExtensions::smallIcon(url(text));
}

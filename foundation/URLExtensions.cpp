/*
 * Derives new file URLs, recognises trashed files and reads URLs from dragged or copied data. Path
 * changes go through PathNames, and the search for a free name is left to ClaimFreePath, which is
 * given a function from number to candidate path. The pasteboard functions accept null data and
 * treat it as holding nothing.
 */
#include "foundation/URLExtensions.h"

#include "foundation/FreePath.h"
#include "foundation/PathNames.h"

#include <QFileInfo>
#include <QMimeData>
#include <QStandardPaths>
#include <QStorageInfo>

#include <limits>

#include <unistd.h>

namespace {

// The path must already be canonical, since only the folder is resolved here. A missing folder
// resolves to empty text and is refused, as its prefix would otherwise be "/" and match every
// absolute path. The added slash keeps "/a/Trash2/x" from counting as inside "/a/Trash".
bool isInside(const QString& path, const QString& folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    return !canonicalFolder.isEmpty() && path.startsWith(canonicalFolder + QLatin1Char('/'));
}

} // namespace

QUrl URLExtensions::URLReplacingPathExtension(const QUrl& url, const QString& extension)
{
    QUrl replaced = url;
    replaced.setPath(PathNames::replacingExtension(url.path(), extension));
    return replaced;
}

QString URLExtensions::lastPathComponentReplacingPathExtension(const QUrl& url, const QString& extension)
{
    return PathNames::lastComponent(URLReplacingPathExtension(url, extension).path());
}

QUrl URLExtensions::uniqueFileURL(const QUrl& url, PathClaim claim)
{
    const QString path = url.toLocalFile();
    // A URL that is not a local file has no path to try, so it comes back unchanged and nothing is
    // claimed.
    if (path.isEmpty())
        return url;
    const QString base = PathNames::withoutExtension(path);
    const QString extension = PathNames::extension(path);
    // Number 0 stands for the wanted path itself. For "/d/a.pdf" the candidates are "/d/a.pdf",
    // "/d/a-1.pdf", "/d/a-2.pdf" and so on; without an extension no dot is added.
    return QUrl::fromLocalFile(ClaimFreePath([&](qint64 n) {
        if (n == 0)
            return path;
        const QString name = QStringLiteral("%1-%2").arg(base).arg(n);
        return extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
    }, 0, std::numeric_limits<qint64>::max(), claim));
}

bool URLExtensions::isTrashedFileURL(const QUrl& url)
{
    const QFileInfo info(url.toLocalFile());
    // exists() follows links, so a link whose target is gone needs the isSymLink() test to count
    // as a file.
    if (!url.isLocalFile() || !(info.exists() || info.isSymLink()))
        return false;
    // Only the parent folder is resolved. Resolving the whole path would follow a trashed link to
    // its target, which may lie outside the trash.
    const QString path = QFileInfo(info.absolutePath()).canonicalFilePath() + QLatin1Char('/') + info.fileName();
    const QString uid = QString::number(getuid());
    const QString top = QStorageInfo(info.absolutePath()).rootPath();
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1String("/Trash");
    return isInside(path, home) || isInside(path, top + QLatin1String("/.Trash/") + uid)
        || isInside(path, top + QLatin1String("/.Trash-") + uid);
}

QUrl URLExtensions::URLFromPasteboardAnyType(const QMimeData* data)
{
    if (!data)
        return QUrl();
    if (data->hasUrls() && !data->urls().isEmpty())
        return data->urls().constFirst();
    if (!data->hasText())
        return QUrl();
    QString text = data->text().trimmed();
    if (text.contains(QLatin1String("://"))) {
        if (text.startsWith(QLatin1Char('<')) && text.endsWith(QLatin1Char('>')))
            text = text.mid(1, text.size() - 2);
        // Strict parsing first, then with the characters a URL may not hold percent-escaped.
        for (const QUrl::ParsingMode mode : {QUrl::StrictMode, QUrl::TolerantMode}) {
            const QUrl url(text, mode);
            if (url.isValid() && !url.scheme().isEmpty())
                return url;
        }
    }
    text = PathNames::expandingTilde(text);
    // A relative path is looked up from the current folder, and the URL returned is made absolute.
    if (!text.isEmpty() && QFileInfo::exists(text))
        return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
    return QUrl();
}

bool URLExtensions::canReadFileURLFromPasteboard(const QMimeData* data)
{
    return !readFileURLsFromPasteboard(data).isEmpty();
}

QList<QUrl> URLExtensions::readFileURLsFromPasteboard(const QMimeData* data)
{
    QList<QUrl> files;
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                files.append(url);
    return files;
}

#pragma once

#include "foundation/FreePath.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

class QMimeData;
class QTextDocument;

// Helpers on URLs.
namespace URLExtensions {

// The URL with the extension of its path replaced.
QUrl URLReplacingPathExtension(const QUrl& url, const QString& extension);
// The last path component of that URL.
QString lastPathComponentReplacingPathExtension(const QUrl& url, const QString& extension);
// The file URL itself when nothing exists there, else the first free "<name>-N.<extension>"
// for N = 1, 2, ...; the path returned is claimed as asked (see ClaimFreePath): by default as
// a folder when the URL names a folder, else as an empty file.
QUrl uniqueFileURL(const QUrl& url, PathClaim claim = PathClaim::Matching);
// Whether the file exists and lies inside the user's trash or a volume's trash folder.
bool isTrashedFileURL(const QUrl& url);

// Text holding one image: the icon of the file (for a file URL) or of the URL's text, 32 or
// 16 points square, as the resource named after the last path component with the extension
// "tiff". None when the URL gives no path.
std::shared_ptr<QTextDocument> icon(const QUrl& url);
std::shared_ptr<QTextDocument> smallIcon(const QUrl& url);

// From dragged or copied data: the first URL it holds, else one from its text (a web address,
// "<...>" brackets and surrounding white space removed, or the path of an existing file).
// Invalid when neither gives one.
QUrl URLFromPasteboardAnyType(const QMimeData* data);
bool canReadFileURLFromPasteboard(const QMimeData* data);
QList<QUrl> readFileURLsFromPasteboard(const QMimeData* data);

} // namespace URLExtensions

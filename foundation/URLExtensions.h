#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class QMimeData;

// Helpers on URLs.
namespace URLExtensions {

// The URL with the extension of its path replaced.
QUrl URLReplacingPathExtension(const QUrl& url, const QString& extension);
// The last path component of that URL.
QString lastPathComponentReplacingPathExtension(const QUrl& url, const QString& extension);
// The file URL itself when nothing exists there, else the first free "<name>-N.<extension>"
// for N = 1, 2, ...; the file returned is claimed as an empty file (see ClaimFreePath).
QUrl uniqueFileURL(const QUrl& url);
// Whether the file exists and lies inside the user's trash or a volume's trash folder.
bool isTrashedFileURL(const QUrl& url);

// From dragged or copied data: the first URL it holds, else one from its text (a web address,
// "<...>" brackets and surrounding white space removed, or the path of an existing file).
// Invalid when neither gives one.
QUrl URLFromPasteboardAnyType(const QMimeData* data);
bool canReadFileURLFromPasteboard(const QMimeData* data);
QList<QUrl> readFileURLsFromPasteboard(const QMimeData* data);

} // namespace URLExtensions

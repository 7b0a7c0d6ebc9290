/*
 * Finds an unused path by trying numbered candidates in turn, creating the file or folder in the
 * same step that tests for it.
 */
#include "foundation/FreePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The link test catches a symbolic link whose target is missing, for which exists() answers false.
bool taken(const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

// Creates what the claim asks for; false when something was there or it cannot be made.
bool create(const QString& path, PathClaim claim)
{
    switch (claim) {
    case PathClaim::Folder:
        return QDir().mkdir(path);
    case PathClaim::Name:
        return !taken(path);
    default:
        return QFile(path).open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
}

} // namespace

QString ClaimFreePath(const std::function<QString(qint64)>& candidate, qint64 first, qint64 uncheckedAt,
                      PathClaim claim)
{
    if (claim == PathClaim::Matching)
        claim = QFileInfo(candidate(first)).isDir() ? PathClaim::Folder : PathClaim::File;
    for (qint64 n = first; n < uncheckedAt; ++n) {
        const QString path = candidate(n);
        // Creation comes first; testing beforehand would let another process take the path in
        // between.
        if (create(path, claim) || !taken(path))
            return path;
    }
    return candidate(uncheckedAt);
}

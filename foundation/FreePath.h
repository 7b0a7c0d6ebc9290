#pragma once

#include <QString>

#include <functional>

// How a free path is taken.
enum class PathClaim {
    Matching, // like the path it stands beside: a folder for a folder, else a file
    File,     // created as an empty file, which the caller writes over
    Folder,   // created as an empty folder
    Name,     // nothing is created: a name at which nothing exists at the moment of asking
};

// The first free path among candidate(first), candidate(first + 1), ..., claimed as asked.
// A file or folder claim creates what did not exist before (O_EXCL, mkdir), so that two
// callers never get the same path. A candidate that cannot be created for another reason
// than being taken (a missing folder, no permission) is returned as it is, and so is
// candidate(uncheckedAt), unclaimed, once all earlier ones are taken. Matching takes the
// kind of candidate(first).
QString ClaimFreePath(const std::function<QString(qint64)>& candidate, qint64 first, qint64 uncheckedAt,
                      PathClaim claim = PathClaim::Matching);

#pragma once

#include <QString>

#include <functional>

// Claims the first free path among candidate(first), candidate(first + 1), ... by creating
// it as an empty file that did not exist before (O_EXCL), so that two callers never get the
// same path; the caller then writes over it. A candidate that cannot be created for another
// reason than being taken (a missing folder, no permission) is returned as it is, and so is
// candidate(uncheckedAt), unclaimed, once all earlier ones are taken.
QString ClaimFreePath(const std::function<QString(qint64)>& candidate, qint64 first, qint64 uncheckedAt);

#pragma once

#include <QString>

namespace fixtures {

// Makes the file (and its missing folders) with size zero bytes, replacing what was there;
// returns the path.
QString touch(const QString& path, qint64 size = 0);

} // namespace fixtures

#pragma once

#include <QString>

namespace fixtures {

// Makes the file (and its missing folders) with size zero bytes, replacing what was there;
// returns the path.
QString touch(const QString& path, qint64 size = 0);

// While one lives, the process's files may grow to `bytes` only: a write beyond fails
// (as on a full disk) instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    qint64 savedCurrent_ = 0;
};

} // namespace fixtures

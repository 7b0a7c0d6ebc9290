/*
 * Makes files of a given length and lowers the process's file-size limit for a scope, with the
 * destructor restoring it.
 */
#include "tests/support/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>

QString fixtures::touch(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.resize(size);
    return path;
}

fixtures::FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    // Otherwise SIGXFSZ would by default end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    savedCurrent_ = qint64(limit.rlim_cur);
    // Just the soft limit moves, so raising it back needs no privilege.
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

fixtures::FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(savedCurrent_);
    setrlimit(RLIMIT_FSIZE, &limit);
}

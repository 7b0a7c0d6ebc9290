#include "tests/support/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString fixtures::touch(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.resize(size);
    return path;
}

#include "foundation/TemporaryFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QUuid>

#include <cstdlib>

namespace {

QMutex& mutex()
{
    static QMutex m;
    return m;
}

QString& current()
{
    static QString folder;
    return folder;
}

// mkdtemp makes the folder with a fresh random name and mode 0700 in one step, so no other
// user can have made or linked it beforehand.
QString makeFolder()
{
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QStringLiteral("hvpdf");
    // Empty when the system's temporary location does not exist: never the root folder.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (base.isEmpty())
        return QString();
    QByteArray pattern = QFile::encodeName(base + QLatin1Char('/') + name + QLatin1String("-XXXXXX"));
    if (!mkdtemp(pattern.data()))
        return QString();
    return QFile::decodeName(pattern);
}

} // namespace

QString TemporaryFolder::path()
{
    QMutexLocker lock(&mutex());
    QString& folder = current();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = makeFolder();
    return folder;
}

QString TemporaryFolder::newFilePath(const QString& prefix, const QString& suffix, const QString& subfolder)
{
    QString folder = path();
    if (folder.isEmpty())
        return QString();
    if (!subfolder.isEmpty()) {
        folder += QLatin1Char('/') + subfolder;
        QDir().mkpath(folder);
    }
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return folder + QLatin1Char('/') + prefix + uuid + suffix;
}

void TemporaryFolder::remove()
{
    QMutexLocker lock(&mutex());
    QString& folder = current();
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
    folder.clear();
}

void TemporaryFolder::removeWhenApplicationQuits()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { remove(); });
}

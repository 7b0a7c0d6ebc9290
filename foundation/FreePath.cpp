#include "foundation/FreePath.h"

#include <QFile>
#include <QFileInfo>

QString ClaimFreePath(const std::function<QString(qint64)>& candidate, qint64 first, qint64 uncheckedAt)
{
    for (qint64 n = first; n < uncheckedAt; ++n) {
        const QString path = candidate(n);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
    }
    return candidate(uncheckedAt);
}

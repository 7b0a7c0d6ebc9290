/*
 * Builds the path from the bundle folder and answers it only if it leads to an existing file; a
 * folder of that name is refused.
 */
#include "foundation/ResourceBundles.h"

#include <QDir>
#include <QFileInfo>

QString PathInResourceBundle(const QString& root, const QString& bundle, const QString& filePathInBundle)
{
    const QDir folder(QDir(root).filePath(bundle + QLatin1String(".bundle")));
    if (bundle.isEmpty() || filePathInBundle.isEmpty() || !folder.exists())
        return QString();
    const QString path = folder.filePath(filePathInBundle);
    return QFileInfo(path).isFile() ? path : QString();
}

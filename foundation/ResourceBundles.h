#pragma once

#include <QString>

// The file of a resource folder "<bundle>.bundle" under root: the last component of the
// inner path names the file, the rest of it the subfolder. Null when the folder or the file
// is missing. The application's resources are compiled in, under the root ":/".
QString PathInResourceBundle(const QString& root, const QString& bundle, const QString& filePathInBundle);

#pragma once

#include <QString>

// The application's own temporary folder: one private folder (mode 0700) per running
// process under the system's temporary location, made on first use. Temporary files of
// the helpers live there; it is removed with everything in it when the application quits.
namespace TemporaryFolder {

// The folder's path; makes the folder when it does not exist (again). Empty when it cannot
// be made.
QString path();
// A new path "<folder>[/<subfolder>]/<prefix><UUID><suffix>"; the subfolder is made when
// missing. Nothing is created at the path itself. Null when the folder cannot be made.
QString newFilePath(const QString& prefix, const QString& suffix, const QString& subfolder = QString());
// Removes the folder with everything in it, ignoring errors.
void remove();
// Has remove() run when the application object is about to quit.
void removeWhenApplicationQuits();

} // namespace TemporaryFolder

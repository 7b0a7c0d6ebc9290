#pragma once

#include <QString>

#include <initializer_list>

// Splitting file paths into folder, name and extension. The extension is what follows the
// last dot of the last path component, unless that dot starts the component (".profile" has
// none).
namespace PathNames {

QString lastComponent(const QString& path);
QString extension(const QString& path);
QString withoutExtension(const QString& path);
// The path with its extension replaced; an empty extension removes it.
QString replacingExtension(const QString& path, const QString& extension);
// Whether the lower-cased extension is one of the given lower-case extensions.
bool hasExtensionIn(const QString& path, std::initializer_list<const char*> extensions);
// The path with a leading "~" or "~/" standing for the home folder; other paths as they are.
QString expandingTilde(const QString& path);

} // namespace PathNames

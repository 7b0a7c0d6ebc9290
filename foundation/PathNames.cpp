/*
 * Splits and rebuilds paths as plain text; only the tilde expansion asks the system for something,
 * the home folder. Reading, removing and replacing an extension all rest on extensionDot, so they
 * agree on where it starts. Only lastComponent ignores trailing slashes.
 */
#include "foundation/PathNames.h"

#include <QDir>

namespace {

// Index of the dot that starts the extension, or -1.
qsizetype extensionDot(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // The dot needs a character before it in its own component: in "/a/.b" the slash is at 2 and
    // the dot at 3, so there is no extension. A dot in a folder name lies before the slash and
    // fails too.
    return dot > slash + 1 ? dot : -1;
}

} // namespace

QString PathNames::lastComponent(const QString& path)
{
    QString trimmed = path;
    // "/a/b//" gives "b"; a lone "/" is kept here and ends as an empty name.
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

QString PathNames::extension(const QString& path)
{
    const qsizetype dot = extensionDot(path);
    return dot < 0 ? QString() : path.mid(dot + 1);
}

QString PathNames::withoutExtension(const QString& path)
{
    const qsizetype dot = extensionDot(path);
    return dot < 0 ? path : path.left(dot);
}

QString PathNames::replacingExtension(const QString& path, const QString& extension)
{
    const QString base = withoutExtension(path);
    return extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
}

bool PathNames::hasExtensionIn(const QString& path, std::initializer_list<const char*> extensions)
{
    const QString lower = extension(path).toLower();
    for (const char* candidate : extensions)
        if (lower == QLatin1String(candidate))
            return true;
    return false;
}

QString PathNames::expandingTilde(const QString& path)
{
    // mid(1) keeps the slash after the tilde. "~name" is not expanded.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

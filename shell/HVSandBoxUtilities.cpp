/*
 * Keeps a chosen folder as an absolute path under a preference key and turns it back into a file
 * URL when asked. The calls without a key pass the default one to the ForKey calls; these load the
 * URL, stop at an empty one and hand the rest to the calls that take a URL. Nothing is cached
 * here, so a folder deleted or made read-only after saving is noticed at the next check.
 */
#include "shell/HVSandBoxUtilities.h"

#include "platform/UserDefaults.h"
#include "shell/HVSettingsKeys.h"

#include <QFileInfo>

QUrl HVSandBoxUtilities::UserSelectedOutputURLBookmark()
{
    return UserSelectedOutputURLBookmarkForKey(HVDefaulExportDirectory_SandBox);
}

bool HVSandBoxUtilities::isReadAndWritableUserSelectedOutputURLBookmark()
{
    return isReadAndWritableUserSelectedOutputURLBookmarkForKey(HVDefaulExportDirectory_SandBox);
}

bool HVSandBoxUtilities::startAccessingUserSelectedOutputURLBookmark()
{
    return startAccessingUserSelectedOutputURLBookmarkForKey(HVDefaulExportDirectory_SandBox);
}

bool HVSandBoxUtilities::stopAccessingUserSelectedOutputURLBookmark()
{
    return stopAccessingUserSelectedOutputURLBookmarkForKey(HVDefaulExportDirectory_SandBox);
}

bool HVSandBoxUtilities::SaveUserSelectedOutputURLBookmark(const QUrl& url)
{
    return SaveUserSelectedOutputURLBookmarkForKey(url, HVDefaulExportDirectory_SandBox);
}

QUrl HVSandBoxUtilities::UserSelectedOutputURLBookmarkForKey(const QString& key)
{
    const QString path = UserDefaults::standardUserDefaults().stringForKey(key);
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

bool HVSandBoxUtilities::SaveUserSelectedOutputURLBookmarkForKey(const QUrl& url, const QString& key)
{
    // Refused before the store is touched, so a URL of another scheme leaves the folder saved
    // earlier in place.
    if (!url.isLocalFile() || url.toLocalFile().isEmpty())
        return false;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(key);
    // The result of this synchronize is dropped; the caller hears that of the one after the new
    // path is set.
    defaults.synchronize();
    // A relative path would depend on the working directory at reading time: "out", saved while in
    // /home/u, is stored as /home/u/out.
    defaults.setStringForKey(QFileInfo(url.toLocalFile()).absoluteFilePath(), key);
    return defaults.synchronize();
}

void HVSandBoxUtilities::RemoveUserSelectedOutputURLBookmarkForKey(const QString& key)
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(key);
    defaults.synchronize();
}

bool HVSandBoxUtilities::isReadAndWritableUserSelectedOutputURLBookmarkForKey(const QString& key)
{
    const QUrl url = UserSelectedOutputURLBookmarkForKey(key);
    return !url.isEmpty() && isReadAndWritableUserSelectedOutputURL(url);
}

bool HVSandBoxUtilities::startAccessingUserSelectedOutputURLBookmarkForKey(const QString& key)
{
    const QUrl url = UserSelectedOutputURLBookmarkForKey(key);
    return !url.isEmpty() && startAccessingUserSelectedOutputURL(url);
}

bool HVSandBoxUtilities::stopAccessingUserSelectedOutputURLBookmarkForKey(const QString& key)
{
    const QUrl url = UserSelectedOutputURLBookmarkForKey(key);
    return !url.isEmpty() && stopAccessingUserSelectedOutputURL(url);
}

bool HVSandBoxUtilities::isReadAndWritableUserSelectedOutputURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    const QFileInfo info(url.toLocalFile());
    return info.exists() && info.isReadable() && info.isWritable();
}

bool HVSandBoxUtilities::startAccessingUserSelectedOutputURL(const QUrl& url)
{
    return isReadAndWritableUserSelectedOutputURL(url);
}

// Asks only for a non-empty file path, not for existence, so it still answers true for a folder
// removed since access started.
bool HVSandBoxUtilities::stopAccessingUserSelectedOutputURL(const QUrl& url)
{
    return url.isLocalFile() && !url.toLocalFile().isEmpty();
}

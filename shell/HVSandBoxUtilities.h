#pragma once
// The output folder the user chose, kept in the preferences as a plain path (Linux grants
// access by file permissions, so starting and stopping access only check the folder).
// Class operations only; none reports an error: a missing or unusable folder answers
// false or an empty URL.

#include <QString>
#include <QUrl>

class HVSandBoxUtilities {
public:
    HVSandBoxUtilities() = delete;

    // On the default key HVDefaulExportDirectory_SandBox.
    static QUrl UserSelectedOutputURLBookmark();
    static bool isReadAndWritableUserSelectedOutputURLBookmark();
    static bool startAccessingUserSelectedOutputURLBookmark();
    static bool stopAccessingUserSelectedOutputURLBookmark();
    static bool SaveUserSelectedOutputURLBookmark(const QUrl& url);

    // On any key.
    static QUrl UserSelectedOutputURLBookmarkForKey(const QString& key);
    // Stores the folder's path (a file URL only); answers whether the store was written.
    static bool SaveUserSelectedOutputURLBookmarkForKey(const QUrl& url, const QString& key);
    static void RemoveUserSelectedOutputURLBookmarkForKey(const QString& key);
    static bool isReadAndWritableUserSelectedOutputURLBookmarkForKey(const QString& key);
    static bool startAccessingUserSelectedOutputURLBookmarkForKey(const QString& key);
    static bool stopAccessingUserSelectedOutputURLBookmarkForKey(const QString& key);

    // On a URL: false for none and for a URL that is not a file URL.
    static bool isReadAndWritableUserSelectedOutputURL(const QUrl& url);
    static bool startAccessingUserSelectedOutputURL(const QUrl& url);
    static bool stopAccessingUserSelectedOutputURL(const QUrl& url);
};

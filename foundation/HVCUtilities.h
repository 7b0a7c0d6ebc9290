#pragma once
// Class operations of the utility class; never instantiated.

#include "foundation/FreePath.h"
#include "foundation/NetService.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

class QMenu;

class HVCUtilities {
public:
    HVCUtilities() = delete;

    // Typed preference access, on the standard preference store: when the key holds no
    // value, the default is stored, the store synchronized and the default answered.
    static bool boolValueForKeyWithDefault(const QString& key, bool value);
    static int intValueForKeyWithDefault(const QString& key, int value); // stored as a 32-bit integer
    static qint64 integerValueForKeyWithDefault(const QString& key, qint64 value);
    static float floatValueForKeyWithDefault(const QString& key, float value);
    // A value of another type answers a null string and is left alone; a null default
    // stores nothing.
    static QString stringValueForKeyWithDefault(const QString& key, const QString& value);

    // Temporary files, all in the application's temporary folder (made when missing)

    // A new "Temp-<uuid>.pdf" path.
    static QString tempPDFFile();
    // A new "Temp-<uuid>.png" path.
    static QString tempFile();
    // A new "Temp-<uuid>.png" path in the temporary folder's "thumbnails" folder.
    static QString cacheThumbFile();
    // A new "<prefix>-<uuid>" path.
    static QString pathForTemporaryFileWithPrefix(const QString& prefix);

    // Files, paths and dates (as their HVUtilities twins)
    static bool createFolderIfNeed(const QString& path);
    static bool isDirectoryAtPath(const QString& path);
    static int numberOfFilesInFolder(const QString& path);
    static QString FileModifiedDateString(const QString& path);
    static QString getNewPathby(const QString& path, PathClaim claim = PathClaim::Matching);
    static QString formatDateValue(const QDateTime& date);
    // Medium date and short time; null for an invalid date.
    static QString formatDateTimeValue(const QDateTime& date);
    // The last path component with its extension replaced.
    static QString LastPathComponentWithNewExtention(const QString& path, const QString& extension);
    // The text with each of : / \ ? % * | " < > replaced by "-".
    static QString FilterFileNameString(const QString& text);
    // The first free "<folder>/<name>_NNNNNN.<extension>" from 000001 on, claimed as an
    // empty file; after 9,999,999 taken numbers the next one is returned unchecked.
    static QString NewImportImagePathImageNameImageExtension(const QString& folder, const QString& name,
                                                            const QString& extension);
    // The resource name of the icon shown for a file of that path.
    static QString IconNameForURLPath(const QString& path);
    static bool isPathHaveTypeNeedExistsIfExitThenShouldBeDirectory(const QString& path, const QString& type,
                                                                   bool needExists, bool shouldBeDirectory);
    static bool isPathHaveTypeIsDirectory(const QString& path, const QString& type, bool isDirectory);
    static bool isPathHaveType(const QString& path, const QString& type);
    static bool isPathHaveTypes(const QString& path, const QStringList& types);

    // System and network
    // The primary screen's resolution in dots per inch, horizontally and vertically.
    static QSizeF DisplayDeviceScreenDPI();
    // The machine's model name: the firmware's model identifier looked up in the resource
    // "model-identifiers.json" (when the application has it), cached once found; "Mac" when
    // the system names no model.
    static QString HVAppleModelName();
    // The name of a model identifier ("Mac" when empty) in a table keyed by identifier: the
    // entry's "Device" text; the identifier itself when the table has no entry or an empty
    // one; the empty string for an entry without "Device".
    static QString ModelNameForIdentifierInTable(const QString& identifier, const QVariantMap& table);
    // True for an empty URL; false for a web address; else whether its file exists.
    static bool urlIsLocalPath(const QUrl& url);
    // A web URL from typed text: "http://" is added when no scheme is given; schemes other
    // than http and https give an invalid URL, and so does empty text.
    static QUrl smartURLForString(const QString& text);
    // The standard Base64 text of the data, "=" padded, without line breaks.
    static QByteArray encodeBase64(const QByteArray& data);
    // The response header fields of a HEAD request for the URL (with the token as its
    // "Authorization" header when given), waiting up to 30 seconds; nothing when no response
    // came and an error was reported.
    static std::optional<QMap<QString, QString>> getHTTPHeadInfoWithAuthToken(const QUrl& url, const QString& token);
    // The dotted text of the IPv4 address of socket address data (a sockaddr_in); empty
    // when the data is no IPv4 socket address.
    static QString getStringFromAddressData(const QByteArray& address);
    // A service from the entries "domain", "type", "name" and "port" (read as a 32-bit
    // integer), and the dictionary of those four entries of a service (the port a number).
    static NetService netServiceByDictionary(const QVariantMap& dictionary);
    static QVariantMap dictionaryByNetService(const NetService& service);
    // A service with the URL's host as domain, its scheme as type, an empty name and its port.
    static NetService NetServiceWithHTTPURL(const QUrl& url);
    // "http://<host>:<port>" of a resolved service: its host name without the trailing dot,
    // or the dotted text of its first address (null when it has none).
    static QString HTTPURLWithNetServiceBonjour(const NetService& service);
    static QString HTTPURLWithNetServiceIP(const NetService& service);

    // Menus
    // Unchecks every item of the menu whose text is one of the titles.
    static void TurnOffMenusWithTitles(QMenu* menu, const QStringList& titles);

    // File types by extension
    static bool isFolderFileTypeForPath(const QString& path);
    static bool isWordTypeForPath(const QString& path);
    static bool isVideoTypeForPath(const QString& path);
    static bool isAudioTypeForPath(const QString& path);
    static bool isTxtTypeForPath(const QString& path);
    static bool isGoogleDocTypeForPath(const QString& path);
    static bool isZipedDocTypeForPath(const QString& path);
    static bool isPDFTypeForPath(const QString& path);
    static bool isURFTypeForPath(const QString& path);
    static bool isPrintTypeForPath(const QString& path);
    static bool isPictureTypeForPath(const QString& path);
    static bool isZipTypeForPath(const QString& path);
};

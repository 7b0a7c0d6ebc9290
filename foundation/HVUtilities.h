#pragma once
// Class operations used throughout the application; never instantiated.

#include "foundation/FreePath.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

class HVUtilities {
public:
    HVUtilities() = delete;

    // Typed preference access, on the standard preference store. A getter answers the
    // stored value; when the key holds nothing of the kind asked for, it stores the default,
    // synchronizes and answers the default, so the first reader of a key fixes its value.
    // Every setter synchronizes at once. Storing nothing (a null string, an empty URL, no
    // array, an invalid colour) removes the key.
    static bool BoolValueForKeyWithDefault(const QString& key, bool value);
    static qint64 IntegerValueForKeyWithDefault(const QString& key, qint64 value);
    static float FloatValueForKeyWithDefault(const QString& key, float value);
    // A value of another type counts as absent and is replaced.
    static QString StringValueForKeyWithDefault(const QString& key, const QString& value);
    static QUrl URLValueForKeyWithDefault(const QString& key, const QUrl& value);
    static std::optional<QVariantList> ArrayValueForKeyWithDefault(const QString& key,
                                                                   const std::optional<QVariantList>& value);
    // These two store the default itself and answer a copy (empty for no default).
    static QVariantList MutableArrayValueForKeyWithDefault(const QString& key,
                                                           const std::optional<QVariantList>& value);
    static QVariantMap MutableDictionaryValueForKeyWithDefault(const QString& key,
                                                               const std::optional<QVariantMap>& value);
    // With no default (an invalid colour, no font) these answer nothing and store nothing.
    static QColor ColorValueForKeyWithDefault(const QString& key, const QColor& value);
    static std::optional<QFont> FontForNameKeySizeKeyWithDefault(const QString& nameKey, const QString& sizeKey,
                                                                 const std::optional<QFont>& value);

    static void SaveBoolValueForKey(bool value, const QString& key);
    static void SaveIntegerValueForKey(qint64 value, const QString& key);
    static void SaveFloatValueForKey(float value, const QString& key);
    static void SaveDoubleValueForKey(double value, const QString& key);
    static void SaveStringValueForKey(const QString& value, const QString& key);
    static void SaveURLValueForKey(const QUrl& value, const QString& key);
    static void SaveArrayValueForKey(const std::optional<QVariantList>& value, const QString& key);
    static void SaveDictionaryValueForKey(const std::optional<QVariantMap>& value, const QString& key);
    static void SaveColorValueForKey(const QColor& value, const QString& key);

    // Files, paths and dates

    // The file inside the application's resource folder "<bundle>.bundle": the last
    // component of the inner path names the file, the rest the subfolder. Null when the
    // folder or the file is missing.
    static QString PathInBundleFilePathInBundle(const QString& bundle, const QString& filePathInBundle);
    // "%0.1f %cB" in KB below 1 MiB, MB below 1 GiB, else GB; empty when there is no file.
    static QString StringFileSizeAtPath(const QString& path);
    // "MMM dd, yyyy, hh:mm a"; null when the file's attributes cannot be read.
    static QString StringFileCreationDateAtPath(const QString& path);
    static QString StringFileModificationDateAtPath(const QString& path);
    // "MMM dd, yyyy 'at' hh:mm a"; null when the file's attributes cannot be read.
    static QString FileModifiedDateAtPath(const QString& path);
    // The date in the locale's medium date form, without time; null for an invalid date.
    static QString FormatDateValue(const QDateTime& date);
    static bool IsDirectoryAtPath(const QString& path);
    // True when a folder exists there, else whether making it (with its parents) worked.
    static bool CreateFolderIfNeed(const QString& path);
    // The path itself when free, else the first free "<path without extension> N.<extension>"
    // for N = 2, 3, ...; the path returned is claimed as asked (see ClaimFreePath): by default
    // as a folder when the path is a folder, else as an empty file.
    static QString NewPathWithPath(const QString& path, PathClaim claim = PathClaim::Matching);
    // The number of non-folder items below the path, through all subfolders; 1 for a path
    // that is not a folder.
    static int NumberOfContentsInFolderDeeper(const QString& path);
    // A new "Temp-<uuid>.png" path in the application's temporary folder.
    static QString TempFilePath();
    // A new "Temp-<uuid>.png" path in the temporary folder's "thumbnails" folder.
    static QString CacheThumbFilePath();

    // Whether the path's lower-cased extension equals the lower-cased type; with needExists,
    // also that something exists there and is a folder exactly when shouldBeDirectory.
    static bool IsPathHaveTypeNeedExistsIfExitThenShouldBeDirectory(const QString& path, const QString& type,
                                                                   bool needExists, bool shouldBeDirectory);
    static bool IsPathHaveTypeIsDirectory(const QString& path, const QString& type, bool isDirectory);
    static bool IsPathHaveType(const QString& path, const QString& type);
    // Whether the lower-cased extension is one of the types, compared exactly.
    static bool IsPathHaveTypes(const QString& path, const QStringList& types);

    // File types by extension
    static bool IsFolderFileTypeForPath(const QString& path);
    static bool IsWordTypeForPath(const QString& path);
    static bool IsPDFTypeForPath(const QString& path);
    static bool IsImageTypeForPath(const QString& path);
    static bool IsVideoTypeForPath(const QString& path);
    static bool IsAudioTypeForPath(const QString& path);
    static bool IsZipTypeForPath(const QString& path);
    static bool IsRarTypeForPath(const QString& path);
    static bool IsTxtTypeForPath(const QString& path);
    // Also true for a path without extension.
    static bool IsGoogleDocTypeForPath(const QString& path);
    // Whether the lower-cased path ends in one of the zipped-document suffixes.
    static bool IsZipedDocTypeForPath(const QString& path);
};

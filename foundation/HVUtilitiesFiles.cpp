#include "foundation/HVUtilities.h"

#include "foundation/FreePath.h"
#include "foundation/PathNames.h"
#include "foundation/ResourceBundles.h"
#include "foundation/TemporaryFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <cstring>

namespace {

QString dateText(const QDateTime& date, const QString& format)
{
    return date.isValid() ? QLocale().toString(date, format) : QString();
}

// The file system keeps a birth time where it can; elsewhere the modification time is the
// earliest time known.
QDateTime creationTime(const QFileInfo& info)
{
    const QDateTime birth = info.birthTime();
    return birth.isValid() ? birth : info.lastModified();
}


} // namespace

QString HVUtilities::PathInBundleFilePathInBundle(const QString& bundle, const QString& filePathInBundle)
{
    return PathInResourceBundle(QStringLiteral(":/"), bundle, filePathInBundle);
}

QString HVUtilities::StringFileSizeAtPath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("");
    const qint64 bytes = info.size();
    const qint64 k = bytes / 1024;
    double value = double(k);
    char unit = 'K';
    if (bytes >= 1073741824) {
        value = double(k) / 1048576.0;
        unit = 'G';
    } else if (bytes >= 1048576) {
        value = double(k) / 1024.0;
        unit = 'M';
    }
    return QString::asprintf("%0.1f %cB", value, unit);
}

QString HVUtilities::StringFileCreationDateAtPath(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? dateText(creationTime(info), QStringLiteral("MMM dd, yyyy, hh:mm AP")) : QString();
}

QString HVUtilities::StringFileModificationDateAtPath(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? dateText(info.lastModified(), QStringLiteral("MMM dd, yyyy, hh:mm AP")) : QString();
}

QString HVUtilities::FileModifiedDateAtPath(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? dateText(info.lastModified(), QStringLiteral("MMM dd, yyyy 'at' hh:mm AP")) : QString();
}

QString HVUtilities::FormatDateValue(const QDateTime& date)
{
    // The locale's long date form without the weekday and with short month names is its
    // medium form ("Jan 5, 2026").
    QString format = QLocale().dateFormat(QLocale::LongFormat);
    format.replace(QRegularExpression(QStringLiteral("\\s*[,.]?\\s*d{4}\\s*[,.]?\\s*")), QStringLiteral(" "));
    format.replace(QLatin1String("MMMM"), QLatin1String("MMM"));
    return dateText(date, format.simplified());
}

bool HVUtilities::IsDirectoryAtPath(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool HVUtilities::CreateFolderIfNeed(const QString& path)
{
    return IsDirectoryAtPath(path) || (!path.isEmpty() && QDir().mkpath(path));
}

QString HVUtilities::NewPathWithPath(const QString& path, PathClaim claim)
{
    const QString base = PathNames::withoutExtension(path);
    const QString extension = PathNames::extension(path);
    return ClaimFreePath([&](qint64 n) {
        if (n == 1)
            return path;
        return extension.isEmpty() ? QStringLiteral("%1 %2").arg(base).arg(n)
                                   : QStringLiteral("%1 %2.%3").arg(base).arg(n).arg(extension);
    }, 1, 99999999, claim);
}

int HVUtilities::NumberOfContentsInFolderDeeper(const QString& path)
{
    if (!IsDirectoryAtPath(path))
        return 1;
    int count = 0;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (!info.isDir() || info.isSymLink())
            ++count;
    }
    return count;
}

QString HVUtilities::TempFilePath()
{
    return TemporaryFolder::newFilePath(QStringLiteral("Temp-"), QStringLiteral(".png"));
}

QString HVUtilities::CacheThumbFilePath()
{
    return TemporaryFolder::newFilePath(QStringLiteral("Temp-"), QStringLiteral(".png"), QStringLiteral("thumbnails"));
}

bool HVUtilities::IsPathHaveTypeNeedExistsIfExitThenShouldBeDirectory(const QString& path, const QString& type,
                                                                      bool needExists, bool shouldBeDirectory)
{
    if (needExists) {
        const QFileInfo info(path);
        if (path.isEmpty() || !info.exists() || info.isDir() != shouldBeDirectory)
            return false;
    }
    return IsPathHaveType(path, type);
}

bool HVUtilities::IsPathHaveTypeIsDirectory(const QString& path, const QString& type, bool isDirectory)
{
    return IsPathHaveTypeNeedExistsIfExitThenShouldBeDirectory(path, type, true, isDirectory);
}

bool HVUtilities::IsPathHaveType(const QString& path, const QString& type)
{
    return type.toLower() == PathNames::extension(path).toLower();
}

bool HVUtilities::IsPathHaveTypes(const QString& path, const QStringList& types)
{
    return types.contains(PathNames::extension(path).toLower());
}

bool HVUtilities::IsFolderFileTypeForPath(const QString& path)
{
    return PathNames::hasExtensionIn(path, {"rtfd", "app", "xcodeproj"});
}

bool HVUtilities::IsWordTypeForPath(const QString& path)
{
    return PathNames::hasExtensionIn(path, {"doc", "docx"});
}

bool HVUtilities::IsPDFTypeForPath(const QString& path)
{
    return PathNames::hasExtensionIn(path, {"pdf", "ai"});
}

bool HVUtilities::IsImageTypeForPath(const QString& path)
{
    return PathNames::hasExtensionIn(path, {"jpg", "jpeg", "gif", "thm", "bmpf", "bmp", "tif", "tiff", "png", "cur", "xbm",
                                 "ico", "icns", "j2k", "tga"});
}

bool HVUtilities::IsVideoTypeForPath(const QString& path)
{
    return PathNames::hasExtensionIn(path, {"mp4", "m4v", "mov", "dv", "3gpp", "3gpp2", "mp1", "avi", "rm", "rmvb", "wmv", "mpv"});
}

bool HVUtilities::IsAudioTypeForPath(const QString& path)
{
    return PathNames::hasExtensionIn(path, {"mp3", "aif", "aiff", "aifc", "adts", "next", "acc", "m4p", "caf", "wav", "au",
                                 "midi", "mid", "m4b", "m4a", "snd", "sd2", "amr"});
}

bool HVUtilities::IsZipTypeForPath(const QString& path)
{
    return PathNames::hasExtensionIn(path, {"zip", "z01", "gz", "gzip", "tgz", "tar-gz", "ipa", "epub"});
}

bool HVUtilities::IsRarTypeForPath(const QString& path)
{
    return PathNames::hasExtensionIn(path, {"rar", "r00", "r01", "cbr"});
}

bool HVUtilities::IsTxtTypeForPath(const QString& path)
{
    return PathNames::hasExtensionIn(path, {"txt", "text", "h", "m", "mm", "c", "php", "cs"});
}

bool HVUtilities::IsGoogleDocTypeForPath(const QString& path)
{
    return PathNames::extension(path).isEmpty() || PathNames::hasExtensionIn(path, {"doc", "docx", "rtf", "txt", "html", "htm"});
}

bool HVUtilities::IsZipedDocTypeForPath(const QString& path)
{
    const QString lower = path.toLower();
    for (const char* suffix : {".key.zip", ".numbers.zip", ".pages.zip", ".rtfd.zip"})
        if (lower.endsWith(QLatin1String(suffix)) && lower.size() > qsizetype(strlen(suffix)))
            return true;
    return false;
}

#include "foundation/HVCUtilities.h"

#include "foundation/FreePath.h"
#include "foundation/HVUtilities.h"
#include "foundation/PathNames.h"
#include "foundation/TemporaryFolder.h"

#include <QFile>
#include <QLocale>

QString HVCUtilities::tempPDFFile()
{
    return TemporaryFolder::newFilePath(QStringLiteral("Temp-"), QStringLiteral(".pdf"));
}

QString HVCUtilities::tempFile()
{
    return HVUtilities::TempFilePath();
}

QString HVCUtilities::cacheThumbFile()
{
    return HVUtilities::CacheThumbFilePath();
}

QString HVCUtilities::pathForTemporaryFileWithPrefix(const QString& prefix)
{
    return TemporaryFolder::newFilePath(prefix + QLatin1Char('-'), QString());
}

bool HVCUtilities::createFolderIfNeed(const QString& path)
{
    return HVUtilities::CreateFolderIfNeed(path);
}

bool HVCUtilities::isDirectoryAtPath(const QString& path)
{
    return HVUtilities::IsDirectoryAtPath(path);
}

int HVCUtilities::numberOfFilesInFolder(const QString& path)
{
    return HVUtilities::NumberOfContentsInFolderDeeper(path);
}

QString HVCUtilities::FileModifiedDateString(const QString& path)
{
    return HVUtilities::FileModifiedDateAtPath(path);
}

QString HVCUtilities::getNewPathby(const QString& path, PathClaim claim)
{
    return HVUtilities::NewPathWithPath(path, claim);
}

QString HVCUtilities::formatDateValue(const QDateTime& date)
{
    return HVUtilities::FormatDateValue(date);
}

QString HVCUtilities::formatDateTimeValue(const QDateTime& date)
{
    if (!date.isValid())
        return QString();
    return HVUtilities::FormatDateValue(date) + QLatin1String(", ") + QLocale().toString(date.time(), QLocale::ShortFormat);
}

QString HVCUtilities::LastPathComponentWithNewExtention(const QString& path, const QString& extension)
{
    return PathNames::replacingExtension(PathNames::lastComponent(path), extension);
}

QString HVCUtilities::FilterFileNameString(const QString& text)
{
    QString filtered = text;
    for (QChar& c : filtered)
        if (QStringView(u":/\\?%*|\"<>").contains(c))
            c = QLatin1Char('-');
    return filtered;
}

QString HVCUtilities::NewImportImagePathImageNameImageExtension(const QString& folder, const QString& name,
                                                                const QString& extension)
{
    return ClaimFreePath([&](qint64 n) {
        return QStringLiteral("%1/%2_%3.%4").arg(folder, name).arg(n, 6, 10, QLatin1Char('0')).arg(extension);
    }, 1, 10000000);
}

QString HVCUtilities::IconNameForURLPath(const QString& path)
{
    if (isPictureTypeForPath(path))
        return QStringLiteral("icon_image.png");
    if (isVideoTypeForPath(path))
        return QStringLiteral("icon_video.png");
    if (isAudioTypeForPath(path))
        return QStringLiteral("icon_audio.png");
    const QString name = QStringLiteral("icon_%1.png").arg(PathNames::extension(path).toLower().remove(QLatin1Char('.')));
    return QFile::exists(QLatin1String(":/") + name) ? name : QStringLiteral("icon_unknown.png");
}

bool HVCUtilities::isPathHaveTypeNeedExistsIfExitThenShouldBeDirectory(const QString& path, const QString& type,
                                                                       bool needExists, bool shouldBeDirectory)
{
    return HVUtilities::IsPathHaveTypeNeedExistsIfExitThenShouldBeDirectory(path, type, needExists, shouldBeDirectory);
}

bool HVCUtilities::isPathHaveTypeIsDirectory(const QString& path, const QString& type, bool isDirectory)
{
    return HVUtilities::IsPathHaveTypeIsDirectory(path, type, isDirectory);
}

bool HVCUtilities::isPathHaveType(const QString& path, const QString& type)
{
    return HVUtilities::IsPathHaveType(path, type);
}

bool HVCUtilities::isPathHaveTypes(const QString& path, const QStringList& types)
{
    return HVUtilities::IsPathHaveTypes(path, types);
}

bool HVCUtilities::isFolderFileTypeForPath(const QString& path)
{
    return HVUtilities::IsFolderFileTypeForPath(path);
}

bool HVCUtilities::isWordTypeForPath(const QString& path)
{
    return HVUtilities::IsWordTypeForPath(path);
}

bool HVCUtilities::isVideoTypeForPath(const QString& path)
{
    return HVUtilities::IsVideoTypeForPath(path);
}

bool HVCUtilities::isAudioTypeForPath(const QString& path)
{
    return HVUtilities::IsAudioTypeForPath(path);
}

bool HVCUtilities::isTxtTypeForPath(const QString& path)
{
    return HVUtilities::IsTxtTypeForPath(path);
}

bool HVCUtilities::isGoogleDocTypeForPath(const QString& path)
{
    return HVUtilities::IsGoogleDocTypeForPath(path);
}

bool HVCUtilities::isZipedDocTypeForPath(const QString& path)
{
    return HVUtilities::IsZipedDocTypeForPath(path);
}

bool HVCUtilities::isPDFTypeForPath(const QString& path)
{
    return PathNames::hasExtensionIn(path, {"pdf", "ps", "ai"});
}

bool HVCUtilities::isURFTypeForPath(const QString& path)
{
    return PathNames::hasExtensionIn(path, {"urf"});
}

bool HVCUtilities::isPrintTypeForPath(const QString& path)
{
    return PathNames::hasExtensionIn(path, {"prn", "urf"});
}

bool HVCUtilities::isPictureTypeForPath(const QString& path)
{
    return HVUtilities::IsImageTypeForPath(path) && !PathNames::hasExtensionIn(path, {"j2k", "tga"});
}

bool HVCUtilities::isZipTypeForPath(const QString& path)
{
    return PathNames::hasExtensionIn(path, {"zip", "ipa", "epub"});
}

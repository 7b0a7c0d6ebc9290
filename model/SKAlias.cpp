#include "model/SKAlias.h"

#include "platform/pdf/PDFDocument.h"

#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QFileInfo>
#include <deque>
#include <dirent.h>
#include <sys/stat.h>

namespace {

struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
};

// The identity of a regular file; nothing for a folder or a missing file.
std::optional<FileIdentity> identity(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino)};
}

// The first trailer ID of a PDF file; empty for other files and PDFs without one.
QByteArray documentID(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.read(1024).contains("%PDF-"))
        return {};
    file.close();
    const PDFDocumentRef doc = PDFDocument::openFile(path);
    return doc ? doc->documentIDFirst() : QByteArray();
}

// A move is looked for this many folder levels below each place searched, in at most this
// many folders in all, so that an alias of a file that is gone costs little.
constexpr int kSearchDepth = 3;
constexpr int kSearchFolders = 2000;

const QString kPath = QStringLiteral("path");
const QString kDevice = QStringLiteral("device");
const QString kInode = QStringLiteral("inode");
const QString kDocumentID = QStringLiteral("documentID");

} // namespace

SKAliasRef SKAlias::aliasWithData(const QByteArray& data)
{
    if (data.isEmpty())
        return nullptr;
    // The bytes come from a store the user can edit: anything of the wrong type is no alias.
    const QCborValue value = QCborValue::fromCbor(data);
    const QCborMap map = value.toMap();
    const QCborValue path = map.value(kPath), device = map.value(kDevice), inode = map.value(kInode);
    if (!value.isMap() || !path.isString() || !device.isInteger() || !inode.isInteger()
        || !QDir::isAbsolutePath(path.toString()))
        return nullptr;
    SKAliasRef alias(new SKAlias);
    alias->path_ = path.toString();
    alias->device_ = quint64(device.toInteger());
    alias->inode_ = quint64(inode.toInteger());
    alias->documentID_ = map.value(kDocumentID).toByteArray();
    return alias;
}

SKAliasRef SKAlias::aliasWithURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return nullptr;
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
    const auto id = identity(path);
    if (!id)
        return nullptr;
    SKAliasRef alias(new SKAlias);
    alias->path_ = path;
    alias->device_ = id->device;
    alias->inode_ = id->inode;
    alias->documentID_ = documentID(path);
    return alias;
}

QByteArray SKAlias::data() const
{
    QCborMap map;
    map.insert(kPath, path_);
    map.insert(kDevice, qint64(device_));
    map.insert(kInode, qint64(inode_));
    if (!documentID_.isEmpty())
        map.insert(kDocumentID, documentID_);
    return map.toCborValue().toCbor();
}

bool SKAlias::isMovedFile(const QString& path) const
{
    const auto id = identity(path);
    if (!id || QFileInfo(path).fileName() != QFileInfo(path_).fileName())
        return false;
    // The same file, or a copy on another disk or a save over it: a PDF with the same ID.
    return (id->device == device_ && id->inode == inode_) ||
           (!documentID_.isEmpty() && documentID(path) == documentID_);
}

QString SKAlias::searchNearby() const
{
    // Below the folder the file was in (or its nearest ancestor left), below that one's
    // parent unless it is the root of everything, and below the home folder.
    QDir near = QFileInfo(path_).absoluteDir();
    while (!near.exists() && near.cdUp()) {
    }
    std::deque<std::pair<QString, int>> folders{{near.absolutePath(), 0}};
    if (QDir parent = near; parent.cdUp() && !parent.isRoot())
        folders.emplace_back(parent.absolutePath(), 0);
    folders.emplace_back(QDir::homePath(), 0);
    const QByteArray name = QFile::encodeName(QFileInfo(path_).fileName());
    for (int visited = 0; !folders.empty() && visited < kSearchFolders; ++visited) {
        const auto [folder, depth] = folders.front();
        folders.pop_front();
        DIR* dir = ::opendir(QFile::encodeName(folder).constData());
        if (!dir)
            continue;
        QString found;
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray entryName(entry->d_name);
            if (entryName == "." || entryName == "..")
                continue;
            const QString path = folder + QLatin1Char('/') + QFile::decodeName(entryName);
            if (entry->d_type == DT_DIR && depth < kSearchDepth)
                folders.emplace_back(path, depth + 1);
            else if (entryName == name && path != path_ && found.isEmpty() && isMovedFile(path))
                found = path;
        }
        ::closedir(dir);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QUrl SKAlias::fileURLWithMountFlags(unsigned) const
{
    const auto sameFile = [this](const std::optional<FileIdentity>& id) {
        return id && id->device == device_ && id->inode == inode_;
    };
    const auto here = identity(path_);
    if (sameFile(here) || (here && !documentID_.isEmpty() && documentID(path_) == documentID_))
        return QUrl::fromLocalFile(path_);
    // Renamed within its folder?
    const QFileInfo info(path_);
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString candidate = folder.filePath(name);
        if (sameFile(identity(candidate)))
            return QUrl::fromLocalFile(candidate);
    }
    // Moved to another folder? Where it was found is looked at first; a search is made
    // again only once that no longer holds it.
    if (!found_.isEmpty()) {
        if (isMovedFile(found_))
            return QUrl::fromLocalFile(found_);
        found_.clear();
        searched_ = false;
    }
    if (searched_)
        return {};
    searched_ = true;
    found_ = searchNearby();
    return found_.isEmpty() ? QUrl() : QUrl::fromLocalFile(found_);
}

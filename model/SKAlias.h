#pragma once
// A lasting reference to a file, kept as bytes: its absolute path, its device and inode
// numbers, and the PDF's first trailer ID where it has one. It resolves to the recorded
// path while that still holds the same file (same inode, or a PDF with the same ID, as
// after a save that writes a new file and renames it into place), else to the file of the
// same inode in the same folder (a rename), else to a file of the same name, with the same
// inode or trailer ID, in the folders around the recorded one or in the home folder (a
// move to another folder; the name must match too, as the inode of a file that is gone
// may be given to another). What a search found is kept, and a search that found nothing
// is not made again by the same alias.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <memory>

class SKAlias;
using SKAliasRef = std::shared_ptr<SKAlias>;

class SKAlias {
public:
    // An alias from its bytes; null for no data or bytes that are not an alias record.
    static SKAliasRef aliasWithData(const QByteArray& data);
    // An alias of an existing file; null when the URL names no existing file.
    static SKAliasRef aliasWithURL(const QUrl& url);

    QByteArray data() const; // the record's bytes

    // The file the record resolves to; an empty URL when it does not resolve. Resolving
    // never asks the user or mounts anything, so the flags change nothing.
    QUrl fileURLWithMountFlags(unsigned flags) const;
    QUrl fileURL() const { return fileURLWithMountFlags(0); }
    QUrl fileURLNoUI() const { return fileURLWithMountFlags(1); }

private:
    SKAlias() = default;
    bool isMovedFile(const QString& path) const;
    QString searchNearby() const;

    QString path_;
    quint64 device_ = 0;
    quint64 inode_ = 0;
    QByteArray documentID_;
    mutable QString found_; // where a search found the file
    mutable bool searched_ = false;
};

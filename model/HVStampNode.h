#pragma once
// A node of the stamp catalogue: a group, a row of up to three stamps, or a stamp.

#include "foundation/ScalableImage.h"

#include <QCursor>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class HVStampNode;
using HVStampNodeRef = std::shared_ptr<HVStampNode>;

class HVStampNode {
public:
    // The catalogue read from a property list file: one flat list in file order, each group
    // followed by its rows of up to three stamps; rows are also their group's children,
    // stamps their row's. Empty when the file is missing or unreadable.
    static QList<HVStampNodeRef> LoadWithContentOfFile(const QString& path);
    // The cursor shown while a stamp is placed when the stamp has none of its own.
    static std::optional<QCursor> defaultCursor();

    HVStampNodeRef childAtIndex(qsizetype index) const; // null when out of range
    // For a group, its number of children; for any other node, its first child's.
    qsizetype numberOfStamps() const;

    QString title() const { return title_; } // group title or stamp name; null for a row
    void setTitle(const QString& title) { title_ = title; }
    ScalableImage image() const { return image_; }
    void setImage(const ScalableImage& image) { image_ = image; }
    std::optional<QCursor> cursor() const { return cursor_; }
    void setCursor(const std::optional<QCursor>& cursor) { cursor_ = cursor; }
    bool isGroup() const { return isGroup_; }
    void setIsGroup(bool isGroup) { isGroup_ = isGroup; }
    QString customPath() const { return customPath_; } // the picture of a picture stamp
    void setCustomPath(const QString& path) { customPath_ = path; }
    QList<HVStampNodeRef>& childs() { return childs_; }
    const QList<HVStampNodeRef>& childs() const { return childs_; }
    void setChilds(const QList<HVStampNodeRef>& childs) { childs_ = childs; }

private:
    QString title_;
    ScalableImage image_;
    std::optional<QCursor> cursor_;
    bool isGroup_ = false;
    QString customPath_;
    QList<HVStampNodeRef> childs_;
};

/*
 * Reads a stamp catalogue from a property list into nodes. The result is a flat list in which each
 * group's heading is followed by its rows, and the rows are also the children of the heading. Rows
 * hold up to three stamps, each with its image and cursor prepared while loading. Values that are
 * missing or of the wrong type become empty ones and do not stop the load.
 */
#include "model/HVStampNode.h"

#include "foundation/CursorExtensions.h"
#include "foundation/PropertyList.h"
#include "model/HVStampArtwork.h"

#include <QImageReader>

namespace {

// Catalogue values of the wrong type read as absent.
QString stringValue(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    // The type is tested first because toString() would turn a number into text.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

bool boolValue(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

ScalableImage pictureAt(const QString& path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the picture file, so a rotated photo comes out upright.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    return picture.isNull() ? ScalableImage() : ScalableImage::fromImage(picture);
}

} // namespace

QList<HVStampNodeRef> HVStampNode::LoadWithContentOfFile(const QString& path)
{
    QList<HVStampNodeRef> result;
    for (const QVariant& entryValue : PropertyListWithContentsOfFile(path).toList()) {
        const QVariantMap entry = entryValue.toMap();
        auto node = std::make_shared<HVStampNode>();
        node->setTitle(stringValue(entry, QStringLiteral("HVStampName")));
        node->setIsGroup(boolValue(entry, QStringLiteral("HVStampGroup")));
        result.append(node);
        // An entry that is not a group stays a lone heading, and any stamps listed in it are not
        // read.
        if (!node->isGroup())
            continue;
        HVStampNodeRef row;
        int counter = 0;
        for (const QVariant& stampValue : entry.value(QStringLiteral("HVStampImages")).toList()) {
            const QVariantMap stampEntry = stampValue.toMap();
            // Every third stamp starts a new row: seven stamps give rows of 3, 3 and 1, and an
            // empty group gives no row.
            if (counter == 0) {
                row = std::make_shared<HVStampNode>();
                result.append(row);
                // The list and the group share the same row, so stamps added to it later show up
                // in both.
                node->childs().append(row);
            }
            auto stamp = std::make_shared<HVStampNode>();
            stamp->setTitle(stringValue(stampEntry, QStringLiteral("HVStampName")));
            stamp->setCustomPath(stringValue(stampEntry, QStringLiteral("HVStampCustomPath")));
            // A picture stamp shows its picture file, a built-in stamp its artwork.
            if (!stamp->customPath().isEmpty() || !stamp->title().isEmpty()) {
                // A custom path wins over the name. A stamp with neither gets no image but still
                // takes its place in the row.
                stamp->setImage(stamp->customPath().isEmpty() ? HVStampArtwork::StampImageForResource(stamp->title())
                                                              : pictureAt(stamp->customPath()));
                // Must follow setImage(), as the cursor is made from that image.
                stamp->setCursor(CursorExtensions::CursorWithPDFImage(stamp->image()));
            }
            row->childs().append(stamp);
            counter = (counter + 1) % 3;
        }
    }
    return result;
}

std::optional<QCursor> HVStampNode::defaultCursor()
{
    // Passed on without a fallback, so the caller must deal with an empty result.
    return CursorExtensions::CursorSignature();
}

HVStampNodeRef HVStampNode::childAtIndex(qsizetype index) const
{
    // The last row of a group can be short, so an index past its end gives null.
    return index >= 0 && index < childs_.size() ? childs_[index] : nullptr;
}

qsizetype HVStampNode::numberOfStamps() const
{
    if (isGroup_)
        return childs_.size();
    return childs_.isEmpty() ? 0 : childs_.first()->childs().size();
}

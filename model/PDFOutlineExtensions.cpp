/*
 * Resolves where outline items lead, builds their titles and labels, and carries items through the
 * clipboard. Titles and labels rest on page(), which prefers an item's own destination and falls
 * back to that of its go-to action. For the clipboard, properties() becomes a CBOR map in
 * writeToMimeData(), and outlineFromMimeData() checks such data before setProperties() applies it
 * to a new item. That way back restores no destination or action, so a pasted item leads nowhere
 * until its caller gives it a place.
 */
#include "model/PDFOutlineExtensions.h"

#include "model/SKPDFPage.h"
#include "platform/pdf/PDFPage.h"

#include <QCborMap>
#include <QCborValue>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMimeData>
#include <limits>

namespace PDFOutlineExtensions {

namespace {

// Clipboard data is untrusted: a few kilobytes hold any real item's properties.
constexpr qsizetype kMaximumClipboardBytes = 1 << 20;

// The cast gives null both for no action and for an action of another kind, so callers need not
// look at the action's type.
PDFDestination goToDestination(const PDFOutline& item)
{
    const auto goTo = std::dynamic_pointer_cast<PDFActionGoTo>(item.action());
    return goTo ? goTo->destination() : PDFDestination();
}

QString pageTitle(const PDFOutline& item)
{
    // Indexes count from 0: a target at index 4 reads "Page 5", and an item without a target reads
    // "Page 0".
    const PDFPageRef target = page(item);
    return QStringLiteral("Page %1").arg(target ? target->pageIndex() + 1 : 0);
}

} // namespace

QString bookmarkTitle(const PDFOutline& item)
{
    return item.label();
}

void setBookmarkTitle(PDFOutline& item, const QString& title)
{
    // The page number is stored as plain text here, so it does not follow the page when pages move
    // later. bookmarkSubTitle() works it out anew on each call.
    item.setLabel(title.isEmpty() ? pageTitle(item) : title);
}

QString bookmarkSubTitle(const PDFOutline& item)
{
    return pageTitle(item);
}

QSizeF calculateSizeOfContent(const PDFOutline& item)
{
    const QString title = item.label();
    if (title.isEmpty())
        return {};
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(11);
    // The huge height lets the text wrap freely at 210 before the cap applies: a title needing 300
    // points is reported as 240 high.
    const QRectF used = QFontMetricsF(font).boundingRect(QRectF(0, 0, 210, 1e6), Qt::TextWordWrap, title);
    return QSizeF(used.width(), std::min(used.height(), 240.0));
}

PDFPageRef page(const PDFOutline& item)
{
    const PDFDestination own = item.destination();
    return own.isValid() ? own.page() : goToDestination(item).page();
}

QString pageLabel(const PDFOutline& item)
{
    if (const PDFPageRef target = page(item))
        return SKPDFPage::displayLabel(*target);
    // Reached only when no page of this document was found. The index is widened before 1 is
    // added, so a 32-bit index cannot overflow.
    if (const auto remote = std::dynamic_pointer_cast<PDFActionRemoteGoTo>(item.action()))
        return QString::number(qint64(remote->pageIndex()) + 1);
    return {};
}

void replacePageWithPage(PDFOutline& item, const PDFPageRef& oldPage, const PDFPageRef& newPage)
{
    // Only what the item has is rewritten: an item never gets both a destination and an
    // action, which a PDF outline item may not carry.
    if (oldPage && newPage) {
        const PDFDestination own = item.destination();
        // Pages are matched as objects, not by index, and point and zoom are carried over
        // unchanged.
        if (own.isValid() && own.page() == oldPage)
            item.setDestination(PDFDestination(newPage, own.point(), own.zoom()));
        const PDFDestination viaAction = goToDestination(item);
        // The action is replaced by a new object, not altered in place, so anything else sharing
        // the old one keeps its target.
        if (viaAction.isValid() && viaAction.page() == oldPage)
            item.setAction(std::make_shared<PDFActionGoTo>(PDFDestination(newPage, viaAction.point(), viaAction.zoom())));
    }
    // Children are visited whether or not this item matched.
    for (int i = 0; i < item.numberOfChildren(); ++i)
        replacePageWithPage(*item.childAtIndex(i), oldPage, newPage);
}

QVariantMap properties(const PDFOutline& item)
{
    QVariantMap map{{HVPDFOutlineKey_IsOpen, item.isOpen()}};
    if (!item.label().isNull())
        map.insert(HVPDFOutlineKey_Label, item.label());
    const PDFDestination dest = item.destination();
    if (dest.isValid()) {
        const double zoom = dest.zoom();
        // An unspecified zoom is written as the largest float, so a reader must treat that value
        // as "no zoom", not as a factor.
        map.insert(HVPDFDestinationKey_Zoom,
                   zoom == kPDFDestinationUnspecifiedValue ? std::numeric_limits<float>::max() : float(zoom));
        // Ten significant digits at most: the point (72, 700.5) becomes "{72, 700.5}".
        map.insert(HVPDFDestinationKey_Point,
                   QStringLiteral("{%1, %2}").arg(dest.point().x(), 0, 'g', 10).arg(dest.point().y(), 0, 'g', 10));
    }
    if (const PDFActionRef action = item.action())
        map.insert(HVPDFActionKey_Type, action->type());
    return map;
}

void setProperties(PDFOutline& item, const QVariantMap& properties)
{
    // A missing key gives an invalid variant, which fails the type check and leaves the item's
    // present state alone.
    const QVariant open = properties.value(HVPDFOutlineKey_IsOpen);
    if (open.typeId() == QMetaType::Bool)
        item.setIsOpen(open.toBool());
    const QVariant label = properties.value(HVPDFOutlineKey_Label);
    if (label.typeId() == QMetaType::QString)
        item.setLabel(label.toString());
}

void writeToMimeData(const PDFOutline& item, QMimeData& data)
{
    data.setData(HVPasteboardTypePDFOutline, QCborValue::fromVariant(properties(item)).toCbor());
}

PDFOutlineRef outlineFromMimeData(const QMimeData& data)
{
    if (!data.hasFormat(HVPasteboardTypePDFOutline))
        return nullptr;
    const QByteArray bytes = data.data(HVPasteboardTypePDFOutline);
    // The size is checked before parsing, so oversized data costs no parsing work.
    if (bytes.isEmpty() || bytes.size() > kMaximumClipboardBytes)
        return nullptr;
    // Data that does not parse whole is no item, though its first part may be a map.
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(bytes, &error);
    if (error.error != QCborError::NoError || !value.isMap())
        return nullptr;
    const PDFOutlineRef item = PDFOutline::create();
    setProperties(*item, value.toMap().toVariantMap());
    return item;
}

PDFOutlineRef CopyOutline(const PDFOutlineRef& item)
{
    if (!item)
        return nullptr;
    const PDFOutlineRef copy = PDFOutline::create();
    copy->setDestination(item->destination());
    copy->setLabel(item->label());
    // Inserting a child into the copy takes it out of the item, so index 0 is the next child each
    // time and the loop ends. Appending keeps their order.
    while (item->numberOfChildren() > 0)
        copy->insertChildAtIndex(item->childAtIndex(0), copy->numberOfChildren());
    return copy;
}

} // namespace PDFOutlineExtensions

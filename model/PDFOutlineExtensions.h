#pragma once
// What the system adds to outline items: bookmark rows, the page an item leads to, moving
// destinations to a replacement page, and outline items on the clipboard.

#include "platform/pdf/PDFOutline.h"

#include <QSizeF>
#include <QString>
#include <QVariantMap>

class QMimeData;

// The clipboard type of outline items: a CBOR map of the item's properties.
inline const QString HVPasteboardTypePDFOutline = QStringLiteral("application/x-hvpdf.pdf.pasteboard.pdfoutline");

inline const QString HVPDFOutlineKey_IsOpen = QStringLiteral("HVPDFOutlineKey_IsOpen");
inline const QString HVPDFOutlineKey_Label = QStringLiteral("HVPDFOutlineKey_Label");
inline const QString HVPDFDestinationKey_Zoom = QStringLiteral("HVPDFDestinationKey_Zoom");
inline const QString HVPDFDestinationKey_Point = QStringLiteral("HVPDFDestinationKey_Point");
inline const QString HVPDFActionKey_Type = QStringLiteral("HVPDFActionKey_Type");

namespace PDFOutlineExtensions {

// Bookmark rows.
QString bookmarkTitle(const PDFOutline& item);
// An empty title becomes "Page N" of the destination's page.
void setBookmarkTitle(PDFOutline& item, const QString& title);
QString bookmarkSubTitle(const PDFOutline& item); // "Page N"
// The title wrapped in the 11-point system font, 210 points wide, at most 240 high;
// zero for an empty title.
QSizeF calculateSizeOfContent(const PDFOutline& item);

// The destination's page, else that of the action's destination; null without one.
PDFPageRef page(const PDFOutline& item);
// The display label of page(); for a go-to into another file, its page number; else empty.
QString pageLabel(const PDFOutline& item);
// The item and its descendants that lead to `oldPage` lead to the same point of `newPage`.
void replacePageWithPage(PDFOutline& item, const PDFPageRef& oldPage, const PDFPageRef& newPage);

// Clipboard.
QVariantMap properties(const PDFOutline& item);
// Applies the open state and the label only; values of the wrong type are ignored.
void setProperties(PDFOutline& item, const QVariantMap& properties);
void writeToMimeData(const PDFOutline& item, QMimeData& data);
// A new item from clipboard data of the outline type; null for other or unreadable data.
PDFOutlineRef outlineFromMimeData(const QMimeData& data);

// A new item with the item's destination and label holding the item's children (which
// leave the item); null for none.
PDFOutlineRef CopyOutline(const PDFOutlineRef& item);

} // namespace PDFOutlineExtensions

#pragma once
// Annotations on the clipboard. Each copied annotation travels as its note properties
// dictionary (HVNoteProperties.h) in CBOR under the note interchange type; the clipboard
// data under that type is one CBOR array with one map per copied annotation.
//
// What is read from the clipboard is not trusted: data over HVPasteboardMaxBytes, CBOR
// that does not parse, a root that is not an array, and any item nested deeper than the
// dictionary allows, with a list longer than HVPasteboardMaxCount, or with a number that
// is not finite or beyond HVNoteCoordinateLimit, make nothing. Within a sound item a value
// of the wrong form is ignored key by key.

#include "platform/pdf/PDFTypes.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

class PDFAnnotation;
class QMimeData;

inline const QString HVPasteboardTypeNote = QStringLiteral("application/x-hvpdf.pasteboard.skimnote");
inline constexpr qsizetype HVPasteboardMaxBytes = 16 * 1024 * 1024;
inline constexpr qsizetype HVPasteboardMaxCount = 100000;

namespace HVAnnotationPasteboard {

// Writing: the note interchange type only; the CBOR of one annotation's dictionary for
// that type, empty for any other.
QStringList writableTypesForPasteboard();
QByteArray pasteboardPropertyListForType(const PDFAnnotation& annotation, const QString& type);
// Reading: the note interchange type only, handed over as bytes; a new detached annotation
// from the CBOR of one dictionary, null for another type or data that makes nothing.
QStringList readableTypesForPasteboard();
PDFAnnotationRef initWithPasteboardPropertyListOfType(const QByteArray& data, const QString& type);

// The clipboard form: the copyable annotations among `annotations` (canCopy) written into
// `mime`; answers whether any was.
bool writeAnnotationsToMimeData(const std::vector<PDFAnnotationRef>& annotations, QMimeData& mime);
// The annotations read from clipboard data, in order; items that make nothing are left out.
// Given the document they are pasted into, they are made in it.
std::vector<PDFAnnotationRef> readAnnotationsFromMimeData(const QMimeData* mime, const PDFDocumentRef& document = {});

} // namespace HVAnnotationPasteboard

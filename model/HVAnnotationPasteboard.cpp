/*
 * Turns annotations into CBOR and back through their note property dictionaries. Writing keeps the
 * annotations that may be copied and packs their dictionaries into one array; reading checks the
 * type, the size, the parse and then each item before an annotation is built from it. The
 * single-annotation functions use a bare map instead of an array, so the two forms can't stand in
 * for each other.
 */
#include "HVAnnotationPasteboard.h"

#include "HVAnnotation.h"
#include "HVNoteProperties.h"

#include <QCborArray>
#include <QCborMap>
#include <QMimeData>
#include <cmath>

namespace {

// Whether a clipboard item can be read at all: a map whose values nest at most two
// containers deep, no container longer than the count limit, every number finite and
// within the coordinate limit.
bool isSound(const QCborValue& v, int depth)
{
    // Integers are compared as doubles too, so one limit serves both kinds; NaN and infinity fail
    // the first test.
    if (v.isDouble() || v.isInteger()) {
        const double x = v.toDouble();
        return std::isfinite(x) && std::abs(x) <= HVNoteCoordinateLimit;
    }
    if (v.isArray() || v.isMap()) {
        // The item itself is depth 0. A list in it is 1 and a list within that 2, whose numbers
        // still pass; a container at depth 3 is refused.
        if (depth > 2)
            return false;
        if (v.isArray()) {
            const QCborArray array = v.toArray();
            return array.size() <= HVPasteboardMaxCount &&
                   std::all_of(array.begin(), array.end(), [&](const QCborValue& e) { return isSound(e, depth + 1); });
        }
        const QCborMap map = v.toMap();
        if (map.size() > HVPasteboardMaxCount)
            return false;
        for (auto it = map.begin(); it != map.end(); ++it)
            if (!it.key().isString() || !isSound(it.value(), depth + 1))
                return false;
    }
    return true;
}

PDFAnnotationRef annotationOfItem(const QCborValue& item, const PDFDocumentRef& document = {})
{
    if (!item.isMap() || !isSound(item, 0))
        return nullptr;
    return SKNExtensions::initZaraNoteWithProperties(item.toMap(), document);
}

std::optional<QCborValue> parse(const QByteArray& data)
{
    // The size is checked before parsing, so oversized data costs no decoding.
    if (data.size() > HVPasteboardMaxBytes)
        return std::nullopt;
    QCborParserError error;
    QCborValue value = QCborValue::fromCbor(data, &error);
    if (error.error != QCborError::NoError)
        return std::nullopt;
    return value;
}

} // namespace

namespace HVAnnotationPasteboard {

QStringList writableTypesForPasteboard()
{
    return {HVPasteboardTypeNote};
}

QByteArray pasteboardPropertyListForType(const PDFAnnotation& annotation, const QString& type)
{
    if (type != HVPasteboardTypeNote)
        return {};
    return QCborValue(SKNExtensions::zaraNoteProperties(annotation)).toCbor();
}

QStringList readableTypesForPasteboard()
{
    return {HVPasteboardTypeNote};
}

PDFAnnotationRef initWithPasteboardPropertyListOfType(const QByteArray& data, const QString& type)
{
    if (type != HVPasteboardTypeNote)
        return nullptr;
    const std::optional<QCborValue> value = parse(data);
    return value ? annotationOfItem(*value) : nullptr;
}

bool writeAnnotationsToMimeData(const std::vector<PDFAnnotationRef>& annotations, QMimeData& mime)
{
    QCborArray items;
    for (const PDFAnnotationRef& annotation : annotations) {
        // The model is null for an annotation made without the model's classes; such an annotation
        // is passed over.
        const HVAnnotation* model = HVAnnotationOf(annotation);
        if (model && model->canCopy())
            items.append(SKNExtensions::zaraNoteProperties(*annotation));
    }
    // Nothing copyable leaves `mime` untouched, so the caller can keep the present clipboard on
    // false.
    if (items.isEmpty())
        return false;
    mime.setData(HVPasteboardTypeNote, QCborValue(items).toCbor());
    return true;
}

std::vector<PDFAnnotationRef> readAnnotationsFromMimeData(const QMimeData* mime, const PDFDocumentRef& document)
{
    std::vector<PDFAnnotationRef> annotations;
    if (!mime || !mime->hasFormat(HVPasteboardTypeNote))
        return annotations;
    const std::optional<QCborValue> value = parse(mime->data(HVPasteboardTypeNote));
    if (!value || !value->isArray())
        return annotations;
    // An item that makes nothing is dropped alone; the rest keep their order.
    for (const QCborValue& item : value->toArray())
        if (PDFAnnotationRef annotation = annotationOfItem(item, document))
            annotations.push_back(std::move(annotation));
    return annotations;
}

} // namespace HVAnnotationPasteboard

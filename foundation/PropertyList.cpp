/*
 * Converts between QVariant trees and XML property lists by recursion: readValue and writeValue
 * each handle one element and call themselves for the members of a dict or array. The two public
 * functions deal with the file, the enclosing plist element and the outcome. readValue reports
 * failure through the reader's error state, writeValue by answering false with its output
 * unfinished, and the public functions then drop whatever was produced so far.
 */
#include "foundation/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamWriter>
#include <QXmlStreamReader>

namespace {

// The value whose start element the reader stands on; invalid on any error. Nesting is
// bounded so that a hostile file cannot exhaust the stack.
QVariant readValue(QXmlStreamReader& xml, int depth)
{
    // The top value has depth 0, so 65 levels pass and the next one fails. The raised error also
    // stops the callers, which check hasError after each child.
    if (depth > 64) {
        xml.raiseError(QStringLiteral("too deeply nested"));
        return {};
    }
    const QStringView tag = xml.name();
    if (tag == u"dict") {
        QVariantMap map;
        // Answers false at the end element of the dict or on an error. This works only if each
        // value has been read up to its own end element before the next round.
        while (xml.readNextStartElement()) {
            if (xml.name() != u"key") {
                xml.raiseError(QStringLiteral("key expected"));
                return {};
            }
            const QString key = xml.readElementText();
            // A last key without a value is dropped; the pairs before it stay.
            if (!xml.readNextStartElement())
                break;
            const QVariant value = readValue(xml, depth + 1);
            if (xml.hasError())
                return {};
            // A repeated key keeps its last value.
            map.insert(key, value);
        }
        return map;
    }
    if (tag == u"array") {
        QVariantList list;
        while (xml.readNextStartElement()) {
            const QVariant value = readValue(xml, depth + 1);
            if (xml.hasError())
                return {};
            list.append(value);
        }
        return list;
    }
    if (tag == u"true" || tag == u"false") {
        const bool value = tag == u"true";
        xml.skipCurrentElement();
        return value;
    }
    // Reads up to the end element; a child element in the text raises an error.
    const QString text = xml.readElementText();
    if (tag == u"string")
        return text;
    if (tag == u"integer")
        return text.trimmed().toLongLong();
    if (tag == u"real")
        return text.trimmed().toDouble();
    if (tag == u"date")
        return QDateTime::fromString(text.trimmed(), Qt::ISODate);
    // fromBase64 skips characters outside its alphabet, so data broken over several lines needs no
    // trimming.
    if (tag == u"data")
        return QByteArray::fromBase64(text.toLatin1());
    xml.raiseError(QStringLiteral("unknown element"));
    return {};
}

bool writeValue(QXmlStreamWriter& xml, const QVariant& value, int depth)
{
    // The same bound as in readValue, so nothing is written that is too deep to be read back.
    if (depth > 64)
        return false;
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        xml.writeStartElement(QStringLiteral("dict"));
        const QVariantMap map = value.toMap();
        // QVariantMap iterates in key order, so equal maps give their keys in the same order.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            xml.writeTextElement(QStringLiteral("key"), it.key());
            if (!writeValue(xml, it.value(), depth + 1))
                return false;
        }
        xml.writeEndElement();
        return true;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        xml.writeStartElement(QStringLiteral("array"));
        for (const QVariant& item : value.toList())
            if (!writeValue(xml, item, depth + 1))
                return false;
        xml.writeEndElement();
        return true;
    }
    case QMetaType::Bool: xml.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false")); return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: xml.writeTextElement(QStringLiteral("integer"), value.toString()); return true;
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 significant digits are enough to tell any two doubles apart.
        xml.writeTextElement(QStringLiteral("real"), QString::number(value.toDouble(), 'g', 17));
        return true;
    case QMetaType::QString: xml.writeTextElement(QStringLiteral("string"), value.toString()); return true;
    case QMetaType::QDateTime:
        // Converted to UTC first; this format has whole seconds, so milliseconds are lost.
        xml.writeTextElement(QStringLiteral("date"), value.toDateTime().toUTC().toString(Qt::ISODate));
        return true;
    case QMetaType::QByteArray:
        xml.writeTextElement(QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64()));
        return true;
    // An invalid QVariant lands here as well, so one of them anywhere in the tree fails the whole
    // write.
    default: return false;
    }
}

} // namespace

bool WritePropertyListToFile(const QVariant& value, const QString& path, QString* error)
{
    // Output goes to a temporary file that takes the place of path only at commit; until then an
    // existing file stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    if (!writeValue(xml, value, 0)) {
        file.cancelWriting();
        if (error)
            *error = QStringLiteral("The value cannot be written as a property list.");
        return false;
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // After a writer error commit is not reached, and the destructor of the QSaveFile discards the
    // temporary file.
    if (xml.hasError() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QVariant PropertyListWithContentsOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    // Stops on the first element inside plist; an empty plist has none and gives an invalid value.
    if (!xml.readNextStartElement() || xml.name() != u"plist" || !xml.readNextStartElement())
        return {};
    const QVariant value = readValue(xml, 0);
    // A dict or array cut short by a syntax error can come back partly filled, so the error state
    // decides, not the value.
    return xml.hasError() ? QVariant() : value;
}

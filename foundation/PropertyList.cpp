#include "foundation/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>

namespace {

// The value whose start element the reader stands on; invalid on any error. Nesting is
// bounded so that a hostile file cannot exhaust the stack.
QVariant readValue(QXmlStreamReader& xml, int depth)
{
    if (depth > 64) {
        xml.raiseError(QStringLiteral("too deeply nested"));
        return {};
    }
    const QStringView tag = xml.name();
    if (tag == u"dict") {
        QVariantMap map;
        while (xml.readNextStartElement()) {
            if (xml.name() != u"key") {
                xml.raiseError(QStringLiteral("key expected"));
                return {};
            }
            const QString key = xml.readElementText();
            if (!xml.readNextStartElement())
                break;
            const QVariant value = readValue(xml, depth + 1);
            if (xml.hasError())
                return {};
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
    const QString text = xml.readElementText();
    if (tag == u"string")
        return text;
    if (tag == u"integer")
        return text.trimmed().toLongLong();
    if (tag == u"real")
        return text.trimmed().toDouble();
    if (tag == u"date")
        return QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (tag == u"data")
        return QByteArray::fromBase64(text.toLatin1());
    xml.raiseError(QStringLiteral("unknown element"));
    return {};
}

} // namespace

QVariant PropertyListWithContentsOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != u"plist" || !xml.readNextStartElement())
        return {};
    const QVariant value = readValue(xml, 0);
    return xml.hasError() ? QVariant() : value;
}

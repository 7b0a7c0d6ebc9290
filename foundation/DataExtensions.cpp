/*
 * Searches byte arrays, converts them to and from hexadecimal and Base64 text, and packs points
 * and rectangles into 16-bit records. The shorter search functions pass on to the range version,
 * which alone checks bounds and matches. Record writers and readers share the helpers for rounding
 * and layout, so a change of field order must be made in both.
 */
#include "foundation/DataExtensions.h"

#include <QCryptographicHash>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

// Rounds halves away from zero (2.5 gives 3, -2.5 gives -3), then keeps the low 16 bits, so 40000
// comes out as -25536.
qint16 toShort(double value)
{
    return static_cast<qint16>(static_cast<qint64>(std::round(value)));
}

QByteArray shorts(std::initializer_list<qint16> values)
{
    QByteArray data;
    for (qint16 v : values)
        data.append(reinterpret_cast<const char*>(&v), sizeof v);
    return data;
}

// The index counts 16-bit values, not bytes, and is not checked here: the readers test the size of
// the data first.
qint16 shortAt(const QByteArray& data, int index)
{
    qint16 v = 0;
    std::memcpy(&v, data.constData() + index * sizeof v, sizeof v);
    return v;
}

int base64Value(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return u - 'A';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 26;
    if (u >= '0' && u <= '9')
        return u - '0' + 52;
    if (u == '+')
        return 62;
    if (u == '/')
        return 63;
    return -1;
}

} // namespace

qsizetype DataExtensions::indexOfBytesLengthOptionsRange(const QByteArray& data, const char* bytes, qsizetype length,
                                                         unsigned options, Range range)
{
    // Comparing the length with what remains after the location avoids a sum that could overflow.
    if (range.location < 0 || range.length < 0 || range.location > data.size()
        || range.length > data.size() - range.location)
        throw std::out_of_range(QString::asprintf("Range {%lld,%lld} exceeds length %lld", qlonglong(range.location),
                                                  qlonglong(range.length), qlonglong(data.size()))
                                    .toStdString());
    if (length <= 0)
        return range.location;
    if (range.length < length)
        return NotFound;
    const char* base = data.constData();
    const qsizetype first = range.location;
    // The last start at which the whole pattern still fits: for the range {2,6} and 3 bytes it is
    // 5, so starts 2 to 5 are tried.
    const qsizetype last = range.location + range.length - length;
    auto matches = [&](qsizetype at) { return std::memcmp(base + at, bytes, size_t(length)) == 0; };
    if (options & BackwardsSearch) {
        for (qsizetype at = last; at >= first; --at)
            if (base[at] == bytes[0] && matches(at))
                return at;
        return NotFound;
    }
    for (qsizetype at = first; at <= last;) {
        if (matches(at))
            return at;
        // Jumps to the next occurrence of the first byte from at + 1 up to last. When at is
        // already last the count is 0, nothing is found and the loop ends.
        const void* next = std::memchr(base + at + 1, bytes[0], size_t(last - at));
        if (!next)
            break;
        at = static_cast<const char*>(next) - base;
    }
    return NotFound;
}

qsizetype DataExtensions::indexOfBytesLengthOptions(const QByteArray& data, const char* bytes, qsizetype length,
                                                    unsigned options)
{
    return indexOfBytesLengthOptionsRange(data, bytes, length, options, {0, data.size()});
}

qsizetype DataExtensions::indexOfBytesLength(const QByteArray& data, const char* bytes, qsizetype length)
{
    return indexOfBytesLengthOptions(data, bytes, length, 0);
}

QString DataExtensions::hexString(const QByteArray& data)
{
    return QString::fromLatin1(data.toHex());
}

QByteArray DataExtensions::md5Signature(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

QByteArray DataExtensions::initWithBase64String(const QString& text)
{
    return QByteArray::fromBase64(text.toLatin1());
}

QString DataExtensions::xmlString(const QByteArray& data)
{
    return QString::fromLatin1(data.toBase64());
}

QByteArray DataExtensions::base64DataFromString_HVLib(const QString& text)
{
    QByteArray data("");
    quint32 group = 0;
    int count = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('='))
            break;
        const int value = base64Value(c);
        if (value < 0)
            continue;
        group = (group << 6) | quint32(value);
        if (++count == 4) {
            data.append(char(group >> 16)).append(char(group >> 8)).append(char(group));
            group = 0;
            count = 0;
        }
    }
    // Leftover characters carry 6 bits each, and bits short of a whole byte are dropped. "QUI="
    // leaves three, 18 bits, and the shifts by 10 and 2 give the bytes 65 and 66.
    if (count == 1)
        data.append(char(group << 2));
    else if (count == 2)
        data.append(char(group >> 4));
    else if (count == 3)
        data.append(char(group >> 10)).append(char(group >> 2));
    return data;
}

QByteArray DataExtensions::dataWithPointAsQDPoint(QPointF point)
{
    return shorts({toShort(point.y()), toShort(point.x())});
}

QPointF DataExtensions::pointValueAsQDPoint(const QByteArray& data)
{
    if (data.size() != 4)
        return QPointF();
    return QPointF(shortAt(data, 1), shortAt(data, 0));
}

QByteArray DataExtensions::dataWithRectAsQDRect(const QRectF& rect)
{
    const QRectF r = rect.normalized();
    // The edges are rounded, not the size: x 0.4 with width 1.2 is stored as 0 and 2, and reads
    // back 2 wide.
    return shorts({toShort(r.y() + r.height()), toShort(r.x()), toShort(r.y()), toShort(r.x() + r.width())});
}

QRectF DataExtensions::rectValueAsQDRect(const QByteArray& data)
{
    if (data.size() != 8)
        return QRectF();
    const int top = shortAt(data, 0), left = shortAt(data, 1), bottom = shortAt(data, 2), right = shortAt(data, 3);
    return QRectF(left, bottom, right - left, top - bottom);
}

#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QString>

// Helpers on byte data.
namespace DataExtensions {

constexpr qsizetype NotFound = -1;
// Search option: find the last match instead of the first.
constexpr unsigned BackwardsSearch = 4;

struct Range {
    qsizetype location = 0;
    qsizetype length = 0;
};

// The index of the first (or, with BackwardsSearch, the last) match of the pattern that lies
// wholly inside the range; the range's location for an empty pattern; NotFound when there is
// none. Throws std::out_of_range when the range does not lie inside the data.
qsizetype indexOfBytesLengthOptionsRange(const QByteArray& data, const char* bytes, qsizetype length, unsigned options,
                                         Range range);
qsizetype indexOfBytesLengthOptions(const QByteArray& data, const char* bytes, qsizetype length, unsigned options);
qsizetype indexOfBytesLength(const QByteArray& data, const char* bytes, qsizetype length);

// Lower-case hexadecimal, two digits per byte.
QString hexString(const QByteArray& data);
// The 16-byte MD5 digest of the data.
QByteArray md5Signature(const QByteArray& data);
// Base64 text, line breaks and other characters outside the alphabet skipped.
QByteArray initWithBase64String(const QString& text);
// The data as Base64 text.
QString xmlString(const QByteArray& data);
// Base64 text read up to the first "=", characters outside the alphabet skipped; a group cut
// short gives one byte after one or two characters, two after three.
QByteArray base64DataFromString_HVLib(const QString& text);

// Point and rectangle records of 16-bit integers in the machine's byte order: a point is
// y then x; a rectangle top (maximum y), left, bottom (minimum y), right. Coordinates are
// rounded, halves away from zero, and cut to 16 bits; data of another length reads as zero.
QByteArray dataWithPointAsQDPoint(QPointF point);
QPointF pointValueAsQDPoint(const QByteArray& data);
QByteArray dataWithRectAsQDRect(const QRectF& rect);
QRectF rectValueAsQDRect(const QByteArray& data);

} // namespace DataExtensions

/*
 * Converts colours to and from a fixed byte form and fonts to and from a face name and size, and
 * moves both through the preference store. Reading a colour prefers data over an array, and
 * writing produces data. Font lookups go through FontFaces, so a missing face surfaces as an empty
 * optional.
 */
#include "UserDefaultsExtensions.h"

#include "platform/FontFaces.h"
#include "platform/UserDefaults.h"

#include <QGuiApplication>
#include <QtEndian>
#include <algorithm>

namespace UserDefaultsExtensions {

namespace {
constexpr char kColorMagic[3] = {'H', 'V', 'C'};
constexpr char kColorVersion = 1;
constexpr int kColorSize = 12;

// The index must lie inside the array; callers check the count first.
double component(const QVariantList& array, int index)
{
    return std::clamp(array.at(index).toDouble(), 0.0, 1.0);
}
} // namespace

QByteArray archivedColor(const QColor& color)
{
    // Colours held in another model, such as HSV, are converted to RGB first. Opaque red then
    // gives "HVC", 1, FF FF, 00 00, 00 00, FF FF.
    const QRgba64 rgba = color.toRgb().rgba64();
    QByteArray data(kColorSize, '\0');
    std::copy(kColorMagic, kColorMagic + 3, data.begin());
    data[3] = kColorVersion;
    const quint16 values[4] = {rgba.red(), rgba.green(), rgba.blue(), rgba.alpha()};
    for (int i = 0; i < 4; ++i)
        qToBigEndian(values[i], data.data() + 4 + 2 * i);
    return data;
}

QColor unarchivedColor(const QByteArray& data)
{
    // The size is tested first, so the reads of the header and of the four values at offsets 4, 6,
    // 8 and 10 stay within the data.
    if (data.size() != kColorSize || !std::equal(kColorMagic, kColorMagic + 3, data.begin()) ||
        data[3] != kColorVersion)
        return {};
    quint16 values[4];
    for (int i = 0; i < 4; ++i)
        values[i] = qFromBigEndian<quint16>(data.constData() + 4 + 2 * i);
    return QColor(QRgba64::fromRgba64(values[0], values[1], values[2], values[3]));
}

QColor colorForKey(const UserDefaults& defaults, const QString& key)
{
    // Data under the key settles the result: malformed bytes give an invalid colour and the array
    // form is not tried.
    if (defaults.hasDataForKey(key))
        return unarchivedColor(defaults.dataForKey(key));
    const QVariantList array = defaults.arrayForKey(key);
    if (array.isEmpty())
        return {};
    const int n = array.size();
    const double red = component(array, 0);
    // With fewer than three numbers the first serves all channels: [0.5, 0.2] is mid grey with
    // alpha 0.2, while [1, 0, 0] is opaque red.
    const double green = n >= 3 ? component(array, 1) : red;
    const double blue = n >= 3 ? component(array, 2) : red;
    const double alpha = n == 2 ? component(array, 1) : n >= 4 ? component(array, 3) : 1.0;
    return QColor::fromRgbF(red, green, blue, alpha);
}

void setColorForKey(UserDefaults& defaults, const QColor& color, const QString& key)
{
    if (color.isValid())
        defaults.setDataForKey(archivedColor(color), key);
    else
        defaults.removeObjectForKey(key);
}

QString fontName(const QFont& font) { return FontFaces::faceNameOfFont(font); }

std::optional<QFont> fontWithNameSize(const QString& name, double size)
{
    std::optional<QFont> font = FontFaces::fontOfFaceName(name);
    // A negative size is treated like 0 and takes the application's default.
    if (font)
        font->setPointSizeF(size > 0 ? size : QGuiApplication::font().pointSizeF());
    return font;
}

std::optional<QFont> fontForNameKeySizeKey(const UserDefaults& defaults, const QString& nameKey,
                                           const QString& sizeKey)
{
    if (!defaults.hasStringForKey(nameKey))
        return std::nullopt;
    return fontWithNameSize(defaults.stringForKey(nameKey), defaults.doubleForKey(sizeKey));
}

} // namespace UserDefaultsExtensions

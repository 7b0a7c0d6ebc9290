#pragma once
// Class operations used throughout the application; never instantiated.

#include <QColor>
#include <QFont>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

class HVUtilities {
public:
    HVUtilities() = delete;

    // Typed preference access, on the standard preference store. A getter answers the
    // stored value; when the key holds nothing of the kind asked for, it stores the default,
    // synchronizes and answers the default, so the first reader of a key fixes its value.
    // Every setter synchronizes at once. Storing nothing (a null string, an empty URL, no
    // array, an invalid colour) removes the key.
    static bool BoolValueForKeyWithDefault(const QString& key, bool value);
    static qint64 IntegerValueForKeyWithDefault(const QString& key, qint64 value);
    static float FloatValueForKeyWithDefault(const QString& key, float value);
    // A value of another type counts as absent and is replaced.
    static QString StringValueForKeyWithDefault(const QString& key, const QString& value);
    static QUrl URLValueForKeyWithDefault(const QString& key, const QUrl& value);
    static std::optional<QVariantList> ArrayValueForKeyWithDefault(const QString& key,
                                                                   const std::optional<QVariantList>& value);
    // These two store the default itself and answer a copy (empty for no default).
    static QVariantList MutableArrayValueForKeyWithDefault(const QString& key,
                                                           const std::optional<QVariantList>& value);
    static QVariantMap MutableDictionaryValueForKeyWithDefault(const QString& key,
                                                               const std::optional<QVariantMap>& value);
    // With no default (an invalid colour, no font) these answer nothing and store nothing.
    static QColor ColorValueForKeyWithDefault(const QString& key, const QColor& value);
    static std::optional<QFont> FontForNameKeySizeKeyWithDefault(const QString& nameKey, const QString& sizeKey,
                                                                 const std::optional<QFont>& value);

    static void SaveBoolValueForKey(bool value, const QString& key);
    static void SaveIntegerValueForKey(qint64 value, const QString& key);
    static void SaveFloatValueForKey(float value, const QString& key);
    static void SaveDoubleValueForKey(double value, const QString& key);
    static void SaveStringValueForKey(const QString& value, const QString& key);
    static void SaveURLValueForKey(const QUrl& value, const QString& key);
    static void SaveArrayValueForKey(const std::optional<QVariantList>& value, const QString& key);
    static void SaveDictionaryValueForKey(const std::optional<QVariantMap>& value, const QString& key);
    static void SaveColorValueForKey(const QColor& value, const QString& key);
};

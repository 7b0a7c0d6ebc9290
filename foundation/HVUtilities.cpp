#include "HVUtilities.h"

#include "UserDefaultsExtensions.h"
#include "platform/UserDefaults.h"

// Typed preference access

namespace {
UserDefaults& store() { return UserDefaults::standardUserDefaults(); }
} // namespace

bool HVUtilities::BoolValueForKeyWithDefault(const QString& key, bool value)
{
    if (store().objectForKey(key).isValid())
        return store().boolForKey(key);
    SaveBoolValueForKey(value, key);
    return value;
}

qint64 HVUtilities::IntegerValueForKeyWithDefault(const QString& key, qint64 value)
{
    if (store().objectForKey(key).isValid())
        return store().integerForKey(key);
    SaveIntegerValueForKey(value, key);
    return value;
}

float HVUtilities::FloatValueForKeyWithDefault(const QString& key, float value)
{
    if (store().objectForKey(key).isValid())
        return store().floatForKey(key);
    SaveFloatValueForKey(value, key);
    return value;
}

QString HVUtilities::StringValueForKeyWithDefault(const QString& key, const QString& value)
{
    if (store().hasStringForKey(key))
        return store().stringForKey(key);
    SaveStringValueForKey(value, key);
    return value;
}

QUrl HVUtilities::URLValueForKeyWithDefault(const QString& key, const QUrl& value)
{
    const QUrl url = store().urlForKey(key);
    if (!url.isEmpty())
        return url;
    SaveURLValueForKey(value, key);
    return value;
}

std::optional<QVariantList> HVUtilities::ArrayValueForKeyWithDefault(const QString& key,
                                                                     const std::optional<QVariantList>& value)
{
    if (store().hasArrayForKey(key))
        return store().arrayForKey(key);
    SaveArrayValueForKey(value, key);
    return value;
}

QVariantList HVUtilities::MutableArrayValueForKeyWithDefault(const QString& key,
                                                             const std::optional<QVariantList>& value)
{
    return ArrayValueForKeyWithDefault(key, value).value_or(QVariantList{});
}

QVariantMap HVUtilities::MutableDictionaryValueForKeyWithDefault(const QString& key,
                                                                 const std::optional<QVariantMap>& value)
{
    if (store().hasDictionaryForKey(key))
        return store().dictionaryForKey(key);
    SaveDictionaryValueForKey(value, key);
    return value.value_or(QVariantMap{});
}

QColor HVUtilities::ColorValueForKeyWithDefault(const QString& key, const QColor& value)
{
    const QColor color = UserDefaultsExtensions::colorForKey(store(), key);
    if (color.isValid() || !value.isValid())
        return color;
    SaveColorValueForKey(value, key);
    return value;
}

std::optional<QFont> HVUtilities::FontForNameKeySizeKeyWithDefault(const QString& nameKey, const QString& sizeKey,
                                                                   const std::optional<QFont>& value)
{
    std::optional<QFont> font = UserDefaultsExtensions::fontForNameKeySizeKey(store(), nameKey, sizeKey);
    if (font || !value)
        return font;
    store().setStringForKey(UserDefaultsExtensions::fontName(*value), nameKey);
    store().setDoubleForKey(value->pointSizeF(), sizeKey);
    store().synchronize();
    return value;
}

void HVUtilities::SaveBoolValueForKey(bool value, const QString& key)
{
    store().setBoolForKey(value, key);
    store().synchronize();
}

void HVUtilities::SaveIntegerValueForKey(qint64 value, const QString& key)
{
    store().setIntegerForKey(value, key);
    store().synchronize();
}

void HVUtilities::SaveFloatValueForKey(float value, const QString& key)
{
    store().setFloatForKey(value, key);
    store().synchronize();
}

void HVUtilities::SaveDoubleValueForKey(double value, const QString& key)
{
    store().setDoubleForKey(value, key);
    store().synchronize();
}

void HVUtilities::SaveStringValueForKey(const QString& value, const QString& key)
{
    store().setStringForKey(value, key);
    store().synchronize();
}

void HVUtilities::SaveURLValueForKey(const QUrl& value, const QString& key)
{
    store().setUrlForKey(value, key);
    store().synchronize();
}

void HVUtilities::SaveArrayValueForKey(const std::optional<QVariantList>& value, const QString& key)
{
    if (value)
        store().setArrayForKey(*value, key);
    else
        store().removeObjectForKey(key);
    store().synchronize();
}

void HVUtilities::SaveDictionaryValueForKey(const std::optional<QVariantMap>& value, const QString& key)
{
    if (value)
        store().setDictionaryForKey(*value, key);
    else
        store().removeObjectForKey(key);
    store().synchronize();
}

void HVUtilities::SaveColorValueForKey(const QColor& value, const QString& key)
{
    UserDefaultsExtensions::setColorForKey(store(), value, key);
    store().synchronize();
}

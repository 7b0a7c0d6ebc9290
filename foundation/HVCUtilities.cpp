/*
 * Reads typed preferences from the standard store and writes the default when a key has none, so a
 * read can change the store.
 */
#include "HVCUtilities.h"

#include "HVUtilities.h"
#include "platform/UserDefaults.h"

// Typed preference access

namespace {
UserDefaults& store() { return UserDefaults::standardUserDefaults(); }
bool holdsValue(const QString& key) { return store().objectForKey(key).isValid(); }
} // namespace

bool HVCUtilities::boolValueForKeyWithDefault(const QString& key, bool value)
{
    return HVUtilities::BoolValueForKeyWithDefault(key, value);
}

int HVCUtilities::intValueForKeyWithDefault(const QString& key, int value)
{
    if (holdsValue(key))
        return static_cast<int>(store().integerForKey(key));
    // QVariant(value) holds an int, which keeps the stored number 32 bits wide.
    store().setObjectForKey(QVariant(value), key);
    store().synchronize();
    return value;
}

qint64 HVCUtilities::integerValueForKeyWithDefault(const QString& key, qint64 value)
{
    return HVUtilities::IntegerValueForKeyWithDefault(key, value);
}

float HVCUtilities::floatValueForKeyWithDefault(const QString& key, float value)
{
    return HVUtilities::FloatValueForKeyWithDefault(key, value);
}

QString HVCUtilities::stringValueForKeyWithDefault(const QString& key, const QString& value)
{
    // A value of another type gives null and not the default, so it is never overwritten here.
    if (holdsValue(key))
        return store().hasStringForKey(key) ? store().stringForKey(key) : QString();
    // An empty but non-null default is still saved.
    if (!value.isNull())
        HVUtilities::SaveStringValueForKey(value, key);
    return value;
}

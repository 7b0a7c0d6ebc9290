#pragma once
// Class operations of the utility class; never instantiated.

#include <QString>

class HVCUtilities {
public:
    HVCUtilities() = delete;

    // Typed preference access, on the standard preference store: when the key holds no
    // value, the default is stored, the store synchronized and the default answered.
    static bool boolValueForKeyWithDefault(const QString& key, bool value);
    static int intValueForKeyWithDefault(const QString& key, int value); // stored as a 32-bit integer
    static qint64 integerValueForKeyWithDefault(const QString& key, qint64 value);
    static float floatValueForKeyWithDefault(const QString& key, float value);
    // A value of another type answers a null string and is left alone; a null default
    // stores nothing.
    static QString stringValueForKeyWithDefault(const QString& key, const QString& value);
};

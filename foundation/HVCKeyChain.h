#pragma once

#include <QByteArray>
#include <QString>

// Values kept in the desktop keyring under a key: one generic-password item per key, with
// service "HVService" and account "<application name> - <key>".
class HVCKeyChain {
public:
    HVCKeyChain() = delete;

    // The service and account of the key's item; empty for an empty key.
    struct Query {
        QString service;
        QString account;
        bool isEmpty() const { return account.isEmpty(); }
    };
    static Query queryDictionaryWithKey(const QString& key);
    // The application's display name, else its name.
    static QString appName();

    // Stores the value under the key, replacing an existing one. False for a null value or
    // an empty key, and whenever the keyring does not store it.
    static bool storeDataForKey(const QByteArray& data, const QString& key);
    static bool storeStringForKey(const QString& text, const QString& key);
    // The stored value; null when there is none or the keyring cannot be read.
    static QByteArray getDataWithKey(const QString& key);
    static QString getStringWithKey(const QString& key);
    // True when the keyring deleted the key's item.
    static bool deleteItemWithKey(const QString& key);
};

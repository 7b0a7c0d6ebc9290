#pragma once
// The user's preference store: a persistent map from string keys to typed values (bool,
// integer, float, double, string, URL, date, array, data, dictionary) that keeps every
// value's type across restarts. Values live in memory; synchronize() writes the whole
// store through QSaveFile, and a change not synchronized by its writer is written on the
// next turn of the event loop. Registered defaults answer for keys that hold no value and
// are never written.
//
// Each store is one file in storageDirectory() (the application's configuration folder
// unless a test points it elsewhere), named after its domain. Main thread only.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class QTimer;

class UserDefaults : public QObject {
    Q_OBJECT
public:
    // A store for `domain`, read from its file in storageDirectory().
    explicit UserDefaults(const QString& domain, QObject* parent = nullptr);
    ~UserDefaults() override;

    // The application's own store (domain "preferences").
    static UserDefaults& standardUserDefaults();

    // The folder that holds the stores' files. Setting it (tests do, with a temporary
    // folder) also empties the standard store, its registered defaults included, and
    // reads it again from the new folder, as a fresh start of the program would.
    static QString storageDirectory();
    static void setStorageDirectory(const QString& directory);

    QString filePath() const { return filePath_; }

    // The stored value, else the registered default, else an invalid QVariant.
    QVariant objectForKey(const QString& key) const;
    // Stores a value; an invalid or null QVariant removes the key.
    void setObjectForKey(const QVariant& value, const QString& key);
    void removeObjectForKey(const QString& key);

    // Typed readers convert as a property-list store does: numbers and booleans convert
    // into each other, strings are parsed for numbers and booleans ("YES", "true", digits);
    // anything else gives false, 0 or an empty value.
    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    float floatForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    QString stringForKey(const QString& key) const; // strings, and numbers as text
    QVariantList arrayForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;
    QByteArray dataForKey(const QString& key) const;
    QUrl urlForKey(const QString& key) const; // URLs, and strings read as URLs
    // Whether a key holds a value of that kind (stored or registered): the typed readers
    // above cannot tell an empty value from none.
    bool hasStringForKey(const QString& key) const;
    bool hasArrayForKey(const QString& key) const;
    bool hasDictionaryForKey(const QString& key) const;
    bool hasDataForKey(const QString& key) const;

    void setBoolForKey(bool value, const QString& key);
    void setIntegerForKey(qint64 value, const QString& key);
    void setFloatForKey(float value, const QString& key);
    void setDoubleForKey(double value, const QString& key);
    void setStringForKey(const QString& value, const QString& key); // a null string removes
    void setArrayForKey(const QVariantList& value, const QString& key);
    void setDictionaryForKey(const QVariantMap& value, const QString& key);
    void setDataForKey(const QByteArray& value, const QString& key); // a null array removes
    void setUrlForKey(const QUrl& value, const QString& key); // an empty URL removes

    // Values answered for keys that hold nothing; kept for this run only.
    void registerDefaults(const QVariantMap& defaults);

    // The stored values (registered defaults not included).
    QVariantMap dictionaryRepresentation() const { return values_; }

    // Writes the store to its file now; false when it cannot be written.
    bool synchronize();

signals:
    // A key's value was set or removed.
    void valueChanged(const QString& key);

private:
    void load();
    void scheduleWrite();

    QString domain_;
    QString filePath_;
    QVariantMap values_;
    QVariantMap registered_;
    bool dirty_ = false;
    QTimer* writeTimer_ = nullptr;
};

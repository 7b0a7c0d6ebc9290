/*
 * Keeps typed preference values in memory and saves them as one file per domain. Setters all pass
 * through setObjectForKey(), which stores the value, marks the store dirty and starts a zero
 * timer; synchronize() then writes the whole map. Getters go through objectForKey(), where a
 * stored value hides a registered default, and then convert it or fall back to zero, false or
 * empty. Registered defaults stay in memory and are never written. Changes still unsaved are also
 * written when the application quits or the object is destroyed.
 */
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <limits>

namespace {

// File layout: magic, format version, then the value map in QDataStream's Qt 6.4 form,
// which records each QVariant's type with its value.
constexpr quint32 kMagic = 0x48565544; // "HVUD"
// A file with any other version is read as an empty store.
constexpr quint32 kVersion = 1;

// Held inside a function so that it exists at first use, whatever the order in which static
// objects are set up.
QString& storageDirectoryOverride()
{
    static QString directory;
    return directory;
}

// Bool counts as a number, so a stored true reads as 1 through the numeric getters.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isString(const QVariant& value) { return value.typeId() == QMetaType::QString; }

// The leading number of a text, as a property-list store reads "12abc" as 12.
double leadingNumber(const QString& text)
{
    // " -3.5e2kg" gives -350 and ".5" gives 0.5; text that does not start with a number gives 0.
    static const QRegularExpression number(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)");
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

// A number read as an integer: truncated toward zero, clamped to the integer range (the
// cast alone is undefined for values beyond it, NaN reads as 0).
qint64 truncatedToInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // As a double this limit rounds up to 2^63, one more than the largest integer, so equality
    // must be clamped too.
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

// A text reads as true when its first significant character is Y, T or a digit 1-9.
bool textAsBool(const QString& text)
{
    // Skips spaces, one sign and then zeros: "  -007" stops at 7 and is true, "000" runs out and
    // is false, "0.5" stops at the point and is false.
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    while (i < text.size() && text[i] == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

} // namespace

UserDefaults::UserDefaults(const QString& domain, QObject* parent)
    : QObject(parent), domain_(domain)
{
    // With interval 0 the write happens once control is back in the event loop, so several changes
    // in one turn cost one write.
    writeTimer_ = new QTimer(this);
    writeTimer_->setSingleShot(true);
    writeTimer_->setInterval(0);
    connect(writeTimer_, &QTimer::timeout, this, [this] { synchronize(); });
    // Connected only when the application object already exists, so that must be created first for
    // the save on quitting to take place.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (dirty_)
                synchronize();
        });
    load();
}

// Catches changes whose timer has not fired yet.
UserDefaults::~UserDefaults()
{
    if (dirty_)
        synchronize();
}

UserDefaults& UserDefaults::standardUserDefaults()
{
    static UserDefaults defaults(QStringLiteral("preferences"));
    return defaults;
}

QString UserDefaults::storageDirectory()
{
    const QString& override = storageDirectoryOverride();
    return override.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) : override;
}

// Switches the shared store to another directory and starts it afresh: changes not yet written are
// dropped, registered defaults are forgotten and no valueChanged is sent. Other instances keep the
// path they loaded from.
void UserDefaults::setStorageDirectory(const QString& directory)
{
    // Set before the shared store is fetched, so that a store created by this very call already
    // loads from the new directory.
    storageDirectoryOverride() = directory;
    UserDefaults& standard = standardUserDefaults();
    standard.writeTimer_->stop();
    standard.registered_.clear();
    standard.dirty_ = false;
    standard.load();
}

void UserDefaults::load()
{
    // The path is settled here and reused for writing. The values are cleared before the early
    // returns, so a missing or foreign file leaves an empty store.
    filePath_ = QDir(storageDirectory()).filePath(domain_ + QStringLiteral(".prefs"));
    values_.clear();
    QFile file(filePath_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, version = 0;
    in >> magic >> version;
    if (magic != kMagic || version != kVersion)
        return;
    QVariantMap values;
    in >> values;
    // A damaged file is read as an empty store rather than as half of one.
    if (in.status() == QDataStream::Ok)
        values_ = values;
}

// True means that nothing is left to write. After a failure the store stays dirty, so the next
// change, the quit handler or the destructor tries again.
bool UserDefaults::synchronize()
{
    writeTimer_->stop();
    if (!dirty_)
        return true;
    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    // QSaveFile writes to a temporary file and replaces the real one only in commit(), so a failed
    // write leaves the previous preferences intact.
    QSaveFile file(filePath_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << kVersion << values_;
    if (out.status() != QDataStream::Ok || !file.commit())
        return false;
    dirty_ = false;
    return true;
}

void UserDefaults::scheduleWrite()
{
    dirty_ = true;
    // A running timer is not restarted, so a stream of changes cannot keep putting the write off.
    if (!writeTimer_->isActive())
        writeTimer_->start();
}

// A key found in neither map gives an invalid QVariant, which the typed getters turn into their
// empty value.
QVariant UserDefaults::objectForKey(const QString& key) const
{
    auto stored = values_.constFind(key);
    if (stored != values_.constEnd())
        return *stored;
    return registered_.value(key);
}

void UserDefaults::setObjectForKey(const QVariant& value, const QString& key)
{
    // Setting nothing means removing: the registered default, if there is one, shows through
    // again.
    if (!value.isValid() || value.isNull()) {
        removeObjectForKey(key);
        return;
    }
    // The same value again changes nothing: no write (each one syncs the file to disk), no signal.
    const auto stored = values_.constFind(key);
    // The type is compared as well, because QVariant converts between numeric types when
    // comparing: true and 1 are equal, yet replacing one with the other has to be stored. Only
    // stored values count, so setting a value equal to a registered default still stores it.
    if (stored != values_.constEnd() && stored->typeId() == value.typeId() && *stored == value)
        return;
    values_.insert(key, value);
    scheduleWrite();
    emit valueChanged(key);
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    // A key that has only a registered default is not stored, so this returns without a write or a
    // signal.
    if (values_.remove(key) == 0)
        return;
    scheduleWrite();
    emit valueChanged(key);
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumber(value))
        return value.toDouble() != 0.0;
    return isString(value) && textAsBool(value.toString());
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    // Whole numbers are read directly, since a double cannot hold every 64-bit integer exactly.
    // Fractions are cut off: 2.9 gives 2 and -2.9 gives -2.
    if (isNumber(value))
        return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
                   ? truncatedToInteger(value.toDouble())
                   : value.toLongLong();
    return isString(value) ? truncatedToInteger(leadingNumber(value.toString())) : 0;
}

float UserDefaults::floatForKey(const QString& key) const { return static_cast<float>(doubleForKey(key)); }

double UserDefaults::doubleForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (isNumber(value))
        return value.toDouble();
    return isString(value) ? leadingNumber(value.toString()) : 0.0;
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (isString(value))
        return value.toString();
    // QVariant would write a bool as "true" or "false"; here it reads as a digit, like other
    // numbers.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (isNumber(value))
        return value.toString();
    return {};
}

QVariantList UserDefaults::arrayForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    // The type must match exactly. toList() alone would also convert related types such as a
    // QStringList, which here gives an empty list.
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList{};
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap{};
}

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    // A stored string is not turned into bytes; it reads as empty data.
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray{};
}

QUrl UserDefaults::urlForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QUrl)
        return value.toUrl();
    if (isString(value)) {
        const QString text = value.toString();
        if (text.isEmpty())
            return {};
        // Text starting with a slash or tilde is a file path, the tilde standing for the home
        // directory: "~/a.pdf" becomes a.pdf in the home directory. Other text is parsed as a URL.
        if (text.startsWith(u'/') || text.startsWith(u'~'))
            return QUrl::fromLocalFile(text.startsWith(u'~') ? QDir::homePath() + text.mid(1) : text);
        return QUrl(text);
    }
    return {};
}

// Tells whether the value is itself a string, stored or registered. A number answers false
// although stringForKey() would give its text.
bool UserDefaults::hasStringForKey(const QString& key) const { return isString(objectForKey(key)); }

bool UserDefaults::hasArrayForKey(const QString& key) const
{
    return objectForKey(key).typeId() == QMetaType::QVariantList;
}

bool UserDefaults::hasDictionaryForKey(const QString& key) const
{
    return objectForKey(key).typeId() == QMetaType::QVariantMap;
}

bool UserDefaults::hasDataForKey(const QString& key) const
{
    return objectForKey(key).typeId() == QMetaType::QByteArray;
}

void UserDefaults::setBoolForKey(bool value, const QString& key) { setObjectForKey(QVariant(value), key); }

void UserDefaults::setIntegerForKey(qint64 value, const QString& key)
{
    // Stored under one fixed integer type, so that setting the same number again is recognised as
    // unchanged.
    setObjectForKey(QVariant::fromValue<qlonglong>(value), key);
}

void UserDefaults::setFloatForKey(float value, const QString& key) { setObjectForKey(QVariant(value), key); }

void UserDefaults::setDoubleForKey(double value, const QString& key) { setObjectForKey(QVariant(value), key); }

void UserDefaults::setStringForKey(const QString& value, const QString& key)
{
    // In Qt 6 a QVariant holding a null QString is not itself null, so null is turned into an
    // invalid value here to remove the key. An empty but non-null string is stored.
    setObjectForKey(value.isNull() ? QVariant() : QVariant(value), key);
}

void UserDefaults::setArrayForKey(const QVariantList& value, const QString& key)
{
    // An empty list is a value like any other and is stored; it does not remove the key.
    setObjectForKey(QVariant(value), key);
}

void UserDefaults::setDictionaryForKey(const QVariantMap& value, const QString& key)
{
    setObjectForKey(QVariant(value), key);
}

void UserDefaults::setDataForKey(const QByteArray& value, const QString& key)
{
    // As with strings, null data removes the key while empty non-null data is kept.
    setObjectForKey(value.isNull() ? QVariant() : QVariant(value), key);
}

void UserDefaults::setUrlForKey(const QUrl& value, const QString& key)
{
    // An empty URL removes the key, so there is no stored form of it.
    setObjectForKey(value.isEmpty() ? QVariant() : QVariant(value), key);
}

// Merges into the defaults registered earlier: a key given again takes the new value, the others
// stay. Nothing is written and no signal is sent, even where the value a getter returns changes.
void UserDefaults::registerDefaults(const QVariantMap& defaults)
{
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it)
        registered_.insert(it.key(), it.value());
}

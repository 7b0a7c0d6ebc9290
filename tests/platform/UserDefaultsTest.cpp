/*
 * Checks a key-value store kept in a file per store name. Values are set on one UserDefaults
 * object and read back through a second one of the same name, which shows what reached the disk
 * rather than what is in memory. Other tests stay with one object to check registered defaults,
 * type conversion and the change signal. Every test starts by pointing the storage directory at
 * its own temporary folder, which must happen before a store is used.
 */
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <limits>

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::setStorageDirectory(dir.path()); }
    QTemporaryDir dir;
};

TEST_F(UserDefaultsTest, EveryTypeSurvivesAReloadAsItself)
{
    const QVariantMap dictionary{{"a", 1}, {"b", QVariantList{2.5, "x"}}};
    const struct {
        const char* key;
        QVariant value;
    } cases[] = {
        {"bool", QVariant(true)},
        {"integer", QVariant::fromValue<qlonglong>(-7)},
        {"float", QVariant(0.25f)},
        {"double", QVariant(0.1)},
        {"string", QVariant(QStringLiteral("h\u00e9llo"))},
        {"emptyString", QVariant(QString(""))},
        {"array", QVariant(QVariantList{1, "two", QVariantList{3.0}})},
        {"emptyArray", QVariant(QVariantList{})},
        {"data", QVariant(QByteArray("\x00\x01\xff", 3))},
        {"dictionary", QVariant(dictionary)},
        {"url", QVariant(QUrl("file:///tmp/a b.pdf"))},
        {"date", QVariant(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC))},
    };
    {
        // The inner scope ends the first store before the second is made, so the values compared
        // below come from the file.
        UserDefaults store("suite");
        for (const auto& c : cases)
            store.setObjectForKey(c.value, c.key);
        ASSERT_TRUE(store.synchronize());
    }
    UserDefaults reloaded("suite");
    for (const auto& c : cases) {
        const QVariant value = reloaded.objectForKey(c.key);
        // Types are compared on their own because QVariant equality converts between numbers: an
        // integer 1 equals a double 1.0, and a lost type would go unnoticed.
        EXPECT_EQ(value.typeId(), c.value.typeId()) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
}

TEST_F(UserDefaultsTest, StandardStoreWritesThroughItsFileAndReadsItBack)
{
    UserDefaults& store = UserDefaults::standardUserDefaults();
    store.setIntegerForKey(42, "answer");
    EXPECT_TRUE(store.synchronize());
    EXPECT_TRUE(QFile::exists(store.filePath()));
    EXPECT_TRUE(store.filePath().startsWith(dir.path()));
    // No temporary file of the save is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    UserDefaults::setStorageDirectory(dir.path()); // a fresh start on the same folder
    // The reference taken earlier stays usable after the directory is set again, and the value is
    // back, so it was read from the saved file.
    EXPECT_EQ(store.integerForKey("answer"), 42);
}

TEST_F(UserDefaultsTest, UnsynchronizedChangeIsWrittenOnTheNextEventTurn)
{
    UserDefaults& store = UserDefaults::standardUserDefaults();
    store.setBoolForKey(true, "later");
    // Nothing calls synchronize() here; the turn of the event loop does the write. The second
    // store, named after the standard store's file, then finds the value.
    QCoreApplication::processEvents();
    UserDefaults other("preferences");
    EXPECT_TRUE(other.boolForKey("later"));
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerUntilAValueIsStored)
{
    UserDefaults store("suite");
    // Registered values are a fallback layer: they answer reads but are neither listed in the
    // dictionary nor saved, so a new store of the same name does not know them.
    store.registerDefaults({{"k", 3}, {"s", "dflt"}});
    EXPECT_EQ(store.integerForKey("k"), 3);
    EXPECT_EQ(store.objectForKey("s"), QVariant("dflt"));
    store.setIntegerForKey(9, "k");
    EXPECT_EQ(store.integerForKey("k"), 9);
    // Removing the stored 9 uncovers the registered 3 again.
    store.removeObjectForKey("k");
    EXPECT_EQ(store.integerForKey("k"), 3);
    EXPECT_FALSE(store.dictionaryRepresentation().contains("s"));
    ASSERT_TRUE(store.synchronize());
    EXPECT_FALSE(UserDefaults("suite").objectForKey("s").isValid());
}

TEST_F(UserDefaultsTest, TypedReadersConvertLikeAPropertyListStore)
{
    UserDefaults store("suite");
    store.setIntegerForKey(5, "five");
    store.setStringForKey("12.5abc", "text");
    store.setStringForKey("yes", "yes");
    store.setDoubleForKey(2.9, "real");
    store.setArrayForKey({1}, "array");
    EXPECT_TRUE(store.boolForKey("five"));
    EXPECT_EQ(store.stringForKey("five"), "5");
    // Text is read up to the first character that is no part of a number, and the fraction is cut,
    // not rounded: "12.5abc" gives 12, as 2.9 gives 2.
    EXPECT_EQ(store.integerForKey("text"), 12);
    EXPECT_DOUBLE_EQ(store.doubleForKey("text"), 12.5);
    EXPECT_TRUE(store.boolForKey("yes"));
    EXPECT_EQ(store.integerForKey("real"), 2);
    EXPECT_FALSE(store.hasStringForKey("array"));
    // A value that cannot be converted reads as the empty value of the requested type: a null
    // string, 0 or an empty dictionary.
    EXPECT_TRUE(store.stringForKey("array").isNull());
    EXPECT_EQ(store.integerForKey("array"), 0);
    EXPECT_TRUE(store.dictionaryForKey("array").isEmpty());
    EXPECT_FALSE(store.hasArrayForKey("absent"));

    // Numbers beyond the integer range, as a hand-edited file may hold, read clamped.
    store.setDoubleForKey(1e20, "huge");
    store.setDoubleForKey(-1e20, "tiny");
    store.setStringForKey("9e99", "hugeText");
    // 1e20 lies beyond the qint64 maximum of about 9.2e18, and C++ leaves a plain cast of such a
    // double undefined, so the reader has to clamp first.
    EXPECT_EQ(store.integerForKey("huge"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(store.integerForKey("tiny"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(store.integerForKey("hugeText"), std::numeric_limits<qint64>::max());
}

TEST_F(UserDefaultsTest, NullValuesRemoveAndChangesAreSignalled)
{
    UserDefaults store("suite");
    QSignalSpy spy(&store, &UserDefaults::valueChanged);
    store.setStringForKey("x", "k");
    // A null string removes the key, while an empty one is a value that is kept. Setting and
    // removing make the two signals expected below.
    store.setStringForKey(QString(), "k");
    EXPECT_FALSE(store.objectForKey("k").isValid());
    store.removeObjectForKey("k"); // nothing to remove: no signal
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy[0][0].toString(), "k");
}

TEST_F(UserDefaultsTest, StoringTheSameValueAgainWritesAndSignalsNothing)
{
    UserDefaults store("suite");
    store.setDoubleForKey(12, "size");
    ASSERT_TRUE(store.synchronize());
    // With the file deleted, any later write shows itself by bringing it back.
    ASSERT_TRUE(QFile::remove(store.filePath()));
    QSignalSpy spy(&store, &UserDefaults::valueChanged);
    store.setDoubleForKey(12, "size");
    store.synchronize();
    EXPECT_FALSE(QFile::exists(store.filePath()));
    EXPECT_EQ(spy.size(), 0);
    // Another type is another value.
    store.setIntegerForKey(12, "size");
    store.synchronize();
    EXPECT_TRUE(QFile::exists(store.filePath()));
    EXPECT_EQ(spy.size(), 1);
}

TEST_F(UserDefaultsTest, DamagedFileReadsAsAnEmptyStore)
{
    QFile file(dir.filePath("suite.prefs"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("HVUD garbage");
    file.close();
    UserDefaults store("suite");
    EXPECT_TRUE(store.dictionaryRepresentation().isEmpty());
}

} // namespace

#include "foundation/HVCUtilities.h"
#include "foundation/HVUtilities.h"
#include "foundation/UserDefaultsExtensions.h"
#include "platform/UserDefaults.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

using namespace UserDefaultsExtensions;

// Each test starts on an empty store of its own (tests/support/TestMain.cpp).
class PreferencesTest : public ::testing::Test {
protected:
    UserDefaults& store() { return UserDefaults::standardUserDefaults(); }
    // What the store's file holds, as the next start of the program reads it.
    QVariant onDisk(const QString& key) { return UserDefaults("preferences").objectForKey(key); }
};

void expectColor(const QColor& c, double r, double g, double b, double a, const char* what)
{
    ASSERT_TRUE(c.isValid()) << what;
    EXPECT_NEAR(c.redF(), r, 1e-4) << what;
    EXPECT_NEAR(c.greenF(), g, 1e-4) << what;
    EXPECT_NEAR(c.blueF(), b, 1e-4) << what;
    EXPECT_NEAR(c.alphaF(), a, 1e-4) << what;
}

TEST_F(PreferencesTest, AbsentKeyStoresAndSynchronizesTheDefaultAndTheFirstReaderWins)
{
    EXPECT_TRUE(HVUtilities::BoolValueForKeyWithDefault("b", true));
    EXPECT_EQ(onDisk("b"), QVariant(true));
    EXPECT_TRUE(HVUtilities::BoolValueForKeyWithDefault("b", false));

    EXPECT_EQ(HVUtilities::IntegerValueForKeyWithDefault("i", 7), 7);
    EXPECT_EQ(HVUtilities::IntegerValueForKeyWithDefault("i", 8), 7);
    EXPECT_EQ(HVUtilities::FloatValueForKeyWithDefault("f", 2.0f), 2.0f);
    EXPECT_EQ(onDisk("f").typeId(), QMetaType::Float);
    EXPECT_EQ(HVCUtilities::intValueForKeyWithDefault("n", 3), 3);
    EXPECT_EQ(onDisk("n").typeId(), QMetaType::Int);

    // An array default of nothing stores nothing; an empty array is a value.
    EXPECT_FALSE(HVUtilities::ArrayValueForKeyWithDefault("a", std::nullopt));
    EXPECT_FALSE(store().objectForKey("a").isValid());
    EXPECT_EQ(HVUtilities::MutableArrayValueForKeyWithDefault("m", QVariantList{1, 2}), (QVariantList{1, 2}));
    EXPECT_EQ(onDisk("m"), QVariant(QVariantList{1, 2}));
}

TEST_F(PreferencesTest, StringGetterReplacesAValueOfAnotherType)
{
    store().setIntegerForKey(5, "s");
    EXPECT_EQ(HVUtilities::StringValueForKeyWithDefault("s", "dflt"), "dflt");
    EXPECT_EQ(onDisk("s"), QVariant("dflt"));

    // The utility class's string getter leaves it alone and answers nothing.
    store().setIntegerForKey(5, "t");
    EXPECT_TRUE(HVCUtilities::stringValueForKeyWithDefault("t", "dflt").isNull());
    EXPECT_EQ(store().integerForKey("t"), 5);
    EXPECT_TRUE(HVCUtilities::stringValueForKeyWithDefault("u", QString()).isNull());
    EXPECT_FALSE(store().objectForKey("u").isValid());
}

TEST_F(PreferencesTest, ColourArraysOfOneToFourOrMoreNumbers)
{
    const struct {
        QVariantList array;
        double r, g, b, a;
    } cases[] = {
        {{0.5}, 0.5, 0.5, 0.5, 1.0},
        {{0.5, 0.3}, 0.5, 0.5, 0.5, 0.3},
        {{1, 0, 0}, 1, 0, 0, 1},
        {{1, 0, 0, 0.5, 7}, 1, 0, 0, 0.5},
    };
    for (const auto& c : cases) {
        store().setArrayForKey(c.array, "c");
        const QString what = QVariant(c.array).toStringList().join(',');
        expectColor(colorForKey(store(), "c"), c.r, c.g, c.b, c.a, qPrintable(what));
        // Read, never rewritten in the archived form.
        expectColor(HVUtilities::ColorValueForKeyWithDefault("c", Qt::blue), c.r, c.g, c.b, c.a, qPrintable(what));
        EXPECT_TRUE(store().hasArrayForKey("c"));
    }
}

TEST_F(PreferencesTest, EmptyOrMissingColourTakesTheDefaultOnlyThroughTheGetter)
{
    store().setArrayForKey({}, "c");
    EXPECT_FALSE(colorForKey(store(), "c").isValid());
    EXPECT_TRUE(store().hasArrayForKey("c"));
    expectColor(HVUtilities::ColorValueForKeyWithDefault("c", QColor::fromRgbF(1, 0.38f, 0.36f)), 1, 0.38, 0.36, 1,
                "empty array");
    expectColor(unarchivedColor(onDisk("c").toByteArray()), 1, 0.38, 0.36, 1, "archived");

    EXPECT_FALSE(HVUtilities::ColorValueForKeyWithDefault("none", QColor()).isValid());
    EXPECT_FALSE(store().objectForKey("none").isValid());

    HVUtilities::SaveColorValueForKey(QColor(), "c");
    EXPECT_FALSE(onDisk("c").isValid());
    expectColor(HVUtilities::ColorValueForKeyWithDefault("c", Qt::green), 0, 1, 0, 1, "after removal");

    // Data that is no colour counts as absent.
    store().setDataForKey("junk", "j");
    expectColor(HVUtilities::ColorValueForKeyWithDefault("j", Qt::red), 1, 0, 0, 1, "junk data");
}

TEST_F(PreferencesTest, ArchivedColourRoundTripsExactly)
{
    for (const QColor& color : {QColor::fromRgbF(1, 0.38f, 0.36f, 1), QColor(199, 204, 211), QColor(0, 0, 0, 0),
                                QColor::fromHsvF(0.3f, 0.2f, 0.9f, 0.25f)})
        EXPECT_EQ(unarchivedColor(archivedColor(color)), color.toRgb());
    EXPECT_EQ(archivedColor(Qt::white).toHex(), "48564301ffffffffffffffff");
}

TEST_F(PreferencesTest, FontForms)
{
    const QString family = QFontDatabase::families().value(0);
    ASSERT_FALSE(family.isEmpty());
    QFont fallback(family);
    fallback.setPointSizeF(12);

    // A stored name without a size: that font at the default size; nothing stored.
    store().setStringForKey(family, "name");
    std::optional<QFont> font = HVUtilities::FontForNameKeySizeKeyWithDefault("name", "size", fallback);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->family(), family);
    EXPECT_EQ(font->pointSizeF(), QGuiApplication::font().pointSizeF());
    EXPECT_FALSE(store().objectForKey("size").isValid());

    // No name, or a name no installed font has: the default's name and size are stored.
    const char* names[] = {nullptr, "No Such Font Family 123"};
    for (const char* name : names) {
        store().removeObjectForKey("name");
        if (name)
            store().setStringForKey(name, "name");
        EXPECT_FALSE(fontForNameKeySizeKey(store(), "name", "size"));
        font = HVUtilities::FontForNameKeySizeKeyWithDefault("name", "size", fallback);
        ASSERT_TRUE(font);
        EXPECT_EQ(onDisk("name"), QVariant(family));
        EXPECT_EQ(onDisk("size"), QVariant(12.0));
        store().removeObjectForKey("size");
    }

    store().removeObjectForKey("name");
    EXPECT_FALSE(HVUtilities::FontForNameKeySizeKeyWithDefault("name", "size", std::nullopt));
    EXPECT_FALSE(store().objectForKey("name").isValid());
}

} // namespace

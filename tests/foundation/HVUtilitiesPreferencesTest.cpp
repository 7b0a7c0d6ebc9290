#include "foundation/FontExtensions.h"
#include "foundation/HVCUtilities.h"
#include "foundation/HVUtilities.h"
#include "foundation/UserDefaultsExtensions.h"
#include "platform/UserDefaults.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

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

// The face a font resolves to, as the font system reports it.
struct Face {
    QString family, style;
    bool bold, italic;
    bool operator==(const Face&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Face& face)
{
    return out << qPrintable(face.family) << " / " << qPrintable(face.style) << (face.bold ? " bold" : "")
               << (face.italic ? " italic" : "");
}
Face faceOf(const QFont& font)
{
    const QFontInfo info(font);
    return {info.family(), info.styleName(), info.bold(), info.italic()};
}

TEST_F(PreferencesTest, FontFormsKeepTheFaceAcrossARestart)
{
    QFont boldItalic("DejaVu Sans", 14);
    boldItalic.setBold(true);
    boldItalic.setItalic(true);
    QFont serifItalic("DejaVu Serif", 9.5);
    serifItalic.setItalic(true);
    QFont condensedBold("DejaVu Sans Condensed", 10);
    condensedBold.setBold(true);
    const QFont sans("Sans", 12);
    const QFont helvetica("Helvetica", 11);
    const QFont sansSerifBold("sans-serif", 8, QFont::Bold);

    for (const QFont& chosen : {boldItalic, serifItalic, condensedBold, sans, helvetica, sansSerifBold}) {
        SCOPED_TRACE(chosen.toString().toStdString());
        const Face expected = faceOf(chosen);
        // Written as the getter's write-back, then read by another store on the same file and
        // by the standard store after a fresh start, as the next run of the program does.
        store().removeObjectForKey("name");
        std::optional<QFont> font = HVUtilities::FontForNameKeySizeKeyWithDefault("name", "size", chosen);
        ASSERT_TRUE(font);
        const QVariant stored = onDisk("name");
        const std::optional<QFont> other = fontForNameKeySizeKey(UserDefaults("preferences"), "name", "size");
        ASSERT_TRUE(other);
        EXPECT_EQ(faceOf(*other), expected);
        EXPECT_EQ(other->pointSizeF(), chosen.pointSizeF());

        UserDefaults::setStorageDirectory(UserDefaults::storageDirectory());
        font = HVUtilities::FontForNameKeySizeKeyWithDefault("name", "size", QFont("DejaVu Serif", 30));
        ASSERT_TRUE(font);
        EXPECT_EQ(faceOf(*font), expected);
        EXPECT_EQ(FontExtensions::isBold(*font), chosen.bold());
        EXPECT_EQ(FontExtensions::isItalic(*font), chosen.italic());
        EXPECT_EQ(font->pointSizeF(), chosen.pointSizeF());
        // Reading did not write over the choice.
        EXPECT_EQ(onDisk("name"), stored);
    }
}

// The style of the face fontconfig picks for a family or an alias on this machine: an alias
// leads to whichever fonts are installed (Helvetica to DejaVu Sans Book, or to Nimbus Sans
// Regular where that is installed).
QString styleFontconfigPicks(const char* family)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* face = FcFontMatch(nullptr, pattern, &result);
    FcChar8* style = nullptr;
    const QString picked = face && FcPatternGetString(face, FC_STYLE, 0, &style) == FcResultMatch
                               ? QString::fromUtf8(reinterpret_cast<const char*>(style))
                               : QString();
    if (face)
        FcPatternDestroy(face);
    FcPatternDestroy(pattern);
    return picked;
}

TEST_F(PreferencesTest, FontFormsReadNamesOfFamiliesAliasesAndFaces)
{
    const QFont fallback("DejaVu Serif", 12);
    const struct {
        const char* name;
        bool found;
        QString style;
    } cases[] = {
        {"DejaVuSans-BoldOblique", true, "Bold Oblique"}, // a face's PostScript name
        {"DejaVu Sans Bold", true, "Bold"},               // its full name
        {"DejaVu Sans", true, "Book"},                    // a family: its regular face
        {"Sans", true, styleFontconfigPicks("Sans")},     // aliases, resolved by fontconfig
        {"Helvetica", true, styleFontconfigPicks("Helvetica")},
        {"No Such Font Family 123", false, ""},
        {"NoSuchFace-Bold", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store().setStringForKey(c.name, "name");
        store().removeObjectForKey("size");
        const std::optional<QFont> read = fontForNameKeySizeKey(store(), "name", "size");
        EXPECT_EQ(bool(read), c.found);
        if (read) {
            EXPECT_EQ(QFontInfo(*read).styleName(), c.style);
            EXPECT_EQ(read->pointSizeF(), QGuiApplication::font().pointSizeF());
        }
        // A name no installed font has counts as absent: the default is stored in its place.
        const std::optional<QFont> font = HVUtilities::FontForNameKeySizeKeyWithDefault("name", "size", fallback);
        ASSERT_TRUE(font);
        EXPECT_EQ(store().objectForKey("name"), QVariant(c.found ? QString(c.name) : fontName(fallback)));
        EXPECT_EQ(store().objectForKey("size").isValid(), !c.found);
    }
    EXPECT_EQ(fontName(fallback), "DejaVuSerif");

    store().removeObjectForKey("name");
    EXPECT_FALSE(HVUtilities::FontForNameKeySizeKeyWithDefault("name", "size", std::nullopt));
    EXPECT_FALSE(store().objectForKey("name").isValid());
}

} // namespace

// The stored style defaults that the inspector and the tool strip read: each answers its
// default while its key holds nothing and stores it, and answers what the key holds after.

#include "model/HVAnnotationKeys.h"
#include "model/HVFontWellItem.h"
#include "model/SKPDFAnnotationFreeText.h"
#include "model/SKPDFAnnotationMarkup.h"
#include "model/SKPDFAnnotationNote.h"
#include "foundation/HVUtilities.h"
#include "foundation/UserDefaultsExtensions.h"
#include "platform/UserDefaults.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

namespace {

// One row per reader. `reader` names the row in failure messages, `fresh` is the expected default,
// and `key` is a reference, so the key it is bound to must outlive the row.
struct ColorDefault {
    const char* reader;
    QColor (*read)();
    const QString& key;
    QColor fresh;
};

// Each row needs a key that holds nothing yet, because the first read expects the default. The row
// ends with its own colour stored, so a key can appear in only one row.
TEST(StoredStyleDefaults, ColoursAreStoredWhenMissingAndReadBackAfter)
{
    const ColorDefault cases[] = {
        {"ReadColor", &HVAnnotation::ReadColor, HVAnnotation_ColorKey, QColor::fromRgbF(1, 1, 0, 1)},
        {"ReadInteriorColor", &HVAnnotation::ReadInteriorColor, HVAnnotation_InteriorColorKey,
         QColor::fromRgbF(0, 0, 0, 0)},
        {"ReadFontColor", &SKPDFAnnotationFreeText::ReadFontColor, HVAnnotationFreeText_FontColorKey,
         QColor::fromRgbF(0, 0, 0, 1)},
        {"ReadBackgroundColor", &SKPDFAnnotationFreeText::ReadBackgroundColor,
         HVAnnotationFreeText_BackgroundColorKey, QColor::fromRgbF(0, 0, 0, 0)},
        {"ReadColor_Highlight", &SKPDFAnnotationMarkup::ReadColor_Highlight, HVAnnotationHighlight_ColorKey,
         QColor::fromRgbF(1.0f, 0.98f, 0.51f, 1.0f)},
        {"ReadColor_StrikeOut", &SKPDFAnnotationMarkup::ReadColor_StrikeOut, HVAnnotationStrikeOut_ColorKey,
         QColor::fromRgbF(1, 0, 0, 1)},
        {"ReadColor_Underline", &SKPDFAnnotationMarkup::ReadColor_Underline, HVAnnotationUnderline_ColorKey,
         QColor::fromRgbF(1.0f, 0.38f, 0.36f, 1.0f)},
        {"ReadColor_Text", &SKPDFAnnotationText::ReadColor_Text, HVAnnotationText_ColorKey,
         QColor::fromRgbF(1.0f, 0.78f, 0.18f, 1.0f)},
    };
    UserDefaults& store = UserDefaults::standardUserDefaults();
    for (const ColorDefault& c : cases) {
        EXPECT_EQ(c.read(), c.fresh) << c.reader;
        // This must follow the read above, since that read is what puts the default into the
        // store.
        EXPECT_EQ(UserDefaultsExtensions::colorForKey(store, c.key), c.fresh) << c.reader;
        // This colour differs from every default in the table, so an answer taken from the store
        // cannot be mistaken for a default.
        const QColor chosen = QColor::fromRgbF(0.2f, 0.4f, 0.6f, 1.0f);
        HVUtilities::SaveColorValueForKey(chosen, c.key);
        EXPECT_EQ(c.read(), chosen) << c.reader;
    }
}

TEST(StoredStyleDefaults, FreeTextDashPatternIsSolidUntilOneIsStored)
{
    EXPECT_FALSE(SKPDFAnnotationFreeText::ReadFreeTextDashPattern());
    // Unlike the colours, reading a missing dash pattern stores nothing: the key is still without
    // a value afterwards.
    EXPECT_FALSE(UserDefaults::standardUserDefaults().objectForKey(HVAnnotationFreeText_DashPatternKey).isValid());
    HVUtilities::SaveArrayValueForKey(QVariantList{3, 1}, HVAnnotationFreeText_DashPatternKey);
    // The integers 3 and 1 come back as doubles.
    EXPECT_EQ(SKPDFAnnotationFreeText::ReadFreeTextDashPattern(), (QVector<double>{3, 1}));
}

TEST(StoredStyleDefaults, FontItemIsTheSystemFontUntilAnotherIsStored)
{
    // Building the item also stores the size and alignment it falls back to, which the store
    // checks below rely on.
    const HVFontWellItem fresh = HVFontWellItem::defaultFontItem();
    EXPECT_EQ(fresh.font().family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_EQ(fresh.font().pointSizeF(), 12);
    EXPECT_EQ(fresh.alignment(), 0);
    UserDefaults& store = UserDefaults::standardUserDefaults();
    EXPECT_EQ(store.doubleForKey(HVAnnotationFreeText_FontSizeKey), 12);
    // The default alignment is 0, which an integer read could not tell from a missing key, so the
    // check asks whether a value is there at all.
    EXPECT_TRUE(store.objectForKey(HVAnnotationFreeText_AlignmentKey).isValid());

    // The size is written as a double and the alignment as an integer, each under its own key, and
    // the next item must pick up both.
    store.setDoubleForKey(20, HVAnnotationFreeText_FontSizeKey);
    HVUtilities::SaveIntegerValueForKey(2, HVAnnotationFreeText_AlignmentKey);
    // A second item is built because the changed values are read from the store when an item is
    // made.
    const HVFontWellItem stored = HVFontWellItem::defaultFontItem();
    EXPECT_EQ(stored.font().pointSizeF(), 20);
    EXPECT_EQ(stored.alignment(), 2);
}

} // namespace

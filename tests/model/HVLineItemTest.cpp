/*
 * Checks how a line style is put together from the stored preferences or from an annotation. The
 * fixture points the preferences at a temporary directory before each test, so a test sees just
 * the values it stores itself. Keys that are missing fall back to defaults, and these are written
 * back to the store.
 */
#include "model/HVAnnotationKeys.h"
#include "model/HVLineItem.h"
#include "foundation/UserDefaultsExtensions.h"
#include "platform/UserDefaults.h"
#include "platform/pdf/PDFAnnotationKinds.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class HVLineItemTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the directory is new too. It has to be set
    // before the test body first uses the store.
    void SetUp() override { UserDefaults::setStorageDirectory(dir.path()); }
    UserDefaults& store() { return UserDefaults::standardUserDefaults(); }
    QTemporaryDir dir;
};

const QColor coral = QColor::fromRgbF(1.0f, 0.38f, 0.36f, 1.0f);

TEST_F(HVLineItemTest, DefaultStyleOfFreshPreferencesIsStored)
{
    const HVLineItem item = HVLineItem::defaultLineItem();
    EXPECT_EQ(item, HVLineItem(coral, coral, 2.0, {}, 0));
    // Reads through an object of its own instead of the shared one, to show that the defaults were
    // really saved.
    UserDefaults disk("preferences");
    EXPECT_EQ(UserDefaultsExtensions::colorForKey(disk, HVAnnotation_ColorKey), coral);
    EXPECT_EQ(UserDefaultsExtensions::colorForKey(disk, HVAnnotation_InteriorColorKey), coral);
    EXPECT_EQ(disk.objectForKey(HVAnnotation_LineWidthKey), QVariant(2.0f));
    // A solid line is stored as no dash pattern.
    EXPECT_FALSE(disk.objectForKey(HVAnnotation_DashPatternKey).isValid());
}

TEST_F(HVLineItemTest, DefaultStyleReadsStoredValues)
{
    UserDefaultsExtensions::setColorForKey(store(), Qt::blue, HVAnnotation_ColorKey);
    // Keeps the raw bytes, to show at the end that reading the style does not rewrite a colour
    // already stored.
    const QByteArray stored = store().dataForKey(HVAnnotation_ColorKey);
    store().setDoubleForKey(3.5, HVAnnotation_LineWidthKey);
    store().setArrayForKey({4, 2}, HVAnnotation_DashPatternKey);
    const HVLineItem item = HVLineItem::defaultLineItem();
    EXPECT_EQ(item.strokeColor(), QColor(Qt::blue));
    // No interior colour was stored, so the default is used for it alone.
    EXPECT_EQ(item.fillColor(), coral);
    EXPECT_EQ(item.lineWidth(), 3.5);
    EXPECT_EQ(item.dashPatten(), (QVector<double>{4, 2}));
    EXPECT_EQ(store().dataForKey(HVAnnotation_ColorKey), stored);
}

TEST_F(HVLineItemTest, StyleOfAnAnnotationUsesItsColourForStrokeAndFill)
{
    auto square = std::dynamic_pointer_cast<PDFAnnotationSquare>(PDFAnnotation::create("Square", {0, 0, 50, 40}));
    ASSERT_TRUE(square);
    square->setColor(Qt::blue);
    // The red interior must not show up: the fill below is blue, like the stroke.
    square->setInteriorColor(Qt::red);
    square->setBorder(PDFBorder(kPDFBorderStyleDashed, 3, {2, 1}));
    EXPECT_EQ(HVLineItem::NewHVLineItemWithPDFAnnotation(*square),
              HVLineItem(Qt::blue, Qt::blue, 3, {2, 1}, 0));
    // Without a border the width is 0, not the default of 2.
    square->setBorder(std::nullopt);
    const HVLineItem borderless = HVLineItem::NewHVLineItemWithPDFAnnotation(*square);
    EXPECT_EQ(borderless.lineWidth(), 0);
    EXPECT_TRUE(borderless.dashPatten().isEmpty());
}

} // namespace

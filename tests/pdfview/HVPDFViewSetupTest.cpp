/*
 * Checks how a view takes its settings from the preferences and how a document can override some
 * of them. The first two tests point UserDefaults at a temporary directory before they construct a
 * view, because construction already reads and stores the annotation styles, while the anti-alias
 * setting waits for setDocument. The third opens documents made with and without requests in their
 * catalog. The last needs no view and feeds plain numbers to a static function.
 */
#include "foundation/UserDefaultsExtensions.h"
#include "model/HVAnnotationKeys.h"
#include "pdfview/HVPDFView.h"
#include "platform/UserDefaults.h"
#include "tests/support/PdfFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(HVPDFViewSetupTest, FreshPreferencesHoldTheFirstViewsDefaults)
{
    QTemporaryDir dir;
    // This has to come before the view is constructed, since the checks below read back from this
    // directory what the constructor stored.
    UserDefaults::setStorageDirectory(dir.path());
    HVPDFView view;
    EXPECT_EQ(view.selectedViewMode(), HVPDFViewModeSelect);
    EXPECT_EQ(view.selectedAnnotationTool(), 50u);
    EXPECT_EQ(view.backgroundColor(), QColor(199, 204, 211));
    EXPECT_EQ(view.displayBox(), kPDFDisplayBoxCropBox);

    // What the next start of the program reads.
    UserDefaults disk("preferences");
    const QColor coral = QColor::fromRgbF(1.0f, 0.38f, 0.36f, 1.0f);
    EXPECT_EQ(UserDefaultsExtensions::colorForKey(disk, HVAnnotation_ColorKey), coral);
    EXPECT_EQ(UserDefaultsExtensions::colorForKey(disk, HVAnnotation_InteriorColorKey), coral);
    EXPECT_EQ(disk.doubleForKey(HVAnnotation_LineWidthKey), 2.0);
    EXPECT_FALSE(disk.objectForKey(HVAnnotation_DashPatternKey).isValid());
    EXPECT_EQ(disk.stringForKey(HVAnnotationFreeText_FontNameKey), UserDefaultsExtensions::fontName(view.font().font()));
    EXPECT_EQ(disk.doubleForKey(HVAnnotationFreeText_FontSizeKey), 12.0);
    EXPECT_EQ(disk.objectForKey(HVAnnotationFreeText_AlignmentKey), QVariant::fromValue<qlonglong>(0));
    EXPECT_EQ(view.lineOption(), HVLineItem(coral, coral, 2.0, {}, 0));

    // The anti-alias setting is read (and stored) when a document is set.
    EXPECT_FALSE(disk.objectForKey(HVPDFView_ShouldAntiAliasKey).isValid());
    view.setDocument(nullptr);
    // A new store object is opened here because the value was written after `disk` had been
    // created.
    EXPECT_EQ(UserDefaults("preferences").objectForKey(HVPDFView_ShouldAntiAliasKey), QVariant(true));
}

TEST(HVPDFViewSetupTest, StoredStylesAreTheViewsStyles)
{
    QTemporaryDir dir;
    UserDefaults::setStorageDirectory(dir.path());
    // The styles go into the shared store before the view exists, so the view has to pick them up
    // in place of its own defaults.
    UserDefaults& store = UserDefaults::standardUserDefaults();
    UserDefaultsExtensions::setColorForKey(store, Qt::blue, HVAnnotation_ColorKey);
    store.setFloatForKey(4, HVAnnotation_LineWidthKey);
    store.setIntegerForKey(2, HVAnnotationFreeText_AlignmentKey);
    store.setBoolForKey(false, HVPDFView_ShouldAntiAliasKey);
    HVPDFView view;
    view.setDocument(nullptr);
    EXPECT_EQ(view.lineOption().strokeColor(), QColor(Qt::blue));
    EXPECT_EQ(view.lineOption().lineWidth(), 4);
    EXPECT_EQ(view.font().alignment(), 2);
    EXPECT_FALSE(view.shouldAntiAlias());
}

TEST(HVPDFViewSetupTest, ADocumentOpensWithTheLayoutAndBoxItAsksFor)
{
    // The two catalog entries are stacked: this data carries the page layout, and the viewer
    // preferences are added to it when it is opened.
    const QByteArray twoUp = fixtures::withCatalogEntry(fixtures::pdfWithPageCount(4), "PageLayout", "/TwoColumnRight");
    HVPDFView view;
    view.setDocument(PDFDocument::openData(fixtures::withCatalogEntry(twoUp, "ViewerPreferences", "<< /ViewArea /MediaBox >>")));
    EXPECT_EQ(view.displayMode(), 3);
    EXPECT_TRUE(view.displaysAsBook());
    EXPECT_EQ(view.displayBox(), kPDFDisplayBoxMediaBox);

    // A file that asks for nothing keeps the view's settings.
    view.setDocument(PDFDocument::openData(fixtures::pdfWithPageCount(2)));
    EXPECT_EQ(view.displayMode(), 3);
    EXPECT_EQ(view.displayBox(), kPDFDisplayBoxMediaBox);
}

TEST(HVPDFViewSetupTest, PhysicalScaleRatio)
{
    // The ratio is 72 divided by the screen's dots per inch. 508 mm are 20 inches, so 1920 pixels
    // make 96 dpi and 72 / 96 = 0.75; 254 mm with 720 pixels make 72 dpi and 1.0. A zero size or
    // zero pixel count gives no density, and the ratio falls back to 1.0.
    const struct {
        double millimetres, pixels, ratio;
    } cases[] = {
        {508, 1920, 0.75},
        {0, 1920, 1.0},
        {508, 0, 1.0},
        {254, 720, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(HVPDFView::physicalScaleRatio(c.millimetres, c.pixels), c.ratio) << c.millimetres;
}

} // namespace

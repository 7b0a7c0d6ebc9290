/*
 * Checks that the font well and its picker edit one shared item in place, and that each change
 * sends the well's action once. The picker is driven by clicking its segments and by typing a size
 * and ending the edit. A second test covers opening the picker by mouse and by call.
 */
#include "StylePanelsSupport.h"
#include "panels/HVFontPicker.h"
#include "foundation/FontExtensions.h"

#include <QLineEdit>
#include <QSignalSpy>

using namespace panels_test;

namespace {

struct FontWellInWindow {
    FontWellInWindow()
    {
        window.resize(240, 80);
        well = new HVFontWell(&window);
        well->setGeometry(10, 10, 44, 24);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Closes the picker before the window, which owns the well, is destroyed.
    ~FontWellInWindow() { closeTopLevels(); }
    QWidget window;
    HVFontWell* well;
};

} // namespace

TEST(FontPickerTest, ThePickerChangesTheVeryItemItWasGiven)
{
    FontWellInWindow w;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(14);
    // The test keeps its own pointer to the item, so changes made in the picker can be read from
    // it directly.
    auto item = std::make_shared<HVFontWellItem>(font, 2);
    w.well->setSelectedFont(item);
    HVFontPicker* picker = w.well->picker();
    EXPECT_EQ(picker->tf_FontSize()->text(), "14");
    EXPECT_EQ(picker->segCon_Alignment()->selectedSegment(), 2);
    QSignalSpy action(w.well, &HVFontWell::action);

    click(picker->segCon_FontStyle()->segment(0));
    EXPECT_TRUE(FontExtensions::isBold(item->font()));
    click(picker->segCon_Alignment()->segment(1));
    EXPECT_EQ(item->alignment(), 1);
    EXPECT_EQ(w.well->currentFont(), item);

    // Typed sizes: kept within the stepper's bounds; a fraction goes into the font as typed.
    const struct {
        const char* typed;
        double size;
        const char* shown;
    } sizes[] = {{"300", 72, "72"}, {"1", 6, "6"}, {"13.25", 13.25, "13"}};
    for (const auto& s : sizes) {
        picker->tf_FontSize()->setText(QString::fromLatin1(s.typed));
        // Setting the text alone does not commit a size; ending the edit does. 300 becomes 72 and
        // 1 becomes 6, while 13.25 stays whole in the font and is shown as 13.
        picker->fontSizeDidEndEditing();
        EXPECT_EQ(item->font().pointSizeF(), s.size) << s.typed;
        EXPECT_EQ(picker->tf_FontSize()->text(), s.shown) << s.typed;
    }
    EXPECT_TRUE(FontExtensions::isBold(item->font())) << "bold stays through size changes";
    // One action for bold, one for the alignment and one for each of the three sizes.
    EXPECT_EQ(action.count(), 5);

    // A font from the font dialog keeps the size and traits shown in the picker.
    QFont other(QStringLiteral("DejaVu Serif"));
    other.setPointSizeF(30);
    picker->changeFont(other);
    // Comparing resolved families keeps the check valid on a machine where a named font is
    // replaced by another.
    EXPECT_EQ(QFontInfo(item->font()).family(), QFontInfo(other).family());
    EXPECT_EQ(item->font().pointSizeF(), 30);
    EXPECT_EQ(action.count(), 6);
}

TEST(FontPickerTest, TheWellTogglesItsPickerWhenEnabled)
{
    FontWellInWindow w;
    click(w.well);
    EXPECT_TRUE(w.well->picker()->isVisible());
    w.well->closePopover();
    w.well->setEnabled(false);
    click(w.well);
    // Disabling this well blocks the direct call as well as the click, unlike the colour well.
    w.well->showPopover();
    EXPECT_FALSE(w.well->picker()->isVisible());
}

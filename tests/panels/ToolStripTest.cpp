/*
 * Checks the tool strip from both sides: what choosing a tool, pressing a button or selecting an
 * annotation does to the strip's wells, and what the strip then reports to its delegate. Strip
 * shows a real strip in a window and connects it to Reports, which keeps what it is told in order.
 * The tests that store preferences do so before they build a strip, and loops build a new strip
 * for each case, so that no report or pressed button carries over.
 */
#include "StylePanelsSupport.h"
#include "foundation/HVUtilities.h"
#include "model/HVAnnotationKeys.h"
#include "model/HVPDFAnnotationTool.h"
#include "model/SKPDFAnnotationFreeText.h"
#include "panels/HVQVNewAnnotationToolsView.h"

#include <QAbstractButton>

using namespace panels_test;

namespace {

// Appends each report instead of keeping the latest one, so a test can check the order of reports
// and also that none was sent. Fonts and lines are kept as the refs received, which lets a test
// tell the well's own item from a copy.
struct Reports : HVQVNewAnnotationToolsViewDelegate {
    void HVQVNewAnnotationToolsViewDidSelectTool(HVQVNewAnnotationToolsView*, unsigned tool) override { tools.append(tool); }
    void HVQVNewAnnotationToolsViewDidChangeStrokeColor(HVQVNewAnnotationToolsView*, const QColor& c) override { stroke.append(c); }
    void HVQVNewAnnotationToolsViewDidChangeFillColor(HVQVNewAnnotationToolsView*, const QColor& c) override { fill.append(c); }
    void HVQVNewAnnotationToolsViewDidChangeFontColor(HVQVNewAnnotationToolsView*, const QColor& c) override { fontColor.append(c); }
    void HVQVNewAnnotationToolsViewDidChangeFont(HVQVNewAnnotationToolsView*, const HVFontWellItemRef& f) override { fonts.append(f); }
    void HVQVNewAnnotationToolsViewDidChangeLine(HVQVNewAnnotationToolsView*, const HVLineItemRef& l) override { lines.append(l); }
    QList<unsigned> tools;
    QList<QColor> stroke, fill, fontColor;
    QList<HVFontWellItemRef> fonts;
    QList<HVLineItemRef> lines;
};

struct Strip {
    // The delegate is set before anything can be reported. Waiting for the window to be exposed
    // makes sure that the buttons are laid out when a test clicks at their centres.
    Strip()
    {
        strip.setDelegate(&reports);
        strip.resize(1000, 40);
        strip.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&strip));
    }
    // Pressing a button can leave a popup or dialog open. This body runs before the members are
    // destroyed, so they close while the strip still exists.
    ~Strip() { closeTopLevels(); }
    // Which wells are on: stroke, fill, font colour, line, font.
    QString enabled() const
    {
        // The order of the wells here has to match the strings in the tables: "11010" means
        // stroke, fill and line are on, font colour and font are off.
        QString s;
        for (QWidget* well : std::initializer_list<QWidget*>{strip.strokeColorWell(), strip.fillColorWell(),
                                                             strip.fontColorWell(), strip.lineWidthWell(), strip.fontWell()})
            s += well->isEnabled() ? u'1' : u'0';
        return s;
    }
    // Adds up the checked buttons, so the result tells apart none, one, and several on at once.
    int buttonsOn() const
    {
        int on = 0;
        for (QAbstractButton* button : strip.toolButtons())
            on += button->isChecked();
        return on;
    }
    HVQVNewAnnotationToolsView strip;
    Reports reports;
};

// The colour expected in a well for which the tool has no colour. Its alpha is 0, so it does not
// compare equal to opaque black.
const QColor clear = Qt::transparent;

} // namespace

TEST(ToolStripTest, EachToolEnablesItsWellsWithItsStoredColours)
{
    // The six stored colours all differ, so a well filled from the wrong key is noticed.
    HVUtilities::SaveColorValueForKey(QColor(10, 20, 30), HVAnnotation_ColorKey);
    HVUtilities::SaveColorValueForKey(QColor(40, 50, 60), HVAnnotation_InteriorColorKey);
    HVUtilities::SaveColorValueForKey(QColor(1, 2, 3), HVAnnotationFreeText_FontColorKey);
    HVUtilities::SaveColorValueForKey(QColor(4, 5, 6), HVAnnotationFreeText_BackgroundColorKey);
    HVUtilities::SaveColorValueForKey(QColor(7, 8, 9), HVAnnotationHighlight_ColorKey);
    HVUtilities::SaveColorValueForKey(QColor(11, 12, 13), HVAnnotationText_ColorKey);
    // Put into the wells before the tool is chosen and stored under no key here. A well that still
    // shows it afterwards was left alone by the strip.
    const QColor kept(99, 99, 99);
    // A well can be off and still get a colour: free text turns the stroke well off but gives it
    // the font colour 1, 2, 3. Link and stamp turn the wells off and keep their colours; eraser
    // and no tool turn them on and keep them too.
    const struct {
        unsigned tool;
        const char* enabled; // stroke, fill, font colour, line, font
        QColor stroke, fill, fontColor;
    } cases[] = {
        {HVPDFAnnotationToolLine, "10010", QColor(10, 20, 30), clear, clear},
        {HVPDFAnnotationToolArrow, "10010", QColor(10, 20, 30), clear, clear},
        {HVPDFAnnotationToolInk, "10010", QColor(10, 20, 30), clear, clear},
        {HVPDFAnnotationToolSquare, "11010", QColor(10, 20, 30), QColor(40, 50, 60), clear},
        {HVPDFAnnotationToolRoundedSquare, "11010", QColor(10, 20, 30), QColor(40, 50, 60), clear},
        {HVPDFAnnotationToolFreeText, "01111", QColor(1, 2, 3), QColor(4, 5, 6), QColor(1, 2, 3)},
        {HVPDFAnnotationToolText, "10000", QColor(11, 12, 13), clear, clear},
        {HVPDFAnnotationToolHighlight, "10000", QColor(7, 8, 9), clear, clear},
        {HVPDFAnnotationToolSignature, "10010", QColor(10, 20, 30), clear, clear},
        {HVPDFAnnotationToolLink, "00000", kept, kept, kept},
        {HVPDFAnnotationToolStamp, "00000", kept, kept, kept},
        {HVPDFAnnotationToolEraser, "11111", kept, kept, kept},
        {HVPDFAnnotationToolNone, "11111", kept, kept, kept},
    };
    for (const auto& c : cases) {
        Strip s;
        for (ZKColorWell* well : {s.strip.strokeColorWell(), s.strip.fillColorWell(), s.strip.fontColorWell()})
            well->setColor(kept);
        s.strip.selectButtonWithType(c.tool);
        EXPECT_EQ(s.enabled(), QString::fromLatin1(c.enabled)) << c.tool;
        EXPECT_EQ(s.strip.strokeColorWell()->color(), c.stroke) << c.tool;
        EXPECT_EQ(s.strip.fillColorWell()->color(), c.fill) << c.tool;
        EXPECT_EQ(s.strip.fontColorWell()->color(), c.fontColor) << c.tool;
        // Choosing a tool from code is reported just like a press, and once.
        EXPECT_EQ(s.reports.tools, QList<unsigned>{c.tool});
        // Some tools may have no button; then buttonForTool() gives null and no button may be on.
        EXPECT_EQ(s.buttonsOn(), s.strip.buttonForTool(c.tool) ? 1 : 0) << c.tool;
        const double width = s.strip.lineWidthWell()->currentItem()->lineWidth();
        // The test stores no line width, so these are the widths without one: 0 for free text, 2
        // for the other tools of the table.
        EXPECT_EQ(width, c.tool == HVPDFAnnotationToolFreeText ? 0.0 : 2.0) << c.tool;
    }
}

TEST(ToolStripTest, PressingButtonsReportsTools)
{
    // Pressing Line twice reports 0 and then 50 and leaves no button on. Going from Line to Ink
    // reports 0 and 3 with nothing in between. Stamp and Signature do not toggle: the second press
    // reports the same tool again, and no button stays on.
    const struct {
        QList<unsigned> presses;
        QList<unsigned> reported;
        int buttonsOn;
    } cases[] = {
        {{HVPDFAnnotationToolLine}, {0}, 1},
        {{HVPDFAnnotationToolLine, HVPDFAnnotationToolLine}, {0, 50}, 0},
        {{HVPDFAnnotationToolLine, HVPDFAnnotationToolInk}, {0, 3}, 1},
        {{HVPDFAnnotationToolStamp, HVPDFAnnotationToolStamp}, {14, 14}, 0},
        {{HVPDFAnnotationToolSignature, HVPDFAnnotationToolSignature}, {18, 18}, 0},
    };
    for (const auto& c : cases) {
        Strip s;
        // The owner picks the tool first, as it does when it shows the strip.
        s.strip.selectButtonWithType(HVPDFAnnotationToolNone);
        // The choice above was reported as well; dropping it leaves just the presses.
        s.reports.tools.clear();
        for (unsigned tool : c.presses)
            click(s.strip.buttonForTool(tool));
        EXPECT_EQ(s.reports.tools, c.reported);
        EXPECT_EQ(s.strip.currentAnnotationTool(), c.reported.back());
        EXPECT_EQ(s.buttonsOn(), c.buttonsOn);
    }
    Strip s;
    s.strip.selectButtonWithType(HVPDFAnnotationToolSquare);
    // Works like a second press of the active button: the strip reports 50 after the square's 2,
    // and the wells are all on again.
    s.strip.turnAllButtonOff();
    EXPECT_EQ(s.reports.tools, (QList<unsigned>{2, 50}));
    EXPECT_EQ(s.buttonsOn(), 0);
    EXPECT_EQ(s.enabled(), "11111");
}

TEST(ToolStripTest, TheSelectedAnnotationIsMirroredIntoTheWells)
{
    AnnotatedPage page;
    auto stamp = page.add("Stamp");
    stamp->setColor(QColor(200, 0, 0));
    auto text = page.add<PDFAnnotationFreeText>("FreeText");
    text->setColor(QColor(0, 200, 0));
    text->setFontColor(QColor(0, 0, 200));
    auto square = page.add<PDFAnnotationSquare>("Square");
    square->setColor(QColor(1, 1, 1));
    square->setInteriorColor(QColor(2, 2, 2));
    square->setBorder(PDFBorder(kPDFBorderStyleSolid, 5, {4, 2}));
    // A free-text box puts its background colour into the stroke and fill wells alike. A stamp has
    // no fill, so the fill well keeps the 99, 99, 99 it was given before.
    const struct {
        PDFAnnotationRef annotation;
        const char* enabled;
        QColor stroke, fill;
    } cases[] = {
        {stamp, "00000", QColor(200, 0, 0), QColor(99, 99, 99)},
        {text, "01111", QColor(0, 200, 0), QColor(0, 200, 0)},
        {square, "11010", QColor(1, 1, 1), QColor(2, 2, 2)},
    };
    for (const auto& c : cases) {
        Strip s;
        // A tool is chosen first so that the checks can show that mirroring an annotation changes
        // neither the current tool nor the number of reports, which stays at the one from this
        // line.
        s.strip.selectButtonWithType(HVPDFAnnotationToolHighlight);
        s.strip.fillColorWell()->setColor(QColor(99, 99, 99));
        s.strip.notifySelectedAnnotations({c.annotation}, nullptr);
        EXPECT_EQ(s.enabled(), QString::fromLatin1(c.enabled)) << c.annotation->type().toStdString();
        EXPECT_EQ(s.strip.strokeColorWell()->color(), c.stroke);
        EXPECT_EQ(s.strip.fillColorWell()->color(), c.fill);
        EXPECT_EQ(s.strip.currentAnnotationTool(), HVPDFAnnotationToolHighlight);
        EXPECT_EQ(s.reports.tools.size(), 1) << "mirroring reports nothing";
    }
    Strip s;
    s.strip.notifySelectedAnnotations({square}, nullptr);
    EXPECT_EQ(s.strip.lineWidthWell()->currentItem()->lineWidth(), 5);
    EXPECT_EQ(s.strip.lineWidthWell()->currentItem()->dashPatten(), (QVector<double>{4, 2}));
    // Selecting another annotation replaces the mirrored values without an empty selection in
    // between.
    s.strip.notifySelectedAnnotations({text}, nullptr);
    EXPECT_EQ(s.strip.fontColorWell()->color(), QColor(0, 0, 200));
    // Nothing selected: the current tool's options again.
    s.strip.selectButtonWithType(HVPDFAnnotationToolLink);
    // The text box had left four wells on, so all of them off can come just from the link tool's
    // own state.
    s.strip.notifySelectedAnnotations({}, nullptr);
    EXPECT_EQ(s.enabled(), "00000");
}

TEST(ToolStripTest, WellReportsCarryTheWellsOwnValues)
{
    Strip s;
    s.strip.selectButtonWithType(HVPDFAnnotationToolSquare);
    // Taken before any colour changes: the wells must write their colours into this same item,
    // which is later compared with the reported one.
    const HVLineItemRef line = s.strip.lineWidthWell()->currentItem();
    s.strip.strokeColorWell()->setColor(QColor(5, 6, 7));
    // The test emits the signal itself, since setting a colour from code is silent. The list would
    // hold two entries if setColor() reported too.
    emit s.strip.strokeColorWell()->action();
    EXPECT_EQ(s.reports.stroke, QList<QColor>{QColor(5, 6, 7)});
    EXPECT_EQ(line->strokeColor(), QColor(5, 6, 7));
    // Removing the colour needs no signal from the test: the well reports by itself, with
    // transparent as the colour.
    s.strip.fillColorWell()->colorPickerDidChoseRemoveColor(nullptr);
    EXPECT_EQ(s.reports.fill, QList<QColor>{clear});
    EXPECT_EQ(line->fillColor(), clear);
    s.strip.fontColorWell()->setColor(QColor(8, 8, 8));
    emit s.strip.fontColorWell()->action();
    EXPECT_EQ(s.reports.fontColor, QList<QColor>{QColor(8, 8, 8)});
    emit s.strip.lineWidthWell()->action();
    emit s.strip.fontWell()->action();
    ASSERT_EQ(s.reports.lines.size(), 1);
    EXPECT_EQ(s.reports.lines[0], line) << "the well's own style, not a copy";
    ASSERT_EQ(s.reports.fonts.size(), 1);
    EXPECT_EQ(s.reports.fonts[0], s.strip.fontWell()->currentFont());
    // Without a delegate nothing is sent, and nothing breaks.
    s.strip.setDelegate(nullptr);
    emit s.strip.strokeColorWell()->action();
    click(s.strip.buttonForTool(HVPDFAnnotationToolInk));
    // Still the one report from before the delegate was taken away.
    EXPECT_EQ(s.reports.stroke.size(), 1);
}

TEST(ToolStripTest, DefaultStatesComeFromThePreferencesWithoutStoringAny)
{
    HVUtilities::SaveColorValueForKey(QColor(1, 100, 200), HVAnnotation_ColorKey);
    HVUtilities::SaveDoubleValueForKey(7, HVAnnotation_LineWidthKey);
    HVUtilities::SaveArrayValueForKey(QVariantList{6, 3}, HVAnnotation_DashPatternKey);
    HVUtilities::SaveIntegerValueForKey(2, HVAnnotationFreeText_AlignmentKey);
    // Built after the preferences are stored, and no tool is chosen, so the values checked below
    // come from setDefaultStates().
    Strip s;
    s.strip.setDefaultStates();
    EXPECT_EQ(s.strip.strokeColorWell()->color(), QColor(1, 100, 200));
    EXPECT_EQ(s.strip.lineWidthWell()->currentItem()->lineWidth(), 7);
    EXPECT_EQ(s.strip.lineWidthWell()->currentItem()->dashPatten(), (QVector<double>{6, 3}));
    EXPECT_EQ(s.strip.fontWell()->currentFont()->alignment(), 2);
}

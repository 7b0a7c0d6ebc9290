/*
 * Drives a PDF view through changes to annotations and pages and checks what they leave behind:
 * the undo and redo names, the reports a logging delegate collects, the stored defaults and the
 * annotations themselves. The fixture joins a three-page document, an undo manager and the
 * delegate to one view. Changes that should be undoable run inside step(), which makes a single
 * undo group of them, and are then compared with snapshots or values from before and after. Tests
 * empty the delegate's log with take() just before the action whose reports they compare, so the
 * order of those calls matters.
 */
#include "model/HVAnnotation.h"
#include "model/HVAnnotationKeys.h"
#include "model/SKPDFAnnotationFreeText.h"
#include "model/SKPDFAnnotationLine.h"
#include "model/HVPDFAnnotationTool.h"
#include "pdfview/HVPDFView.h"
#include "platform/Beep.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/pdfview/LoggingDelegate.h"
#include "tests/support/AnnotationFixtures.h"
#include "tests/support/PdfFixtures.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// Must stay outside the unnamed namespace: googletest finds printers through the argument's own
// namespace, and QString lives in the global one.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// What a step changes of an annotation.
struct State {
    // Index of the page that holds the annotation, or -1 while it is on none.
    int page;
    QColor color;
    QColor interior;
    bool display;
    QRectF bounds;
    // A step counts as undone exactly when all five fields match again, so a field added here is
    // checked by each test that compares states.
    bool operator==(const State&) const = default;
};

// Takes a snapshot by value, so later changes to the annotation don't reach it. Both colours pass
// through a QRgb number, which rounds them to 8 bits a channel, and the QColor built from that
// number is opaque: states compare without alpha.
State stateOf(const PDFAnnotationRef& a)
{
    const PDFPageRef page = a->page();
    return {page ? page->pageIndex() : -1, a->color().rgba(), fixtures::interiorOf(a).rgba(), a->shouldDisplay(), a->bounds()};
}

// Bounds take part in the comparison but are not printed, so two states that look alike in a
// failure message differ in their bounds.
void PrintTo(const State& s, std::ostream* os)
{
    *os << "page " << s.page << " colour " << s.color.name().toStdString() << " interior "
        << s.interior.name().toStdString() << " display " << s.display;
}

// Fixture with a view that is fully wired up but never shown. googletest builds a new one for each
// test, so undo stack, log, document and preferences start afresh.
class HVPDFViewChangesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Picks are written to the user defaults. A temporary directory keeps them out of the real
        // preferences and away from the next test.
        UserDefaults::setStorageDirectory(preferences.path());
        // Page 1 is turned by 90 degrees: changes are made in page space on any page.
        document = PDFDocument::openData(fixtures::pdfWithPages({{{612, 792}, 0, {"Page one"}},
                                                                 {{612, 792}, 90, {"Page two"}},
                                                                 {{400, 500}, 0, {"Page three"}}}));
        // A fatal failure here makes googletest skip the test body, so the tests can use the
        // document without checking it again.
        ASSERT_TRUE(document);
        // Groups are opened and closed by step(), not by the event loop, which doesn't run here.
        undo.setGroupsByEvent(false);
        view.resize(600, 500);
        view.setDocument(document);
        // At a scale other than 1, bounds worked out in view coordinates by mistake would not
        // match the page-space values the tests expect.
        view.setScaleFactor(2.5);
        view.setUndoManager(&undo);
        view.setHvDelegate(&delegate);
    }
    // One undo step.
    void step(const std::function<void()>& change)
    {
        // All that the change registers falls into one group, so a single undo() takes it back
        // even when the change makes several calls. A change that registers nothing must leave
        // canUndo() as it was; the tests of picks without effect rely on that.
        undo.beginUndoGrouping();
        change();
        undo.endUndoGrouping();
    }
    // Builds an annotation that is on no page yet and gives it what its kind needs to behave like
    // a drawn one. Kinds without an HVAnnotation behaviour skip the common properties.
    PDFAnnotationRef make(const QString& type, const QRectF& bounds = {100, 100, 80, 40})
    {
        PDFAnnotationRef a = PDFAnnotation::create(type, bounds);
        if (auto* behaviour = HVAnnotationOf(a))
            behaviour->setCommonProperty();
        if (auto line = std::dynamic_pointer_cast<SKPDFAnnotationLine>(a)) {
            // Bounds that already fit the points, as every drawn line has.
            const QPointF start = bounds.topLeft(), end = bounds.bottomRight();
            const QRectF fit = line->boundsToFitStartPointEndPoint(start, end);
            line->setBounds(fit);
            // The points are kept relative to the corner of the bounds. With the default bounds
            // the line runs from (100, 100) to (180, 140); if the fitted rectangle began at (95,
            // 95), the start would be stored as (5, 5).
            line->setStartPoint(start - fit.topLeft());
            line->setEndPoint(end - fit.topLeft());
        }
        // One quadrilateral over the whole annotation, relative to its corner, upper edge first.
        // The numbers fit the default size of 80 by 40, so a caller passing other bounds for a
        // markup has to adapt them.
        if (auto markup = std::dynamic_pointer_cast<PDFAnnotationMarkup>(a))
            markup->setQuadrilateralPoints({{0, 40}, {80, 40}, {0, 0}, {80, 0}});
        // A free text without contents is removed as soon as another annotation becomes active,
        // which would upset tests that select and release one.
        if (type == "FreeText")
            a->setContents("Some text");
        return a;
    }
    // Puts the annotation on the page directly instead of through the view, so the preparation of
    // a test leaves nothing to undo.
    PDFAnnotationRef placed(const QString& type, int page = 0)
    {
        PDFAnnotationRef a = make(type);
        document->page(page)->addAnnotation(a);
        return a;
    }
    // Members are destroyed in reverse order: the view goes first, while the undo manager and the
    // delegate it points to still exist. Keep the view last.
    QTemporaryDir preferences;
    PDFDocumentRef document;
    UndoManager undo;
    LoggingDelegate delegate;
    HVPDFView view;
};

// Adding, moving to the rotated page, recolouring and removing each kind; then every step
// undone and redone, with the names and reports of each.
TEST_F(HVPDFViewChangesTest, EveryKindIsAddedMovedRecolouredRemovedAndUndoneAndRedone)
{
    int index = 0;
    for (const QString kind : {"Square", "Circle", "Line", "Ink", "Text", "Highlight", "Underline", "StrikeOut"}) {
        SCOPED_TRACE(kind.toStdString());
        // Runs from 100 for Square to 170 for StrikeOut. Picking the colour an annotation already
        // has leaves no step, so a kind that started with the previous pick as its default must be
        // given a different blue.
        const QColor blue(0, 0, 100 + 10 * index++); // each pick becomes the next default
        const PDFAnnotationRef a = make(kind);
        ASSERT_TRUE(a);
        // One undoable change with the undo name it must leave and the delegate's reports in their
        // order.
        struct Step {
            QString name;
            std::function<void()> change;
            QStringList reports;
        } steps[] = {
            {"Add Annotation", [&] { view.addAnnotationsToPage({a}, document->page(0)); }, {"add 1"}},
            {"Edit Annotation", [&] { view.moveAnnotationToPage(a, document->page(1)); }, {}},
            {"Change Color",
             [&] {
                 // A pick applies to the active annotation, so the step selects it first and
                 // releases it afterwards. The selection is not part of what gets undone: undoing
                 // this step reports just "change".
                 view.activeThisAnnotation(a);
                 view.updateAnnotationStrokeColorIfNeed(blue);
                 view.activeThisAnnotation(nullptr);
             },
             {"select 1", "change", "select 0"}},
            {"Remove Annotation", [&] { view.removeAnnotations({a}); }, {"remove 1"}},
        };
        // states[0] is the annotation before any step and states[i + 1] the one after step i.
        // Undoing step i must therefore give states[i], and the redo loop, which counts from 1,
        // must give states[i] after its i-th redo.
        std::vector<State> states{stateOf(a)};
        for (const Step& s : steps) {
            // Drops older reports, so that the take() after the step returns this step's alone.
            delegate.take();
            step(s.change);
            EXPECT_EQ(undo.undoActionName(), s.name);
            EXPECT_EQ(delegate.take(), s.reports) << s.name.toStdString();
            states.push_back(stateOf(a));
        }
        EXPECT_EQ(states[1].page, 0);
        EXPECT_EQ(states[2].page, 1);
        EXPECT_EQ(states[3].color, blue.rgba());
        // A stroke pick on a line colours its interior too.
        if (kind == "Line") {
            EXPECT_EQ(states[3].interior, blue.rgba());
        }
        EXPECT_EQ(states[4].page, -1);

        // The inverse of an addition or removal is named after what it does.
        const QStringList undoneReports[] = {{"remove 1"}, {}, {"change"}, {"add 1"}};
        // Both arrays are indexed by step. Undoing step 0, the addition, takes the annotation off
        // its page: it reports "remove 1" and leaves a redo called "Remove Annotation".
        const QString redoNames[] = {"Remove Annotation", "Edit Annotation", "Change Color", "Add Annotation"};
        for (int i = 3; i >= 0; --i) {
            undo.undo();
            EXPECT_EQ(stateOf(a), states[size_t(i)]) << "undo " << i;
            EXPECT_EQ(delegate.take(), undoneReports[i]) << "undo " << i;
            EXPECT_EQ(undo.redoActionName(), redoNames[i]) << "undo " << i;
        }
        // Four undos empty the stack, so none of the four steps registered more than one group.
        EXPECT_FALSE(undo.canUndo());
        for (int i = 1; i <= 4; ++i) {
            undo.redo();
            EXPECT_EQ(stateOf(a), states[size_t(i)]) << "redo " << i;
        }
        EXPECT_FALSE(undo.canRedo());
        // The four redone steps would otherwise stay on the stack and make the canUndo() check of
        // the next kind fail.
        undo.removeAllActions();
    }
}

TEST_F(HVPDFViewChangesTest, RestylesChangeTheActiveAnnotationAndUndoExactly)
{
    const QColor red(255, 0, 0);
    // The same pick lands in different places by kind: a fill goes to the interior of a circle but
    // to the colour of a free text. Widths differ as well: 0.3 is raised to 0.5 on a line and kept
    // on a square, where it is compared with a tolerance.
    const struct {
        const char* kind;
        std::function<void(HVPDFView&)> pick;
        const char* name; // nullptr: nothing to undo
        // Must hold after the pick and after redo, and must not hold after undo, so the picked
        // value has to differ from the one the annotation starts with.
        std::function<bool(const PDFAnnotationRef&)> changed;
    } cases[] = {
        {"Circle", [&](HVPDFView& v) { v.updateAnnotationFillColorIfNeed(red); }, "Change Fill Color",
         [&](const PDFAnnotationRef& a) { return fixtures::interiorOf(a).rgba() == red.rgba(); }},
        {"FreeText", [&](HVPDFView& v) { v.updateAnnotationFillColorIfNeed(red); }, "Change Fill Color",
         [&](const PDFAnnotationRef& a) { return a->color().rgba() == red.rgba(); }},
        {"FreeText", [&](HVPDFView& v) { v.updateAnnotationFontColorIfNeed(red); }, "Change Font Color",
         [&](const PDFAnnotationRef& a) {
             return std::dynamic_pointer_cast<PDFAnnotationFreeText>(a)->fontColor().rgba() == red.rgba();
         }},
        {"Square", [](HVPDFView& v) { v.updateAnnotationBorderIfNeed(HVLineItem({}, {}, 3, {4, 2}, 0)); },
         "Change Line",
         [](const PDFAnnotationRef& a) {
             const HVAnnotation* b = HVAnnotationOf(a);
             // Width, dashes and the border style that goes with dashes have to arrive by one
             // pick, as a single step.
             return b->borderStyle() == 1 && b->lineWidth() == 3 && b->dashPattern() == QVector<double>{4, 2};
         }},
        {"Line", [](HVPDFView& v) { v.updateAnnotationBorderIfNeed(HVLineItem({}, {}, 0.3, {}, 0)); }, "Change Line",
         [](const PDFAnnotationRef& a) { return HVAnnotationOf(a)->lineWidth() == 0.5; }},
        {"Square", [](HVPDFView& v) { v.updateAnnotationBorderIfNeed(HVLineItem({}, {}, 0.3, {}, 0)); },
         "Change Line", [](const PDFAnnotationRef& a) { return qAbs(HVAnnotationOf(a)->lineWidth() - 0.3) < 1e-6; }},
        {"FreeText", [](HVPDFView& v) { v.setFont(HVFontWellItem(QFont("DejaVu Sans", 30), 2)); }, "Change Font",
         [](const PDFAnnotationRef& a) {
             return std::dynamic_pointer_cast<SKPDFAnnotationFreeText>(a)->HVFontWellItem().font().pointSizeF() == 30;
         }},
        // Picks that change nothing of the kind leave nothing to undo.
        {"FreeText", [&](HVPDFView& v) { v.updateAnnotationStrokeColorIfNeed(red); }, nullptr, nullptr},
        {"Ink", [&](HVPDFView& v) { v.updateAnnotationFillColorIfNeed(red); }, nullptr, nullptr},
        {"Square", [&](HVPDFView& v) { v.updateAnnotationFontColorIfNeed(red); }, nullptr, nullptr},
        {"Text", [](HVPDFView& v) { v.updateAnnotationBorderIfNeed(HVLineItem({}, {}, 5, {}, 0)); }, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + (c.name ? c.name : "no step"));
        const PDFAnnotationRef a = placed(c.kind, 1);
        view.activeThisAnnotation(a);
        view.didModifyAnnotation(a); // fitted to its content, as after any change
        // Taken after the fitting above. Bounds from before it could differ from those undo
        // returns to, though the pick was undone correctly.
        const State old = stateOf(a);
        const QRectF oldBounds = a->bounds();
        delegate.take();
        step([&] { c.pick(view); });
        if (!c.name) {
            // The pick ran inside a group all the same; the group stayed empty and must not count
            // as a step.
            EXPECT_FALSE(undo.canUndo());
            EXPECT_EQ(stateOf(a), old);
        } else {
            EXPECT_EQ(undo.undoActionName(), c.name);
            EXPECT_TRUE(c.changed(a));
            EXPECT_EQ(delegate.take(), QStringList{"change"});
            undo.undo();
            EXPECT_FALSE(c.changed(a));
            // A new font or line width may resize the annotation, so undo has to bring back the
            // bounds together with the style.
            EXPECT_EQ(a->bounds(), oldBounds);
            EXPECT_EQ(undo.redoActionName(), c.name);
            // An inverse reports the restyled selection when it touches the active one.
            EXPECT_EQ(delegate.take().contains("change"), true);
            undo.redo();
            EXPECT_TRUE(c.changed(a));
            EXPECT_EQ(undo.undoActionName(), c.name);
        }
        // Released before the stack is cleared, so that anything the release might register is
        // cleared with the rest.
        view.activeThisAnnotation(nullptr);
        undo.removeAllActions();
    }
}

TEST_F(HVPDFViewChangesTest, PicksAreStoredAsTheDefaultsOfTheKindOrTool)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    const QColor green(0, 200, 0);
    // A row with a kind checks that the active annotation decides which default is written; a row
    // without one checks that the chosen tool does. Text and the markups have colour keys of their
    // own, squares use the shared one, and a stroke pick for free text is stored nowhere.
    const struct {
        const char* kind; // nullptr: no active annotation
        unsigned tool;
        std::function<void(HVPDFView&)> pick;
        QString storedKey; // empty: nothing stored
    } cases[] = {
        {"Highlight", 50, [&](HVPDFView& v) { v.updateAnnotationStrokeColorIfNeed(green); }, HVAnnotationHighlight_ColorKey},
        {"Underline", 50, [&](HVPDFView& v) { v.updateAnnotationStrokeColorIfNeed(green); }, HVAnnotationUnderline_ColorKey},
        {"Text", 50, [&](HVPDFView& v) { v.updateAnnotationStrokeColorIfNeed(green); }, HVAnnotationText_ColorKey},
        {"Square", 50, [&](HVPDFView& v) { v.updateAnnotationStrokeColorIfNeed(green); }, HVAnnotation_ColorKey},
        {"FreeText", 50, [&](HVPDFView& v) { v.updateAnnotationStrokeColorIfNeed(green); }, {}},
        {"Circle", 50, [&](HVPDFView& v) { v.updateAnnotationFillColorIfNeed(green); }, HVAnnotation_InteriorColorKey},
        {"FreeText", 50, [&](HVPDFView& v) { v.updateAnnotationFillColorIfNeed(green); },
         HVAnnotationFreeText_BackgroundColorKey},
        {nullptr, HVPDFAnnotationToolText, [&](HVPDFView& v) { v.updateAnnotationStrokeColorIfNeed(green); },
         HVAnnotationText_ColorKey},
        {nullptr, HVPDFAnnotationToolFreeText, [&](HVPDFView& v) { v.updateAnnotationStrokeColorIfNeed(green); }, {}},
        {nullptr, HVPDFAnnotationToolStrikeOut, [&](HVPDFView& v) { v.updateAnnotationStrokeColorIfNeed(green); },
         HVAnnotationStrikeOut_ColorKey},
        {nullptr, HVPDFAnnotationToolSquare, [&](HVPDFView& v) { v.updateAnnotationFillColorIfNeed(green); },
         HVAnnotation_InteriorColorKey},
        {nullptr, HVPDFAnnotationToolInk, [&](HVPDFView& v) { v.updateAnnotationFillColorIfNeed(green); }, {}},
        {nullptr, HVPDFAnnotationToolFreeText, [&](HVPDFView& v) { v.updateAnnotationFontColorIfNeed(green); },
         HVAnnotationFreeText_FontColorKey},
        {nullptr, HVPDFAnnotationToolLine, [&](HVPDFView& v) { v.updateAnnotationFontColorIfNeed(green); }, {}},
    };
    // All colour keys are looked at after each pick, so a value stored under a second or a wrong
    // key fails as well as a missing one.
    const QStringList colourKeys{HVAnnotation_ColorKey,
                                 HVAnnotation_InteriorColorKey,
                                 HVAnnotationText_ColorKey,
                                 HVAnnotationHighlight_ColorKey,
                                 HVAnnotationUnderline_ColorKey,
                                 HVAnnotationStrikeOut_ColorKey,
                                 HVAnnotationFreeText_BackgroundColorKey,
                                 HVAnnotationFreeText_FontColorKey};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind ? c.kind : "tool ") + std::to_string(c.tool));
        view.setSelectedAnnotationTool(c.tool);
        view.activeThisAnnotation(c.kind ? placed(c.kind) : nullptr);
        // Cleared after the tool is chosen and the annotation placed, so a value found below can
        // come from the pick alone.
        for (const QString& key : colourKeys)
            defaults.removeObjectForKey(key);
        c.pick(view);
        for (const QString& key : colourKeys)
            EXPECT_EQ(defaults.objectForKey(key).isValid(), key == c.storedKey) << key.toStdString();
        view.activeThisAnnotation(nullptr);
    }
    // Without an active annotation the view's line style takes the stroke pick (choosing a
    // drawing tool reloads it from the stored defaults, so the pick comes after the choice).
    view.updateAnnotationStrokeColorIfNeed(green);
    // The tool is still that of the last row, HVPDFAnnotationToolLine.
    EXPECT_EQ(view.lineOption().strokeColor().rgba(), green.rgba());
}

TEST_F(HVPDFViewChangesTest, LineStylesWithoutAnActiveAnnotationGoToTheToolsDefaults)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    // Each row picks the same width of 0.3. Ink stores it as 0.5, square and free text keep it but
    // under different keys, and the text tool stores no width.
    const struct {
        unsigned tool;
        QString widthKey; // empty: nothing stored
        float width;
    } cases[] = {
        {HVPDFAnnotationToolInk, HVAnnotation_LineWidthKey, 0.5f},
        {HVPDFAnnotationToolSquare, HVAnnotation_LineWidthKey, 0.3f},
        {HVPDFAnnotationToolFreeText, HVAnnotationFreeText_LineWidthKey, 0.3f},
        {HVPDFAnnotationToolText, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        // Cleared before the tool is chosen, because choosing a drawing tool loads the line style
        // from these defaults and would start from the previous row's values.
        for (const QString& key : {HVAnnotation_LineWidthKey, HVAnnotationFreeText_LineWidthKey,
                                   HVAnnotation_DashPatternKey, HVAnnotationFreeText_DashPatternKey})
            defaults.removeObjectForKey(key);
        view.setSelectedAnnotationTool(c.tool);
        view.updateAnnotationBorderIfNeed(HVLineItem({}, {}, 0.3, {3, 1}, 0));
        for (const QString& key : {HVAnnotation_LineWidthKey, HVAnnotationFreeText_LineWidthKey}) {
            EXPECT_EQ(defaults.objectForKey(key).isValid(), key == c.widthKey) << key.toStdString();
            if (key == c.widthKey) {
                // Compared as float with googletest's tolerance of a few units in the last place,
                // since 0.3 has no exact binary form.
                EXPECT_FLOAT_EQ(defaults.objectForKey(key).toFloat(), c.width);
            }
        }
    }
    // With no active annotation a pick changes defaults only, and those are not undoable.
    EXPECT_FALSE(undo.canUndo());
}

// A removal puts each annotation back on its own page, shown as it was before it went.
TEST_F(HVPDFViewChangesTest, UndoingARemovalRestoresPagesAndDisplay)
{
    const PDFAnnotationRef shown = placed("Square", 0);
    const PDFAnnotationRef hidden = placed("Circle", 2);
    // Hidden on purpose before the removal; undo must not show it.
    hidden->setShouldDisplay(false);
    const PDFAnnotationRef active = placed("FreeText", 1);
    active->setContents("Edited");
    view.activeThisAnnotation(active);
    view.openFreeTextEditor(active, false); // hidden while its text is edited
    // Without this the later check that the free text is shown again would prove nothing.
    ASSERT_FALSE(active->shouldDisplay());
    delegate.take();
    step([&] { view.removeAnnotations({shown, hidden, active}); });
    EXPECT_FALSE(view.activeAnnotation());
    // The active annotation is released before the removal is reported, so the delegate has no
    // selection left when it hears of the three.
    EXPECT_EQ(delegate.take(), (QStringList{"select 0", "remove 3"}));
    EXPECT_EQ(undo.undoActionName(), "Remove Annotation");
    undo.undo();
    // One report covers the whole step, though the three go back to three different pages.
    EXPECT_EQ(delegate.take(), QStringList{"add 3"});
    EXPECT_EQ(stateOf(shown).page, 0);
    EXPECT_EQ(stateOf(hidden).page, 2);
    EXPECT_EQ(stateOf(active).page, 1);
    EXPECT_TRUE(shown->shouldDisplay());
    EXPECT_FALSE(hidden->shouldDisplay());
    // This one was hidden for its editor alone, so it comes back shown, unlike the circle that was
    // hidden beforehand.
    EXPECT_TRUE(active->shouldDisplay());
    EXPECT_EQ(undo.redoActionName(), "Add Annotation");
    undo.redo();
    for (const auto& a : {shown, hidden, active})
        EXPECT_FALSE(a->page());
}

TEST_F(HVPDFViewChangesTest, SidebarRemovalShowsAgainOnUndoAndIsNotReported)
{
    const PDFAnnotationRef a = placed("Square", 0);
    a->setShouldDisplay(false);
    view.leftViewerSelectAnnotation(a);
    delegate.take();
    step([&] { view.leftViewerRemoveAnnotations({a}); });
    // The selection is released, but no "remove 1" follows as it does with removeAnnotations().
    EXPECT_EQ(delegate.take(), QStringList{"select 0"});
    EXPECT_EQ(undo.undoActionName(), "Remove Annotation");
    undo.undo();
    EXPECT_EQ(stateOf(a).page, 0);
    // It was hidden when removed and still comes back shown. Here the sidebar's removal differs
    // from removeAnnotations(), which keeps such an annotation hidden.
    EXPECT_TRUE(a->shouldDisplay());
}

TEST_F(HVPDFViewChangesTest, ABlankFreeTextLeftBehindIsRemovedWithUndo)
{
    const PDFAnnotationRef blank = placed("FreeText", 0);
    // Takes away the text that make() gives each free text.
    blank->setContents({});
    const PDFAnnotationRef other = placed("Square", 0);
    view.activeThisAnnotation(blank);
    delegate.take();
    // Selecting the square is the whole change; the removal of the blank text is a side effect and
    // has to land in the same undo group.
    step([&] { view.activeThisAnnotation(other); });
    EXPECT_FALSE(blank->page());
    // The blank one is gone before the new selection is reported, and no "select 0" comes between.
    EXPECT_EQ(delegate.take(), (QStringList{"remove 1", "select 1"}));
    EXPECT_EQ(undo.undoActionName(), "Remove Annotation");
    undo.undo();
    EXPECT_EQ(stateOf(blank).page, 0);
}

TEST_F(HVPDFViewChangesTest, ChangesThatChangeNothingLeaveNoStep)
{
    const PDFAnnotationRef a = placed("Square", 0);
    const PDFAnnotationRef detached = make("Circle");
    // Each entry asks for what is already so: the page the annotation is on, the removal of one
    // that is on no page, the same text with an empty rectangle for the bounds, or the list the
    // page already has.
    const std::function<void()> nothing[] = {
        [&] { view.moveAnnotationToPage(a, document->page(0)); },
        [&] { view.removeAnnotations({detached}); },
        [&] { view.addAnnotationsToPage({a}, document->page(0)); },
        [&] { view.addAnnotations({detached}); }, // no page to go to
        [&] { view.changeAnnotationTextToTextNewBounds(a, a->contents(), {}); },
        [&] { view.setNewAnnotationsToPageCheckChanged(document->page(0)->annotations(), document->page(0), true); },
        [&] {
            view.activeThisAnnotation(a);
            view.updateAnnotationStrokeColorIfNeed(a->color());
            view.activeThisAnnotation(nullptr);
        },
    };
    for (size_t i = 0; i < std::size(nothing); ++i) {
        step(nothing[i]);
        // Nothing clears the stack between entries, so the first index reported is the one that
        // left a step.
        EXPECT_FALSE(undo.canUndo()) << i;
    }
    EXPECT_EQ(stateOf(a).page, 0);
    // Handing the page its own list must not be reported as a new one either.
    EXPECT_FALSE(delegate.log.contains("set"));
}

TEST_F(HVPDFViewChangesTest, TextReorderingPopupsAndPagesUndo)
{
    const PDFAnnotationRef first = placed("Square", 0);
    const PDFAnnotationRef second = placed("Circle", 0);
    const PDFPageRef page = document->page(0);

    step([&] { view.changeAnnotationTextToTextNewBounds(first, "new", {50, 50, 30, 30}); });
    EXPECT_EQ(undo.undoActionName(), "Change Annotation Text");
    EXPECT_EQ(first->contents(), "new");
    EXPECT_EQ(first->bounds(), QRectF(50, 50, 30, 30));

    // The same two annotations in the other order count as a change.
    step([&] { view.setNewAnnotationsToPageCheckChanged({second, first}, page, true); });
    EXPECT_EQ(undo.undoActionName(), "Set Annotations");
    EXPECT_EQ(page->annotations(), (HVAnnotationList{second, first}));

    const auto popup = std::dynamic_pointer_cast<PDFAnnotationPopup>(PDFAnnotation::create("Popup", {0, 0, 50, 50}));
    ASSERT_TRUE(popup);
    step([&] { view.addAnnotationPopupToAnnotation(popup, second); });
    EXPECT_EQ(undo.undoActionName(), "Add Annotation Popup");
    EXPECT_EQ(second->popup(), popup);

    // Holding the old page keeps it alive while it is out of the document, and lets the test check
    // that undo brings back this very object.
    const std::vector<PDFPageRef> oldPages{document->page(2)};
    const PDFDocumentRef other = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    const std::vector<PDFPageRef> newPages{other->page(0)};
    int beeps = 0;
    // setHandler() returns the handler it replaces. It is put back below, because this one refers
    // to a local counter that ends with the test.
    const auto handler = Beep::setHandler([&] { ++beeps; });
    // One old page against no new ones: the counts don't match, so the view beeps once. It leaves
    // no step either, as the undo names further down show.
    view.replacePDFPagesWithNewPagesActionName(oldPages, {}, "Flatten");
    EXPECT_EQ(beeps, 1);
    Beep::setHandler(handler);
    // A page of another document is copied into this one.
    delegate.take();
    step([&] { view.replacePDFPagesWithNewPagesActionName(oldPages, newPages, "Flatten"); });
    EXPECT_EQ(undo.undoActionName(), "Flatten");
    EXPECT_EQ(delegate.take(), (QStringList{"select 0", "pages"}));
    // The document now has another page object at index 2; one page replaced one, so the count
    // stays at 3.
    EXPECT_NE(document->page(2), oldPages[0]);
    EXPECT_EQ(document->pageCount(), 3);

    // Newest step first, the order in which undo() reaches them. Just the popup has a different
    // redo name, since undoing its addition is a removal.
    const struct {
        QString undoName, redoName;
    } names[] = {{"Flatten", "Flatten"},
                 {"Add Annotation Popup", "Remove Annotation Popup"},
                 {"Set Annotations", "Set Annotations"},
                 {"Change Annotation Text", "Change Annotation Text"}};
    for (const auto& name : names) {
        EXPECT_EQ(undo.undoActionName(), name.undoName);
        undo.undo();
        EXPECT_EQ(undo.redoActionName(), name.redoName);
    }
    // The original page object returns, not a copy of it.
    EXPECT_EQ(document->page(2), oldPages[0]);
    EXPECT_FALSE(second->popup());
    EXPECT_EQ(page->annotations(), (HVAnnotationList{first, second}));
    EXPECT_EQ(first->contents(), QString());
    EXPECT_EQ(first->bounds(), QRectF(100, 100, 80, 40));
    // Counts four redos, one for each step above; the value of i is not used.
    for (int i = 3; i >= 0; --i)
        undo.redo();
    EXPECT_EQ(first->contents(), "new");
    EXPECT_EQ(second->popup(), popup);
    EXPECT_NE(document->page(2), oldPages[0]);
}

// After changes, undos and redos, the written file holds what the view shows.
TEST_F(HVPDFViewChangesTest, SavedAfterUndoAndRedoReopensWithTheSameAnnotations)
{
    const PDFAnnotationRef square = make("Square");
    const PDFAnnotationRef line = make("Line");
    const PDFAnnotationRef gone = make("Circle");
    step([&] { view.addAnnotationsToPage({square, line, gone}, document->page(0)); });
    step([&] { view.moveAnnotationToPage(line, document->page(1)); });
    step([&] {
        view.activeThisAnnotation(square);
        view.updateAnnotationStrokeColorIfNeed(QColor(0, 0, 255));
        view.activeThisAnnotation(nullptr);
    });
    step([&] { view.removeAnnotations({gone}); });
    // Takes back the removal, the colour and the move, but not the addition, then redoes all
    // three. The file is thus written from a state reached through redo rather than by the first
    // changes.
    for (int i = 0; i < 3; ++i)
        undo.undo();
    for (int i = 0; i < 3; ++i)
        undo.redo();

    QTemporaryDir dir;
    const QString path = dir.filePath("saved.pdf");
    ASSERT_TRUE(document->writeToFile(path));
    const PDFDocumentRef reopened = PDFDocument::openFile(path);
    ASSERT_TRUE(reopened);
    const HVAnnotationList first = reopened->page(0)->annotations(), second = reopened->page(1)->annotations();
    // The square is alone on page 0: the circle was removed and the line moved to page 1.
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0]->type(), "Square");
    // Compared without alpha.
    EXPECT_EQ(first[0]->color().rgb(), QColor(0, 0, 255).rgb());
    EXPECT_EQ(second[0]->type(), "Line");
    EXPECT_TRUE(second[0]->shouldDisplay());
    EXPECT_TRUE(reopened->page(2)->annotations().empty());
}

} // namespace

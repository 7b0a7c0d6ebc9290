// The window's view commands on one tab: zoom, mode and tool, the strip's popovers, and
// bookmarks and outline items for the current page with their questions.

#include "shell/HVQVMainViewController.h"
#include "shell/MainDocument.h"
#include "shell/MainDocumentController.h"
#include "tests/shell/ShellTestSupport.h"

#include "foundation/HVUtilities.h"
#include "model/HVAnnotationKeys.h"
#include "model/SKPDFDocument.h"
#include "platform/UserDefaults.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFOutline.h"
#include "platform/pdf/PDFPage.h"
#include "uikit/KitExtensions.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace shelltest;

namespace {

// Keeps the left pane's flag of each report in order of arrival and drops the right one, so a test
// can compare the whole sequence at once.
struct VisibilityReports : HVQVMainViewControllerDelegate {
    void HVQVMainViewControllerLeftSideVisibleRightSideVisible(HVQVMainViewController*, bool left, bool) override
    {
        sidebar.push_back(left);
    }
    std::vector<bool> sidebar;
};

// The window owns the tab as its Qt child, and members go in reverse order of declaration. The
// window, and the tab with it, therefore goes while `document`, `documents` and the directory
// holding the file still exist.
class MainViewCommandsTest : public ::testing::Test {
protected:
    // A tab on a file of `pages` Letter pages, `size` big with both side panes hidden.
    void open(int pages, QSize size = {900, 700})
    {
        const QString path = fixtures::writeFile(dir.path(), "pages.pdf", fixtures::pdfWithPageCount(pages));
        Error error;
        document = documents.makeDocumentWithContentsOfURL(QUrl::fromLocalFile(path), &error);
        ASSERT_TRUE(document);
        window.resize(size);
        tab = new HVQVMainViewController(&window);
        tab->resize(size);
        tab->setHvDelegate(&visibility);
        // Document and tab are pointed at each other, so that reports can travel both ways. The
        // view gets the PDF itself in a separate call.
        tab->setMainDocument(document);
        document->setMainViewController(tab);
        tab->pdfView()->setDocument(document->pdfDocument());
        tab->show();
        window.show();
        // The window must be on screen and its pending events handled before the sidebar loads, so
        // that the tests measure a finished layout.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        tab->leftViewController()->loadData();
    }
    // Runs before the fixture's members are destroyed, so boxes left open by a test are closed
    // while their window still exists and cannot be read by the next test.
    void TearDown() override { dismissBoxes(); }

    int bookmarks() const { return int(document->skPDFDocument()->myBookmarks().size()); }

    QTemporaryDir dir;
    MainDocumentController documents;
    std::shared_ptr<MainDocument> document;
    QWidget window;
    HVQVMainViewController* tab = nullptr;
    VisibilityReports visibility;
};

TEST_F(MainViewCommandsTest, ZoomCommands)
{
    open(3);
    HVPDFView* view = tab->pdfView();
    view->setAutoScales(true);
    // Taken while automatic scaling is on, so it is the scale that fits. The "fit, kept" row
    // compares with it after a different scale has been set.
    const double fitting = view->scaleFactor();
    // The rows share one view and run in order, so a row starts from the scale the previous one
    // left. "Zoom in" relies on the 1.0 of "actual size"; "zoom out" returns to 1.0 first, because
    // the row before it ended above that.
    const struct {
        const char* command;
        std::function<void()> run;
        std::function<bool()> holds;
    } commands[] = {
        {"actual size", [&] { tab->doZoomToActualSize(); }, [&] { return view->scaleFactor() == 1.0; }},
        {"zoom in", [&] { tab->doZoomIn(); }, [&] { return view->scaleFactor() > 1.0; }},
        {"zoom out", [&] { tab->doZoomToActualSize(); tab->doZoomOut(); }, [&] { return view->scaleFactor() < 1.0; }},
        {"physical size", [&] { tab->doZoomToPhysicalSize(); },
         [&] { return std::abs(view->physicalScaleFactor() - 1.0) < 1e-9; }},
        {"a physical factor", [&] { tab->doZoomToScaleFactor(2); },
         [&] { return std::abs(view->physicalScaleFactor() - 2.0) < 1e-9; }},
        {"fit, kept", [&] { tab->doZoomToScaleFactor(2); tab->doZoomToFit(); },
         [&] { return !view->autoScales() && std::abs(view->scaleFactor() - fitting) < 1e-9; }},
        {"automatic", [&] { tab->doZoomToActualSize(); tab->doZoomAutoScale(); }, [&] { return view->autoScales(); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        c.run();
        EXPECT_TRUE(c.holds()) << view->scaleFactor();
    }
}

// Fit width on a 600-point-wide view and a 612-point page: the scroller's width is left
// out when the page at that scale is taller than the view (than half of it in two-up, whose
// row holds two pages). The continuous modes fit the height, leaving the scroller out when
// the page at that scale is wider than all rows together.
TEST_F(MainViewCommandsTest, FitWidthOrHeightByDisplayMode)
{
    // Read at run time because the width of a scroller depends on the platform and its style.
    const double s = ScrollerExtensions::effectiveScrollerWidth();
    // At 600 / 612 a page of 612 by 792 is about 776 high. That fits in 900 but not in 500, so the
    // second row loses the scroller's width. In two-up the limit lies at half of that, about 388,
    // between the heights 500 and 300.
    const struct {
        int mode;
        int pages;
        int height;
        double scale;
    } cases[] = {
        {PDFView::kPDFDisplaySinglePage, 3, 900, 600.0 / 612},
        {PDFView::kPDFDisplaySinglePage, 3, 500, (600 - s) / 612},
        {PDFView::kPDFDisplayTwoUp, 3, 500, 600.0 / 612},
        {PDFView::kPDFDisplayTwoUp, 3, 300, (600 - s) / 612},
        {PDFView::kPDFDisplaySinglePageContinuous, 3, 500, 500.0 / 792},
        {PDFView::kPDFDisplaySinglePageContinuous, 1, 900, (900 - s) / 792},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.pages << " pages, " << c.height);
        open(c.pages, QSize(600, c.height));
        HVPDFView* view = tab->pdfView();
        // The expected scales are worked out from a width of 600. A layout that gave the view
        // another width fails here, not as a puzzling scale further down.
        ASSERT_EQ(view->width(), 600);
        // The expected values use the bare page size, so the space that page breaks would take has
        // to be out of the sum.
        view->setDisplaysPageBreaks(false);
        view->setDisplayMode(c.mode);
        tab->alternateZoomToFit();
        EXPECT_NEAR(view->scaleFactor(), c.scale, 1e-9);
        // The next row opens another tab in the same window. Without this the earlier tabs would
        // stay in it as children until the window goes.
        delete tab;
    }
}

TEST_F(MainViewCommandsTest, ModeAndToolCommands)
{
    open(3);
    HVPDFView* view = tab->pdfView();
    HVQVNewAnnotationToolsView* strip = tab->annotationTools();

    // One call has to bring four things into line: the strip is shown, tab and view are both in
    // the annotate mode, and view and strip name the same tool.
    tab->readyToAnnotateWithTool(true, HVPDFAnnotationToolSquare);
    EXPECT_TRUE(tab->isAnnotationToolsShow());
    EXPECT_EQ(tab->selectedViewMode(), HVPDFViewModeAnnotate);
    EXPECT_EQ(view->selectedViewMode(), HVPDFViewModeAnnotate);
    EXPECT_EQ(view->selectedAnnotationTool(), HVPDFAnnotationToolSquare);
    EXPECT_EQ(strip->currentAnnotationTool(), HVPDFAnnotationToolSquare);

    // Select while annotating: the strip stays, no tool, the view selects.
    tab->readyToSelect();
    EXPECT_TRUE(tab->isAnnotationToolsShow());
    EXPECT_EQ(view->selectedAnnotationTool(), HVPDFAnnotationToolNone);
    EXPECT_EQ(view->selectedViewMode(), HVPDFViewModeSelect);
    // The two modes part here: the tab still counts as annotating because its strip is shown,
    // while the view already selects.
    EXPECT_EQ(tab->selectedViewMode(), HVPDFViewModeAnnotate);
    tab->readyToMove();
    EXPECT_EQ(view->selectedViewMode(), HVPDFViewModeMove);

    // Gives the view an active annotation to lose. Without it the check for no active annotation
    // below would hold whatever the command did.
    const PDFAnnotationRef square = PDFAnnotation::create("Square", QRectF(100, 100, 50, 50));
    document->pdfDocument()->page(0)->addAnnotation(square);
    view->activeThisAnnotation(square);
    tab->readyToAnnotate(false);
    EXPECT_FALSE(tab->isAnnotationToolsShow());
    EXPECT_EQ(tab->selectedViewMode(), HVPDFViewModeSelect);
    EXPECT_EQ(view->activeAnnotation(), nullptr) << "leaving the annotate mode selects nothing";

    // The quick-highlight control: the strip is not touched.
    tab->readyToAnnotate_HighlightEnable(HVPDFAnnotationToolUnderline, true);
    EXPECT_EQ(view->selectedAnnotationTool(), HVPDFAnnotationToolUnderline);
    EXPECT_EQ(view->selectedViewMode(), HVPDFViewModeAnnotate);
    // The strip's tool and the view's tool are separate states: the view is armed with underline
    // while the strip still shows none.
    EXPECT_EQ(strip->currentAnnotationTool(), HVPDFAnnotationToolNone);
    tab->readyToAnnotate_HighlightEnable(HVPDFAnnotationToolUnderline, false);
    EXPECT_EQ(view->selectedAnnotationTool(), HVPDFAnnotationToolNone);
    EXPECT_EQ(view->selectedViewMode(), HVPDFViewModeSelect);

    // Each markup tool stores its colour under its own key. The blue part is 30 plus the tool's
    // number, so a colour stored under another tool's key would not match.
    const struct {
        unsigned tool;
        const QString* key;
    } markups[] = {{HVPDFAnnotationToolHighlight, &HVAnnotationHighlight_ColorKey},
                   {HVPDFAnnotationToolStrikeOut, &HVAnnotationStrikeOut_ColorKey},
                   {HVPDFAnnotationToolUnderline, &HVAnnotationUnderline_ColorKey}};
    for (const auto& m : markups) {
        tab->readyToAnnotate_HighlightColor(m.tool, QColor(10, 20, 30 + int(m.tool)));
        EXPECT_EQ(HVUtilities::ColorValueForKeyWithDefault(*m.key, QColor()), QColor(10, 20, 30 + int(m.tool)));
    }
    // Square is not one of the three markup tools, so its colour must not turn up under their
    // keys.
    tab->readyToAnnotate_HighlightColor(HVPDFAnnotationToolSquare, Qt::magenta);
    for (const auto& m : markups)
        EXPECT_NE(HVUtilities::ColorValueForKeyWithDefault(*m.key, QColor()), QColor(Qt::magenta));

    // The stamp tool from the window opens the stamp sheet, as the strip reports it back.
    tab->readyToAnnotateWithTool(true, HVPDFAnnotationToolStamp);
    // Searches all widgets, since the sheet need not be a top-level window, and takes a visible
    // one so that a hidden leftover is not mistaken for it.
    HVNewStampController* sheet = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* found = qobject_cast<HVNewStampController*>(widget); found && found->isVisible())
            sheet = found;
    ASSERT_NE(sheet, nullptr);
    sheet->cancelButtonAction();
    EXPECT_EQ(view->selectedAnnotationTool(), HVPDFAnnotationToolNone);
}

TEST_F(MainViewCommandsTest, OnePopoverOfTheStripAtATime)
{
    open(1);
    tab->readyToAnnotateWithTool(true, HVPDFAnnotationToolSquare);
    HVQVNewAnnotationToolsView* strip = tab->annotationTools();
    tab->showSetAnnotationLine();
    EXPECT_TRUE(strip->lineWidthWell()->picker()->isVisible());
    // Showing the colour popover must close the line picker by itself; the test never closes that
    // one.
    tab->showSetAnnotationColor();
    EXPECT_FALSE(strip->lineWidthWell()->picker()->isVisible());
    EXPECT_TRUE(strip->strokeColorWell()->isPopoverShown());
    tab->readyToAnnotateWithTool(true, HVPDFAnnotationToolFreeText);
    tab->showSetAnnotationFont();
    EXPECT_FALSE(strip->strokeColorWell()->isPopoverShown());
    EXPECT_TRUE(strip->fontWell()->picker()->isVisible());
    // This popover is still open, with no later one to close it, so the test closes it.
    strip->fontWell()->closePopover();
}

TEST_F(MainViewCommandsTest, BookmarksAndOutlineItemsForTheCurrentPage)
{
    open(3);
    // Page indexes count from zero, so index 1 is the "Page 2" of the messages below.
    tab->pdfView()->goToPage(document->pdfDocument()->page(1));

    tab->addBookmarkInMainView();
    EXPECT_EQ(openBoxText(), "Add Bookmark to Page 2 successfully");
    EXPECT_EQ(bookmarks(), 1);
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_TRUE(answer("Show Bookmarks"));
    EXPECT_TRUE(tab->leftView()->expanded()) << "a hidden sidebar opens";
    EXPECT_EQ(tab->leftViewController()->selectedTabIdentifier(), "Bookmarks");
    // Exactly one report is expected: opening the sidebar through the box's button tells the
    // delegate once.
    EXPECT_EQ(visibility.sidebar, std::vector<bool>{true});

    // The page already has a bookmark, so this second call asks first. Cancelling must leave the
    // count at 1.
    tab->addBookmarkInMainView();
    EXPECT_EQ(openBoxText(), "Duplicate Bookmark for Page 2");
    ASSERT_TRUE(answer("Cancel"));
    EXPECT_EQ(bookmarks(), 1);

    // Closes the sidebar again, so that "Show Outlines" has a hidden one to open.
    tab->expandOrCloseLeftView();
    tab->addOutlineInMainView();
    EXPECT_EQ(openBoxText(), "Add Outline with Page 2 successfully");
    ASSERT_TRUE(answer("Show Outlines"));
    EXPECT_TRUE(tab->leftView()->expanded());
    EXPECT_EQ(tab->leftViewController()->selectedTabIdentifier(), "Outline");

    tab->removeAllBookmarks();
    EXPECT_EQ(openBoxText(), "Remove all bookmarks for this document \"pages.pdf\", are you sure?");
    ASSERT_TRUE(answer("Cancel"));
    EXPECT_EQ(bookmarks(), 1);
    // Asked a second time, because the cancelled question above must have changed nothing; this
    // answer empties the list.
    tab->removeAllBookmarks();
    ASSERT_TRUE(answer("Remove All"));
    EXPECT_EQ(bookmarks(), 0);
}

// A document without pages: every command leaves it and the view as they were.
TEST_F(MainViewCommandsTest, CommandsOnADocumentWithoutPagesDoNothing)
{
    open(1);
    const PDFDocumentRef empty = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    ASSERT_TRUE(empty);
    // A document without pages is made by taking the sole page out of a valid one.
    empty->removePageAtIndex(0);
    ASSERT_EQ(empty->pageCount(), 0);
    // Only the view changes to the empty document. `document` keeps its own file, which is why
    // both it and `empty` are checked at the end.
    tab->pdfView()->setDocument(empty);
    // A marker value: a fit command that set any scale of its own would replace 1.5.
    tab->pdfView()->setScaleFactor(1.5);
    // Both fit commands run in display modes 0 to 3, since the calculation differs by mode and
    // none of them has a page size to work from.
    for (int mode = 0; mode < 4; ++mode) {
        tab->pdfView()->setDisplayMode(mode);
        tab->alternateZoomToFit();
        tab->doZoomToFit();
    }
    tab->addBookmarkInMainView();
    tab->addOutlineInMainView();
    EXPECT_EQ(tab->pdfView()->scaleFactor(), 1.5);
    EXPECT_TRUE(openBoxes().isEmpty());
    EXPECT_FALSE(document->isDocumentEdited());
    // Not even an empty outline root may be left behind by the refused command.
    EXPECT_EQ(empty->outlineRoot(), nullptr);
}

} // namespace

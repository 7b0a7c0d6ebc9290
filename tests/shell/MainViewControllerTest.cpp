// The controller of one tab on its own, in a plain window with a real document: its panes,
// its divider and tool strip, and every report it passes on.

#include "shell/HVQVMainViewController.h"
#include "shell/MainDocument.h"
#include "shell/MainDocumentController.h"
#include "shell/TabViewItem.h"
#include "tests/shell/ShellTestSupport.h"

#include "model/HVAnnotationKeys.h"
#include "model/SKPDFDocument.h"
#include "panels/HVAnnotationListItem.h"
#include "panels/HVBookmarksController.h"
#include "platform/UserDefaults.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFOutline.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFSelection.h"

#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Keeps both flags of each report as a {left, right} pair in order of arrival, so that tests can
// check how many reports came as well as what they said.
struct VisibilityReports : HVQVMainViewControllerDelegate {
    void HVQVMainViewControllerLeftSideVisibleRightSideVisible(HVQVMainViewController*, bool left,
                                                               bool right) override
    {
        reports.push_back({left, right});
    }
    std::vector<std::pair<bool, bool>> reports;
};

// A tab on a three-page file with a red square on its first page, shown in a window.
class MainViewTab {
public:
    explicit MainViewTab(const QString& path, QSize size = {1000, 700})
    {
        Error error;
        document = documents.makeDocumentWithContentsOfURL(QUrl::fromLocalFile(path), &error);
        // An expectation, not an assertion: GoogleTest's fatal assertions return from the
        // function, which a constructor does not allow.
        EXPECT_TRUE(document) << error.localizedDescription.toStdString();
        window.resize(size);
        tab = new HVQVMainViewController(&window);
        tab->resize(size);
        // The item wraps the tab before any document is set, so the name and edited state reported
        // later have an item to land on.
        item = std::make_unique<TabViewItem>(tab);
        tab->setHvDelegate(&visibility);
        tab->setMainDocument(document);
        document->setMainViewController(tab);
        tab->pdfView()->setDocument(document->pdfDocument());
        window.show();
        window.activateWindow();
        // Waits for an active window, not merely a visible one, because a widget has the keyboard
        // focus in Qt only while its window is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        tab->leftViewController()->loadData();
        // Relies on the file having an annotation on its first page, which SetUp puts there;
        // calling front() on an empty list is undefined.
        square = page(0)->annotations().front();
    }
    // A destructor's body runs before the members go, so the boxes are closed while the window and
    // the tab still exist.
    ~MainViewTab() { shelltest::dismissBoxes(); }

    PDFPageRef page(int index) const { return document->pdfDocument()->page(index); }
    // The empty braces are an invalid model index, which stands for the root, so this counts the
    // top-level rows of the sidebar's list.
    int listedAnnotations() const { return tab->leftViewController()->annotationHandle()->rowCount({}); }

    MainDocumentController documents;
    std::shared_ptr<MainDocument> document;
    std::unique_ptr<TabViewItem> item; // goes after the window, which deletes the controller first
    QWidget window;
    HVQVMainViewController* tab = nullptr;
    VisibilityReports visibility;
    PDFAnnotationRef square;
};

class MainViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The square is written into the file, so each tab that opens the path reads its own fresh
        // copy and a change made in one tab does not reach the next.
        const PDFDocumentRef pdf = PDFDocument::openData(fixtures::pdfWithPageCount(3));
        auto square = PDFAnnotation::create("Square", QRectF(100, 400, 120, 80));
        square->setColor(Qt::red);
        pdf->page(0)->addAnnotation(square);
        path = dir.filePath("three.pdf");
        ASSERT_TRUE(pdf->writeToFile(path));
        // The font report stores a size under this key. Clearing it keeps a value from an earlier
        // run from satisfying that check or influencing other tests.
        UserDefaults::standardUserDefaults().removeObjectForKey(HVAnnotationFreeText_FontSizeKey);
    }

    QTemporaryDir dir;
    QString path;
};

// The rectangle is relative to the widget's parent. QRect's right() and bottom() give the last
// pixel inside, so the tests add 1 to get the edge: x = -200 with width 200 has right() = -1 and
// its edge at 0.
QRect frame(const QWidget* widget) { return widget->geometry(); }

// A drag on the divider with the pointer at `x` in the window.
void dragDividerTo(HVQVMainViewController* tab, int x)
{
    HVSplitDivider* divider = tab->divider();
    const QPoint inWindow(x, 300);
    // The divider moves with the sidebar, so the window position is converted to the divider's own
    // coordinates for each drag.
    const QPointF local = divider->mapFrom(divider->window(), QPointF(inWindow));
    // Qt describes a move with no button as its cause and the held ones listed separately; the
    // left button in that list is what makes this a drag.
    QMouseEvent move(QEvent::MouseMove, local, divider->mapToGlobal(local), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    // The event is handled before this call returns, so the caller can check the frames straight
    // away.
    QApplication::sendEvent(divider, &move);
}

TEST_F(MainViewControllerTest, ANewTabShowsOnlyTheDocument)
{
    MainViewTab t(path);
    HVQVMainViewController* tab = t.tab;
    const int vw = tab->width();
    // A closed pane is parked beside the visible area and keeps its width, which is what lets it
    // open again at the same size.
    EXPECT_EQ(frame(tab->leftView()).right() + 1, 0) << "the sidebar sits just off the left edge";
    EXPECT_GT(tab->leftView()->width(), 0);
    EXPECT_EQ(frame(tab->rightView()).x(), vw) << "the inspector just off the right edge";
    EXPECT_EQ(frame(tab->middleView()), QRect(0, 0, vw, tab->splitView()->height()));
    EXPECT_EQ(frame(tab->annotationTools()).bottom() + 1, 0) << "the tool strip just above the top";
    EXPECT_EQ(frame(tab->splitView()), QRect(0, 0, vw, tab->height()));
    EXPECT_FALSE(tab->leftView()->expanded());
    EXPECT_FALSE(tab->rightView()->expanded());
    EXPECT_FALSE(tab->property("isEdited").toBool());
    // Item and tab refer to each other: the item is identified by its tab, and the tab knows the
    // item it belongs to.
    EXPECT_EQ(t.item->identifier(), tab);
    EXPECT_EQ(tab->superTabViewItem(), t.item.get());
}

TEST_F(MainViewControllerTest, SidePanesOpenAndCloseKeepingTheirWidths)
{
    MainViewTab t(path);
    HVQVMainViewController* tab = t.tab;
    const int vw = tab->width();
    const int lw = tab->leftView()->width();
    const int rw = tab->rightView()->width();
    // Turned on so that the check after opening the inspector can show it was switched off;
    // otherwise the document would be rescaled as it narrows.
    tab->pdfView()->setAutoScales(true);

    // The return value is the pane's new state: true when it ends up open, false when it ends up
    // closed.
    EXPECT_TRUE(tab->expandOrCloseLeftView());
    EXPECT_EQ(frame(tab->leftView()).x(), 0);
    // The divider is centred on the last pixel column of the sidebar, lw - 1, since the columns
    // run from 0.
    EXPECT_EQ(frame(tab->divider()).center().x(), lw - 1);
    EXPECT_EQ(frame(tab->middleView()).x(), lw);
    EXPECT_EQ(tab->middleView()->width(), vw - lw);

    EXPECT_TRUE(tab->expandOrCloseRightView());
    EXPECT_FALSE(tab->pdfView()->autoScales()) << "the scale stays while the document narrows";
    EXPECT_EQ(frame(tab->rightView()).x(), vw - rw);
    EXPECT_EQ(tab->middleView()->width(), vw - lw - rw);

    EXPECT_FALSE(tab->expandOrCloseLeftView());
    EXPECT_EQ(frame(tab->leftView()).x(), -lw);
    // With the sidebar closed and the inspector still open, the document gets back the sidebar's
    // width and nothing more.
    EXPECT_EQ(frame(tab->middleView()), QRect(0, 0, vw - rw, tab->splitView()->height()));
    EXPECT_FALSE(tab->expandOrCloseRightView());
    EXPECT_EQ(frame(tab->rightView()).x(), vw);
    EXPECT_EQ(tab->middleView()->width(), vw);
    EXPECT_EQ(tab->leftView()->width(), lw);
    EXPECT_EQ(tab->rightView()->width(), rw);

    // Opened again at the same widths; a wider window widens only the document.
    tab->expandOrCloseLeftView();
    tab->expandOrCloseRightView();
    // All 200 extra pixels must go to the document, while the inspector keeps its width and moves
    // with the right edge.
    tab->resize(vw + 200, tab->height());
    EXPECT_EQ(tab->middleView()->width(), vw + 200 - lw - rw);
    EXPECT_EQ(frame(tab->rightView()).x(), vw + 200 - rw);
    EXPECT_TRUE(t.visibility.reports.empty()) << "the pane operations send no visibility report";

    // Hiding both at once, animated.
    tab->closeSideViews(true);
    // The frames change over time here, so the test polls for up to two seconds. Once the document
    // fills the width, the side panes must already be parked outside.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame(tab->middleView()).width() == vw + 200; }, 2000));
    EXPECT_EQ(frame(tab->leftView()).x(), -lw);
    EXPECT_EQ(frame(tab->rightView()).x(), vw + 200);
    EXPECT_TRUE(tab->expandOrCloseLeftView()) << "the animation has ended";
}

TEST_F(MainViewControllerTest, DividerDragsSizeCollapseAndNeverOpenTheSidebar)
{
    MainViewTab t(path);
    HVQVMainViewController* tab = t.tab;
    const int vw = tab->width();
    // The table assumes an open sidebar at its start, because a hidden one does not follow the
    // divider.
    tab->showLeftViewWithIndex(HVQVLeftViewTabThumbnails);
    // The rows run in order on one tab, so a refused drag expects the width an earlier row set: 70
    // and 100 leave the 160 in place. The limits are exclusive: 100 and 500 are refused and 499 is
    // taken. With a minimum of 100 the collapse starts below 50, so 40 hides the sidebar and 70
    // does not.
    const struct {
        int x;
        int width;  // the sidebar's width afterwards
        bool shown; // whether it is shown afterwards
        bool report;
    } drags[] = {
        {300, 300, true, true},   // follows the pointer
        {160, 160, true, true},
        {70, 160, true, false},   // between the minimum less 50 and the minimum: stays
        {100, 160, true, false},  // at the minimum
        {520, 160, true, false},  // at or above the maximum: stays
        {500, 160, true, false},
        {499, 499, true, true},
        {40, 499, false, true},   // collapses, keeping its width
        {250, 499, false, false}, // a hidden sidebar is not dragged open
    };
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.x);
        // Emptied for each row, so the count afterwards is 1 or 0 for this drag alone.
        t.visibility.reports.clear();
        dragDividerTo(tab, drag.x);
        EXPECT_EQ(tab->leftView()->width(), drag.width);
        EXPECT_EQ(tab->leftView()->expanded(), drag.shown);
        EXPECT_EQ(frame(tab->middleView()).x(), drag.shown ? drag.width : 0);
        EXPECT_EQ(tab->middleView()->width(), vw - (drag.shown ? drag.width : 0));
        // A hidden sidebar lies its own width to the left of the edge: after the drag to 40 it is
        // still 499 wide and sits at -499.
        EXPECT_EQ(frame(tab->leftView()).x(), drag.shown ? 0 : -drag.width);
        EXPECT_EQ(t.visibility.reports.size(), drag.report ? 1u : 0u);
    }

    // A double click hides the sidebar, and never shows it.
    tab->showLeftViewWithIndex(HVQVLeftViewTabThumbnails);
    // The sidebar comes back with the last width that was accepted, although it was collapsed in
    // between.
    EXPECT_EQ(frame(tab->middleView()).x(), 499);
    t.visibility.reports.clear();
    QTest::mouseDClick(tab->divider(), Qt::LeftButton, {}, QPoint(2, 100));
    EXPECT_FALSE(tab->leftView()->expanded());
    EXPECT_EQ(frame(tab->middleView()).x(), 0);
    EXPECT_EQ(t.visibility.reports, (std::vector<std::pair<bool, bool>>{{false, false}}));
    // The second double click meets a hidden sidebar and must leave it hidden, which shows that
    // the divider closes but does not toggle.
    QTest::mouseDClick(tab->divider(), Qt::LeftButton, {}, QPoint(3, 100));
    EXPECT_FALSE(tab->leftView()->expanded());
}

TEST_F(MainViewControllerTest, TheToolStripSlidesInAboveThePanes)
{
    MainViewTab t(path);
    HVQVMainViewController* tab = t.tab;
    // The strip's height decides all positions below: hidden it sits at y = -th, shown at 0, and
    // the split view begins at th.
    const int th = tab->annotationTools()->height();
    ASSERT_GT(th, 0);
    tab->showHideAnnotationToolbar(true);
    EXPECT_TRUE(tab->isAnnotationToolsShow());
    const QRect below(0, th, tab->width(), tab->height() - th);
    // Strip and split view both move during the slide, so the wait asks for both final positions
    // together.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return frame(tab->splitView()) == below && frame(tab->annotationTools()).y() == 0; }, 2000));
    EXPECT_EQ(tab->middleView()->height(), tab->height() - th) << "the panes follow the split view";
    tab->showHideAnnotationToolbar(false);
    // The way back ends with the split view covering the whole tab again and the strip one height
    // above it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return frame(tab->splitView()) == tab->rect() && frame(tab->annotationTools()).y() == -th; }, 2000));
}

TEST_F(MainViewControllerTest, HidingTheSidebarClearsItsSearch)
{
    MainViewTab t(path);
    HVQVLeftViewController* sidebar = t.tab->leftViewController();
    t.tab->showLeftViewWithIndex(HVQVLeftViewTabSearch);
    sidebar->showSearchContentsWithString("Page");
    // The search delivers its hits over time, so the test waits for all three. Without them the
    // empty list after hiding would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar->ma_searchItems().size() == 3; }, 5000));
    t.tab->expandOrCloseLeftView();
    EXPECT_TRUE(sidebar->ma_searchItems().empty());
}

// Each report sent as its sender sends it; the part that follows it changed, and the
// document counted a change or not.
TEST_F(MainViewControllerTest, EveryReportReachesThePartsThatFollowIt)
{
    // One row of the table: `send` plays the sender's part, `check` looks at the parts that should
    // have followed, and `marksChanged` says whether the document must count as edited afterwards.
    struct Relay {
        const char* report;
        std::function<void(MainViewTab&)> send;
        std::function<void(MainViewTab&)> check;
        bool marksChanged;
    };
    const auto view = [](MainViewTab& t) { return t.tab->pdfView(); };
    // Page coordinates grow upwards from the bottom, so a band from 700 to 730 lies near the top
    // of a page 792 points high, where the first line of text is.
    const auto firstLine = [](MainViewTab& t) { return t.page(0)->selectionForRect(QRectF(60, 700, 200, 30)); };
    const Relay relays[] = {
        {"the view selects an annotation",
         [&](MainViewTab& t) {
             view(t)->hvDelegate()->HVPDFViewDidSelectAnnotationsWhoSelect(view(t), {t.square}, HVWhoSelectPDFView);
         },
         [](MainViewTab& t) {
             // One report feeds three followers: the sidebar's selection, the inspector's
             // annotation and the strip's colour, which turns to the square's red.
             EXPECT_EQ(t.tab->leftViewController()->selectedListAnnotations(), HVAnnotationList{t.square});
             EXPECT_EQ(t.tab->rightViewController()->annotationDetailView()->annotation(), t.square);
             EXPECT_EQ(t.tab->annotationTools()->strokeColorWell()->color(), QColor(Qt::red));
         },
         false},
        {"the view selects what the sidebar chose",
         [&](MainViewTab& t) {
             view(t)->hvDelegate()->HVPDFViewDidSelectAnnotationsWhoSelect(view(t), {t.square},
                                                                            HVWhoSelectLeftViewer);
         },
         [](MainViewTab& t) {
             // The sidebar made this choice itself, so the selection is not sent back to it; the
             // inspector still has to follow.
             EXPECT_TRUE(t.tab->leftViewController()->selectedListAnnotations().empty());
             EXPECT_EQ(t.tab->rightViewController()->annotationDetailView()->annotation(), t.square);
         },
         false},
        {"the view adds",
         [&](MainViewTab& t) {
             auto circle = PDFAnnotation::create("Circle", QRectF(300, 300, 50, 50));
             // The page is changed first and the report sent afterwards, as the delegate is told
             // of an addition that has already happened. The list then holds the square and the
             // circle.
             t.page(1)->addAnnotation(circle);
             view(t)->hvDelegate()->HVPDFViewDidAddAnnotations(view(t), {circle});
         },
         [](MainViewTab& t) { EXPECT_EQ(t.listedAnnotations(), 2); }, true},
        {"the view removes",
         [&](MainViewTab& t) {
             // Selected first so that the inspector is showing the square; an inspector that was
             // empty from the start would pass the check below without doing anything.
             view(t)->hvDelegate()->HVPDFViewDidSelectAnnotationsWhoSelect(view(t), {t.square}, HVWhoSelectPDFView);
             t.page(0)->removeAnnotation(t.square);
             view(t)->hvDelegate()->HVPDFViewDidRemoveAnnotations(view(t), {t.square});
         },
         [](MainViewTab& t) {
             EXPECT_EQ(t.listedAnnotations(), 0);
             EXPECT_EQ(t.tab->rightViewController()->annotationDetailView()->annotation(), nullptr);
         },
         true},
        {"the view changes",
         [&](MainViewTab& t) { view(t)->hvDelegate()->HVPDFViewDidChangeAnnotations(view(t), {t.square}); },
         [](MainViewTab& t) { EXPECT_EQ(t.listedAnnotations(), 1); }, true},
        {"the view sets a page's annotations",
         [&](MainViewTab& t) {
             auto circle = PDFAnnotation::create("Circle", QRectF(300, 300, 50, 50));
             t.page(2)->addAnnotation(circle);
             view(t)->hvDelegate()->HVPDFViewDidSetAnnotations(view(t), {circle});
         },
         [](MainViewTab& t) { EXPECT_EQ(t.listedAnnotations(), 2); }, true},
        {"the view's pages change",
         [&](MainViewTab& t) {
             // As with the removal, the inspector must hold something before the pages change, or
             // the check for nothing could not fail.
             view(t)->hvDelegate()->HVPDFViewDidSelectAnnotationsWhoSelect(view(t), {t.square}, HVWhoSelectPDFView);
             view(t)->hvDelegate()->HVPDFViewDidChangePages(view(t));
         },
         [](MainViewTab& t) {
             EXPECT_EQ(t.tab->rightViewController()->annotationDetailView()->annotation(), nullptr);
         },
         true},
        {"the view shows a tool",
         [&](MainViewTab& t) { view(t)->hvDelegate()->HVPDFViewDidSelectAnnotiaionTool(view(t), HVPDFAnnotationToolInk); },
         [](MainViewTab& t) { EXPECT_EQ(t.tab->annotationTools()->currentAnnotationTool(), HVPDFAnnotationToolInk); },
         false},
        {"the view asks for the inspector, twice",
         [&](MainViewTab& t) {
             // The request works as a toggle although both calls pass true: the first opens the
             // inspector and reports {false, true}, the second closes it and reports {false,
             // false}.
             view(t)->hvDelegate()->HVPDFViewShowInspector(view(t), true);
             view(t)->hvDelegate()->HVPDFViewShowInspector(view(t), true);
         },
         [](MainViewTab& t) {
             EXPECT_FALSE(t.tab->rightView()->expanded());
             EXPECT_EQ(t.visibility.reports, (std::vector<std::pair<bool, bool>>{{false, true}, {false, false}}));
         },
         false},
        {"the view makes an outline item",
         [&](MainViewTab& t) { view(t)->hvDelegate()->HVPDFViewAddOutlineFromSelection(view(t), firstLine(t)); },
         [](MainViewTab& t) {
             // A new outline item opens the hidden sidebar at its tab and sends one report. The
             // bookmark row below differs: it changes the tab but neither opens the sidebar nor
             // reports.
             EXPECT_TRUE(t.tab->leftView()->expanded());
             EXPECT_EQ(t.tab->leftViewController()->selectedTabIdentifier(), "Outline");
             EXPECT_EQ(t.document->pdfDocument()->outlineRoot()->numberOfChildren(), 1);
             EXPECT_EQ(t.visibility.reports, (std::vector<std::pair<bool, bool>>{{true, false}}));
         },
         false},
        {"the view makes a bookmark",
         [&](MainViewTab& t) { view(t)->hvDelegate()->HVPDFViewAddBookmarkFromSelection(view(t), firstLine(t)); },
         [](MainViewTab& t) {
             EXPECT_FALSE(t.tab->leftView()->expanded()) << "a hidden sidebar stays hidden";
             EXPECT_EQ(t.tab->leftViewController()->selectedTabIdentifier(), "Bookmarks");
             EXPECT_EQ(t.document->skPDFDocument()->myBookmarks().size(), 1u);
             EXPECT_TRUE(t.visibility.reports.empty());
         },
         false},
        {"the sidebar chooses search hits",
         [&](MainViewTab& t) {
             // The hit lies on the last page, index 2, so the view has to leave the first page to
             // show it.
             auto hit = std::make_shared<HVSearchItem>(t.page(2)->selectionForRect(QRectF(60, 700, 200, 30)));
             t.tab->leftViewController()->delegate()->HVQVLeftViewControllerDidSelectedSearchResults(
                 t.tab->leftViewController(), {hit});
         },
         [&](MainViewTab& t) {
             // Fatal, because the next line reads the first element, which must exist.
             ASSERT_EQ(view(t)->searchItems_selected().size(), 1u);
             EXPECT_EQ(view(t)->currentSelection(), view(t)->searchItems_selected()[0]->selection());
             EXPECT_EQ(view(t)->currentPageIndex(), 2);
         },
         false},
        {"the sidebar chooses a hit without characters",
         [&](MainViewTab& t) {
             // An empty selection belongs to no page. The view still takes it as its current
             // selection but has nowhere to go, so it stays on page index 0.
             auto hit = std::make_shared<HVSearchItem>(std::make_shared<PDFSelection>());
             t.tab->leftViewController()->delegate()->HVQVLeftViewControllerDidSelectedSearchResults(
                 t.tab->leftViewController(), {hit});
         },
         [&](MainViewTab& t) {
             EXPECT_EQ(view(t)->currentSelection(), view(t)->searchItems_selected()[0]->selection());
             EXPECT_EQ(view(t)->currentPageIndex(), 0);
         },
         false},
        {"the sidebar chooses an annotation",
         [&](MainViewTab& t) {
             t.tab->leftViewController()->delegate()->HVQVLeftViewControllerDidSelectedAnnotations(
                 t.tab->leftViewController(), {t.square});
         },
         [&](MainViewTab& t) {
             // The choice travels on from the sidebar: the view makes the annotation active and
             // the inspector shows the same one.
             EXPECT_EQ(view(t)->activeAnnotation(), t.square);
             EXPECT_EQ(t.tab->rightViewController()->annotationDetailView()->annotation(), t.square);
         },
         false},
        {"the sidebar deletes an annotation",
         [&](MainViewTab& t) {
             t.tab->leftViewController()->delegate()->HVQVLeftViewControllerDeleteAnnotations(
                 t.tab->leftViewController(), {t.square});
         },
         [](MainViewTab& t) {
             EXPECT_TRUE(t.page(0)->annotations().empty());
             // The deletion has to be undoable, so it must leave an entry in the document's undo
             // manager as well as remove the square from the page.
             EXPECT_TRUE(t.document->undoManager()->canUndo());
         },
         true},
        {"the strip chooses a tool",
         [&](MainViewTab& t) {
             t.tab->annotationTools()->delegate()->HVQVNewAnnotationToolsViewDidSelectTool(t.tab->annotationTools(),
                                                                                          HVPDFAnnotationToolInk);
         },
         [&](MainViewTab& t) { EXPECT_EQ(view(t)->selectedAnnotationTool(), HVPDFAnnotationToolInk); }, false},
        {"the strip changes the stroke colour",
         [&](MainViewTab& t) {
             // The strip's style changes apply to the view's active annotation, so one has to be
             // active before the colour is sent.
             view(t)->activeThisAnnotation(t.square);
             t.tab->annotationTools()->delegate()->HVQVNewAnnotationToolsViewDidChangeStrokeColor(
                 t.tab->annotationTools(), Qt::blue);
         },
         [](MainViewTab& t) { EXPECT_EQ(t.square->color(), QColor(Qt::blue)); }, true},
        {"the strip changes the line",
         [&](MainViewTab& t) {
             view(t)->activeThisAnnotation(t.square);
             // The line item carries a colour, a width and a dash pattern together; the width of 6
             // is the part checked on the square's border.
             auto line = std::make_shared<HVLineItem>(Qt::red, QColor(), 6, QVector<double>{}, 0);
             t.tab->annotationTools()->delegate()->HVQVNewAnnotationToolsViewDidChangeLine(t.tab->annotationTools(),
                                                                                          line);
         },
         [](MainViewTab& t) { EXPECT_EQ(t.square->border()->lineWidth(), 6); }, true},
        {"the strip changes the font with nothing selected",
         [&](MainViewTab& t) {
             // With nothing active the font has no annotation to go to. It is kept in the user
             // defaults instead, as size 17 and alignment 2, and the document stays unedited.
             auto font = std::make_shared<HVFontWellItem>(QFont("DejaVu Sans", 17), 2);
             t.tab->annotationTools()->delegate()->HVQVNewAnnotationToolsViewDidChangeFont(t.tab->annotationTools(),
                                                                                          font);
         },
         [](MainViewTab&) {
             EXPECT_EQ(UserDefaults::standardUserDefaults().doubleForKey(HVAnnotationFreeText_FontSizeKey), 17);
             EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(HVAnnotationFreeText_AlignmentKey), 2);
         },
         false},
        {"the inspector restyles",
         [&](MainViewTab& t) {
             // The inspector changes the annotation before it reports. What is left for the tab is
             // to mark the document as edited, so the check is empty and `marksChanged` does the
             // work.
             t.square->setColor(Qt::green);
             t.tab->rightViewController()->delegate()->HVQVAnnotationDetailViewDidChangeAnnotationFormat(
                 t.tab->rightViewController()->annotationDetailView(), t.square);
         },
         [](MainViewTab&) {}, true},
        {"the document takes a new name",
         [](MainViewTab& t) {
             // The tab's label is the last part of the path alone, without the directory.
             t.document->mainViewController()->MainDocumentSetFileURL(t.document.get(),
                                                                      QUrl::fromLocalFile("/tmp/renamed.pdf"));
         },
         [](MainViewTab& t) { EXPECT_EQ(t.item->label(), "renamed.pdf"); }, false},
        {"the document is edited",
         [](MainViewTab& t) { t.document->mainViewController()->MainDocumentSetDocumentEdited(t.document.get(), true); },
         [](MainViewTab& t) { EXPECT_TRUE(t.tab->property("isEdited").toBool()); }, false},
        {"the document reads its file again",
         [](MainViewTab& t) {
             // The new document has five pages against the three of the file, so the count tells
             // whether the view really changed over.
             t.document->mainViewController()->MainDocumentSetCurrentPDFDocument(
                 t.document.get(), PDFDocument::openData(fixtures::pdfWithPageCount(5)));
         },
         [&](MainViewTab& t) { EXPECT_EQ(view(t)->document()->pageCount(), 5); }, false},
    };
    for (const Relay& relay : relays) {
        SCOPED_TRACE(relay.report);
        // A new tab for each row, so that no selection, open pane or edit carries over from one
        // report to the next.
        MainViewTab t(path);
        // Starts on the annotation list, so the rows that expect "Outline" or "Bookmarks" show a
        // real change of tab.
        t.tab->leftViewController()->selectTabAtIndex(HVQVLeftViewTabAnnotations);
        // Drops anything reported during setup; what remains was caused by `send`.
        t.visibility.reports.clear();
        relay.send(t);
        relay.check(t);
        // The row in which the document is edited expects false here: it tells the controller
        // alone, which sets its own property, while the document itself counts no change.
        EXPECT_EQ(t.document->isDocumentEdited(), relay.marksChanged);
    }
}

// After an add the tools that place one thing at a time go back to no tool, with the focus
// on the view; ink stays armed for the next stroke.
TEST_F(MainViewControllerTest, ToolsResetAfterAnAddOrStayArmed)
{
    const struct {
        unsigned tool;
        bool resets;
    } cases[] = {
        {HVPDFAnnotationToolSquare, true},
        {HVPDFAnnotationToolCircle, true},
        {HVPDFAnnotationToolLine, true},
        {HVPDFAnnotationToolInk, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        MainViewTab t(path);
        HVPDFView* view = t.tab->pdfView();
        t.tab->annotationTools()->selectButtonWithType(c.tool);
        view->setSelectedViewMode(HVPDFViewModeAnnotate);
        // The strip was given the tool, not the view, so this confirms that the choice reached the
        // view before the add is tried.
        ASSERT_EQ(view->selectedAnnotationTool(), c.tool);
        // Takes the focus away from the view. The later focus check can then tell a view that was
        // given the focus from one that had it all along.
        t.window.setFocus();
        const QPointF start = view->viewport()->rect().center();
        QPainterPath stroke(QPointF(200, 300));
        stroke.lineTo(260, 340);
        view->setNewPath(stroke);
        // Commits the annotation directly with a start and an end point 80 across and 60 down, in
        // place of a real drag, so no mouse event is passed.
        view->commitNewAnnotationToPageWithTypeStartPointEndPoint(nullptr, c.tool, start, start + QPointF(80, 60));
        // The middle of the viewport may fall on the first or the second page, so both are
        // counted: the square from the file plus the new annotation make 2.
        EXPECT_EQ(t.page(0)->annotations().size() + t.page(1)->annotations().size(), 2u) << "it was added";
        const unsigned expected = c.resets ? HVPDFAnnotationToolNone : c.tool;
        EXPECT_EQ(view->selectedAnnotationTool(), expected);
        EXPECT_EQ(t.tab->annotationTools()->currentAnnotationTool(), expected);
        // Focus follows the same rule as the tool: it moves to the view when the tool resets and
        // stays where it was for ink.
        EXPECT_EQ(view->hasFocus(), c.resets);
        EXPECT_TRUE(t.document->isDocumentEdited());
    }
}

// Handles pending events first, so that a sheet opened through the event queue is there to be
// found. It looks through top-level windows, then through all widgets, since a sheet may be a
// child of the window. Hidden sheets are skipped, and the result is null when none is shown.
template <class Sheet>
Sheet* shownSheet()
{
    QCoreApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* sheet = qobject_cast<Sheet*>(widget); sheet && sheet->isVisible())
            return sheet;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* sheet = qobject_cast<Sheet*>(widget); sheet && sheet->isVisible())
            return sheet;
    return nullptr;
}

// Picking the stamp, signature or link tool opens its sheet; cancelling returns to no tool,
// a stamp arms the view, a link sheet's link places nothing.
TEST_F(MainViewControllerTest, SheetsOpenFromTheStripAndArmOrDisarmTheView)
{
    MainViewTab t(path);
    HVPDFView* view = t.tab->pdfView();
    HVQVNewAnnotationToolsView* strip = t.tab->annotationTools();

    strip->selectButtonWithType(HVPDFAnnotationToolStamp);
    auto* stamps = shownSheet<HVNewStampController>();
    ASSERT_NE(stamps, nullptr);
    // A QPointer turns null when its object is deleted, so the test can watch the sheet disappear
    // without touching the raw pointer again.
    QPointer<HVNewStampController> stampSheet(stamps);
    stamps->cancelButtonAction();
    // The sheet may outlive the cancel call for a while, so its deletion is awaited before the
    // state of strip and view is checked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return stampSheet.isNull(); }, 2000));
    EXPECT_EQ(strip->currentAnnotationTool(), HVPDFAnnotationToolNone);
    EXPECT_EQ(view->selectedAnnotationTool(), HVPDFAnnotationToolNone);

    strip->selectButtonWithType(HVPDFAnnotationToolStamp);
    stamps = shownSheet<HVNewStampController>();
    ASSERT_NE(stamps, nullptr);
    stampSheet = stamps;
    // Takes the first stamp of the second group, so the sheet must list at least two groups and
    // the second must not be empty.
    const HVStampNodeRef stamp = stamps->tableDatas()[1]->childs()[0];
    // Sends the choice through the sheet's delegate. The sheet must then close without a further
    // call, while the tool stays armed, unlike after a cancel.
    stamps->hvDelegate()->HVNewStampControllerDidSelectedStamp(stamps, stamp);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stampSheet.isNull(); }, 2000));
    EXPECT_EQ(view->selectedAnnotationTool(), HVPDFAnnotationToolStamp);
    EXPECT_EQ(view->stamp(), stamp);
    // Asks the window which of its widgets holds the focus, as the sheet had taken it over while
    // it was open.
    EXPECT_EQ(t.window.focusWidget(), view) << "the view has the focus back";

    strip->selectButtonWithType(HVPDFAnnotationToolSignature);
    auto* signatures = shownSheet<HVSignatureController>();
    ASSERT_NE(signatures, nullptr);
    QPointer<HVSignatureController> signatureSheet(signatures);
    signatures->cancelAction();
    EXPECT_TRUE(QTest::qWaitFor([&] { return signatureSheet.isNull(); }, 2000));
    EXPECT_EQ(view->selectedAnnotationTool(), HVPDFAnnotationToolNone);

    strip->selectButtonWithType(HVPDFAnnotationToolLink);
    auto* links = shownSheet<HVNewLinkController>();
    ASSERT_NE(links, nullptr);
    QPointer<HVNewLinkController> linkSheet(links);
    // Counted before the link is sent, so the comparison at the end does not depend on what the
    // page already held.
    const size_t before = t.page(0)->annotations().size();
    // The link has an empty rectangle, so it has no place on a page. The report must switch strip
    // and view back to no tool.
    links->hvDelegate()->HVNewLinkControllerWillAddLink(links, PDFAnnotation::create("Link", QRectF()));
    EXPECT_EQ(strip->currentAnnotationTool(), HVPDFAnnotationToolNone);
    EXPECT_EQ(view->selectedAnnotationTool(), HVPDFAnnotationToolNone);
    // The test sent the report itself, so it also closes the sheet and waits for it to go before
    // counting the annotations.
    links->dismissSheet();
    EXPECT_TRUE(QTest::qWaitFor([&] { return linkSheet.isNull(); }, 2000));
    EXPECT_EQ(t.page(0)->annotations().size(), before) << "the sheet's link is not placed";
    // Covers the whole test: choosing a stamp arms the view but places nothing, so none of the
    // sheets has edited the document.
    EXPECT_FALSE(t.document->isDocumentEdited());
}

} // namespace

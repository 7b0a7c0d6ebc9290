/*
 * Drives the left sidebar through a fixture that opens a generated PDF, and checks which pane is
 * showing and how the thumbnail list and the view's current page follow each other. The tests
 * share the fixture's sidebar, view and document, so each one calls open() before touching them.
 */
#include "panels/HVBookmarksController.h"
#include "panels/HVOutlineView.h"
#include "tests/panels/SidebarFixture.h"

#include <QLineEdit>
#include <QStackedWidget>

namespace {

using fixtures::SidebarFixture;

class HVQVLeftViewControllerTest : public SidebarFixture {};

TEST_F(HVQVLeftViewControllerTest, TheTabStripShowsEachPaneAndIgnoresIndexesBeyondThem)
{
    open(fixtures::pdfWithPageCount(3));
    // Thumbnails is selected just before 5 and 9 are tried, so the expected name is the one
    // already showing.
    const std::pair<int, const char*> tabs[] = {
        {HVQVLeftViewTabOutline, "Outline"},   {HVQVLeftViewTabAnnotations, "Annotations"},
        {HVQVLeftViewTabBookmarks, "Bookmarks"}, {HVQVLeftViewTabSearch, "Search"},
        {HVQVLeftViewTabThumbnails, "Thumbnails"}, {5, "Thumbnails"}, {9, "Thumbnails"},
    };
    for (const auto& [tab, identifier] : tabs) {
        sidebar->selectTabAtIndex(tab);
        EXPECT_EQ(sidebar->selectedTabIdentifier(), QString::fromLatin1(identifier)) << tab;
    }
    sidebar->selectTabAtIndex(HVQVLeftViewTabSearch);
    EXPECT_TRUE(sidebar->searchField()->hasFocus());
}

TEST_F(HVQVLeftViewControllerTest, TheBestTabIsTheOutlineOnlyWhenTheDocumentHasOutlineItems)
{
    open(fixtures::pdfWithPageCount(3));
    sidebar->selectBestTabIfNeed();
    EXPECT_EQ(sidebar->selectedTabIdentifier(), "Thumbnails");

    // The local name hides the fixture's member, hence this->document. The chapter goes into the
    // document already open, so the second selectBestTabIfNeed has to look at the outline afresh.
    auto* document = SKPDFDocument::from(this->document);
    const PDFOutlineRef item = PDFOutline::create();
    item->setLabel("Chapter");
    item->setDestination(PDFDestination(document->page(1), QPointF(0, 792)));
    document->documentOutlineRoot()->insertChildAtIndex(item, 0);
    sidebar->selectBestTabIfNeed();
    EXPECT_EQ(sidebar->selectedTabIdentifier(), "Outline");
}

TEST_F(HVQVLeftViewControllerTest, ThumbnailsFollowThePagesOfItsOwnViewOnly)
{
    open(fixtures::pdfWithPageCount(6));
    const auto rowsBefore = sidebar->thumbnails();
    sidebar->selectTabAtIndex(HVQVLeftViewTabThumbnails); // a second time: no rebuild
    EXPECT_EQ(sidebar->thumbnails(), rowsBefore);

    view->goToPage(document->page(4));
    EXPECT_EQ(sidebar->thumbnailView()->selectionModel()->selectedRows().value(0).row(), 4);

    // A second view on its own document moves to page 2. The list must stay on row 4, which shows
    // that it listens to its own view and not to page changes in general.
    HVPDFView other;
    const PDFDocumentRef otherDocument = PDFDocument::openData(fixtures::pdfWithPageCount(6));
    other.resize(400, 400);
    other.setDocument(otherDocument);
    other.goToPage(otherDocument->page(2));
    EXPECT_EQ(sidebar->thumbnailView()->selectionModel()->selectedRows().value(0).row(), 4);

    // A row chosen in the list takes the view to its page.
    sidebar->thumbnailView()->selectRow(1);
    EXPECT_EQ(view->currentPageIndex(), 1);
}

TEST_F(HVQVLeftViewControllerTest, ThePanesGetTheViewWhicheverOrderTheyAreConnectedIn)
{
    open(fixtures::pdfWithPageCount(2));
    EXPECT_EQ(sidebar->outlineView()->pdfView(), view);
    EXPECT_EQ(sidebar->bookmarkVC()->pdfView(), view);
    HVPDFView second;
    sidebar->setPdfView(&second);
    EXPECT_EQ(sidebar->outlineView()->pdfView(), &second);
    EXPECT_EQ(sidebar->bookmarkVC()->pdfView(), &second);
    // The first view's pages are no longer followed.
    view->goToPage(document->page(1));
    // With no row selected, value(0) is an invalid index whose row is -1, which passes as well.
    EXPECT_NE(sidebar->thumbnailView()->selectionModel()->selectedRows().value(0).row(), 1);
    // The sidebar goes back to the fixture's view before second leaves scope, so it is not left
    // pointing at a destroyed view.
    sidebar->setPdfView(view);
}

} // namespace

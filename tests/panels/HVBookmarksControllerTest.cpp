/*
 * Checks the bookmarks pane against the document it edits. Bookmarks are added for the page the
 * view shows, then chosen, renamed or deleted through the pane's table, and the titles are read
 * back from the controller's data. A counter of change notices shows when an edit is announced:
 * once per finished change, and not while a title is being typed. None of these edits may leave
 * anything on the undo stack.
 */
#include "model/PDFOutlineExtensions.h"
#include "panels/HVBookmarksController.h"
#include "panels/PDFDocumentChangeNotice.h"
#include "platform/pdf/PDFSelection.h"
#include "tests/panels/SidebarFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>

namespace {

using fixtures::SidebarFixture;

class HVBookmarksControllerTest : public SidebarFixture {
protected:
    void openBookmarks(const QByteArray& pdf)
    {
        open(pdf);
        bookmarks = sidebar->bookmarkVC();
        // Connected before the tab is selected, so a notice sent merely by showing the pane would
        // be counted. The window is the context object, which ends the connection with it. A
        // second call in the same test would connect again and count each notice twice.
        QObject::connect(&PDFDocumentChangeNotice::center(), &PDFDocumentChangeNotice::PDFDocumentDidChange, &window,
                         [this](PDFDocument* changed) { posted += changed == document.get(); });
        sidebar->selectTabAtIndex(HVQVLeftViewTabBookmarks);
    }
    void addOn(int page, const PDFSelection* selection = nullptr)
    {
        // A bookmark without a selection takes the view's current page, so the view has to go
        // there first.
        view->goToPage(document->page(page));
        bookmarks->addBookmarkWithSelection(selection);
    }
    QStringList titles() const
    {
        QStringList list;
        for (const PDFOutlineRef& bookmark : bookmarks->datas())
            list << PDFOutlineExtensions::bookmarkTitle(*bookmark);
        return list;
    }
    void select(std::initializer_list<int> rows)
    {
        // Clearing first makes the given rows the whole selection; they are then added one at a
        // time.
        bookmarks->table()->selectionModel()->clearSelection();
        for (int row : rows)
            bookmarks->table()->selectionModel()->select(bookmarks->table()->model()->index(row, 0),
                                                         QItemSelectionModel::Select);
    }
    HVBookmarksController* bookmarks = nullptr;
    int posted = 0;
};

TEST_F(HVBookmarksControllerTest, AddingMakesTheBookmarkRootAtTheEndAndPostsOnce)
{
    auto pdf = fixtures::pdfWithPages({{{612, 792}, 0, {"Alpha page"}}, {{612, 792}, 0, {"Beta page"}},
                                       {{612, 792}, 0, {"Gamma page"}}});
    openBookmarks(pdf);
    EXPECT_FALSE(document->hasUnsavedChanges()); // showing the pane changes nothing
    EXPECT_TRUE(bookmarks->bankTextField()->isVisibleTo(bookmarks));
    addOn(1);
    EXPECT_EQ(posted, 1);
    // The range covers the first five characters, "Gamma", and that becomes the title. Without a
    // selection the page's text, "Beta page", is used.
    const auto selection = document->page(2)->selectionForRange(0, 5);
    addOn(2, selection.get());
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(titles(), QStringList({"Beta page", "Gamma"}));
    const PDFOutlineRef root = document->outlineRoot();
    EXPECT_EQ(root->childAtIndex(root->numberOfChildren() - 1)->label(), "My Bookmarks");
    EXPECT_FALSE(bookmarks->bankTextField()->isVisibleTo(bookmarks));

    // Saved and read back.
    const QString path = dir.filePath("bookmarks.pdf");
    // An outside reader confirms that the bookmarks are really in the saved file.
    ASSERT_TRUE(document->writeToFile(path));
    const QString outline = fixtures::commandOutput("mutool", {"show", path, "outline"});
    EXPECT_TRUE(outline.contains("My Bookmarks") && outline.contains("Beta page") && outline.contains("Gamma"))
        << outline.toStdString();
}

TEST_F(HVBookmarksControllerTest, ChoosingRowsGoesToTheLowestOne)
{
    openBookmarks(fixtures::pdfWithPageCount(5));
    addOn(1);
    addOn(3);
    view->goToPage(document->page(0));
    // Rows 0 and 1 lead to page indexes 1 and 3. The lowest row on screen is the last one, so the
    // view ends on 3.
    select({0, 1});
    EXPECT_EQ(view->currentPageIndex(), 3);
}

TEST_F(HVBookmarksControllerTest, RenamingInPlaceFollowsTheTextAndReturnEndsIt)
{
    openBookmarks(fixtures::pdfWithPageCount(4));
    addOn(2);
    // Adding has already posted a notice, so the count restarts to measure the rename alone.
    posted = 0;
    const QModelIndex row = bookmarks->table()->model()->index(0, 0);
    bookmarks->table()->setCurrentIndex(row);
    bookmarks->table()->edit(row);
    // The table creates its editor as a child widget. The guarded pointer becomes null when the
    // view deletes it, which the later check allows for.
    QPointer<QLineEdit> editor = bookmarks->table()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "Notes");
    EXPECT_EQ(titles(), QStringList({"Notes"})); // live, and nothing posted
    EXPECT_EQ(posted, 0);
    QTest::keyClick(editor, Qt::Key_Return);
    // Gives work queued by the Return key a turn of the event loop before the result is read.
    QTest::qWait(1);
    EXPECT_EQ(titles(), QStringList({"Notes"}));
    EXPECT_EQ(posted, 1);
    QTest::qWait(1);
    EXPECT_TRUE(!editor || !editor->isVisible()); // the edit is over

    // An emptied title is named after its page.
    bookmarks->table()->edit(row);
    editor = bookmarks->table()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->clear();
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(1);
    // The bookmark leads to page index 2, which is named "Page 3".
    EXPECT_EQ(titles(), QStringList({"Page 3"}));
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(HVBookmarksControllerTest, DeletingRemovesRowsAndTheLabelReturnsOnTheNextReload)
{
    openBookmarks(fixtures::pdfWithPageCount(4));
    addOn(0);
    addOn(1);
    addOn(2);
    posted = 0;
    // Row 1 is the middle bookmark, so the first and the third must remain in their order.
    select({1});
    QTest::keyClick(bookmarks->table(), Qt::Key_Delete);
    EXPECT_EQ(titles(), QStringList({"Page 1", "Page 3"}));
    EXPECT_EQ(posted, 1);
    bookmarks->removeAllBookmarksAction();
    EXPECT_EQ(posted, 2);
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_TRUE(SKPDFDocument::from(document)->myBookmarks().empty());
    // Removing everything leaves the empty label hidden; it is the next selection of the tab that
    // reloads the pane and shows it.
    EXPECT_FALSE(bookmarks->bankTextField()->isVisibleTo(bookmarks));
    sidebar->selectTabAtIndex(HVQVLeftViewTabBookmarks);
    EXPECT_TRUE(bookmarks->bankTextField()->isVisibleTo(bookmarks));
    EXPECT_FALSE(undo.canUndo());
}

} // namespace

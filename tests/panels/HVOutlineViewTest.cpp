/*
 * Tests the outline pane on documents whose outline is built in memory or written out as raw PDF
 * objects. Items are put straight into the document and the pane is then reloaded; after that,
 * edits go through the view's own methods, drops and keys. Results are compared at three levels:
 * the rows shown, the outline in the document, and for the main edits the saved file as another
 * program reads it. Edits are run as undoable steps, so their undo name and their reversal can be
 * checked. Further tests cover destinations on a turned page, following the current page, and
 * outlines with loops or very many items.
 */
#include "model/PDFOutlineExtensions.h"
#include "panels/HVOutlineView.h"
#include "panels/PDFDocumentChangeNotice.h"
#include "tests/panels/SidebarFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

using fixtures::SidebarFixture;

class HVOutlineViewTest : public SidebarFixture {
protected:
    // An outline of top-level items with these labels, each leading to the page of its
    // position; "My Bookmarks" items among them.
    void withOutline(const QStringList& labels, int pages = 6)
    {
        open(fixtures::pdfWithPageCount(pages));
        auto* sk = SKPDFDocument::from(document);
        const PDFOutlineRef root = sk->documentOutlineRoot();
        for (int i = 0; i < labels.size(); ++i) {
            const PDFOutlineRef item = PDFOutline::create();
            item->setLabel(labels[i]);
            // Labels beyond the last page all lead to it: with 6 pages, the eighth label still
            // gets page index 5.
            item->setDestination(PDFDestination(document->page(std::min(i, pages - 1)), QPointF(0, 792)));
            root->insertChildAtIndex(item, root->numberOfChildren());
        }
        outline = sidebar->outlineView();
        // The items went into the document without the view's knowledge, so it has to load them
        // before any test asks for rows.
        sidebar->reloadOutlineContents();
        // Connected last, so the notice count leaves out whatever the setup itself causes.
        connect();
    }
    void connect()
    {
        // The qualified name is needed because this method hides QObject::connect. Notices about
        // other documents add 0 to the count.
        QObject::connect(&PDFDocumentChangeNotice::center(), &PDFDocumentChangeNotice::PDFDocumentDidChange,
                         &window, [this](PDFDocument* changed) { posted += changed == document.get(); });
    }
    QStringList rootLabels() const
    {
        QStringList labels;
        const PDFOutlineRef root = document->outlineRoot();
        // A document without an outline has no root, and the loop then ends at once with an empty
        // list.
        for (int i = 0; root && i < root->numberOfChildren(); ++i)
            labels << root->childAtIndex(i)->label();
        return labels;
    }
    // The rows the view offers, which leave out bookmark roots; rootLabels reads the document's
    // own top level, where they are present.
    QStringList shownLabels() const
    {
        QStringList labels;
        for (const PDFOutlineRef& item : outline->outlines())
            labels << item->label();
        return labels;
    }
    // Looked up at each call, so after an edit the same index can mean another item.
    PDFOutlineRef top(int i) const { return outline->outlines().at(size_t(i)); }
    // The outline as mutool reads it from the saved file: one label per line, indented by depth.
    QString savedOutline()
    {
        // The counter gives every save its own file, so a test can save repeatedly without writing
        // over an earlier result.
        const QString path = dir.filePath(QStringLiteral("outline-%1.pdf").arg(++saves));
        EXPECT_TRUE(document->writeToFile(path));
        return fixtures::commandOutput("mutool", {"show", path, "outline"});
    }
    HVOutlineView* outline = nullptr;
    int posted = 0;
};

TEST_F(HVOutlineViewTest, BookmarkRootsAreHiddenAndKeptLast)
{
    withOutline({"A", "My Bookmarks", "B"});
    EXPECT_EQ(shownLabels(), QStringList({"A", "B"}));
    // The bookmark root has moved behind "B" in the document itself, not just in what the view
    // displays.
    EXPECT_EQ(rootLabels(), QStringList({"A", "B", "My Bookmarks"}));
    EXPECT_FALSE(outline->bankTextField()->isVisibleTo(outline));

    reopen(fixtures::pdfWithPageCount(2));
    sidebar->reloadOutlineContents();
    // The view is asked for again through the sidebar, because the stored pointer was fetched for
    // the first document.
    EXPECT_TRUE(sidebar->outlineView()->outlines().empty());
    EXPECT_TRUE(sidebar->outlineView()->bankTextField()->isVisibleTo(sidebar->outlineView()));
}

TEST_F(HVOutlineViewTest, EachEditIsUndoableAndReadBackFromTheSavedFile)
{
    withOutline({"One", "Two", "Three"});
    // The reader's complete output is kept, so after each undo the saved outline must match in its
    // nesting too, not just in its labels.
    const QString original = savedOutline();
    ASSERT_TRUE(original.contains("Three"));
    struct Case {
        const char* name;
        std::function<void()> edit;
        QString undoName;
        QStringList labels;
    } cases[] = {
        {"add", [&] { outline->doAddOutlineToRootEnd(); }, "Add Outline", {"One", "Two", "Three", "Page 1"}},
        {"delete", [&] { outline->removeOutlines({top(1)}); }, "Delete Outline", {"One", "Three"}},
        {"move", [&] { outline->moveOutlineToIndexInParent(top(2), 0, document->outlineRoot()); }, "Move Outline",
         {"Three", "One", "Two"}},
        {"rename", [&] { outline->setOutlineLable(top(0), "First"); }, "Rename Outline", {"First", "Two", "Three"}},
        {"copy and paste", [&] {
             // Pasting inserts behind the current item, so the copy of "One" lands between "One"
             // and "Two".
             outline->selectionModel()->setCurrentIndex(outline->indexForItem(top(0)), QItemSelectionModel::ClearAndSelect);
             outline->copy();
             outline->paste(); },
         "Add Outline", {"One", "One", "Two", "Three"}},
        {"cut and paste", [&] {
             // Cutting "One" leaves "Two" and "Three", so top(1) is now "Three" and the paste goes
             // behind it. The undo name is that of the paste, yet a single undo takes back both
             // the cut and the paste.
             outline->selectionModel()->setCurrentIndex(outline->indexForItem(top(0)), QItemSelectionModel::ClearAndSelect);
             outline->cut();
             outline->selectionModel()->setCurrentIndex(outline->indexForItem(top(1)), QItemSelectionModel::ClearAndSelect);
             outline->paste(); },
         "Add Outline", {"Two", "Three", "One"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the outline the previous undo restored, so just the notice count
        // needs resetting.
        posted = 0;
        step(c.edit);
        // Lets queued work finish before the undo name, the notices and the rows are read.
        QTest::qWait(1);
        EXPECT_EQ(undo.undoActionName(), c.undoName);
        EXPECT_GE(posted, 1);
        EXPECT_EQ(shownLabels(), c.labels);
        const QString saved = savedOutline();
        qsizetype at = 0;
        for (const QString& label : c.labels) {
            // Each search starts where the last label was found, so the labels must occur in the
            // saved file in the given order.
            at = saved.indexOf(label, at);
            EXPECT_GE(at, 0) << label.toStdString() << " in\n" << saved.toStdString();
        }
        undo.undo();
        QTest::qWait(1);
        EXPECT_EQ(shownLabels(), QStringList({"One", "Two", "Three"}));
        EXPECT_EQ(savedOutline(), original);
    }
}

TEST_F(HVOutlineViewTest, RemovingSeveralItemsPutsEachBackAtItsOwnPlaceOnUndo)
{
    withOutline({"A", "B", "C", "D"});
    const PDFOutlineRef child = PDFOutline::create();
    child->setLabel("C1");
    // Puts the third victim at another level, so one call removes items from two different
    // parents.
    top(2)->insertChildAtIndex(child, 0);
    step([&] { outline->removeOutlines({top(0), top(1), child}); });
    EXPECT_EQ(shownLabels(), QStringList({"C", "D"}));
    EXPECT_EQ(undo.undoActionName(), "Delete Outline");
    // The order of putting items back matters: inserting "B" at 1 before "A" at 0 would turn C, D
    // into A, C, B, D.
    undo.undo();
    EXPECT_EQ(shownLabels(), QStringList({"A", "B", "C", "D"}));
    // Compares the object itself, so the child must return under the very same parent item.
    EXPECT_EQ(child->parent(), top(2));
}

TEST_F(HVOutlineViewTest, DropsMoveItemsBetweenRowsAndRefuseLoops)
{
    withOutline({"A", "B", "C"});
    const PDFOutlineRef child = PDFOutline::create();
    child->setLabel("A1");
    top(0)->insertChildAtIndex(child, 0);
    // The child was added directly to the document, so the view needs a reload before it can give
    // an index for it.
    outline->reloadData();
    auto dropAt = [&](const PDFOutlineRef& item, const QModelIndex& parent, int row) {
        outline->selectionModel()->setCurrentIndex(outline->indexForItem(item), QItemSelectionModel::ClearAndSelect);
        // Stands in for the drag that would normally set these items. They are cleared again below
        // so that no case inherits the previous one's drag.
        outline->setDraggedItems({item});
        // The drop is performed only if it was first allowed, as in a real drag, and a refusal by
        // either call counts as not accepted.
        const bool accepted = outline->canDropItems(parent, row) && outline->dropItems(parent, row);
        outline->setDraggedItems({});
        return accepted;
    };
    // The third item between the first and the second.
    step([&] { EXPECT_TRUE(dropAt(top(2), {}, 1)); });
    // With the invalid parent meaning the top level, row 1 is the gap between "A" and "B", so "C"
    // moves from 2 to 1.
    EXPECT_EQ(shownLabels(), QStringList({"A", "C", "B"}));
    EXPECT_EQ(undo.undoActionName(), "Move Outline");
    undo.undo();
    EXPECT_EQ(shownLabels(), QStringList({"A", "B", "C"}));
    // Into the gap above itself: nothing; below itself: nothing and a beep.
    EXPECT_TRUE(dropAt(top(1), {}, 1));
    EXPECT_EQ(beeps, 0);
    // Gaps 1 and 2 both touch "B" at index 1, so neither can change the order. Both drops are
    // accepted, but just the second one beeps, and neither registers an undo step.
    EXPECT_TRUE(dropAt(top(1), {}, 2));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(shownLabels(), QStringList({"A", "B", "C"}));
    EXPECT_FALSE(undo.canUndo());
    // Onto an item, or under itself: refused.
    EXPECT_FALSE(dropAt(top(1), outline->indexForItem(top(2)), -1));
    // Moving "A" below its own child "A1" would cut both off from the root and close a loop.
    EXPECT_FALSE(dropAt(top(0), outline->indexForItem(child), 0));
    // A child to the first place under another item.
    step([&] { EXPECT_TRUE(dropAt(child, outline->indexForItem(top(2)), 0)); });
    EXPECT_EQ(child->parent(), top(2));
    // The child has moved and was not copied, so its former parent must be empty.
    EXPECT_EQ(top(0)->numberOfChildren(), 0);
}

TEST_F(HVOutlineViewTest, ReturnInATitleEndsTheEditWithoutALineBreak)
{
    withOutline({"One", "Two"});
    const QModelIndex index = outline->indexForItem(top(1));
    outline->setCurrentIndex(index);
    // The edit spans several events, so the undo group is opened by hand and closed after the
    // waiting is done.
    undo.beginUndoGrouping();
    outline->edit(index);
    // Guarded because the view may delete its editor as soon as the edit ends.
    QPointer<QLineEdit> editor = outline->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "Second");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(1);
    undo.endUndoGrouping();
    EXPECT_EQ(top(1)->label(), "Second");
    EXPECT_TRUE(!editor || !editor->isVisible()); // the edit is over
    EXPECT_EQ(undo.undoActionName(), "Rename Outline");
    // Renaming to the same text registers nothing.
    undo.removeAllActions();
    outline->setOutlineLable(top(1), "Second");
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(HVOutlineViewTest, NewItemsBookmarksAndUpdatedItemsGoWhereTheUserLooks)
{
    // A page whose box does not start at the origin, shown turned, scrolled part of the way in.
    open(fixtures::pdfWithPageCount(3));
    const PDFPageRef page = document->page(1);
    // Both boxes get the same rectangle, with x from 100 to 712 and y from 200 to 992. A result
    // that took the page to start at 0, 0 would be off by 100 and 200.
    page->setBoundsForBox(QRectF(100, 200, 612, 792), kPDFDisplayBoxMediaBox);
    page->setBoundsForBox(QRectF(100, 200, 612, 792), kPDFDisplayBoxCropBox);
    page->setRotation(90);
    // Boxes and rotation were changed on the page directly, so the view is laid out again before
    // anything scrolls to a point on it.
    view->layoutDocumentView();
    view->goToDestination(PDFDestination(page, QPointF(400, 700)));
    // Taken once from the view and used as the expected value for all three ways of making a
    // destination.
    const PDFDestination shown = view->currentDestination();
    ASSERT_EQ(shown.page(), page);
    // Turned by 90 degrees, the page's x runs down the view: scrolled to 400, not its top.
    EXPECT_NEAR(shown.point().x(), 400, 1);
    auto* sk = SKPDFDocument::from(document);
    const PDFOutlineRef item = PDFOutline::create();
    item->setLabel("Item");
    item->setDestination(PDFDestination(document->page(0), QPointF(0, 792)));
    sk->documentOutlineRoot()->insertChildAtIndex(item, 0);
    outline = sidebar->outlineView();
    sidebar->reloadOutlineContents();

    // Names the row a context menu would have been opened on; the update acts on that row.
    outline->setClickedRowForTesting(outline->indexForItem(item));
    outline->updateOutlineDestiantion();
    // The message box opens without blocking this call, so it gets a moment to appear and is then
    // found among the window's children.
    QTest::qWait(10);
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->informativeText(), "You will set the current pdf viewer's destiantion as this outline's destiantion.");
    QPushButton* update = nullptr;
    // The button is found by its text, which leaves the order of the buttons open.
    for (QAbstractButton* button : box->buttons())
        if (button->text() == "Update")
            update = qobject_cast<QPushButton*>(button);
    ASSERT_TRUE(update);
    step([&] { update->click(); });
    QTest::qWait(1);
    // After the update the item is left with a destination alone and no action.
    EXPECT_FALSE(item->action());
    EXPECT_EQ(undo.undoActionName(), "Update Destination");

    // With no clicked row, the new item is expected at index 1, right behind "Item".
    outline->setClickedRowForTesting(QModelIndex());
    outline->newOutline();
    ASSERT_TRUE(sk->addBookmarkWithPDFView(*view));
    const PDFOutlineRef added = sk->documentOutlineRoot()->childAtIndex(1);
    ASSERT_NE(added, item);
    // The updated item, the new item and the bookmark must all carry the view's exact point, not
    // the top of the page.
    for (const PDFOutlineRef& made : {item, added, sk->myBookmarks().at(0)}) {
        EXPECT_EQ(made->destination().page(), page);
        EXPECT_EQ(made->destination().point(), shown.point());
    }
    // Following it shows the same place again.
    view->goToPage(document->page(2));
    view->goToDestination(item->destination());
    // Going through the view again allows for a point of rounding, whereas the stored destinations
    // had to match exactly.
    EXPECT_NEAR(view->currentDestination().point().x(), shown.point().x(), 1);
    EXPECT_NEAR(view->currentDestination().point().y(), shown.point().y(), 1);

    // Undo goes back from the newest change, the added item, to the older destination update,
    // hence two calls.
    undo.undo();
    undo.undo();
    EXPECT_EQ(item->destination().page(), document->page(0));
}

TEST_F(HVOutlineViewTest, CopyingAnItemLeavesItsChildrenWhereTheyAre)
{
    withOutline({"Parent", "Other"});
    const PDFOutlineRef child = PDFOutline::create();
    child->setLabel("Child");
    top(0)->insertChildAtIndex(child, 0);
    outline->reloadData();
    outline->selectionModel()->setCurrentIndex(outline->indexForItem(top(0)), QItemSelectionModel::ClearAndSelect);
    outline->copy();
    // Other programs receive the label as plain text.
    EXPECT_EQ(QApplication::clipboard()->text(), "Parent");
    EXPECT_EQ(top(0)->numberOfChildren(), 1);
    outline->selectionModel()->setCurrentIndex(outline->indexForItem(top(1)), QItemSelectionModel::ClearAndSelect);
    // Pastes below the current item, so the copy of "Parent" becomes a child of "Other". The plain
    // paste that follows goes beside the current item instead.
    outline->pasteSpecial();
    outline->selectionModel()->setCurrentIndex(outline->indexForItem(top(0)), QItemSelectionModel::ClearAndSelect);
    outline->paste();
    ASSERT_EQ(shownLabels(), QStringList({"Parent", "Parent", "Other"}));
    // The plain paste has pushed "Other" from index 1 to 2.
    ASSERT_EQ(top(2)->numberOfChildren(), 1);
    ASSERT_EQ(top(2)->childAtIndex(0)->numberOfChildren(), 1);
    EXPECT_EQ(top(2)->childAtIndex(0)->childAtIndex(0)->label(), "Child");
    EXPECT_EQ(top(1)->numberOfChildren(), 1); // the second paste is a copy of its own
    // Two pastes from one copy must not share child objects, or an edit in one would show in the
    // other.
    EXPECT_NE(top(1)->childAtIndex(0), top(2)->childAtIndex(0)->childAtIndex(0));
    // The original child still hangs under the original parent after the copy and both pastes.
    EXPECT_EQ(child->parent(), top(0));
}

TEST_F(HVOutlineViewTest, TheCurrentPageSelectsItsRowOrTheLastOneBeforeIt)
{
    withOutline({"P1", "P3", "P5"}, 8);
    // The helper gave the items page indexes 0, 1 and 2. Moving two of them to 2 and 4 leaves
    // gaps, so that some pages have no item of their own.
    top(1)->setDestination(PDFDestination(document->page(2), QPointF(0, 792)));
    top(2)->setDestination(PDFDestination(document->page(4), QPointF(0, 792)));
    const std::pair<int, const char*> cases[] = {{2, "P3"}, {3, "P3"}, {0, "P1"}, {7, "P5"}};
    // Page index 3 has no item and falls back to "P3" at 2, and 7 falls back to "P5" at 4. The
    // cases also jump backwards, from 3 to 0.
    for (const auto& [page, label] : cases) {
        view->goToPage(document->page(page));
        ASSERT_TRUE(outline->selectedItem()) << page;
        EXPECT_EQ(outline->selectedItem()->label(), QString::fromLatin1(label)) << page;
    }
    EXPECT_EQ(view->currentPageIndex(), 7); // following the page never navigates
}

TEST_F(HVOutlineViewTest, KeysDeleteAndCollapseButShiftDeleteIsLeftAlone)
{
    withOutline({"A", "B"});
    const PDFOutlineRef child = PDFOutline::create();
    child->setLabel("A1");
    top(0)->insertChildAtIndex(child, 0);
    outline->reloadData();
    // "A" has to be open first, or the collapse checked below would prove nothing.
    outline->expandAll();
    QTest::keyClick(outline, Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(outline->isExpanded(outline->indexForItem(top(0))));
    outline->selectionModel()->setCurrentIndex(outline->indexForItem(top(1)), QItemSelectionModel::ClearAndSelect);
    // The current row is a deletable item, so its survival shows that it is the Shift key that
    // stops the deletion.
    QTest::keyClick(outline, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(shownLabels(), QStringList({"A", "B"}));
    QTest::keyClick(outline, Qt::Key_Delete);
    EXPECT_EQ(shownLabels(), QStringList({"A"}));
}

// A PDF of these objects (numbered from 1, the first the catalog) with a sound xref table.
QByteArray pdfOfObjects(const QList<QByteArray>& objects)
{
    // The header line is 9 bytes long, so the first object starts at offset 9.
    QByteArray pdf = "%PDF-1.7\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset is noted before the object is appended, because the table must point at the
        // first byte of its number.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // Taken before the table is written, since startxref has to give the position of the word
    // xref.
    const qsizetype xref = pdf.size();
    // The count is one more than the objects given, because entry 0 is the head of the free list.
    // Each entry takes exactly 20 bytes, so offset 9 is padded to "0000000009 00000 n " plus the
    // line end.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

TEST_F(HVOutlineViewTest, OutlinesWithALoopOrVeryManyItemsNeitherHangNorFail)
{
    // Used as object 3 in both documents; its parent, object 2, is the page tree.
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>";
    // An item whose child names the item as its own first child.
    open(pdfOfObjects({"<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                       page, "<< /Type /Outlines /First 5 0 R /Last 5 0 R /Count 2 >>",
                       "<< /Title (Loop) /Parent 4 0 R /First 6 0 R /Last 6 0 R /Next 5 0 R /Count 1 >>",
                       "<< /Title (Child) /Parent 5 0 R /First 5 0 R /Last 5 0 R >>"}));
    // Object 5 also names itself as its next item, so the chain of siblings is a loop as well as
    // the chain of children. Loading must end with the one top-level item.
    sidebar->reloadOutlineContents();
    // Expanding everything follows the children downwards, where the item would turn up again
    // below its own child.
    sidebar->outlineView()->expandAllOutlines();
    EXPECT_EQ(sidebar->outlineView()->outlines().size(), 1u);

    // 100,000 top-level items.
    constexpr int count = 100000;
    // Objects 1 to 4 are fixed and the items follow from 5, so the last one is number 4 + 100000 =
    // 100004.
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>",
                                 "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page,
                                 "<< /Type /Outlines /First 5 0 R /Last " + QByteArray::number(4 + count) +
                                     " 0 R /Count " + QByteArray::number(count) + " >>"};
    for (int i = 0; i < count; ++i) {
        const int number = 5 + i;
        QByteArray item = "<< /Title (Item " + QByteArray::number(i) + ") /Parent 4 0 R /Dest [3 0 R /XYZ 0 792 0]";
        // The first item has no predecessor and the last no successor, so those keys are left out
        // there. All the items lead to the same single page.
        if (i > 0)
            item += " /Prev " + QByteArray::number(number - 1) + " 0 R";
        if (i + 1 < count)
            item += " /Next " + QByteArray::number(number + 1) + " 0 R";
        objects << item + " >>";
    }
    reopen(pdfOfObjects(objects));
    QElapsedTimer clock;
    // Started after the file has been built and opened, so that just the pane's loading and
    // scrolling are timed.
    clock.start();
    sidebar->reloadOutlineContents();
    EXPECT_EQ(sidebar->outlineView()->outlines().size(), size_t(count));
    // Finding the row for the current page has to cope with the full list too, and it must end
    // with a row selected.
    sidebar->outlineView()->scrollOutlineToCurrentPage();
    EXPECT_TRUE(sidebar->outlineView()->selectedItem());
    // Ten seconds is a loose bound, meant to catch work that grows with the square of the item
    // count and not to measure speed.
    EXPECT_LT(clock.elapsed(), 10000);
}

} // namespace

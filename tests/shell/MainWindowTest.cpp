// The document window driven as a user drives it: files into tabs, clicks on tabs, tabs
// dragged out of the bar into a new window and onto another window's bar, files dropped on
// the bar, Ctrl plus the wheel, and closing tabs and windows under each close policy,
// checked on the files written.

#include "pdfview/HVPDFView.h"
#include "shell/AppDelegate.h"
#include "shell/HVApplication.h"
#include "shell/HVSettingsKeys.h"
#include "shell/MainDocument.h"
#include "shell/MainDocumentController.h"
#include "shell/MainWindowController.h"
#include "shell/TabViewItem.h"
#include "tests/shell/ShellTestSupport.h"

#include "foundation/HVUtilities.h"
#include "model/HVSharedManager.h"

#include <QDir>
#include <QScreen>
#include <QMimeData>
#include <QStackedWidget>
#include <gtest/gtest.h>

using namespace shelltest;

namespace {

// Each test gets its own temporary folder, document controller and delegate. The members are
// destroyed in reverse order of declaration, so the delegate goes first, then the document
// controller, and the folder with the files last.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        HVApplication::sharedApplication()->setDelegate(&delegate);
        // With an empty terminate handler, closing the last window does not end the test process.
        HVApplication::sharedApplication()->setTerminateHandler([] {});
        delegate.applicationWillFinishLaunching();
        // Tests change this stored setting, so each one starts from policy 0, which saves edited
        // documents on closing without a question. A test that wants questions has to store 1
        // itself.
        HVUtilities::SaveIntegerValueForKey(0, HVSettings_CloseDocumentsSavingWays);
    }
    void TearDown() override
    {
        dismissBoxes();
        // The application object is shared and outlives the fixture, while the delegate is a
        // member about to be destroyed. Without this reset the application would keep a pointer to
        // a dead object.
        HVApplication::sharedApplication()->setDelegate(nullptr);
        HVApplication::sharedApplication()->setTerminateHandler({});
    }
    QString write(const QString& name, int pages = 3, bool printingWithheld = false)
    {
        QByteArray bytes = fixtures::pdfWithPageCount(pages);
        // The encrypted variant still opens and can be edited in memory, but saving it fails. The
        // closing tests use it to reach the questions that follow a failed save.
        if (printingWithheld)
            bytes = fixtures::encrypted(bytes, PDFWriteOptions::Encryption::AES_128, "", "o", false, true);
        return fixtures::writeFile(dir.path(), name, bytes);
    }
    static QUrl url(const QString& path) { return QUrl::fromLocalFile(path); }
    // Reads the file afresh, so edits that exist only in an open document do not count. A file
    // that cannot be opened gives -1, which no real page count can equal.
    static int pagesOnDisk(const QString& path)
    {
        auto document = PDFDocument::openFile(path);
        return document ? document->pageCount() : -1;
    }
    // A window with one tab per file, in order, the last selected.
    MainWindowController* windowWith(const QStringList& paths)
    {
        MainWindowController* window = delegate.newWindowController();
        // Each file is selected as it is added, so `window->document()` is the last path's
        // document when this returns. The delegate owns the window; the returned pointer must not
        // be used once that window has closed.
        for (const QString& path : paths)
            window->addNewTabWithPathSelected(url(path), true);
        window->showWindow();
        // Loading leaves a deferred step in the event queue. Running it here keeps it from
        // interfering with a page or scale that a test sets afterwards.
        QCoreApplication::processEvents();
        return window;
    }
    // Removes the document's last page, unsaved, with an undo step.
    static void edit(MainDocument* document)
    {
        document->pdfDocument()->removePageAtIndex(document->pdfDocument()->pageCount() - 1);
        // The undo step has an empty action. It makes `canUndo()` true, which is what the tests
        // look at, but undoing it would not bring the page back.
        document->undoManager()->registerUndo(document, [] {});
        document->undoManager()->setActionName("Remove Page");
        // The change count is what marks the document as edited. With the default file of 3 pages,
        // 2 pages on disk later mean that the edit was saved and 3 that it was not.
        document->updateChangeCount(Document::ChangeDone);
    }
    // Returns a borrowed pointer. It stays valid only as long as the tab or another owner holds
    // the document, so read nothing through it after the tab has closed.
    static MainDocument* documentOfTab(MainWindowController* window, int index)
    {
        return window->tabViewItemAt(index)->identifier()->mainDocument().get();
    }
    static QStringList labels(MainWindowController* window)
    {
        QStringList labels;
        for (int i = 0; i < window->tabCount(); ++i)
            labels << window->tabBar()->tabText(i);
        return labels;
    }
    static void clickTab(MainWindowController* window, int index)
    {
        QTest::mouseClick(window->tabBar(), Qt::LeftButton, {}, window->tabBar()->tabRect(index).center());
    }
    static void clickCloseButton(MainWindowController* window, int index)
    {
        auto* button = qobject_cast<QAbstractButton*>(window->tabBar()->tabButton(index, QTabBar::RightSide));
        // In a helper, a failed ASSERT leaves only the helper. The calling test runs on and fails
        // at its own checks of the tab count.
        ASSERT_TRUE(button);
        button->click();
        QCoreApplication::processEvents();
    }
    // Delivers the event straight to the widget, wherever the position lies. That matches a real
    // drag, in which the pressed widget goes on receiving moves outside its own area. `buttons` is
    // the state after the event, so a release passes no button.
    static void send(QWidget* widget, QEvent::Type type, const QPoint& globalPos, Qt::MouseButtons buttons)
    {
        const QPoint pos = widget->mapFromGlobal(globalPos);
        QMouseEvent event(type, pos, globalPos, Qt::LeftButton, buttons, {});
        QApplication::sendEvent(widget, &event);
    }
    // Presses the tab, drags it well below the bar and lets go at `globalPos`.
    static void dragTab(MainWindowController* window, int index, const QPoint& globalPos)
    {
        HVDocumentTabBar* bar = window->tabBar();
        const QPoint start = bar->mapToGlobal(bar->tabRect(index).center());
        send(bar, QEvent::MouseButtonPress, start, Qt::LeftButton);
        // The first move stays within the tab bar, and the next one goes 200 pixels down and
        // leaves it. The bar thus sees a drag grow step by step before the pointer jumps to the
        // place of the drop.
        send(bar, QEvent::MouseMove, start + QPoint(5, 0), Qt::LeftButton);
        send(bar, QEvent::MouseMove, start + QPoint(40, 200), Qt::LeftButton);
        send(bar, QEvent::MouseMove, globalPos, Qt::LeftButton);
        send(bar, QEvent::MouseButtonRelease, globalPos, Qt::NoButton);
        QCoreApplication::processEvents();
        // `processEvents()` does not by itself carry out pending `deleteLater()` calls made
        // outside an event loop, so they are flushed explicitly. A window emptied by the drag may
        // be gone after this, and pointers to it with it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir dir;
    MainDocumentController controller;
    AppDelegate delegate;
};

TEST_F(MainWindow, FilesGoIntoTabsOfOneWindowOrOneWindowEachAndTheEmptyTabTakesTheLast)
{
    const QString a = write("a.pdf", 1), b = write("b.pdf", 2), c = write("c.pdf", 3);
    // Setting 0 gathers the files as tabs in one window, and setting 1 gives each file its own
    // window.
    for (int way : {0, 1}) {
        HVUtilities::SaveIntegerValueForKey(way, HVSettings_OpenDocumentsInViewWays);
        delegate.addNewWindow();
        ASSERT_TRUE(delegate.windowControllers().back()->blankViewController()->isVisible());
        delegate.applicationOpenFiles({a, b, c});
        if (way == 0) {
            ASSERT_EQ(delegate.windowControllers().size(), 1u);
            MainWindowController* window = delegate.windowControllers().front().get();
            // The empty tab at index 0 takes c, the last file, and a and b are added behind it.
            // The tab order is therefore c, a, b, while b, added last, is the selected one.
            EXPECT_EQ(labels(window), QStringList({"c.pdf (page 1 of 3)", "a.pdf (page 1 of 1)", "b.pdf (page 1 of 2)"}));
            EXPECT_EQ(window->document()->fileURL(), url(b));
            EXPECT_FALSE(window->blankViewController()->isVisible());
            EXPECT_EQ(window->window()->windowTitle(), "b.pdf[*]");
        } else {
            ASSERT_EQ(delegate.windowControllers().size(), 4u); // the empty window and one per file
            // Index 0 is the window that was empty from the start, and it is not reused here. The
            // files follow at 1 to 3 in the order given, so `i - 1` picks the matching path.
            for (int i = 1; i < 4; ++i) {
                MainWindowController* window = delegate.windowControllers()[size_t(i)].get();
                ASSERT_EQ(window->tabCount(), 1);
                EXPECT_EQ(window->document()->fileURL(), url(QStringList{a, b, c}[i - 1]));
            }
        }
        // The loop ends only because closing a window without edits takes its controller out of
        // the list at once.
        while (!delegate.windowControllers().empty())
            delegate.windowControllers().back()->window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The second pass opens the same three files. A document left over from the first would
        // count as already open, and its tab would be selected instead of a new window being made.
        ASSERT_TRUE(controller.documents().empty());
    }
}

TEST_F(MainWindow, ClickingATabAttachesItsDocumentAndAnEmptyTabShowsTheStartPage)
{
    const QString a = write("a.pdf"), b = write("b.pdf");
    MainWindowController* window = windowWith({a, b});
    window->addNewTab();
    ASSERT_EQ(window->tabCount(), 3);
    // The tabs' view controllers share one parent, the stacked widget that shows one of them at a
    // time. The cast below depends on that.
    auto* tabView = window->tabViewItemAt(0)->identifier()->parentWidget();
    struct Case {
        int tab;
        const char* title;
        bool startPage;
    };
    // The order 0, 2, 1 goes from a document to the start page and back to a document, so the
    // start page has to appear and also to disappear again. The title must follow each time.
    for (const Case& c : {Case{0, "a.pdf[*]", false}, Case{2, "New Tab[*]", true}, Case{1, "b.pdf[*]", false}}) {
        clickTab(window, c.tab);
        HVQVMainViewController* controller = window->tabViewItemAt(c.tab)->identifier();
        EXPECT_EQ(window->selectedMainViewController(), controller) << c.tab;
        EXPECT_EQ(window->document(), controller->mainDocument().get()) << c.tab;
        EXPECT_EQ(qobject_cast<QStackedWidget*>(tabView)->currentWidget(), controller) << c.tab;
        EXPECT_EQ(window->window()->windowTitle(), c.title) << c.tab;
        EXPECT_EQ(window->blankViewController()->isVisible(), c.startPage) << c.tab;
    }
    // Tab 1 is selected by now. A document in a background tab still belongs to the window and
    // must go on naming it.
    EXPECT_EQ(documentOfTab(window, 0)->mainWindowController(), window);
}

// A tab torn off into a window of its own, then dropped back on the first window's bar:
// the document, its undo step and the view's page and scale go along; the emptied window
// closes.
TEST_F(MainWindow, ATabTornOffAndDroppedOnAnotherWindowKeepsItsDocumentUndoAndViewState)
{
    const QString a = write("a.pdf"), b = write("b.pdf", 5);
    MainWindowController* first = windowWith({a, b});
    MainDocument* document = documentOfTab(first, 1);
    // The edit comes first and leaves 4 of the 5 pages, so page 3 still exists when the view goes
    // there.
    edit(document);
    HVPDFView* view = first->selectedPDFView();
    // `goToPageAtIndex` counts from 1, whereas `currentPageIndex` counts from 0. Going to 3 is
    // therefore checked as 2 further down.
    view->goToPageAtIndex(3);
    view->setScaleFactor(1.7);
    // A point 300 pixels beyond the window's corner lies on no tab bar, so the drop makes a new
    // window. The point may be near or past the screen's edge, and the new window must still fit
    // into the available area.
    const QPoint away = first->window()->geometry().bottomRight() + QPoint(300, 300);

    dragTab(first, 1, away);
    ASSERT_EQ(delegate.windowControllers().size(), 2u);
    MainWindowController* second = delegate.windowControllers().back().get();
    EXPECT_TRUE(second->window()->isVisible());
    EXPECT_TRUE(second->window()->screen()->availableGeometry().contains(second->window()->geometry()));
    EXPECT_EQ(first->tabCount(), 1);
    ASSERT_EQ(second->tabCount(), 1);
    // These checks compare addresses: the same document and the same view have to move over.
    // Reopening the file in the new window would lose the unsaved edit, the undo step and the
    // view's position.
    EXPECT_EQ(second->document(), document);
    EXPECT_EQ(second->selectedPDFView(), view);
    // The document and the view controller each keep a link back to their window. Both must be
    // turned to the new one, or later actions would reach the window the tab came from.
    EXPECT_EQ(document->mainWindowController(), second);
    EXPECT_EQ(second->selectedMainViewController()->hvDelegate(), second);
    EXPECT_TRUE(document->undoManager()->canUndo());
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_FALSE(second->tabBar()->tabIcon(0).isNull()); // the edited mark
    EXPECT_EQ(view->currentPageIndex(), 2);
    EXPECT_DOUBLE_EQ(view->scaleFactor(), 1.7);
    EXPECT_EQ(second->window()->windowTitle(), "b.pdf[*]");

    // Back onto the first window's bar, after its tab: the second window closes.
    second->window()->move(first->window()->geometry().topRight() + QPoint(50, 0));
    // The move has to take effect before global positions are worked out, because the drag starts
    // from the second window's bar.
    QCoreApplication::processEvents();
    HVDocumentTabBar* target = first->tabBar();
    // The drop point is 5 pixels inside the right end of the bar, behind the existing tab, so the
    // document arrives at index 1. `second` is not used after this call, since its window closes
    // with its last tab.
    dragTab(second, 0, target->mapToGlobal(QPoint(target->width() - 5, target->height() / 2)));
    ASSERT_EQ(delegate.windowControllers().size(), 1u);
    ASSERT_EQ(first->tabCount(), 2);
    EXPECT_EQ(documentOfTab(first, 1), document);
    EXPECT_EQ(first->document(), document);
    EXPECT_EQ(document->mainWindowController(), first);
    EXPECT_TRUE(document->undoManager()->canUndo());
    EXPECT_EQ(view->currentPageIndex(), 2);
    // Moving a tab closes no document, so both are still registered after two moves.
    EXPECT_EQ(controller.documents().size(), 2u);
}

// A tab closed while another is selected remembers its own document's page, and the file
// opens there again; the thumbnails pane's copied pages are forgotten.
TEST_F(MainWindow, AClosedTabRemembersItsPageAndTheFileReopensThere)
{
    const QString a = write("a.pdf", 5), b = write("b.pdf");
    MainWindowController* window = windowWith({a, b});
    clickTab(window, 0);
    // Page 4 is set in the tab that will be closed. Tab 1 is then selected, so a page taken from
    // the selected view by mistake would not be 4.
    window->selectedPDFView()->goToPageAtIndex(4);
    clickTab(window, 1);
    // The copied page comes from b.pdf, while the tab closed is that of a.pdf. Closing a tab
    // empties the list even when the pages belong to another document.
    HVSharedManager::sharedManager().setCopidPDFPages({documentOfTab(window, 1)->pdfDocument()->page(0)});
    clickCloseButton(window, 0);
    ASSERT_EQ(window->tabCount(), 1);
    EXPECT_TRUE(HVSharedManager::sharedManager().copidPDFPages().empty());

    delegate.applicationOpenFiles({a});
    QCoreApplication::processEvents(); // the deferred step after loading
    ASSERT_EQ(window->document()->fileURL(), url(a));
    // Index 3 is page 4 counted from 0. The tab's label counts from 1 and must agree.
    EXPECT_EQ(window->selectedPDFView()->currentPageIndex(), 3);
    EXPECT_EQ(window->tabBar()->tabText(1), "a.pdf (page 4 of 5)");
}

TEST_F(MainWindow, FilesDroppedOnTheTabBarOpenAndWhatIsNoPDFIsRefusedWithAnAlert)
{
    const QString a = write("a.pdf"), b = write("b.pdf");
    const QString broken = fixtures::writeFile(dir.path(), "notes.txt", "plain text");
    MainWindowController* window = windowWith({a});
    QMimeData data;
    // Only b.pdf is new. The text file and the folder are each refused with an alert, which makes
    // two, and a.pdf is already open and gets no second tab. The window ends with two tabs and
    // b.pdf selected.
    data.setUrls({url(b), url(broken), url(dir.path()), url(a)});
    const QPoint point = window->tabBar()->rect().center();
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window->tabBar(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window->tabBar(), &drop);
    EXPECT_EQ(openBoxes().size(), 2);
    dismissBoxes();
    ASSERT_EQ(window->tabCount(), 2);
    EXPECT_EQ(documentOfTab(window, 1)->fileURL(), url(b));
    EXPECT_EQ(window->document()->fileURL(), url(b));
}

TEST_F(MainWindow, CtrlAndTheWheelZoomTheSelectedTabAndTheWheelAloneDoesNot)
{
    MainWindowController* window = windowWith({write("a.pdf")});
    HVPDFView* view = window->selectedPDFView();
    view->setScaleFactor(1.0);
    struct Case {
        Qt::KeyboardModifiers modifiers;
        int delta;
        double scale;
    };
    // From a scale of 1.0, a full wheel notch of 120 leads to 1.1 or 0.9. A small delta of 12
    // leads to 1.05, more than its proportional share of 0.01. Without Ctrl the scale stays as it
    // is.
    for (const Case& c : {Case{Qt::ControlModifier, 120, 1.1}, Case{Qt::ControlModifier, -120, 0.9},
                          Case{Qt::ControlModifier, 12, 1.05}, Case{{}, 120, 1.0}}) {
        // Each case starts from 1.0 again, so the expected values do not build on one another.
        view->setScaleFactor(1.0);
        QWidget* target = view->viewport();
        const QPointF pos = target->rect().center();
        // Only the angle delta is filled in; the pixel delta stays null, as with an ordinary mouse
        // wheel.
        QWheelEvent wheel(pos, target->mapToGlobal(pos), {}, QPoint(0, c.delta), Qt::NoButton, c.modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        EXPECT_NEAR(view->scaleFactor(), c.scale, 1e-9) << c.delta << " " << int(c.modifiers);
    }
}

// Closing one tab by its close button under each policy, edited or not; the file on disk
// tells whether the document was saved.
TEST_F(MainWindow, ClosingATabFollowsThePolicyAndAFailedSaveKeepsItUnlessTheUserLetsItGo)
{
    struct Case {
        const char* name;
        int policy;
        bool edited;
        bool printingWithheld; // the save fails
        QStringList answers;   // the questions' buttons, in order
        bool closed;
        int pagesAfter; // of 3
    };
    // Policy 0 saves without asking and policy 1 asks, but only about edited documents. When the
    // save fails, an alert comes first, answered with OK, and then the question whether to keep
    // the tab.
    const Case cases[] = {
        {"unedited, policy 0", 0, false, false, {}, true, 3},
        {"unedited, asking", 1, false, false, {}, true, 3},
        {"saved without asking", 0, true, false, {}, true, 2},
        {"failed save kept", 0, true, true, {"OK", "Keep Open"}, false, 3},
        {"failed save let go", 0, true, true, {"OK", "Close Without Saving"}, true, 3},
        {"asked, saved", 1, true, false, {"Save"}, true, 2},
        {"asked, not saved", 1, true, false, {"Don't Save"}, true, 3},
        {"asked, cancelled", 1, true, false, {"Cancel"}, false, 3},
    };
    for (const Case& c : cases) {
        HVUtilities::SaveIntegerValueForKey(c.policy, HVSettings_CloseDocumentsSavingWays);
        // The file is named after the case, so every case works on a fresh file of 3 pages.
        const QString path = write(QString(c.name) + ".pdf", 3, c.printingWithheld);
        MainWindowController* window = windowWith({write("other.pdf"), path});
        // Taken while the new tab is still selected. After the click on tab 0,
        // `window->document()` would be the other document.
        MainDocument* document = window->document();
        if (c.edited)
            edit(document);
        clickTab(window, 0); // the close button works on a tab that is not selected
        clickCloseButton(window, 1);
        for (const QString& button : c.answers) {
            EXPECT_EQ(window->document(), document) << c.name; // the question is about the visible tab
            // The boxes come one after another, and the second exists only once the first is
            // answered. Each answer must find its button in an open box, so a missing or
            // differently worded question fails here.
            ASSERT_TRUE(answer(button)) << c.name << ": " << button.toStdString() << " in " << openBoxText().toStdString();
        }
        EXPECT_TRUE(openBoxes().isEmpty()) << c.name << ": " << openBoxText().toStdString();
        EXPECT_EQ(window->tabCount(), c.closed ? 1 : 2) << c.name;
        EXPECT_EQ(controller.documentForURL(url(path)) != nullptr, !c.closed) << c.name;
        EXPECT_EQ(pagesOnDisk(path), c.pagesAfter) << c.name;
        // The document is looked at only when its tab was kept; after a close the pointer may no
        // longer be valid.
        if (!c.closed) {
            EXPECT_TRUE(document->isDocumentEdited()) << c.name;
        }
        dismissBoxes();
        // Cleaning up needs policy 1. Under policy 0 the document whose save fails would be saved
        // again, fail again and hold the window open.
        HVUtilities::SaveIntegerValueForKey(1, HVSettings_CloseDocumentsSavingWays);
        window->window()->close();
        // The result is ignored because a question appears only if an edited document is left, as
        // in the cases that keep the tab.
        answer("Don't Save");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(delegate.windowControllers().empty()) << c.name;
    }
}

// The window's close (as from the window manager) asks from the last tab to the first;
// Cancel keeps the window with the tabs not yet asked about. A torn-off tab's window closes
// the same way.
TEST_F(MainWindow, ClosingTheWindowGoesThroughEveryTabLastFirstAndStopsAtCancel)
{
    const QString a = write("a.pdf"), b = write("b.pdf"), c = write("c.pdf");
    HVUtilities::SaveIntegerValueForKey(1, HVSettings_CloseDocumentsSavingWays);
    MainWindowController* window = windowWith({a, b, c});
    for (int i = 0; i < 3; ++i)
        edit(documentOfTab(window, i));
    window->window()->close();
    window->window()->close(); // again while asked: still one question
    EXPECT_EQ(openBoxes().size(), 1);
    EXPECT_TRUE(openBoxText().contains("\"c.pdf\""));
    // Saving c closes its tab and leads straight to the question about b, without another call to
    // close.
    ASSERT_TRUE(answer("Save"));
    EXPECT_TRUE(openBoxText().contains("\"b.pdf\""));
    ASSERT_TRUE(answer("Cancel"));
    EXPECT_TRUE(window->window()->isVisible());
    // c is gone, b was cancelled and a was never asked about, so two tabs remain. On disk only c
    // has lost its page.
    EXPECT_EQ(window->tabCount(), 2);
    EXPECT_EQ(pagesOnDisk(c), 2);
    EXPECT_EQ(pagesOnDisk(b), 3);

    // b is at index 1 and still edited. The edit moves along with the tab, which is why the new
    // window asks about it on closing.
    dragTab(window, 1, window->window()->geometry().bottomRight() + QPoint(300, 300));
    ASSERT_EQ(delegate.windowControllers().size(), 2u);
    MainWindowController* torn = delegate.windowControllers().back().get();
    torn->window()->close();
    EXPECT_TRUE(openBoxText().contains("\"b.pdf\""));
    ASSERT_TRUE(answer("Cancel"));
    EXPECT_TRUE(torn->window()->isVisible());

    // Policy 0: both remaining documents are saved without a question and the windows close.
    HVUtilities::SaveIntegerValueForKey(0, HVSettings_CloseDocumentsSavingWays);
    torn->window()->close();
    window->window()->close();
    EXPECT_TRUE(openBoxes().isEmpty());
    // Closed windows are deleted later, so the deletions are carried out before the lists of
    // windows and documents are expected to be empty.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(delegate.windowControllers().empty());
    EXPECT_EQ(pagesOnDisk(a), 2);
    EXPECT_EQ(pagesOnDisk(b), 2);
    EXPECT_TRUE(controller.documents().empty());
}

} // namespace

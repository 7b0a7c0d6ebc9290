/*
 * Drives the application delegate through launching, opening, closing and quitting, with real
 * windows and PDF files in a temporary folder. Tests set the saving policy, edit a document by
 * removing a page, then close or terminate and answer the question box from the outside. The
 * outcome is read from three places: the page count on disk, the windows left and the number of
 * calls to the terminate handler. That handler stands in for the real exit, so the test process
 * lives on.
 */
#include "shell/AppDelegate.h"
#include "shell/HVApplication.h"
#include "shell/HVSettingsKeys.h"
#include "shell/MainDocument.h"
#include "shell/MainDocumentController.h"
#include "shell/MainWindowController.h"
#include "tests/shell/ShellTestSupport.h"

#include "foundation/HVUtilities.h"
#include "foundation/TemporaryFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <gtest/gtest.h>

using namespace shelltest;

namespace {

// Shared setup for the tests: a fresh delegate attached to the one shared HVApplication. Because
// that object outlives each test, whatever is attached to it here must be detached again.
class Application : public ::testing::Test {
protected:
    void SetUp() override
    {
        delegate = std::make_unique<AppDelegate>();
        HVApplication::sharedApplication()->setDelegate(delegate.get());
        HVApplication::sharedApplication()->setTerminateHandler([this] { ++terminations; });
    }
    void TearDown() override
    {
        // Order matters: open boxes go first, then the application lets go of the delegate and of
        // the handler, which captures this fixture, before the delegate is destroyed. Objects
        // given to deleteLater() are deleted last by sending their events explicitly, since no
        // event loop is running to do it.
        dismissBoxes();
        HVApplication::sharedApplication()->setDelegate(nullptr);
        HVApplication::sharedApplication()->setTerminateHandler({});
        delegate.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString write(const QString& name, const QByteArray& data) { return fixtures::writeFile(dir.path(), name, data); }
    int pagesOnDisk(const QString& path)
    {
        // Opens the file anew, so the count is that of the saved bytes and not of the document in
        // the window. A file that cannot be opened gives -1, which matches no expected count.
        auto document = PDFDocument::openFile(path);
        if (document && document->isLocked())
            document->unlockWithPassword("u");
        return document ? document->pageCount() : -1;
    }
    // Opens the file in a window and removes its last page, unsaved.
    MainDocument* openEdited(const QString& path)
    {
        delegate->applicationOpenFiles({path});
        MainWindowController* window = delegate->mainWindowController();
        MainDocument* document = window ? window->document() : nullptr;
        if (document) {
            // The page is removed directly on the PDF, so the document is told of the change
            // separately; the tests need it to count as edited.
            document->pdfDocument()->removePageAtIndex(document->pdfDocument()->pageCount() - 1);
            document->updateChangeCount(Document::ChangeDone);
        }
        return document;
    }

    // Members are destroyed in reverse order, so the folder outlives the controller and the
    // delegate that use files in it.
    QTemporaryDir dir;
    MainDocumentController controller;
    std::unique_ptr<AppDelegate> delegate;
    int terminations = 0;
};

TEST_F(Application, LaunchingWritesTheFirstRunValuesOnceAndKeepsTheUsersLater)
{
    delegate->applicationWillFinishLaunching();
    EXPECT_EQ(AppDelegate::sharedInstance(), delegate.get());
    EXPECT_TRUE(delegate->windowControllers().empty());
    EXPECT_EQ(delegate->autosavingDelay(), 60.0);
    // The default passed is the opposite of the expected value, so a key that was never written
    // fails the check. The same goes for the other settings here.
    EXPECT_FALSE(HVUtilities::BoolValueForKeyWithDefault(HVPreferencesKey_IsFirst, true));
    EXPECT_EQ(HVUtilities::IntegerValueForKeyWithDefault(HVSettings_CloseDocumentsSavingWays, 0), 1);
    EXPECT_TRUE(HVUtilities::BoolValueForKeyWithDefault(HVSettings_ReopenLastFile, false));

    // The first launch stored 1. The user's 0 must survive a second launch, which finds the
    // first-run flag already cleared.
    HVUtilities::SaveIntegerValueForKey(0, HVSettings_CloseDocumentsSavingWays);
    AppDelegate second;
    second.applicationWillFinishLaunching();
    EXPECT_EQ(HVUtilities::IntegerValueForKeyWithDefault(HVSettings_CloseDocumentsSavingWays, 1), 0);
}

// A launch without files: the most recent document reopens when the setting is on and
// the file can be opened; otherwise one empty tab ("The document ... could not be opened."
// for a recent file that is gone or damaged).
TEST_F(Application, TheUntitledRoadReopensTheLastDocumentOrAddsAnEmptyTab)
{
    struct Case {
        const char* name;
        bool reopen;
        const char* recent; // "good", "gone", "damaged", "open", or nullptr for none
        bool reopened;
        bool alert;
    };
    const Case cases[] = {
        {"reopens", true, "good", true, false},        {"setting off", false, "good", false, false},
        {"no recent", true, nullptr, false, false},    {"file gone", true, "gone", false, true},
        {"file damaged", true, "damaged", false, true}, {"already open", true, "open", false, false},
    };
    for (const Case& c : cases) {
        delegate = std::make_unique<AppDelegate>();
        // Without this, a file noted by the previous case would be reopened in "no recent".
        controller.clearRecentDocuments();
        delegate->applicationWillFinishLaunching();
        HVUtilities::SaveBoolValueForKey(c.reopen, HVSettings_ReopenLastFile);
        const QString path = write(QString(c.name) + ".pdf", fixtures::pdfWithPageCount(1));
        if (c.recent)
            controller.noteNewRecentDocumentURL(QUrl::fromLocalFile(path));
        // The file is removed or overwritten only after it was noted, so the recent list holds a
        // path that can no longer be opened.
        if (c.recent && QByteArray(c.recent) == "gone")
            QFile::remove(path);
        if (c.recent && QByteArray(c.recent) == "damaged")
            write(QString(c.name) + ".pdf", "not a PDF file at all");
        if (c.recent && QByteArray(c.recent) == "open")
            delegate->applicationOpenFiles({path});
        const size_t windowsBefore = delegate->windowControllers().size();

        ASSERT_TRUE(delegate->applicationOpenUntitledFile()) << c.name;
        // With no window before, one is made; in "already open" the existing one is used again, so
        // the count stays 1 and the empty tab becomes its second.
        ASSERT_EQ(delegate->windowControllers().size(), std::max<size_t>(windowsBefore, 1)) << c.name;
        MainWindowController* window = delegate->windowControllers().back().get();
        EXPECT_TRUE(window->window()->isVisible()) << c.name;
        if (c.reopened) {
            EXPECT_EQ(window->tabCount(), 1) << c.name;
            ASSERT_TRUE(window->document()) << c.name;
            EXPECT_EQ(window->document()->fileURL().toLocalFile(), path) << c.name;
        } else {
            EXPECT_EQ(window->tabCount(), c.recent && QByteArray(c.recent) == "open" ? 2 : 1) << c.name;
            EXPECT_FALSE(window->document()) << c.name;
        }
        // Comparing the match with the flag checks both directions: the message must show when
        // expected and must be absent otherwise.
        EXPECT_EQ(openBoxText() == QString("The document \"%1\" could not be opened.").arg(QFileInfo(path).fileName()),
                  c.alert)
            << c.name << ": " << openBoxText().toStdString();
        dismissBoxes();
    }
}

// Quitting with an edited document: under policy 0 it is saved; under any other the user
// is asked. A cancelled question or a failed save keeps the application running.
TEST_F(Application, QuittingSavesOrAsksAndAFailedSaveOrCancelKeepsRunning)
{
    struct Case {
        const char* name;
        int policy;
        const char* answer; // to the save question, when asked
        bool printingWithheld;
        bool terminates;
        int pagesAfter; // on disk, of 3
    };
    const Case cases[] = {
        {"saved without asking", 0, nullptr, false, true, 2},
        {"asked, saved", 1, "Save", false, true, 2},
        {"asked, not saved", 1, "Don't Save", false, true, 3},
        {"asked, cancelled", 1, "Cancel", false, false, 3},
        {"save fails", 0, nullptr, true, false, 3},
        {"asked, save fails", 1, "Save", true, false, 3},
    };
    for (const Case& c : cases) {
        delegate = std::make_unique<AppDelegate>();
        // The assignment above destroyed the former delegate, so the application is given the new
        // one before terminate() is called.
        HVApplication::sharedApplication()->setDelegate(delegate.get());
        delegate->applicationWillFinishLaunching();
        HVUtilities::SaveIntegerValueForKey(c.policy, HVSettings_CloseDocumentsSavingWays);
        QByteArray bytes = fixtures::pdfWithPageCount(3);
        // The encrypted copy is what makes saving fail in the last two cases, which leaves all 3
        // pages on disk.
        if (c.printingWithheld)
            bytes = fixtures::encrypted(bytes, PDFWriteOptions::Encryption::AES_128, "", "o", false, true);
        const QString path = write(QString(c.name) + ".pdf", bytes);
        // From here the window holds 2 pages and the file 3, so the count on disk tells whether a
        // save took place.
        MainDocument* document = openEdited(path);
        ASSERT_TRUE(document && document->isDocumentEdited()) << c.name;

        terminations = 0;
        HVApplication::sharedApplication()->terminate();
        if (c.answer) {
            EXPECT_TRUE(openBoxText().contains("Do you want to save the changes")) << c.name;
            // terminate() has already returned with the question still open; the answer decides
            // whether quitting goes on.
            ASSERT_TRUE(answer(c.answer)) << c.name;
        }
        dismissBoxes(); // the error of a failed save
        EXPECT_EQ(terminations, c.terminates ? 1 : 0) << c.name;
        EXPECT_EQ(pagesOnDisk(path), c.pagesAfter) << c.name;
        // When quitting is called off, the window and the unsaved change must both still be there,
        // so that the user loses nothing.
        if (!c.terminates) {
            ASSERT_EQ(delegate->windowControllers().size(), 1u) << c.name;
            EXPECT_TRUE(delegate->windowControllers().front()->document()->isDocumentEdited()) << c.name;
        }
    }
}

TEST_F(Application, ClosingAWindowAsksLikeQuittingAndTheLastWindowEndsTheApplication)
{
    delegate->applicationWillFinishLaunching();
    HVUtilities::SaveIntegerValueForKey(1, HVSettings_CloseDocumentsSavingWays);
    const QString path = write("close.pdf", fixtures::pdfWithPageCount(3));
    ASSERT_TRUE(openEdited(path));
    MainWindowController* window = delegate->windowControllers().front().get();

    window->window()->close(); // as the window manager's close button does
    // Cancel drops the close entirely: the window stays visible, and closing it again asks anew.
    ASSERT_TRUE(answer("Cancel"));
    EXPECT_EQ(delegate->windowControllers().size(), 1u);
    EXPECT_TRUE(window->window()->isVisible());
    EXPECT_EQ(terminations, 0);

    window->window()->close();
    ASSERT_TRUE(answer("Save"));
    EXPECT_TRUE(delegate->windowControllers().empty());
    EXPECT_EQ(pagesOnDisk(path), 2);
    EXPECT_TRUE(controller.documents().empty());
    // No test code called terminate() here; closing the last window led to it, and only after the
    // save, as the 2 pages on disk show.
    EXPECT_EQ(terminations, 1);
}

TEST_F(Application, QuittingSignalsInOrderAndRemovesTheTemporaryFolder)
{
    delegate->applicationWillFinishLaunching();
    QStringList heard;
    auto* app = HVApplication::sharedApplication();
    QObject::connect(app, &HVApplication::hvApplicationStartsTerminating, delegate.get(),
                     [&] { heard << "HVApplicationStartsTerminating"; });
    QObject::connect(app, &SKApplication::skApplicationStartsTerminating, delegate.get(),
                     [&] { heard << "SKApplicationStartsTerminating"; });
    const QString folder = TemporaryFolder::path();
    // A file is left inside so that the removal has to cope with a folder that is not empty.
    fixtures::writeFile(folder, "left.pdf", "x");
    app->terminate();
    EXPECT_EQ(heard, QStringList({"HVApplicationStartsTerminating", "SKApplicationStartsTerminating"}));
    EXPECT_EQ(terminations, 1);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace

/*
 * Follows files from a path to an open document: the type is found from the extension or the first
 * bytes, damaged and already open files are filtered out, and the rest go into tabs or windows.
 * The delegate's route obeys the window setting, while opening through the document controller
 * gives each new document a window of its own. Both register their documents with the same
 * controller, which is how a file already open is recognised. Alerts and the file dialog do not
 * block, so the tests call first and then look for the open box and answer it.
 */
#include "shell/AppDelegate.h"
#include "shell/HVApplication.h"
#include "shell/HVSettingsKeys.h"
#include "shell/MainDocument.h"
#include "shell/MainDocumentController.h"
#include "shell/MainWindowController.h"
#include "tests/shell/ShellTestSupport.h"

#include "foundation/HVUtilities.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace shelltest;

namespace {

TEST(FileTypes, FilesWithoutADocumentExtensionAreTypedByTheirFirstBytes)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("folder");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString type;
    };
    // A known extension decides without a look at the content, so document.pdf is a PDF whatever
    // it holds. Otherwise the first bytes decide, and the five of "%PDF-" are enough. In
    // nineteen.bin the 19 bytes end right after "EPSF", which still counts as PostScript;
    // figure.bin goes on with "-3.0" and is EPS.
    const Case cases[] = {
        {"document.pdf", "anything", PDFDocumentType},
        {"document.bin", "%PDF-1.7\n...", PDFDocumentType},
        {"short.bin", "%PDF-", PDFDocumentType},
        {"print.bin", "%!PS-Adobe-3.0\n%%Title: x\n", PostScriptDocumentType},
        {"nineteen.bin", "%!PS-Adobe-3.0 EPSF", PostScriptDocumentType},
        {"figure.bin", "%!PS-Adobe-3.0 EPSF-3.0\n", EPSDocumentType},
        {"figure.eps", "%!PS-Adobe-3.0 EPSF-3.0\n", EPSDocumentType},
        {"artwork.ai", "%PDF-1.5\n", PDFDocumentType},
        {"notes.txt", "plain text", QString()},
        {"empty.bin", "", QString()},
        {"folder", QByteArray(), FolderType},
    };
    MainDocumentController controller;
    for (const Case& c : cases) {
        // Null and empty bytes differ: empty.bin has an empty but non-null array and is written as
        // a file of no bytes. The folder's array is null, so only its path is formed, as the
        // folder exists already.
        const QString path = c.bytes.isNull() ? dir.filePath(c.name) : fixtures::writeFile(dir.path(), c.name, c.bytes);
        Error error;
        EXPECT_EQ(controller.typeForContentsOfURL(QUrl::fromLocalFile(path), &error), c.type) << c.name;
        // An error is set exactly when no type was found.
        EXPECT_EQ(error.code != 0, c.type.isEmpty()) << c.name;
    }
}

class OpeningFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Closing the last window here ends nothing.
        HVApplication::sharedApplication()->setTerminateHandler([] {});
        delegate.applicationWillFinishLaunching();
        good1 = fixtures::writeFile(dir.path(), "one.pdf", fixtures::pdfWithPageCount(1));
        good2 = fixtures::writeFile(dir.path(), "two.pdf", fixtures::pdfWithPageCount(2));
        // The name and the header are those of a PDF, so the file is found to be damaged only when
        // it is opened.
        broken = fixtures::writeFile(dir.path(), "broken.pdf", "%PDF-1.4 nothing else");
    }
    void TearDown() override
    {
        dismissBoxes();
        HVApplication::sharedApplication()->setTerminateHandler({});
    }
    static QUrl url(const QString& path) { return QUrl::fromLocalFile(path); }

    QTemporaryDir dir;
    MainDocumentController controller;
    AppDelegate delegate;
    QString good1, good2, broken;
};

TEST_F(OpeningFiles, DamagedFilesAreDroppedWithOneAlertEachAndTheRestOpenByTheWindowSetting)
{
    for (int way : {0, 1}) {
        HVUtilities::SaveIntegerValueForKey(way, HVSettings_OpenDocumentsInViewWays);
        while (!delegate.windowControllers().empty())
            delegate.removeMainWindowController(delegate.windowControllers().front().get());
        // Closing a document takes it out of the controller's list, so the loop runs over a copy.
        // Documents left open would make the second pass select them instead of opening the files.
        for (const auto& document : std::vector(controller.documents()))
            document->close();

        // The damaged file stands between the good ones, so the file after it shows that one
        // failure does not stop the rest.
        delegate.openFiles({url(good1), url(broken), url(good2)});
        const QList<QMessageBox*> alerts = openBoxes();
        ASSERT_EQ(alerts.size(), 1) << way;
        EXPECT_EQ(alerts.front()->text(), "The document \"broken.pdf\" could not be opened.");
        EXPECT_EQ(alerts.front()->icon(), QMessageBox::Critical);
        ASSERT_TRUE(answer("Okay"));
        EXPECT_EQ(controller.documents().size(), 2u) << way;
        if (way == 0) {
            ASSERT_EQ(delegate.windowControllers().size(), 1u);
            EXPECT_EQ(delegate.windowControllers().front()->tabCount(), 2);
        } else {
            ASSERT_EQ(delegate.windowControllers().size(), 2u);
            for (const auto& window : delegate.windowControllers())
                EXPECT_EQ(window->tabCount(), 1);
        }
    }
}

TEST_F(OpeningFiles, AFileAlreadyOpenSelectsItsTabInsteadOfOpeningAgain)
{
    delegate.openFiles({url(good1), url(good2)});
    MainWindowController* window = delegate.windowControllers().front().get();
    ASSERT_EQ(window->tabCount(), 2);
    ASSERT_EQ(window->document()->fileURL(), url(good2));

    // The open file only has its tab selected and the damaged one only raises an alert, so neither
    // adds a tab, a document or a window.
    delegate.openFiles({url(good1), url(broken)});
    dismissBoxes();
    EXPECT_EQ(window->tabCount(), 2);
    EXPECT_EQ(window->document()->fileURL(), url(good1));
    EXPECT_EQ(controller.documents().size(), 2u);
    EXPECT_EQ(delegate.windowControllers().size(), 1u);

    // Each filter returns what is left to open. Both files are open, so the first returns nothing;
    // the second drops the damaged file and keeps good1, open or not. Passing false there
    // suppresses the alert.
    EXPECT_TRUE(delegate.filterOpenedFilesSelect({url(good1), url(good2)}, false).isEmpty());
    EXPECT_EQ(delegate.filterBrokenPDFFilesShowAlert({url(broken), url(good1)}, false), QList<QUrl>{url(good1)});
    EXPECT_TRUE(openBoxes().isEmpty());
}

TEST_F(OpeningFiles, TheOpenDialogOpensTheChosenFiles)
{
    delegate.openFilesBrowse();
    QFileDialog* dialog = nullptr;
    // The call returns while the dialog is still open, so it is looked up among the visible
    // top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible())
            dialog = found;
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    // The directory is set first because the file is then selected by its bare name.
    dialog->setDirectory(dir.path());
    dialog->selectFile(QFileInfo(good2).fileName());
    // `accept` is protected in QFileDialog, so it is invoked by name as a slot.
    QMetaObject::invokeMethod(dialog, "accept");
    QCoreApplication::processEvents();
    ASSERT_EQ(delegate.windowControllers().size(), 1u);
    ASSERT_TRUE(delegate.windowControllers().front()->document());
    EXPECT_EQ(delegate.windowControllers().front()->document()->fileURL(), url(good2));
}

TEST_F(OpeningFiles, TheDocumentControllerOpensEveryDocumentInAWindowOfItsOwn)
{
    delegate.openFiles({url(good1)});
    ASSERT_EQ(delegate.windowControllers().size(), 1u);
    auto opened = controller.openDocumentWithContentsOfURL(url(good2));
    ASSERT_TRUE(opened);
    ASSERT_EQ(delegate.windowControllers().size(), 2u);
    EXPECT_EQ(delegate.windowControllers().back()->document(), opened.get());
    EXPECT_EQ(controller.recentDocumentURLs().front(), url(good2));
    // Opening it again shows it; a file that is not PDF gives its reason.
    EXPECT_EQ(controller.openDocumentWithContentsOfURL(url(good2)), opened);
    // The five bytes "%!PS-" already make a PostScript file. It is refused with a null result, and
    // the alert names the type.
    EXPECT_FALSE(controller.openDocumentWithContentsOfURL(url(fixtures::writeFile(dir.path(), "x.ps", "%!PS-"))));
    EXPECT_TRUE(openBoxText().contains("PostScript"));
}

} // namespace

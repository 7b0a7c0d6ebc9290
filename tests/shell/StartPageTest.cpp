/*
 * Drives the start page as a user would, through its rows, drags, open dialog and logo, and checks
 * what it shows and hands on. The page reads the recent documents from shared state, so a test
 * first sets that list and then calls reloadData. Previews are made on the global thread pool and
 * reach their rows through the event loop, so they are read only after waitForPreviews. Files the
 * page wants opened arrive at a recording delegate, and web addresses at a recording slot.
 */
#include "shell/AppDelegate.h"
#include "shell/BlankViewController.h"
#include "shell/HVApplication.h"
#include "shell/HVSettingsKeys.h"
#include "shell/MainDocument.h"
#include "shell/MainDocumentController.h"
#include "shell/MainWindowController.h"
#include "tests/shell/ShellTestSupport.h"

#include "foundation/HVUtilities.h"
#include "foundation/ImageExtensions.h"
#include "uikit/HVImageButton.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QTableWidget>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace shelltest;

namespace {

struct OpenedFiles : BlankViewControllerDelegate {
    void BlankViewControllerOpenFiles(BlankViewController*, const QList<QUrl>& files) override { opened.append(files); }
    // One inner list for each call, so two files handed on together, {{a, b}}, can be told from
    // two separate calls, {{a}, {b}}.
    QList<QList<QUrl>> opened;
};

// Receives the addresses the desktop is asked to open.
class OpenedAddresses : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Qt finds this slot by the name given to setUrlHandler and its QUrl argument, so renaming it
    // means changing that string too, which the compiler does not check.
    void open(const QUrl& url) { urls.append(url); }
};

class StartPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Closing the last window here ends nothing.
        HVApplication::sharedApplication()->setTerminateHandler([] {});
        app.applicationWillFinishLaunching();
        page.setDelegate(&files);
        page.resize(700, 600);
    }
    void TearDown() override
    {
        dismissBoxes();
        // The application object is shared between tests, so the do-nothing handler set in SetUp
        // must not stay behind.
        HVApplication::sharedApplication()->setTerminateHandler({});
    }

    QUrl pdf(const QString& name, int pages = 1)
    {
        return QUrl::fromLocalFile(fixtures::writeFile(dir.path(), name, fixtures::pdfWithPageCount(pages)));
    }
    // Makes `urls` the recent documents, the first the newest.
    void setRecent(const QList<QUrl>& urls)
    {
        controller.clearRecentDocuments();
        // Each noted file goes to the top, so the list is walked backwards: for {a, b, c} the
        // calls are c, b, a, and a ends up newest.
        for (auto url = urls.rbegin(); url != urls.rend(); ++url)
            controller.noteNewRecentDocumentURL(*url);
    }
    QTableWidget* table() const { return page.findChild<QTableWidget*>(); }
    RecentTableCellView* cell(int row) const { return qobject_cast<RecentTableCellView*>(table()->cellWidget(row, 0)); }
    QList<QUrl> rowFiles() const
    {
        QList<QUrl> shown;
        for (int row = 0; row < table()->rowCount(); ++row)
            shown.append(cell(row)->dataItem());
        return shown;
    }
    // Every preview asked for has been made and handed to its row.
    static void waitForPreviews()
    {
        // The order matters. The workers have to finish first, since the results they post to this
        // thread are delivered only when its events are processed; the other way round, late
        // previews would be missed.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the page goes before the delegate it reports to,
    // and the folder with the test files goes last.
    QTemporaryDir dir;
    MainDocumentController controller;
    AppDelegate app;
    OpenedFiles files;
    BlankViewController page;
};

TEST_F(StartPage, ListsTheRecentFilesNoTabShows)
{
    const QUrl a = pdf("a.pdf"), b = pdf("b.pdf"), c = pdf("c.pdf");
    setRecent({a, b, c});
    MainWindowController* window = app.newWindowController();
    window->addNewTabWithPathSelected(b, true);
    // Set again so that the order is known, whatever opening the tab did to the list.
    setRecent({a, b, c});

    page.reloadData();
    EXPECT_EQ(page.recentFiles(), (QList<QUrl>{a, c}));
    EXPECT_EQ(rowFiles(), (QList<QUrl>{a, c}));
    EXPECT_EQ(window->document()->fileURL(), b) << "listing selects no tab";

    bool closed = false;
    window->closeAllTabs([&](bool done) { closed = done; });
    // The answer must have arrived by the time closeAllTabs returns, since no events are processed
    // in between.
    ASSERT_TRUE(closed);
    page.reloadData();
    EXPECT_EQ(rowFiles(), (QList<QUrl>{a, b, c}));
    EXPECT_EQ(table()->rowHeight(0), BlankViewController::kRowHeight);

    page.clearRecentFiles();
    EXPECT_TRUE(controller.recentDocumentURLs().isEmpty());
    // Clearing updates the rows at once, with no reloadData needed.
    EXPECT_EQ(table()->rowCount(), 0);
}

// A PDF shows its first page; a file that cannot be read, or is gone, the picture of its type.
TEST_F(StartPage, RowsShowTheFirstPageOrTheFilesTypePicture)
{
    const QUrl good = QUrl::fromLocalFile(fixtures::writeFile(
        dir.path(), "good.pdf", fixtures::pdfWithPages({{QSizeF(300, 600), 0, {"One"}}})));
    // It has a PDF header but no readable content, while gone.pdf is never written at all, so the
    // two rows cover a failed read and a missing file.
    const QUrl damaged = QUrl::fromLocalFile(fixtures::writeFile(dir.path(), "damaged.pdf", "%PDF-1.4 nothing"));
    const QUrl gone = QUrl::fromLocalFile(dir.filePath("gone.pdf"));
    setRecent({good, damaged, gone});
    page.reloadData();
    waitForPreviews();

    const QImage preview = cell(0)->preview();
    // The page keeps its shape with the longer side at 256: 600 points become 256 pixels, and 300
    // become 128. The middle pixel is then bare paper, as the page holds a single short line of
    // text.
    EXPECT_EQ(preview.size(), QSize(128, 256));
    EXPECT_EQ(preview.pixelColor(64, 128), QColor(Qt::white));
    // The picture is looked up for a path where no file exists, so it depends on the type alone
    // and serves for both failing rows.
    const QImage typePicture = ImageExtensions::iconOfFileAtPath(gone.toLocalFile(), QSize(256, 256));
    EXPECT_EQ(cell(1)->preview(), typePicture);
    EXPECT_EQ(cell(2)->preview(), typePicture);
    EXPECT_EQ(cell(2)->findChild<QLabel*>("tf_title")->toolTip(), "gone.pdf");
    EXPECT_EQ(cell(2)->findChild<QLabel*>("tf_title_sub")->toolTip(), gone.toLocalFile());
}

// A row given another file while its first file's preview is still being made shows only the
// second file's preview, whichever comes last.
TEST_F(StartPage, APreviewForTheFileARowShowedBeforeNeverShowsOnIt)
{
    // 100,000 small squares: the preview takes a good part of a second.
    QByteArray squares;
    // Column i % 600 and row i / 600: square 1234 lands at x 34, y 2. The last row is 166, so all
    // of them stay on the page.
    for (int i = 0; i < 100000; ++i)
        squares += QByteArray::number(i % 600) + ' ' + QByteArray::number(i / 600 % 780) + " 3 3 re f ";
    const QUrl slow = QUrl::fromLocalFile(fixtures::writeFile(dir.path(), "slow.pdf",
        fixtures::withAnnotation(fixtures::pdfWithPageCount(1), 0,
                                 "<< /Type /Annot /Subtype /Square /Rect [0 0 612 792] >>", squares)));
    const QUrl gone = QUrl::fromLocalFile(dir.filePath("gone.pdf"));
    setRecent({slow});
    page.reloadData();
    // Nothing is waited for between the two reloads. Waiting here would let the slow preview
    // finish before the row changes its file, and the test would prove nothing.
    setRecent({gone});
    page.reloadData();
    waitForPreviews();

    ASSERT_EQ(table()->rowCount(), 1);
    EXPECT_EQ(cell(0)->dataItem(), gone);
    EXPECT_EQ(cell(0)->preview(), ImageExtensions::iconOfFileAtPath(gone.toLocalFile(), QSize(256, 256)));
}

TEST_F(StartPage, DoubleClickingARowOpensItsFile)
{
    const QUrl a = pdf("a.pdf"), b = pdf("b.pdf");
    setRecent({a, b});
    page.show();
    page.reloadData();
    // Lets the new rows be laid out, so the label has its real size and its centre is a point on
    // the row.
    QCoreApplication::processEvents();

    // On the row's name, which passes the clicks on to the list.
    QLabel* name = cell(1)->findChild<QLabel*>("tf_title");
    // As the window system sends it: a click, then the second press as a double click.
    QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
    // A single click must open nothing, or a double click would open the file twice.
    EXPECT_TRUE(files.opened.isEmpty());
    QTest::mouseDClick(name, Qt::LeftButton, {}, name->rect().center());
    QTest::mouseRelease(name, Qt::LeftButton, {}, name->rect().center());
    EXPECT_EQ(files.opened, (QList<QList<QUrl>>{{b}}));
    // The clicks leave no row selected once the file has been handed on.
    EXPECT_TRUE(table()->selectionModel()->selectedRows().isEmpty());
}

// Drags: which are taken (with the ring shown), and what a drop hands on.
TEST_F(StartPage, DropsTakeFilesButNeverFolders)
{
    const QUrl a = pdf("a.pdf"), b = pdf("b.pdf");
    const QUrl folder = QUrl::fromLocalFile(dir.path());
    struct Case {
        const char* name;
        QList<QUrl> urls;
        QString text;
        Qt::DropActions actions;
        // Taken and ringed are separate answers. A drag offering only a move shows the ring yet is
        // refused, because files are taken as copies; one with only text is taken and ringed, yet
        // its drop hands on nothing.
        bool taken;
        bool ringed;
        QList<QList<QUrl>> opened;
    } cases[] = {
        {"two files", {a, b}, {}, Qt::CopyAction | Qt::MoveAction, true, true, {{a, b}}},
        {"a folder among them", {folder, a}, {}, Qt::CopyAction, false, false, {}},
        {"no copying offered", {a}, {}, Qt::MoveAction, false, true, {}},
        {"no file names", {}, "text", Qt::CopyAction, true, true, {}},
    };
    HVDragDropView* area = page.findChild<HVDragDropView*>();
    ASSERT_TRUE(area);
    for (const Case& c : cases) {
        // All cases share one recorder, so what an earlier case opened has to go first.
        files.opened.clear();
        QMimeData data;
        // Just the formats a case has are set, so the last one offers text and no file list.
        if (!c.urls.isEmpty())
            data.setUrls(c.urls);
        if (!c.text.isEmpty())
            data.setText(c.text);
        const QPoint at = area->rect().center();
        QDragEnterEvent enter(at, c.actions, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(area, &enter);
        QDragMoveEvent move(at, c.actions, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(area, &move);
        EXPECT_EQ(move.isAccepted(), c.taken) << c.name;
        EXPECT_EQ(area->isHighlighted(), c.ringed) << c.name;
        if (move.isAccepted()) {
            // A drop follows only an accepted move, as the window system does it; a refused drag
            // ends by leaving. The ring has to go out on both ways.
            QDropEvent drop(at, c.actions, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(area, &drop);
        } else {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(area, &leave);
        }
        EXPECT_FALSE(area->isHighlighted()) << c.name;
        EXPECT_EQ(files.opened, c.opened) << c.name;
    }
}

TEST_F(StartPage, TheOpenDialogIsWindowModalAndHandsOnWhatIsChosen)
{
    const QUrl a = pdf("a.pdf");
    QWidget window;
    // The dialog is searched for under this window, so the page has to belong to it before
    // browsing starts.
    page.setParent(&window);
    window.show();
    // Cancelling comes first and must hand on nothing; the second round then also shows that the
    // dialog can be opened again.
    for (bool choose : {false, true}) {
        files.opened.clear();
        page.openFilesBrowse();
        QFileDialog* dialog = window.findChild<QFileDialog*>();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        dialog->setDirectory(dir.path());
        // The bare name is resolved in the directory set just before, so these two calls cannot be
        // swapped.
        dialog->selectFile("a.pdf");
        // Called by name because QFileDialog keeps accept protected.
        QMetaObject::invokeMethod(dialog, choose ? "accept" : "reject");
        // Objects given to deleteLater are not removed by ordinary event processing at this level,
        // so their deletion is asked for explicitly. Otherwise the next round could find the old
        // dialog.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(files.opened, choose ? QList<QList<QUrl>>{{a}} : QList<QList<QUrl>>{}) << choose;
        EXPECT_FALSE(window.findChild<QFileDialog*>());
    }
    // The window deletes its children when it goes out of scope, and the page is a member of the
    // fixture, so it has to be taken out first or it would be destroyed twice.
    page.setParent(nullptr);
}

TEST_F(StartPage, TheLogoOpensTheWebsiteOfTheSetting)
{
    OpenedAddresses desktop;
    // Sends https addresses to the recorder, so the click starts no browser. The handler applies
    // to the whole process, hence its removal after the click.
    QDesktopServices::setUrlHandler("https", &desktop, "open");
    HVUtilities::SaveStringValueForKey("https://example.net/start", HVSettings_WebsiteURL);
    page.show();
    HVImageButton* logo = page.findChild<HVImageButton*>();
    QTest::mouseClick(logo, Qt::LeftButton, {}, logo->rect().center());
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(desktop.urls, QList<QUrl>{QUrl("https://example.net/start")});
}

} // namespace

#include "StartPageTest.moc"

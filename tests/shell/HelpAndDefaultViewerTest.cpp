/*
 * Checks the prompt to become the default PDF viewer, the built-in guide and the support mails and
 * pages, without touching the user's desktop. Addresses meant for the desktop are caught by URL
 * handlers inside the process, and the xdg-mime tool is pointed at a temporary folder through
 * environment variables. Questions to the tool run in the background, so a test asks, waits for
 * toolsDone() and then looks at the prompt. Environment variables and settings belong to the whole
 * process, so whatever a test changes there is put back.
 */
#include "shell/AppDelegate.h"
#include "shell/HVApplication.h"
#include "shell/HVSettingsKeys.h"
#include "shell/LaunchServicesWrapper.h"
#include "shell/MainDocument.h"
#include "shell/MainDocumentController.h"
#include "shell/MainWindowController.h"
#include "tests/shell/ShellTestSupport.h"

#include "foundation/HVUtilities.h"
#include "foundation/TemporaryFolder.h"
#include "platform/SystemInfo.h"
#include "platform/pdf/PDFPage.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace shelltest;

// Takes the addresses the desktop is asked to open.
class OpenedURLs : public QObject {
    Q_OBJECT
public:
    OpenedURLs()
    {
        // Qt calls the handler by the slot's name, so "open" has to match the slot below, which in
        // turn needs Q_OBJECT and the moc file included at the end.
        for (const char* scheme : {"http", "https", "mailto", "appstream"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~OpenedURLs() override
    {
        // Takes the handlers off again, so addresses opened later in the process are no longer
        // routed here. The list has to match the one in the constructor.
        for (const char* scheme : {"http", "https", "mailto", "appstream"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

namespace {

// Handles events until the condition holds or the time is up; the answers of background processes
// arrive as events, so a plain sleep would not see them.
bool waitFor(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The decoded query item of a mailto address.
QString mailPart(const QUrl& mail, const QString& key)
{
    // Percent codes are turned back into text, so the tests can compare with line breaks and
    // quotes as written. The key has to match in case, hence "SUBJECT" and "BODY" in capitals.
    return QUrlQuery(mail).queryItemValue(key, QUrl::FullyDecoded);
}

class Help : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A new delegate for each test, registered as the application's own before the test body
        // runs.
        delegate = std::make_unique<AppDelegate>();
        HVApplication::sharedApplication()->setDelegate(delegate.get());
    }
    void TearDown() override
    {
        dismissBoxes();
        // Unregistered before it is destroyed, so the application is not left with a pointer to a
        // deleted delegate.
        HVApplication::sharedApplication()->setDelegate(nullptr);
        delegate.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Waits until the desktop's tool has answered every question asked.
    bool toolsDone()
    {
        // A question in progress is a QProcess child of the delegate; when none is left, all have
        // been answered. The result is false if one is still there after 30 seconds.
        return waitFor([this] { return delegate->findChildren<QProcess*>().isEmpty(); });
    }

    MainDocumentController controller;
    std::unique_ptr<AppDelegate> delegate;
    OpenedURLs opened;
};

// A private MIME database for the desktop's tool: the desktop entry installed as
// `cmake --install` installs it, no default set, no desktop environment to defer to.
class DefaultViewer : public Help {
protected:
    void SetUp() override
    {
        Help::SetUp();
        // Saved before anything is changed. qgetenv() gives a null array for a variable that is
        // not set and an empty one for a variable set to nothing, and TearDown tells the two apart
        // by that.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "DESKTOP_SESSION"})
            saved.push_back({name, qgetenv(name)});
        // The tool looks for desktop entries below the first folder and for the user's defaults in
        // mimeapps.list in the second, so both its reading and its writing stay inside the
        // temporary folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
        // With these set, xdg-mime would hand the question to the tools of that desktop, which
        // have settings of their own.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "DESKTOP_SESSION"})
            qunsetenv(name);
        // QFile::copy() does not create missing folders, so they have to exist first.
        QDir().mkpath(dir.filePath("data/applications"));
        QDir().mkpath(dir.filePath("config"));
        QFile::copy(HV_SOURCE_DIR "/resources/desktop/hvpdf.desktop", dir.filePath("data/applications/hvpdf.desktop"));
        // Another application, the user's default for PDF files until now.
        fixtures::writeFile(dir.filePath("data/applications"), "other-reader.desktop",
                            "[Desktop Entry]\nType=Application\nName=Other\nExec=true %F\nMimeType=application/pdf;\n");
        fixtures::writeFile(dir.filePath("config"), "mimeapps.list",
                            "[Default Applications]\napplication/pdf=other-reader.desktop\n");
        // The setting outlives a test: a prompt declined for good in one of them would otherwise
        // keep it from showing in the next.
        HVUtilities::SaveBoolValueForKey(false, HVDontAskToSetAsDefaultPDFViewerKey);
    }
    void TearDown() override
    {
        // The delegate goes first, so nothing of it is still at work when the real environment
        // comes back.
        Help::TearDown();
        for (const auto& [name, value] : saved)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    // What the tool itself answers.
    QString queried()
    {
        QProcess query;
        // Asks the tool directly and not through the application, so the answer is independent of
        // the code under test. The process inherits the changed environment.
        query.start("xdg-mime", {"query", "default", "application/pdf"});
        query.waitForFinished(30000);
        return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    }
    QAbstractButton* promptButton(const QString& text)
    {
        // Null when there is no prompt or no button with exactly that text.
        QDialog* prompt = delegate->win_setDefaultViewer();
        for (QAbstractButton* button : prompt ? prompt->findChildren<QAbstractButton*>() : QList<QAbstractButton*>())
            if (button->text() == text)
                return button;
        return nullptr;
    }

    QTemporaryDir dir;
    std::vector<std::pair<const char*, QByteArray>> saved;
};

} // namespace

TEST_F(DefaultViewer, ThePromptSetsTheDefaultAndIsNotShownOnceItIs)
{
    if (!LaunchServicesWrapper::isAvailable())
        GTEST_SKIP() << "xdg-mime is not installed";
    // Shows that the private database is in use: the answer is the entry written by SetUp and not
    // the machine's own default.
    EXPECT_EQ(queried(), "other-reader.desktop");
    delegate->showWindowAskDefaultViewerIfNeed();
    // The prompt depends on the tool's answer, so it can be looked for just after the wait.
    ASSERT_TRUE(toolsDone());
    ASSERT_TRUE(delegate->win_setDefaultViewer());
    EXPECT_TRUE(delegate->win_setDefaultViewer()->isVisible());

    promptButton("Set as Default")->click();
    // The prompt closes at the click, while the tool is still setting the default; hence the
    // second wait before asking again.
    EXPECT_FALSE(delegate->win_setDefaultViewer());
    ASSERT_TRUE(toolsDone());
    EXPECT_EQ(queried(), LaunchServicesWrapper::desktopEntry);
    QFile list(dir.filePath("config/mimeapps.list"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(list.readAll().contains("application/pdf=hvpdf.desktop"));

    // The next launch asks the database and finds itself the default.
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(toolsDone());
    EXPECT_FALSE(delegate->win_setDefaultViewer());
    // The fallback is true, so false proves that the stored value is still the one from SetUp:
    // accepting does not count as "don't ask again".
    EXPECT_FALSE(HVUtilities::BoolValueForKeyWithDefault(HVDontAskToSetAsDefaultPDFViewerKey, true));
}

TEST_F(DefaultViewer, DeclinedForGoodThePromptNeverComesBack)
{
    if (!LaunchServicesWrapper::isAvailable())
        GTEST_SKIP() << "xdg-mime is not installed";
    // A window has to be open here, since the prompt attaches itself to one as a sheet.
    MainWindowController* window = delegate->newWindowController();
    window->showWindow();
    delegate->showWindowAskDefaultViewerIfNeed();
    ASSERT_TRUE(toolsDone());
    QDialog* prompt = delegate->win_setDefaultViewer();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->parentWidget(), static_cast<QWidget*>(window->window())); // a sheet on the last window
    EXPECT_EQ(prompt->windowModality(), Qt::WindowModal);
    // The box is ticked before the button is pressed, because the button closes the prompt and the
    // choice has to be made by then.
    prompt->findChild<QCheckBox*>()->click();
    promptButton("Not Now")->click();
    // The fallback is false, so true can come from the stored setting alone.
    EXPECT_TRUE(HVUtilities::BoolValueForKeyWithDefault(HVDontAskToSetAsDefaultPDFViewerKey, false));
    EXPECT_EQ(queried(), "other-reader.desktop"); // nothing set

    delegate->showWindowAskDefaultViewerIfNeed();
    // Looked at right after the call, with no events handled in between: a process started by it
    // would still be a child of the delegate.
    EXPECT_TRUE(delegate->findChildren<QProcess*>().isEmpty()); // not even asked
    EXPECT_FALSE(delegate->win_setDefaultViewer());
}

TEST_F(Help, TheGuideOpensInATabOnceAndItsAbsenceOffersTheWebSite)
{
    delegate->showPDFHelp();
    MainWindowController* window = delegate->mainWindowController();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->document());
    EXPECT_EQ(QFileInfo(window->document()->fileURL().toLocalFile()).fileName(), "Quillfen Rovado - User's Guide.pdf");
    const PDFDocumentRef guide = window->document()->pdfDocument();
    ASSERT_GE(guide->pageCount(), 2);
    EXPECT_TRUE(guide->page(0)->string().contains("User's Guide"));
    EXPECT_EQ(guide->documentAttributes().value(PDFDocumentTitleAttribute).toString(), "Quillfen Rovado - User's Guide");
    const int tabs = window->tabCount();
    // The second call must find the open guide, so neither the tabs nor the windows may grow in
    // number.
    delegate->showPDFHelp(); // its tab is selected again
    EXPECT_EQ(window->tabCount(), tabs);
    EXPECT_EQ(delegate->windowControllers().size(), 1u);

    // No temporary folder can be made: the guide cannot be written out.
    const QByteArray tmp = qgetenv("TMPDIR");
    // A folder that does not exist makes creating a temporary folder fail. The one already in use
    // has to be removed as well, or the guide would be written there as before.
    qputenv("TMPDIR", "/nonexistent/folder");
    TemporaryFolder::remove();
    delegate->showPDFHelp();
    // Put back before the checks, so a failing one does not leave the variable changed for the
    // tests that follow.
    qputenv("TMPDIR", tmp);
    EXPECT_EQ(openBoxText(), "Error, The help can't find");
    // The button is found by its text, spelled as the application shows it.
    ASSERT_TRUE(answer("Vist"));
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl("https://example.org/hvpdf")});
}

TEST_F(Help, MailsAndPagesGoToTheAddressesTheSettingsHold)
{
    delegate->support_TechnicalSupport();
    delegate->support_tellAFriend();
    // Stops here when a mail is missing, because the entries are then read by their position in
    // the order of the two calls.
    ASSERT_EQ(opened.urls.size(), 2);
    const QUrl support = opened.urls[0];
    EXPECT_EQ(support.scheme(), "mailto");
    EXPECT_EQ(support.path(QUrl::FullyDecoded), "hvpdf Support <support@example.org>");
    EXPECT_EQ(mailPart(support, "SUBJECT"), QApplication::applicationName() + " - " +
                                               QApplication::applicationVersion() + ": Technical Support");
    const QString body = mailPart(support, "BODY");
    // The blank lines before the heading leave room for the user's own words above the device
    // details.
    EXPECT_TRUE(body.startsWith("\n \n \n \n \nMy Device Short Info:\n User Name:" + UserFullName() + "\n "))
        << body.toStdString();
    // Each line after the heading ends in a break and one blank.
    const QStringList lines = body.split('\n');
    // When the heading is missing, indexOf() gives -1, i starts at 0 and the loop does not run;
    // otherwise it starts on the line after the heading.
    for (qsizetype i = lines.indexOf("My Device Short Info:") + 1; i > 0 && i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(' ')) << lines[i].toStdString();
    EXPECT_TRUE(body.endsWith("\n ")) << body.toStdString();
    EXPECT_TRUE(body.contains("\n System Version:" + SystemVersionString() + "\n "));
    const QUrl friendMail = opened.urls[1];
    EXPECT_EQ(mailPart(friendMail, "SUBJECT"), "Try out \"Quillfen Rovado\" on the Linux");
    EXPECT_TRUE(mailPart(friendMail, "BODY").contains("Quillfen Rovado"));

    // Text that could start another part of the address stays inside its part.
    HVUtilities::SaveStringValueForKey("Help & Co <help@example.org>", HVSettings_SupportMailbox);
    // The mailbox is read from the settings at each call, so the new value counts without a
    // restart. It holds an ampersand, which separates parts of a query.
    delegate->support_TechnicalSupport();
    EXPECT_EQ(opened.urls.last().path(QUrl::FullyDecoded), "Help & Co <help@example.org>");
    // The last 19 characters are exactly ": Technical Support"; a subject cut short or run
    // together with the body would end differently.
    EXPECT_EQ(mailPart(opened.urls.last(), "SUBJECT").right(19), ": Technical Support");

    // Pairs each menu action with the address it must open while the settings hold their usual
    // values, so the table has to run before the website is changed below.
    const struct {
        void (AppDelegate::*action)();
        const char* address;
    } pages[] = {
        {&AppDelegate::support_userManual, "https://example.org/hvpdf/support"},
        {&AppDelegate::support_VisitProductPage, "https://example.org/hvpdf/products/quillfen-reader"},
        {&AppDelegate::support_VistOurWebsite, "https://example.org/hvpdf"},
        {&AppDelegate::showAppInfo, "https://example.org/hvpdf"},
        {&AppDelegate::showCheckUpdates, "https://example.org/hvpdf/products/quillfen-reader-mac/?from=mas"},
        {&AppDelegate::support_followUs, "https://social.example.org/@hvpdf"},
        {&AppDelegate::support_openInAppStore, "appstream://hvpdf.desktop"},
    };
    for (const auto& page : pages) {
        // Emptied first, so the comparison also proves that the action opened one address and no
        // more.
        opened.urls.clear();
        (delegate.get()->*page.action)();
        EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(page.address)}) << page.address;
    }
    // With another website set, the manual's address must follow it: the page's path is added to
    // the stored value.
    HVUtilities::SaveStringValueForKey("https://elsewhere.example.net", HVSettings_WebsiteURL);
    opened.urls.clear();
    delegate->support_userManual();
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl("https://elsewhere.example.net/support")});
    // Both settings outlive the test, and other tests compare with the usual values.
    HVUtilities::SaveStringValueForKey("https://example.org/hvpdf", HVSettings_WebsiteURL);
    HVUtilities::SaveStringValueForKey("hvpdf Support <support@example.org>", HVSettings_SupportMailbox);
}

#include "HelpAndDefaultViewerTest.moc"

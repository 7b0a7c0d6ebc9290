#pragma once
// The application delegate: the list of document windows, start-up, the untitled-document
// road (reopening the last document), opening files (AppDelegateOpening.cpp), help, support
// and the default-viewer prompt (AppDelegateHelp.cpp) and quitting. One per process, made
// by main(). Main thread only.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

class MainWindowController;
class QDialog;
class QWidget;

class AppDelegate : public QObject {
    Q_OBJECT
public:
    AppDelegate();
    ~AppDelegate() override;

    // The delegate once launching has begun; null before.
    static AppDelegate* sharedInstance();

    // Window controllers, in order of creation; the list owns them.
    const std::vector<std::unique_ptr<MainWindowController>>& windowControllers() const { return windowControllers_; }
    MainWindowController* newWindowController();
    void addWindowController(std::unique_ptr<MainWindowController> controller);
    // The window is closing: the controller leaves the list (and goes away later).
    void removeMainWindowController(MainWindowController* controller);
    // The controller of the active window; null when none is active.
    MainWindowController* keyWindowController() const;
    // The key window's controller, else that of the window last active, else the last made.
    MainWindowController* mainWindowController() const;
    MainWindowController* bestWindowController();

    // Launching, in this order.
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    bool applicationShouldOpenUntitledFile() const { return true; }
    bool applicationOpenUntitledFile();
    bool reopenLastDocumentIfNeed();

    // Quitting: edited documents are saved or asked about under the close policy; `reply`
    // hears whether to go on (a failed save or Cancel keeps the application running).
    void applicationShouldTerminate(std::function<void(bool terminate)> reply);
    void applicationWillTerminate();
    bool applicationShouldTerminateAfterLastWindowClosed() const;

    // Menu actions.
    void addNewWindow();
    void showPreferences();
    // Closes the preferences window and shows the about window.
    void showAboutBox();
    void setAutosavingDelay(double delay);
    void setAutosaves(bool autosaves);
    double autosavingDelay() const { return autosavingDelay_; }

    // Opening files (AppDelegateOpening.cpp).
    void openFilesBrowse();
    void applicationOpenFiles(const QStringList& paths);
    bool applicationOpenFile(const QString&) { return true; }
    void openFiles(const QList<QUrl>& files);
    QList<QUrl> filterOpenedFilesSelect(const QList<QUrl>& files, bool select);
    QList<QUrl> filterBrokenPDFFilesShowAlert(const QList<QUrl>& files, bool showAlert);
    bool selectWindowWithFileSelect(const QUrl& file, bool select);

    // Help and support (AppDelegateHelp.cpp). The guide opens in a tab; mails go to the
    // desktop's mail program, pages to its browser, at the addresses the settings hold.
    void showPDFHelp();
    void support_userManual();
    void support_TechnicalSupport();
    void support_tellAFriend();
    void support_followUs();
    void support_openInAppStore();
    void support_VisitProductPage();
    void support_VistOurWebsite();
    void showAppInfo();
    void showCheckUpdates();
    // The guide as a file (written from the resources into the temporary folder once);
    // empty when it cannot be.
    static QString userGuidePath();
    // The offer to become the desktop's default PDF application, made once launching has
    // finished unless the user declined it for good or it already is.
    void showWindowAskDefaultViewerIfNeed();
    void dontAskToSetAsDefaultPDFViewer(bool dontAsk);
    void cancelAsDefaultViewer();
    void setAsDefaultViewer();
    QDialog* win_setDefaultViewer() const; // while it shows

private:
    void windowActivated(QWidget* window);

    std::vector<std::unique_ptr<MainWindowController>> windowControllers_;
    QPointer<QWidget> lastMainWindow_;
    QPointer<QDialog> win_setDefaultViewer_;
    bool autosaves_ = false;
    double autosavingDelay_ = 0;
    bool terminating_ = false;
};

/*
 * Keeps the list of window controllers and steers the application from launch to quitting.
 * applicationWillFinishLaunching() must come first, because it empties the list and publishes the
 * instance behind sharedInstance(); opening a document and the default-viewer prompt follow. Focus
 * changes are recorded in lastMainWindow_, so that a document window can still be found while a
 * dialog has the focus. Closing the last window asks the application to terminate, and
 * terminating_ keeps that from happening again while a quit is being decided or carried out.
 */
#include "shell/AppDelegate.h"

#include "foundation/HVUtilities.h"
#include "foundation/TemporaryFolder.h"
#include "shell/HVPreferencesWindowController.h"
#include "shell/HVApplication.h"
#include "shell/HVPreferencesWindowController.h"
#include "shell/HVSandBoxUtilities.h"
#include "shell/HVSettingsKeys.h"
#include "shell/MainDocument.h"
#include "shell/MainDocumentController.h"
#include "shell/MainWindowController.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QWindow>

namespace {

AppDelegate*& shared()
{
    static AppDelegate* delegate = nullptr;
    return delegate;
}

} // namespace

AppDelegate::AppDelegate()
{
    // Qt reports a QWindow while the controllers know widgets, so the top-level widget with that
    // handle is looked up. A null window, as when another application takes the focus, changes
    // nothing.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (window && widget->windowHandle() == window)
                windowActivated(widget);
    });
}

AppDelegate::~AppDelegate()
{
    // The controllers are destroyed while sharedInstance() can still return this object.
    windowControllers_.clear();
    if (shared() == this)
        shared() = nullptr;
}

AppDelegate* AppDelegate::sharedInstance()
{
    return shared();
}

// Only windows of listed controllers count, so focusing a dialog or the preferences leaves the
// last document window recorded.
void AppDelegate::windowActivated(QWidget* window)
{
    for (const auto& controller : windowControllers_)
        if (controller->window() == window)
            lastMainWindow_ = window;
}

MainWindowController* AppDelegate::newWindowController()
{
    windowControllers_.push_back(std::make_unique<MainWindowController>());
    return windowControllers_.back().get();
}

void AppDelegate::addWindowController(std::unique_ptr<MainWindowController> controller)
{
    MainWindowController* added = controller.get();
    windowControllers_.push_back(std::move(controller));
    if (auto* app = SKApplication::sharedApplication())
        app->addWindowsItem(added->window(), added->window()->windowTitle(), false);
}

void AppDelegate::removeMainWindowController(MainWindowController* controller)
{
    auto found = std::find_if(windowControllers_.begin(), windowControllers_.end(),
                              [controller](const auto& held) { return held.get() == controller; });
    if (found == windowControllers_.end())
        return;
    // Deletion waits for the event loop, since the call may come from the controller's own closing
    // code; without release(), erasing the entry would destroy it at once.
    found->release()->deleteLater();
    windowControllers_.erase(found);
    if (windowControllers_.empty() && !terminating_ && applicationShouldTerminateAfterLastWindowClosed())
        if (auto* app = SKApplication::sharedApplication())
            app->terminate();
}

MainWindowController* AppDelegate::keyWindowController() const
{
    QWidget* key = QApplication::activeWindow();
    for (const auto& controller : windowControllers_)
        if (key && controller->window() == key)
            return controller.get();
    return nullptr;
}

// While a dialog is active there is no key controller, and the window last active is used. The
// result is null only when the list is empty.
MainWindowController* AppDelegate::mainWindowController() const
{
    if (MainWindowController* key = keyWindowController())
        return key;
    for (const auto& controller : windowControllers_)
        if (lastMainWindow_ && controller->window() == lastMainWindow_)
            return controller.get();
    return windowControllers_.empty() ? nullptr : windowControllers_.back().get();
}

// A nonzero setting gives each request a new window; with 0, the default, the main one is reused
// if there is one. A new window is not shown here: that is left to the caller.
MainWindowController* AppDelegate::bestWindowController()
{
    if (HVUtilities::IntegerValueForKeyWithDefault(HVSettings_OpenDocumentsInViewWays, 0) != 0)
        return newWindowController();
    MainWindowController* main = mainWindowController();
    return main ? main : newWindowController();
}

void AppDelegate::applicationWillFinishLaunching()
{
    HVPreferencesWindowController::SetupPreferencesAtFirst();
    HVSandBoxUtilities::startAccessingUserSelectedOutputURLBookmark();
    windowControllers_.clear();
    shared() = this;
    setAutosavingDelay(60.0);
    for (const auto& document : MainDocumentController::sharedDocumentController().documents())
        document->saveRecentDocumentInfo();
}

void AppDelegate::applicationDidFinishLaunching()
{
    showWindowAskDefaultViewerIfNeed();
}

bool AppDelegate::applicationOpenUntitledFile()
{
    // Made before reopening is tried, so that reopenLastDocumentIfNeed() finds a window in the
    // list instead of making a second one.
    MainWindowController* controller =
        windowControllers_.empty() ? newWindowController() : windowControllers_.back().get();
    if (!reopenLastDocumentIfNeed())
        controller->addNewTab();
    controller->showWindow();
    return true;
}

bool AppDelegate::reopenLastDocumentIfNeed()
{
    if (!HVUtilities::BoolValueForKeyWithDefault(HVSettings_ReopenLastFile, true))
        return false;
    const QList<QUrl> recent = MainDocumentController::sharedDocumentController().recentDocumentURLs();
    if (recent.isEmpty())
        return false;
    QList<QUrl> files = filterBrokenPDFFilesShowAlert(filterOpenedFilesSelect({recent.first()}, false), true);
    // toLocalFile() is empty for a URL that is not a local file, so such an entry fails here just
    // as a missing file does.
    if (files.isEmpty() || !QFileInfo::exists(files.last().toLocalFile()))
        return false;
    MainWindowController* controller =
        windowControllers_.empty() ? newWindowController() : windowControllers_.back().get();
    controller->addNewTabWithPathSelected(files.last(), true);
    controller->showWindow();
    return true;
}

void AppDelegate::applicationShouldTerminate(std::function<void(bool terminate)> reply)
{
    // Every window's documents, window by window, then any the controller holds alone.
    std::vector<std::shared_ptr<MainDocument>> documents;
    for (const auto& controller : windowControllers_)
        for (const auto& document : controller->tabDocuments())
            documents.push_back(document);
    // A document already taken from a window is not added again.
    for (const auto& document : MainDocumentController::sharedDocumentController().documents())
        if (std::find(documents.begin(), documents.end(), document) == documents.end())
            documents.insert(documents.begin(), document);
    // The callbacks may run after the delegate is gone; `reply` is called even then.
    QPointer<AppDelegate> self(this);
    terminating_ = true;
    MainDocumentController::reviewEditedDocuments(
        documents,
        [self](MainDocument* document) {
            if (!self)
                return;
            for (const auto& controller : self->windowControllers_)
                if (controller->selectTabWithFileSelect(document->fileURL(), true))
                    controller->showWindow();
        },
        [self, reply](bool agreed) {
            // A refusal clears the flag, so that closing the last window can end the application
            // again; agreement leaves it set while the windows close.
            if (self)
                self->terminating_ = agreed;
            reply(agreed);
        });
}

void AppDelegate::applicationWillTerminate()
{
    // Pairs with the start of access in applicationWillFinishLaunching(). The temporary folder
    // also holds the guide copied by userGuidePath(), so it is removed only when quitting.
    HVSandBoxUtilities::stopAccessingUserSelectedOutputURLBookmark();
    TemporaryFolder::remove();
}

// A process without windows cannot be reached or quit here (there is no menu bar outside
// the windows), so the last window to close ends it.
bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed() const
{
    return true;
}

void AppDelegate::addNewWindow()
{
    MainWindowController* controller = newWindowController();
    controller->addNewTab();
    controller->showWindow();
}

void AppDelegate::showPreferences()
{
    HVPreferencesWindowController::sharedInstance().showWindow();
}

void AppDelegate::showAboutBox()
{
    HVPreferencesWindowController::sharedInstance().close();
    HVAboutWindowController::sharedInstance().showWindow();
}

void AppDelegate::setAutosavingDelay(double delay)
{
    autosavingDelay_ = delay;
}

void AppDelegate::setAutosaves(bool autosaves)
{
    autosaves_ = autosaves;
}

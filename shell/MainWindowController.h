#pragma once
// The controller of one document window: a toolbar, a tab bar over the tab view (one
// HVQVMainViewController per tab, owned by its TabViewItem) and the start page in place of
// the tab view while the selected tab has no document. The selected tab's document is the
// window's: its title, edited mark, undo and menu commands. Tabs move between windows by
// dragging them out of the bar (MainWindowControllerTabs.cpp); closing tabs and windows
// follows the close policy (MainWindowControllerClosing.cpp).

#include "shell/BlankViewController.h"
#include "shell/HVDocumentTabBar.h"
#include "shell/HVQVMainViewController.h"
#include "shell/MainDocumentDelegates.h"
#include "shell/SKMainWindow.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

class HVPDFView;
class MainDocument;
class QComboBox;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QToolButton;
class TabViewItem;

class MainWindowController : public QObject,
                             public HVPMainDocument_MainWindowControllerDelegate,
                             public HVQVMainViewControllerDelegate,
                             public BlankViewControllerDelegate,
                             public HVDocumentTabBarDelegate,
                             public SKMainWindowDelegate {
    Q_OBJECT
public:
    MainWindowController();
    ~MainWindowController() override;

    SKMainWindow* window() const { return window_; }
    void showWindow();
    HVDocumentTabBar* tabBar() const { return tabBar_; }
    BlankViewController* blankViewController() const { return blankViewController_; }

    // Tabs and files.
    void addNewTab();
    // A new tab, the file loaded into it when it exists; selected when asked.
    TabViewItem* addNewTabWithPathSelected(const QUrl& url, bool selected);
    // A tab for a document the document controller read itself. An untitled document is not
    // kept: the window shows an empty tab.
    void addNewTabWithDocumentSelected(const std::shared_ptr<MainDocument>& document, bool selected);
    // The last file goes into the selected tab when that is empty, the others into new
    // tabs, the last of which is selected; the list is emptied of what was taken.
    void openFilesInTabs(QList<QUrl>& files);
    // Reads the file into a new document of that tab (its old document closes first).
    void loadFileInMainViewController(const QUrl& url, HVQVMainViewController* controller);
    void closeDocumentForMainViewController(HVQVMainViewController* controller);
    // Whether a tab shows the file; with `select`, that tab is selected.
    bool selectTabWithFileSelect(const QUrl& url, bool select);
    void selectDocument(const MainDocument* document);
    // Every tab showing the document closes, each with the clean-up of a closed tab.
    void removeDocument(const MainDocument* document);
    void removeTabViewItem(TabViewItem* item);
    void showBlankView(bool show);

    int tabCount() const { return int(items_.size()); }
    TabViewItem* tabViewItemAt(int index) const;
    int indexOfTabViewItem(const TabViewItem* item) const;
    HVQVMainViewController* selectedMainViewController() const { return selectedMainViewController_; }
    // The selected tab's document (null for an empty tab) and every tab's, in tab order.
    MainDocument* document() const;
    std::vector<std::shared_ptr<MainDocument>> tabDocuments() const;
    HVPDFView* selectedPDFView() const;

    // Closing (MainWindowControllerClosing.cpp). The selected tab, or every tab and then the
    // window: under policy 0 edited documents are saved (a failed save shows its error and
    // asks whether to close without saving); under any other the user is asked about each.
    void closeTab();
    // `done` hears whether the window closed.
    void closeAllTabs(std::function<void(bool closed)> done = {});
    // The tab bar's close button on a tab.
    void tabViewShouldCloseTabViewItem(TabViewItem* item);

    // The toolbar's state for the selected tab; the title and tab labels.
    void updateToolbarForMainViewController(HVQVMainViewController* controller);
    QString windowTitleForDocumentDisplayName(const QString& name);
    void synchronizeWindowTitleWithDocumentName();
    // The window's edited mark: whether any open document is edited.
    void setDocumentEdited();

    // What the documents ask of their window.
    QWidget* MainDocumentWindow(MainDocument*) override;
    void MainDocumentWindowPerformFindPanelAction(MainDocument*) override;
    void didUpdateDocumentFileURL(HVPMainDocument_MainViewControllerDelegate* controller) override;
    void didSaveDocument(const QUrl& url) override;
    void documentDidUnlockWithPassword(MainDocument* document, const QString& password) override;

    // The tabs' and the start page's reports.
    void HVQVMainViewControllerLeftSideVisibleRightSideVisible(HVQVMainViewController*, bool left, bool right) override;
    void BlankViewControllerOpenFiles(BlankViewController*, const QList<QUrl>& files) override;

    // The tab bar's (MainWindowControllerTabs.cpp).
    void tabBarDidDragTabOut(HVDocumentTabBar*, int index, HVDocumentTabBar* target, int targetIndex,
                             const QPoint& globalPos) override;
    void tabBarAcceptedFiles(HVDocumentTabBar*, const QList<QUrl>& files) override;
    QPixmap tabBarImageForTab(HVDocumentTabBar*, int index) override;

    // The window's.
    void windowShouldClose() override;
    void magnifyWheel(QWheelEvent* event) override;
    void windowWillClose() override;

private:
    void setupWindow();
    void setupToolbar();
    void setupMenus();
    void fillRecentMenu(QMenu* menu);
    void fillWindowMenu(QMenu* menu);
    TabViewItem* selectedTabViewItem() const;
    TabViewItem* makeTab();
    // Puts the item into the tab view and the bar at `index` (-1: last) and links its
    // controller, document and page changes to this window.
    void insertTabViewItem(TabViewItem* item, int index, bool selected);
    // Takes the item out of the window without closing its document.
    std::unique_ptr<TabViewItem> takeTabViewItem(TabViewItem* item);
    void setDocumentOfController(const std::shared_ptr<MainDocument>& document, HVQVMainViewController* controller);
    void observeDocument(const std::shared_ptr<MainDocument>& document);
    void tabViewDidSelectTabViewItem(TabViewItem* item);
    void didSelectMainViewController(HVQVMainViewController* controller);
    void refreshTab(TabViewItem* item);
    void askForPassword(HVQVMainViewController* controller, bool again);
    // Closing.
    void tabViewDidCloseTabViewItem(TabViewItem* item);
    void closeDocumentUnderPolicy(const std::shared_ptr<MainDocument>& document, std::function<void(bool)> done);
    void documentShouldClose(const std::shared_ptr<MainDocument>& document, bool shouldClose);
    void closeAllDocuments(std::function<void(bool)> done);
    void windowControllerDidCloseAll(bool closed, const std::function<void(bool)>& done);

    SKMainWindow* window_ = nullptr;
    HVToolbar* toolBar_ = nullptr;
    QToolButton* btn_outline = nullptr;
    QToolButton* btn_inspector = nullptr;
    QToolButton* btn_annotate = nullptr;
    QToolButton* btn_hand = nullptr;
    QLineEdit* tf_pageNumber = nullptr;
    QComboBox* pub_scale = nullptr;
    QComboBox* pub_view = nullptr;
    HVDocumentTabBar* tabBar_ = nullptr;
    QStackedWidget* tabView_ = nullptr;
    BlankViewController* blankViewController_ = nullptr;
    // The tabs in the bar's order; each owns its controller.
    std::vector<std::unique_ptr<TabViewItem>> items_;
    QPointer<HVQVMainViewController> selectedMainViewController_;
    bool closingAll_ = false;
};

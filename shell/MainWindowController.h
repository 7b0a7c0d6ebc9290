#pragma once
// The controller of one document window. This window is a plain stand-in for the tabbed
// document window: a menu bar and one tab per document, each holding the document's PDF
// view; it offers what the application delegate, the documents and closing call, under
// the names the tabbed window keeps.

#include "shell/MainDocumentDelegates.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

class HVPDFView;
class MainDocument;
class QMainWindow;
class QMenu;
class QTabWidget;

class MainWindowController : public QObject, public HVPMainDocument_MainWindowControllerDelegate {
    Q_OBJECT
public:
    MainWindowController();
    ~MainWindowController() override;

    QMainWindow* window() const;
    void showWindow();

    // Tabs and files.
    void addNewTab();
    // A new tab, the file loaded into it when it exists; selected when asked.
    void addNewTabWithPathSelected(const QUrl& url, bool selected);
    void addNewTabWithDocumentSelected(const std::shared_ptr<MainDocument>& document, bool selected);
    // The last file goes into the selected tab when that is empty, the others into new
    // tabs; the list is emptied of what was taken.
    void openFilesInTabs(QList<QUrl>& files);
    // Whether a tab shows the file; with `select`, that tab is selected.
    bool selectTabWithFileSelect(const QUrl& url, bool select);
    void selectDocument(const MainDocument* document);
    void removeDocument(const MainDocument* document);
    int tabCount() const;
    // The selected tab's document (null for an empty tab) and every tab's, in tab order.
    MainDocument* document() const;
    std::vector<std::shared_ptr<MainDocument>> tabDocuments() const;
    HVPDFView* selectedPDFView() const;

    // Closes the window: the edited documents are saved or asked about under the close
    // policy; a failed save or Cancel keeps the window. `done` hears whether it closed.
    void closeAllTabs(std::function<void(bool closed)> done = {});

    // What the documents ask of their window.
    QWidget* MainDocumentWindow(MainDocument*) override;
    void didUpdateDocumentFileURL(HVPMainDocument_MainViewControllerDelegate* controller) override;
    void didSaveDocument(const QUrl& url) override;
    void documentDidUnlockWithPassword(MainDocument* document, const QString& password) override;

private:
    class Tab;
    class Window;
    void setupMenus();
    void fillRecentMenu(QMenu* menu);
    void fillWindowMenu(QMenu* menu);
    Tab* tabAt(int index) const;
    Tab* selectedTab() const;
    Tab* addTab(bool selected);
    void loadFileInTab(const QUrl& url, Tab* tab);
    void setDocumentOfTab(const std::shared_ptr<MainDocument>& document, Tab* tab);
    void askForPassword(Tab* tab, bool again);
    void closeTabs();
    void updateTitle();

    Window* window_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    std::vector<std::unique_ptr<Tab>> tabList_;
    bool closing_ = false;
};

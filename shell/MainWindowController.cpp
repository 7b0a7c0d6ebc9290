#include "shell/MainWindowController.h"

#include "pdfview/HVPDFView.h"
#include "pdfview/HVPDFViewDelegate.h"
#include "shell/AppDelegate.h"
#include "shell/HVApplication.h"
#include "shell/MainDocument.h"
#include "shell/MainDocumentController.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

// One tab: its page, the PDF view once a document is loaded, and the document. It marks the
// document changed when the view reports an edit.
class MainWindowController::Tab : public HVPDFViewDelegate, public HVPMainDocument_MainViewControllerDelegate {
public:
    QWidget* page = nullptr;
    HVPDFView* view = nullptr;
    std::shared_ptr<MainDocument> document;

    void changed()
    {
        if (document)
            document->updateChangeCount(Document::ChangeDone);
    }
    void HVPDFViewDidAddAnnotations(HVPDFView*, const HVAnnotationList&) override { changed(); }
    void HVPDFViewDidRemoveAnnotations(HVPDFView*, const HVAnnotationList&) override { changed(); }
    void HVPDFViewDidChangeAnnotations(HVPDFView*, const HVAnnotationList&) override { changed(); }
    void HVPDFViewDidSetAnnotations(HVPDFView*, const HVAnnotationList&) override { changed(); }
    void HVPDFViewDidChangePages(HVPDFView*) override { changed(); }
    void MainDocumentSetCurrentPDFDocument(MainDocument*, const PDFDocumentRef& pdf) override
    {
        if (view)
            view->setDocument(pdf);
    }
};

class MainWindowController::Window : public QMainWindow {
public:
    explicit Window(MainWindowController* controller) : controller_(controller) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (controller_->closing_) {
            event->accept();
            return;
        }
        event->ignore();
        controller_->closeAllTabs();
    }

private:
    MainWindowController* controller_;
};

MainWindowController::MainWindowController() : window_(new Window(this))
{
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    tabs_ = new QTabWidget(window_);
    tabs_->setDocumentMode(true);
    window_->setCentralWidget(tabs_);
    const QRect screen = window_->screen()->availableGeometry();
    window_->resize(std::min(1000, screen.width() * 9 / 10), std::min(1100, screen.height() * 9 / 10));
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { updateTitle(); });
    setupMenus();
    updateTitle();
    if (auto* app = HVApplication::sharedApplication())
        app->addWindowsItem(window_, window_->windowTitle(), false);
}

MainWindowController::~MainWindowController()
{
    if (auto* app = HVApplication::sharedApplication())
        app->removeWindowsItem(window_);
    for (const auto& tab : tabList_)
        if (tab->document && tab->document->mainWindowController() == this) {
            tab->document->setMainWindowController(nullptr);
            tab->document->setMainViewController(nullptr);
        }
    delete window_;
}

QMainWindow* MainWindowController::window() const
{
    return window_;
}

void MainWindowController::showWindow()
{
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void MainWindowController::setupMenus()
{
    AppDelegate* delegate = AppDelegate::sharedInstance();
    QMenuBar* bar = window_->menuBar();
    QMenu* file = bar->addMenu(tr("&File"));
    file->addAction(tr("New Window"), QKeySequence::New, this, [delegate] { delegate->addNewWindow(); });
    file->addAction(tr("Open..."), QKeySequence::Open, this, [delegate] { delegate->openFilesBrowse(); });
    QMenu* recent = file->addMenu(tr("Open Recent"));
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { fillRecentMenu(recent); });
    file->addSeparator();
    auto withDocument = [this](auto action) {
        return [this, action] {
            if (MainDocument* document = this->document())
                action(document);
        };
    };
    QAction* save = file->addAction(tr("Save"), QKeySequence::Save, this,
                                    withDocument([](MainDocument* d) { d->saveDocument(); }));
    QAction* saveAs = file->addAction(tr("Save As..."), QKeySequence::SaveAs, this,
                                      withDocument([](MainDocument* d) { d->saveDocumentAs(); }));
    QAction* flatten = file->addAction(tr("Save as Flattened PDF..."), this,
                                       withDocument([](MainDocument* d) { d->saveDocumentAsFlatten(); }));
    QAction* revert = file->addAction(tr("Revert to Saved"), this,
                                      withDocument([](MainDocument* d) { d->revertDocumentToSaved(); }));
    file->addSeparator();
    QAction* print = file->addAction(tr("Print..."), QKeySequence::Print, this,
                                     withDocument([](MainDocument* d) { d->printDocument(); }));
    file->addSeparator();
    file->addAction(tr("Close Window"), QKeySequence::Close, window_, &QWidget::close);
    file->addAction(tr("Quit"), QKeySequence::Quit, this, [] {
        if (auto* app = HVApplication::sharedApplication())
            app->terminate();
    });
    connect(file, &QMenu::aboutToShow, this, [=, this] {
        MainDocument* d = document();
        save->setEnabled(d && d->isDocumentEdited());
        saveAs->setEnabled(d);
        flatten->setEnabled(d);
        revert->setEnabled(d && d->canRevert());
        print->setEnabled(d);
    });

    QMenu* edit = bar->addMenu(tr("&Edit"));
    QAction* undo = edit->addAction(tr("Undo"), QKeySequence::Undo, this, withDocument([](MainDocument* d) {
        d->undoManager()->undo();
    }));
    QAction* redo = edit->addAction(tr("Redo"), QKeySequence::Redo, this, withDocument([](MainDocument* d) {
        d->undoManager()->redo();
    }));
    edit->addSeparator();
    edit->addAction(tr("Preferences..."), QKeySequence::Preferences, this, [delegate] { delegate->showPreferences(); });
    connect(edit, &QMenu::aboutToShow, this, [=, this] {
        MainDocument* d = document();
        undo->setEnabled(d && d->undoManager()->canUndo());
        redo->setEnabled(d && d->undoManager()->canRedo());
        if (d) {
            undo->setText(d->undoManager()->undoMenuItemTitle());
            redo->setText(d->undoManager()->redoMenuItemTitle());
        }
    });

    QMenu* windows = bar->addMenu(tr("&Window"));
    connect(windows, &QMenu::aboutToShow, this, [this, windows] { fillWindowMenu(windows); });
    QMenu* help = bar->addMenu(tr("&Help"));
    help->addAction(tr("About hvpdf"), this, [delegate] { delegate->showAboutBox(); });
}

void MainWindowController::fillRecentMenu(QMenu* menu)
{
    menu->clear();
    for (const QUrl& url : MainDocumentController::sharedDocumentController().recentDocumentURLs())
        menu->addAction(QFileInfo(url.toLocalFile()).fileName(), this, [url] {
            MainDocumentController::sharedDocumentController().openDocumentWithContentsOfURL(url);
        });
    menu->addSeparator();
    menu->addAction(tr("Clear Menu"), this, [] { MainDocumentController::sharedDocumentController().clearRecentDocuments(); });
}

void MainWindowController::fillWindowMenu(QMenu* menu)
{
    menu->clear();
    menu->addAction(tr("Minimize"), QKeySequence(tr("Ctrl+M")), window_, &QWidget::showMinimized);
    menu->addSeparator();
    auto* app = HVApplication::sharedApplication();
    if (!app)
        return;
    for (const SKWindowsMenu::Item& item : app->windowsMenu().items()) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        QPointer<QWidget> target = item.window;
        QAction* action = menu->addAction(QString(item.indentation * 4, QLatin1Char(' ')) + item.title, this, [target] {
            if (target) {
                target->show();
                target->raise();
                target->activateWindow();
            }
        });
        action->setCheckable(true);
        action->setChecked(item.window == window_);
    }
}

MainWindowController::Tab* MainWindowController::tabAt(int index) const
{
    QWidget* page = tabs_->widget(index);
    for (const auto& tab : tabList_)
        if (tab->page == page)
            return tab.get();
    return nullptr;
}

MainWindowController::Tab* MainWindowController::selectedTab() const
{
    return tabAt(tabs_->currentIndex());
}

int MainWindowController::tabCount() const
{
    return tabs_->count();
}

MainWindowController::Tab* MainWindowController::addTab(bool selected)
{
    auto tab = std::make_unique<Tab>();
    tab->page = new QWidget;
    auto* layout = new QVBoxLayout(tab->page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* start = new QWidget(tab->page);
    auto* startLayout = new QVBoxLayout(start);
    startLayout->addStretch();
    auto* hint = new QLabel(tr("Open a PDF file to read and mark it up."), start);
    hint->setAlignment(Qt::AlignCenter);
    startLayout->addWidget(hint);
    auto* open = new QPushButton(tr("Open..."), start);
    connect(open, &QPushButton::clicked, this, [] { AppDelegate::sharedInstance()->openFilesBrowse(); });
    startLayout->addWidget(open, 0, Qt::AlignCenter);
    startLayout->addStretch();
    layout->addWidget(start);
    Tab* added = tab.get();
    tabList_.push_back(std::move(tab));
    const int index = tabs_->addTab(added->page, tr("New Tab"));
    if (selected)
        tabs_->setCurrentIndex(index);
    updateTitle();
    return added;
}

void MainWindowController::addNewTab()
{
    addTab(true);
}

void MainWindowController::addNewTabWithPathSelected(const QUrl& url, bool selected)
{
    Tab* tab = addTab(selected);
    if (QFileInfo::exists(url.toLocalFile()))
        loadFileInTab(url, tab);
}

void MainWindowController::addNewTabWithDocumentSelected(const std::shared_ptr<MainDocument>& document, bool selected)
{
    Tab* tab = addTab(selected);
    if (document)
        setDocumentOfTab(document, tab);
}

void MainWindowController::openFilesInTabs(QList<QUrl>& files)
{
    Tab* selected = selectedTab();
    if (!files.isEmpty() && selected && !selected->document)
        loadFileInTab(files.takeLast(), selected);
    while (!files.isEmpty())
        addNewTabWithPathSelected(files.takeFirst(), true);
}

void MainWindowController::loadFileInTab(const QUrl& url, Tab* tab)
{
    MainDocumentController& controller = MainDocumentController::sharedDocumentController();
    Error error;
    auto document = controller.makeDocumentWithContentsOfURL(url, &error);
    if (!document) {
        auto* box = new QMessageBox(QMessageBox::Warning, QString(), error.localizedDescription, QMessageBox::Ok, window_);
        OpenMessageBox(box, [](int) {});
        return;
    }
    controller.addDocument(document);
    setDocumentOfTab(document, tab);
}

void MainWindowController::setDocumentOfTab(const std::shared_ptr<MainDocument>& document, Tab* tab)
{
    tab->document = document;
    document->setMainWindowController(this);
    document->setMainViewController(tab);
    tab->view = new HVPDFView(tab->page);
    tab->view->setHvDelegate(tab);
    tab->view->setUndoManager(document->undoManager());
    tab->page->layout()->itemAt(0)->widget()->hide();
    tab->page->layout()->addWidget(tab->view);
    tab->view->setDocument(document->pdfDocument());
    tab->view->setAutoScales(true);
    connect(document.get(), &Document::documentEditedChanged, this, [this] { updateTitle(); });
    connect(document.get(), &Document::fileURLChanged, this, [this] { updateTitle(); });
    updateTitle();
    if (document->pdfDocument()->isLocked())
        QMetaObject::invokeMethod(this, [this, tab] { askForPassword(tab, false); }, Qt::QueuedConnection);
}

// The password of a locked document, asked until it unlocks or the user gives up (the
// tab then stays empty of pages).
void MainWindowController::askForPassword(Tab* tab, bool again)
{
    if (!tab->document || !tab->document->pdfDocument()->isLocked())
        return;
    auto* dialog = new QInputDialog(window_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Password"));
    dialog->setTextEchoMode(QLineEdit::Password);
    const QString name = tab->document->displayName();
    dialog->setLabelText(again ? tr("The password is not correct.\nPassword for \"%1\":").arg(name)
                               : tr("\"%1\" is protected by a password.\nPassword:").arg(name));
    dialog->setWindowModality(Qt::WindowModal);
    std::weak_ptr<MainDocument> weak = tab->document;
    connect(dialog, &QInputDialog::textValueSelected, this, [this, tab, weak](const QString& password) {
        auto document = weak.lock();
        if (!document || tab->document != document)
            return;
        if (document->pdfDocument()->unlockWithPassword(password)) {
            tab->view->setDocument(document->pdfDocument());
            tab->view->setAutoScales(true);
        } else {
            askForPassword(tab, true);
        }
    });
    dialog->open();
}

bool MainWindowController::selectTabWithFileSelect(const QUrl& url, bool select)
{
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
    for (int i = 0; i < tabs_->count(); ++i) {
        Tab* tab = tabAt(i);
        if (tab && tab->document && QFileInfo(tab->document->fileURL().toLocalFile()).absoluteFilePath() == path) {
            if (select)
                tabs_->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void MainWindowController::selectDocument(const MainDocument* document)
{
    for (int i = 0; i < tabs_->count(); ++i)
        if (tabAt(i) && tabAt(i)->document.get() == document) {
            tabs_->setCurrentIndex(i);
            return;
        }
}

void MainWindowController::removeDocument(const MainDocument* document)
{
    for (int i = tabs_->count() - 1; i >= 0; --i) {
        Tab* tab = tabAt(i);
        if (!tab || tab->document.get() != document)
            continue;
        tab->view->saveRecentDocumentInfo();
        tabs_->removeTab(i);
        tab->page->deleteLater();
        std::erase_if(tabList_, [tab](const auto& held) { return held.get() == tab; });
    }
    updateTitle();
}

MainDocument* MainWindowController::document() const
{
    Tab* tab = selectedTab();
    return tab ? tab->document.get() : nullptr;
}

std::vector<std::shared_ptr<MainDocument>> MainWindowController::tabDocuments() const
{
    std::vector<std::shared_ptr<MainDocument>> documents;
    for (int i = 0; i < tabs_->count(); ++i)
        if (Tab* tab = tabAt(i); tab && tab->document)
            documents.push_back(tab->document);
    return documents;
}

HVPDFView* MainWindowController::selectedPDFView() const
{
    Tab* tab = selectedTab();
    return tab ? tab->view : nullptr;
}

void MainWindowController::closeAllTabs(std::function<void(bool closed)> done)
{
    QPointer<MainWindowController> self(this);
    MainDocumentController::reviewEditedDocuments(
        tabDocuments(), [this, self](MainDocument* document) {
            if (self)
                selectDocument(document);
        },
        [this, self, done](bool agreed) {
            if (!self)
                return;
            if (agreed) {
                closeTabs();
                closing_ = true;
                window_->close();
                if (AppDelegate* delegate = AppDelegate::sharedInstance())
                    delegate->removeMainWindowController(this);
            }
            if (done)
                done(agreed);
        });
}

// Every tab's document closes; each view remembers its page first.
void MainWindowController::closeTabs()
{
    for (const auto& document : tabDocuments()) {
        removeDocument(document.get());
        document->setMainWindowController(nullptr);
        document->setMainViewController(nullptr);
        document->close();
    }
}

QWidget* MainWindowController::MainDocumentWindow(MainDocument*)
{
    return window_;
}

void MainWindowController::didUpdateDocumentFileURL(HVPMainDocument_MainViewControllerDelegate*)
{
    updateTitle();
}

void MainWindowController::didSaveDocument(const QUrl&)
{
    updateTitle();
}

void MainWindowController::documentDidUnlockWithPassword(MainDocument* document, const QString& password)
{
    document->savePasswordInKeychain(password);
}

void MainWindowController::updateTitle()
{
    for (int i = 0; i < tabs_->count(); ++i)
        if (Tab* tab = tabAt(i); tab && tab->document)
            tabs_->setTabText(i, tab->document->displayName() + (tab->document->isDocumentEdited() ? " *" : ""));
    MainDocument* current = document();
    const QString title = current ? current->displayName() : tr("New Tab");
    window_->setWindowTitle(title + QStringLiteral("[*]"));
    window_->setWindowModified(current && current->isDocumentEdited());
    window_->setWindowFilePath(current ? current->fileURL().toLocalFile() : QString());
    if (auto* app = HVApplication::sharedApplication())
        app->changeWindowsItem(window_, title, current != nullptr);
}

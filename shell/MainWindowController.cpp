/*
 * Runs one document window: a tab bar, toolbar and menus over a stack of page views, with a blank
 * view in their place when the selected tab has no document. `items_` owns the tabs in the order
 * of `tabBar_`, so an index means the same tab in both. The bar's currentChanged signal sets
 * `selectedMainViewController_`, on which the toolbar and menus act. A new tab comes from makeTab,
 * may be given a document, and is handed to insertTabViewItem, which connects its signals;
 * takeTabViewItem undoes that. Page changes return through synchronizeWindowTitleWithDocumentName.
 */
#include "shell/MainWindowController.h"

#include "foundation/ApplicationImages.h"
#include "foundation/HVUtilities.h"
#include "model/HVSharedManager.h"
#include "pdfview/HVPDFView.h"
#include "panels/PDFDocumentChangeNotice.h"
#include "shell/AppDelegate.h"
#include "shell/DocumentFileURLNotice.h"
#include "shell/HVApplication.h"
#include "shell/HVSettingsKeys.h"
#include "shell/MainDocument.h"
#include "shell/MainDocumentController.h"
#include "shell/TabViewItem.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace {

// Only marked for translation here; the text is translated where it is used, through tr(kNewTab).
const char* const kNewTab = QT_TRANSLATE_NOOP("MainWindowController", "New Tab");

// The scales of the scale pop-up after its first item, which fits the width.
constexpr double kScales[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 4.0};

QIcon toolbarIcon(const char* name)
{
    // An image that cannot be found gives an empty icon, so the button still shows its text.
    const ScalableImage image = ImageExtensions::imageNamed(QString::fromLatin1(name));
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image.bitmap(2.0)));
}

// The mark of a tab whose document has unsaved changes.
QIcon editedIcon()
{
    // Built on first use rather than at program start, because a QPixmap needs the application
    // object to exist.
    static const QIcon icon = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(90, 90, 90));
        painter.drawEllipse(QRectF(4.5, 4.5, 7, 7));
        return QIcon(pixmap);
    }();
    return icon;
}

QString fileName(const MainDocument& document)
{
    return QFileInfo(document.fileURL().toLocalFile()).fileName();
}

} // namespace

// The order matters: showBlankView needs the widgets of setupWindow, and the toolbar's controls
// must exist before a tab is selected, since selecting updates them. The window starts with no
// tab.
MainWindowController::MainWindowController() : window_(new SKMainWindow(this))
{
    setupWindow();
    setupToolbar();
    setupMenus();
    showBlankView(true);
    if (auto* app = HVApplication::sharedApplication())
        app->addWindowsItem(window_, window_->windowTitle(), false);
}

MainWindowController::~MainWindowController()
{
    if (auto* app = HVApplication::sharedApplication())
        app->removeWindowsItem(window_);
    // A document can outlive this window, so its pointers back are cleared before the tabs and the
    // window go. One that already belongs to another window controller keeps its links.
    for (const auto& item : items_)
        if (const auto& document = item->identifier()->mainDocument(); document && document->mainWindowController() == this) {
            document->setMainWindowController(nullptr);
            document->setMainViewController(nullptr);
        }
    items_.clear();
    delete window_;
}

void MainWindowController::setupWindow()
{
    // Closing must not delete the window, because the destructor does so.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* content = new QWidget(window_);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(content);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    tabBar_ = new HVDocumentTabBar(this, bar);
    barLayout->addWidget(tabBar_, 1);
    auto* add = new QToolButton(bar);
    add->setText(QStringLiteral("+"));
    add->setToolTip(tr("New Tab"));
    add->setAutoRaise(true);
    connect(add, &QToolButton::clicked, this, [this] { addNewTab(); });
    barLayout->addWidget(add);
    layout->addWidget(bar);
    tabView_ = new QStackedWidget(content);
    layout->addWidget(tabView_, 1);
    // The blank view shares the layout with the tab stack; showBlankView keeps just one of the two
    // visible.
    blankViewController_ = new BlankViewController(content);
    blankViewController_->setDelegate(this);
    layout->addWidget(blankViewController_, 1);
    window_->setCentralWidget(content);

    // The bar reports -1 when its last tab goes; tabViewItemAt then gives null and nothing is
    // selected.
    connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) {
        if (TabViewItem* item = tabViewItemAt(index))
            tabViewDidSelectTabViewItem(item);
    });
    // Keeps `items_` in step with a dragged tab. Moving A from 0 to 2 in A B C first leaves B C,
    // then inserting at 2 gives B C A, as the bar shows it.
    connect(tabBar_, &QTabBar::tabMoved, this, [this](int from, int to) {
        auto moved = std::move(items_[from]);
        items_.erase(items_.begin() + from);
        items_.insert(items_.begin() + to, std::move(moved));
    });
    connect(tabBar_, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (TabViewItem* item = tabViewItemAt(index))
            tabViewShouldCloseTabViewItem(item);
    });
    // Bookmark and outline edits mark the window's document changed.
    connect(&PDFDocumentChangeNotice::center(), &PDFDocumentChangeNotice::PDFDocumentDidChange, this,
            [this](PDFDocument* pdf) {
                // The notice center is shared by all windows, so a notice counts here only if its
                // PDF is the one in the selected tab.
                if (MainDocument* attached = document(); attached && pdf && attached->pdfDocument().get() == pdf)
                    attached->updateChangeCount(Document::ChangeDone);
            });

    // Nearly as tall as the screen's free area, in its middle.
    const QRect screen = window_->screen()->availableGeometry();
    // On a free area of 2560 x 1440 this gives 1200 x 1296. The resize comes before the move,
    // which centers the window by its new size.
    window_->resize(std::min(1200, screen.width() * 9 / 10), screen.height() * 9 / 10);
    window_->move(screen.center() - window_->rect().center());
}

void MainWindowController::setupToolbar()
{
    toolBar_ = new HVToolbar(window_);
    window_->addToolBar(toolBar_);
    // Makes a checkable button that acts on the selected tab. It listens to clicked, which
    // setChecked does not emit, so refreshing the toolbar never runs an action. After each click
    // the check marks are read back from the controller, so a click that changed nothing does not
    // leave the button checked.
    auto toggle = [this](const char* icon, const QString& text, auto action) {
        auto* button = new QToolButton(toolBar_);
        button->setIcon(toolbarIcon(icon));
        button->setText(text);
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        connect(button, &QToolButton::clicked, this, [this, action] {
            if (HVQVMainViewController* controller = selectedMainViewController(); controller && controller->mainDocument())
                action(controller);
            updateToolbarForMainViewController(selectedMainViewController());
        });
        toolBar_->addWidget(button);
        return button;
    };
    // The sidebar picks its best pane when it opens.
    btn_outline = toggle("ToolbarLeftPane", tr("Sidebar"), [](HVQVMainViewController* c) {
        if (c->expandOrCloseLeftView())
            c->setLeftViewWithSelectBestTabIfNeed();
    });
    toolBar_->addSeparator();

    pub_view = new QComboBox(toolBar_);
    // The engine's display modes, in its order.
    pub_view->addItems({tr("Single Page"), tr("Single Page Continuous"), tr("Two Pages"), tr("Two Pages Continuous")});
    pub_view->setToolTip(tr("Display Mode"));
    // The signal activated comes only from the user's choice, so
    // updateToolbarForMainViewController can set the index without changing the view. The index
    // itself is passed as the mode, so the items must stay in this order.
    connect(pub_view, &QComboBox::activated, this, [this](int mode) {
        if (HVPDFView* view = selectedPDFView(); view && view->document())
            view->setDisplayMode(mode);
    });
    toolBar_->addWidget(pub_view);

    pub_scale = new QComboBox(toolBar_);
    pub_scale->addItem(tr("Fit Width"));
    for (double scale : kScales)
        pub_scale->addItem(QStringLiteral("%1%").arg(std::lround(scale * 100)));
    pub_scale->setToolTip(tr("Scale"));
    connect(pub_scale, &QComboBox::activated, this, [this](int index) {
        HVPDFView* view = selectedPDFView();
        if (!view || !view->document())
            return;
        // The first item shifts the list by one: index 3, shown as 100%, is kScales[2].
        if (index == 0)
            view->setAutoScales(true);
        else
            view->setPhysicalScaleFactor(kScales[index - 1]);
    });
    toolBar_->addWidget(pub_scale);

    tf_pageNumber = new QLineEdit(toolBar_);
    // With a validator set, returnPressed is emitted only for acceptable input, so an empty field
    // or a zero never reaches the slot.
    tf_pageNumber->setValidator(new QIntValidator(1, 1000000, tf_pageNumber));
    tf_pageNumber->setFixedWidth(tf_pageNumber->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    tf_pageNumber->setAlignment(Qt::AlignCenter);
    tf_pageNumber->setToolTip(tr("Page"));
    connect(tf_pageNumber, &QLineEdit::returnPressed, this, [this] {
        if (HVPDFView* view = selectedPDFView(); view && view->document())
            view->goToPageAtIndex(tf_pageNumber->text().toInt());
    });
    toolBar_->addWidget(tf_pageNumber);

    // An expanding empty widget pushes the buttons added after it to the far end of the toolbar.
    auto* spacer = new QWidget(toolBar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar_->addWidget(spacer);
    // Dragging scrolls while the hand is on; off, the view selects again.
    btn_hand = toggle("ToolbarMagnifyTool", tr("Hand"), [](HVQVMainViewController* c) {
        // The view's mode decides which way to switch, not the button's check mark, which the
        // click has already flipped.
        if (c->pdfView()->selectedViewMode() == HVPDFViewModeMove) {
            c->readyToSelect();
            return;
        }
        c->readyToAnnotate(false);
        c->readyToMove();
    });
    btn_annotate = toggle("ToolbarTextNote", tr("Annotate"), [](HVQVMainViewController* c) {
        c->readyToAnnotate(!c->isAnnotationToolsShow());
    });
    btn_inspector = toggle("ToolbarRightPane", tr("Inspector"), [](HVQVMainViewController* c) { c->expandOrCloseRightView(); });
}

void MainWindowController::setupMenus()
{
    // The actions below keep this pointer, so the delegate must exist before a window is built and
    // must outlast its menus.
    AppDelegate* delegate = AppDelegate::sharedInstance();
    QMenuBar* bar = window_->menuBar();
    QMenu* file = bar->addMenu(tr("&File"));
    file->addAction(tr("New Tab"), QKeySequence::AddTab, this, [this] { addNewTab(); });
    file->addAction(tr("New Window"), QKeySequence::New, this, [delegate] { delegate->addNewWindow(); });
    file->addAction(tr("Open..."), QKeySequence::Open, this, [delegate] { delegate->openFilesBrowse(); });
    QMenu* recent = file->addMenu(tr("Open Recent"));
    // Filled anew at each opening, so it shows the list as it is then.
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { fillRecentMenu(recent); });
    file->addSeparator();
    // Wraps an action on a document into a slot. The document is looked up when the action runs,
    // not when the menu is built, so it is the one in the tab selected at that moment; without
    // one, nothing happens.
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
    // The local action hides the method of the same name, hence the explicit `this`.
    QAction* closeTab = file->addAction(tr("Close Tab"), QKeySequence::Close, this, [this] { this->closeTab(); });
    file->addAction(tr("Close Window"), QKeySequence(tr("Ctrl+Shift+W")), this, [this] { closeAllTabs(); });
    file->addAction(tr("Quit"), QKeySequence::Quit, this, [] {
        if (auto* app = HVApplication::sharedApplication())
            app->terminate();
    });
    // The capture copies the action pointers, since these local variables are gone by the time the
    // menu opens. Print is enabled for any document; printDocument itself refuses one that does
    // not allow printing.
    connect(file, &QMenu::aboutToShow, this, [=, this] {
        MainDocument* d = document();
        save->setEnabled(d && d->isDocumentEdited());
        saveAs->setEnabled(d);
        flatten->setEnabled(d);
        revert->setEnabled(d && d->canRevert());
        print->setEnabled(d);
        // The last tab cannot be closed from here, only together with the window.
        closeTab->setEnabled(tabCount() >= 2);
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
        // The undo manager gives the titles. Without a document the two items are disabled and
        // keep the text they had.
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
    // Clearing also deletes the actions made at the last opening, so entries do not pile up.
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
    // Without an application object the menu ends after Minimize.
    if (!app)
        return;
    for (const SKWindowsMenu::Item& item : app->windowsMenu().items()) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        // The window may be destroyed while the menu is open; the guarded pointer then turns null
        // and the action does nothing.
        QPointer<QWidget> target = item.window;
        // Nesting is shown by four spaces a level, so an item at level 2 starts with eight.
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

void MainWindowController::showWindow()
{
    window_->show();
    window_->raise();
    window_->activateWindow();
}

// ---- Tabs ----

TabViewItem* MainWindowController::tabViewItemAt(int index) const
{
    // The range check lets callers pass the bar's current index as it is, including -1 for no tab.
    return index >= 0 && index < tabCount() ? items_[size_t(index)].get() : nullptr;
}

int MainWindowController::indexOfTabViewItem(const TabViewItem* item) const
{
    // The position is searched for each time because dragging and closing tabs change it. The -1
    // for a foreign item is what refreshTab and takeTabViewItem test for.
    for (int i = 0; i < tabCount(); ++i)
        if (items_[size_t(i)].get() == item)
            return i;
    return -1;
}

TabViewItem* MainWindowController::selectedTabViewItem() const
{
    return tabViewItemAt(tabBar_->currentIndex());
}

MainDocument* MainWindowController::document() const
{
    // A plain pointer that owns nothing: null when no tab is selected or the selected one is
    // empty.
    return selectedMainViewController_ ? selectedMainViewController_->mainDocument().get() : nullptr;
}

std::vector<std::shared_ptr<MainDocument>> MainWindowController::tabDocuments() const
{
    // The documents come in tab order, with empty tabs left out. Shared pointers keep them alive
    // for the caller even if tabs close meanwhile.
    std::vector<std::shared_ptr<MainDocument>> documents;
    for (const auto& item : items_)
        if (const auto& document = item->identifier()->mainDocument())
            documents.push_back(document);
    return documents;
}

HVPDFView* MainWindowController::selectedPDFView() const
{
    return selectedMainViewController_ ? selectedMainViewController_->pdfView() : nullptr;
}

TabViewItem* MainWindowController::makeTab()
{
    // The new item has no owner yet; insertTabViewItem takes it over. In between, the caller may
    // load a document into its controller.
    auto* controller = new HVQVMainViewController;
    auto* item = new TabViewItem(controller);
    item->setLabel(tr(kNewTab));
    return item;
}

void MainWindowController::insertTabViewItem(TabViewItem* item, int index, bool selected)
{
    // An index out of range appends the tab, which callers ask for with -1.
    if (index < 0 || index > tabCount())
        index = tabCount();
    HVQVMainViewController* controller = item->identifier();
    controller->setHvDelegate(this);
    // A tab can arrive with a document already in it, so the document is linked to this window
    // here.
    if (const auto& document = controller->mainDocument()) {
        document->setMainWindowController(this);
        document->setMainViewController(controller);
        observeDocument(document);
    }
    // The item is the receiver of these two connections and the window controller that of the
    // third; takeTabViewItem cuts them by the same pairs.
    connect(controller->pdfView(), &PDFView::pageChanged, item, [this] { synchronizeWindowTitleWithDocumentName(); });
    connect(controller, &HVQVMainViewController::presentationChanged, item, [this, item] { refreshTab(item); });
    connect(item, &TabViewItem::labelChanged, this, [this, item] { refreshTab(item); });
    // The tab goes into `items_` and the stack before the bar, because the bar selects its first
    // tab by itself and emits currentChanged during insertTab, and that slot looks the item up.
    items_.insert(items_.begin() + index, std::unique_ptr<TabViewItem>(item));
    tabView_->addWidget(controller);
    tabBar_->insertTab(index, item->label());
    refreshTab(item);
    // Changing the bar's index selects the tab through currentChanged. If the bar is already
    // there, no signal would come, so the tab is selected directly; a window's first tab is
    // selected even when `selected` is false.
    if (selected && tabBar_->currentIndex() != index)
        tabBar_->setCurrentIndex(index);
    else if (selected || tabCount() == 1)
        tabViewDidSelectTabViewItem(item);
}

// Removes a tab without closing its document and gives the item to the caller, so it can be
// inserted again or destroyed. An item that is not in this window gives null.
std::unique_ptr<TabViewItem> MainWindowController::takeTabViewItem(TabViewItem* item)
{
    const int index = indexOfTabViewItem(item);
    if (index < 0)
        return nullptr;
    // The item leaves `items_` before the bar's tab is removed: removeTab may emit currentChanged
    // with an index counted after the removal, and the slot must find the right neighbor.
    std::unique_ptr<TabViewItem> taken = std::move(items_[size_t(index)]);
    items_.erase(items_.begin() + index);
    HVQVMainViewController* controller = item->identifier();
    disconnect(controller->pdfView(), nullptr, item, nullptr);
    disconnect(controller, nullptr, item, nullptr);
    disconnect(item, nullptr, this, nullptr);
    if (const auto& document = controller->mainDocument())
        disconnect(document.get(), nullptr, this, nullptr);
    // Cleared before the bar changes. If other tabs remain, currentChanged sets the next one; if
    // none does, this stays null instead of pointing to a controller that has left.
    if (selectedMainViewController_ == controller)
        selectedMainViewController_ = nullptr;
    tabView_->removeWidget(controller);
    // A stacked widget remains the parent of a widget removed from it, so without this the
    // controller would be destroyed together with this window.
    controller->setParent(nullptr);
    tabBar_->removeTab(index);
    // With no tab left, the slot of currentChanged finds no item, so the controls are disabled
    // here.
    if (items_.empty()) {
        synchronizeWindowTitleWithDocumentName();
        updateToolbarForMainViewController(nullptr);
    }
    return taken;
}

// The label and the edited mark of a tab, as its item and controller give them.
void MainWindowController::refreshTab(TabViewItem* item)
{
    // Signals can come from an item not in the window; those are ignored.
    const int index = indexOfTabViewItem(item);
    if (index < 0)
        return;
    tabBar_->setTabText(index, item->label());
    tabBar_->setTabToolTip(index, item->label());
    const QObject* identifier = item->identifier();
    // The edited dot takes the place of the document's own icon until the changes are saved.
    tabBar_->setTabIcon(index, identifier->property("isEdited").toBool() ? editedIcon()
                                                                          : identifier->property("icon").value<QIcon>());
}

void MainWindowController::addNewTab()
{
    insertTabViewItem(makeTab(), -1, true);
}

TabViewItem* MainWindowController::addNewTabWithPathSelected(const QUrl& url, bool selected)
{
    TabViewItem* item = makeTab();
    // The document is loaded before the tab is inserted, so insertTabViewItem finds it, observes
    // it and shows it at once. A missing file or a failed load leaves an empty tab.
    if (QFileInfo::exists(url.toLocalFile()))
        loadFileInMainViewController(url, item->identifier());
    insertTabViewItem(item, -1, selected);
    return item;
}

void MainWindowController::addNewTabWithDocumentSelected(const std::shared_ptr<MainDocument>& document, bool selected)
{
    // No document means no new tab: the window only falls back to its blank view.
    if (!document) {
        setDocumentEdited();
        showBlankView(true);
        updateToolbarForMainViewController(nullptr);
        return;
    }
    MainDocumentController& documents = MainDocumentController::sharedDocumentController();
    if (document->fileURL().isEmpty()) {
        // An untitled document is not kept.
        addNewTab();
        document->close();
        documents.removeDocument(document.get());
        return;
    }
    documents.addDocument(document);
    TabViewItem* item = makeTab();
    // The document must be in the controller before insertion; otherwise selecting the tab would
    // show the blank view.
    setDocumentOfController(document, item->identifier());
    insertTabViewItem(item, -1, selected);
    setDocumentEdited();
}

void MainWindowController::openFilesInTabs(QList<QUrl>& files)
{
    if (files.isEmpty())
        return;
    // An empty selected tab takes the last file, the rest get new tabs in order, and the last tab
    // added is selected. A, B, C opened on an empty tab puts C there, adds A and B, and selects B.
    // The caller's list is empty afterward.
    HVQVMainViewController* selected = selectedMainViewController();
    if (selected && !selected->mainDocument()) {
        loadFileInMainViewController(files.takeLast(), selected);
        // The tab was already selected, so the bar sends no signal; the blank view is replaced by
        // hand.
        if (selected->mainDocument())
            didSelectMainViewController(selected);
    }
    TabViewItem* last = nullptr;
    // Added unselected, so the window does not switch to each file in turn.
    while (!files.isEmpty())
        last = addNewTabWithPathSelected(files.takeFirst(), false);
    if (last)
        tabBar_->setCurrentIndex(indexOfTabViewItem(last));
}

void MainWindowController::loadFileInMainViewController(const QUrl& url, HVQVMainViewController* controller)
{
    MainDocumentController& documents = MainDocumentController::sharedDocumentController();
    Error error;
    auto document = documents.makeDocumentWithContentsOfURL(url, &error);
    // The new document is made before the old one is closed, so a file that cannot be read leaves
    // the tab as it was.
    if (!document) {
        auto* box = new QMessageBox(QMessageBox::Warning, QString(), error.localizedDescription, QMessageBox::Ok, window_);
        OpenMessageBox(box, [](int) {});
        return;
    }
    documents.addDocument(document);
    closeDocumentForMainViewController(controller);
    setDocumentOfController(document, controller);
    // A tab not yet inserted has no delegate; its document is observed by insertTabViewItem
    // instead.
    if (controller->hvDelegate() == this)
        observeDocument(document);
    // Once the window has placed its tabs: the sidebar's data, then the page last viewed.
    QPointer<HVQVMainViewController> tab(controller);
    QTimer::singleShot(0, this, [this, tab] {
        // The tab may have been closed, or its document with it, before the timer ran.
        if (!tab || !tab->mainDocument())
            return;
        tab->leftViewController()->loadData();
        if (HVUtilities::BoolValueForKeyWithDefault(HVSettings_AlwaysShowSidebar, false)) {
            btn_outline->setChecked(true);
            // The best pane is chosen first, so the sidebar opens with it in place.
            if (!tab->leftView()->expanded()) {
                tab->setLeftViewWithSelectBestTabIfNeed();
                tab->expandOrCloseLeftView();
            }
        }
        HVPDFView* view = tab->pdfView();
        const qint64 page = HVSharedManager::sharedManager().pageIndexForRecentDocumentAtURL(tab->mainDocument()->fileURL());
        // A stored page is used only if it lies within the document, since the file may have fewer
        // pages now than when it was last viewed.
        if (page >= 0 && view->document() && page < view->document()->pageCount() && page != view->currentPageIndex())
            view->goToPage(view->document()->page(int(page)));
    });
}

// The document goes into the tab: the links between them, the view showing it at the
// scale a newly read document starts with.
void MainWindowController::setDocumentOfController(const std::shared_ptr<MainDocument>& document,
                                                   HVQVMainViewController* controller)
{
    document->setMainWindowController(this);
    document->setMainViewController(controller);
    controller->setMainDocument(document);
    controller->setIsEdited(document->isDocumentEdited());
    controller->superTabViewItem()->setLabel(fileName(*document));
    controller->pdfView()->setDocument(document->pdfDocument());
    controller->doZoomAndScrollLastPagePostion();
    // Asked through the event queue, so the prompt opens after the caller has put the tab in the
    // window. The guarded pointer covers a tab closed before then.
    if (document->pdfDocument()->isLocked())
        QMetaObject::invokeMethod(this, [this, tab = QPointer(controller)] {
            if (tab)
                askForPassword(tab, false);
        }, Qt::QueuedConnection);
}

void MainWindowController::observeDocument(const std::shared_ptr<MainDocument>& document)
{
    // A document can be passed here more than once; the unique connection keeps the slot from
    // running twice for one change. It works only with a member function, not with a lambda.
    connect(document.get(), &Document::documentEditedChanged, this, &MainWindowController::setDocumentEdited,
            Qt::UniqueConnection);
}

void MainWindowController::closeDocumentForMainViewController(HVQVMainViewController* controller)
{
    // This copy keeps the document alive after the controller lets go of it, up to close(). The
    // links and connections are cut first, so closing does not report back to a tab that no longer
    // shows it.
    std::shared_ptr<MainDocument> document = controller->mainDocument();
    if (!document)
        return;
    controller->setMainDocument(nullptr);
    controller->pdfView()->setDocument(nullptr);
    disconnect(document.get(), nullptr, this, nullptr);
    disconnect(document.get(), nullptr, controller, nullptr);
    document->setMainWindowController(nullptr);
    document->setMainViewController(nullptr);
    document->close();
}

// The password of a locked document, asked until it unlocks or the user gives up (the
// tab then stays empty of pages).
void MainWindowController::askForPassword(HVQVMainViewController* controller, bool again)
{
    const std::shared_ptr<MainDocument> document = controller->mainDocument();
    if (!document || !document->pdfDocument()->isLocked())
        return;
    auto* dialog = new QInputDialog(window_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Password"));
    dialog->setTextEchoMode(QLineEdit::Password);
    const QString name = document->displayName();
    dialog->setLabelText(again ? tr("The password is not correct.\nPassword for \"%1\":").arg(name)
                               : tr("\"%1\" is protected by a password.\nPassword:").arg(name));
    dialog->setWindowModality(Qt::WindowModal);
    // A weak pointer, so an open prompt does not keep the document of a closed tab in memory.
    std::weak_ptr<MainDocument> weak = document;
    connect(dialog, &QInputDialog::textValueSelected, this, [this, tab = QPointer(controller), weak](const QString& password) {
        auto document = weak.lock();
        // While the prompt was open the tab may have gone or received another document; the
        // password is then dropped.
        if (!tab || !document || tab->mainDocument() != document)
            return;
        if (document->pdfDocument()->unlockWithPassword(password)) {
            // The view was given the document while it was locked, so it is set again now that the
            // pages can be read, and the starting scale is applied once more.
            tab->pdfView()->setDocument(document->pdfDocument());
            tab->doZoomAndScrollLastPagePostion();
            synchronizeWindowTitleWithDocumentName();
        } else {
            // Each wrong password opens a new dialog with the other text. Cancelling emits no
            // textValueSelected, which ends the asking.
            askForPassword(tab, true);
        }
    });
    dialog->open();
}

bool MainWindowController::selectTabWithFileSelect(const QUrl& url, bool select)
{
    // Absolute paths are compared instead of URLs, so redundant dots and slashes make no
    // difference; symbolic links are not resolved. The result is true even when `select` is false,
    // so the call also serves to test whether a file is open here.
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
    for (int i = 0; i < tabCount(); ++i) {
        const auto& document = items_[size_t(i)]->identifier()->mainDocument();
        if (document && QFileInfo(document->fileURL().toLocalFile()).absoluteFilePath() == path) {
            if (select)
                tabBar_->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void MainWindowController::selectDocument(const MainDocument* document)
{
    // Takes the first match; a null document matches the first empty tab.
    for (int i = 0; i < tabCount(); ++i)
        if (items_[size_t(i)]->identifier()->mainDocument().get() == document) {
            tabBar_->setCurrentIndex(i);
            return;
        }
}

void MainWindowController::removeDocument(const MainDocument* document)
{
    // Goes backward because a removal shifts the later tabs down, while the indexes still to be
    // visited stay valid.
    for (int i = tabCount() - 1; i >= 0; --i)
        if (TabViewItem* item = tabViewItemAt(i); item && item->identifier()->mainDocument().get() == document)
            removeTabViewItem(item);
}

void MainWindowController::removeTabViewItem(TabViewItem* item)
{
    std::unique_ptr<TabViewItem> taken = takeTabViewItem(item);
    if (!taken)
        return;
    // Called when the tab is already out of the window but the item still exists, so its
    // controller and document can still be reached.
    tabViewDidCloseTabViewItem(taken.get());
    // Kept until the event that closed it is over.
    taken.release()->deleteLater();
}

void MainWindowController::showBlankView(bool show)
{
    tabView_->setVisible(!show);
    blankViewController_->setVisible(show);
    // Hiding the blank view leaves the title alone; the caller sets it from the document.
    if (!show)
        return;
    blankViewController_->reloadData();
    // Qt shows its mark for unsaved changes at the place of "[*]"; without it setWindowModified
    // would have nowhere to put the mark.
    window_->setWindowTitle(tr(kNewTab) + QStringLiteral("[*]"));
    window_->setWindowFilePath(QString());
    if (auto* app = HVApplication::sharedApplication())
        app->changeWindowsItem(window_, tr(kNewTab), false);
}

void MainWindowController::tabViewDidSelectTabViewItem(TabViewItem* item)
{
    // Set before anything else, because document() and selectedPDFView() read it during the
    // updates that follow.
    selectedMainViewController_ = item->identifier();
    tabView_->setCurrentWidget(item->identifier());
    if (!item->identifier()->mainDocument()) {
        showBlankView(true);
        updateToolbarForMainViewController(item->identifier());
        return;
    }
    didSelectMainViewController(item->identifier());
}

void MainWindowController::didSelectMainViewController(HVQVMainViewController* controller)
{
    // The pages are made visible first; the toolbar update then also sets the window's title.
    showBlankView(false);
    if (controller->mainDocument())
        controller->pdfView()->update();
    updateToolbarForMainViewController(controller);
}

void MainWindowController::updateToolbarForMainViewController(HVQVMainViewController* controller)
{
    // False for no tab and for an empty one; the controls are then disabled and the buttons
    // unchecked.
    const bool loaded = controller && controller->mainDocument();
    btn_outline->setChecked(loaded && controller->leftView()->expanded());
    btn_inspector->setChecked(loaded && controller->rightView()->expanded());
    btn_annotate->setChecked(loaded && controller->isAnnotationToolsShow());
    btn_hand->setChecked(loaded && controller->pdfView()->selectedViewMode() == HVPDFViewModeMove);
    for (QWidget* control : std::initializer_list<QWidget*>{btn_outline, btn_inspector, btn_annotate, btn_hand,
                                                             tf_pageNumber, pub_scale, pub_view})
        control->setEnabled(loaded);
    HVPDFView* view = controller ? controller->pdfView() : nullptr;
    // The page index counts from 0 and the field from 1; without pages it shows 1.
    tf_pageNumber->setText(QString::number(view && view->document() ? view->currentPageIndex() + 1 : 1));
    if (view)
        pub_view->setCurrentIndex(view->displayMode());
    synchronizeWindowTitleWithDocumentName();
}

void MainWindowController::synchronizeWindowTitleWithDocumentName()
{
    MainDocument* attached = document();
    // Without a document the title set by showBlankView stays.
    if (!attached)
        return;
    const QString title = windowTitleForDocumentDisplayName(attached->displayName());
    window_->setWindowTitle(title + QStringLiteral("[*]"));
    window_->setWindowFilePath(attached->fileURL().toLocalFile());
    setDocumentEdited();
    if (auto* app = HVApplication::sharedApplication())
        app->changeWindowsItem(window_, title, false);
}

QString MainWindowController::windowTitleForDocumentDisplayName(const QString& name)
{
    // Returns the name unchanged; its real work is on the side. It relabels each tab that has a
    // document, so index 2 of a 10-page a.pdf reads "a.pdf (page 3 of 10)". A changed label leads
    // through labelChanged to refreshTab, which does not come back here, so there is no loop.
    for (const auto& item : items_) {
        HVQVMainViewController* controller = item->identifier();
        const auto& document = controller->mainDocument();
        if (!document)
            continue;
        const PDFDocumentRef pdf = controller->pdfView()->document();
        item->setLabel(tr("%1 (page %2 of %3)")
                           .arg(fileName(*document))
                           .arg(controller->pdfView()->currentPageIndex() + 1)
                           .arg(pdf ? pdf->pageCount() : 0));
    }
    if (HVPDFView* view = selectedPDFView(); view && view->document())
        tf_pageNumber->setText(QString::number(view->currentPageIndex() + 1));
    // Since pageChanged leads here, this notice also goes out on page turns, not just when the
    // file changes.
    DocumentFileURLNotice::center().post(document());
    return name;
}

void MainWindowController::setDocumentEdited()
{
    // The answer comes from the shared document controller, so the mark does not depend on this
    // window's selected tab alone.
    window_->setWindowModified(MainDocumentController::sharedDocumentController().hasEditedDocuments());
}

// ---- What the documents and tabs report ----

QWidget* MainWindowController::MainDocumentWindow(MainDocument*)
{
    return window_;
}

void MainWindowController::MainDocumentWindowPerformFindPanelAction(MainDocument*)
{
    if (HVQVMainViewController* controller = selectedMainViewController(); controller && controller->mainDocument())
        controller->showLeftViewWithIndex(HVQVLeftViewTabSearch);
}

void MainWindowController::didUpdateDocumentFileURL(HVPMainDocument_MainViewControllerDelegate* controller)
{
    // Both sides are brought to the same base class, so the comparison finds the tab that sent
    // this. Its label becomes the bare file name; the call below then adds the page numbers again
    // if the selected tab has a document.
    for (const auto& item : items_)
        if (static_cast<HVPMainDocument_MainViewControllerDelegate*>(item->identifier()) == controller &&
            item->identifier()->mainDocument())
            item->setLabel(fileName(*item->identifier()->mainDocument()));
    synchronizeWindowTitleWithDocumentName();
}

void MainWindowController::didSaveDocument(const QUrl& url)
{
    for (const auto& item : items_)
        if (const auto& document = item->identifier()->mainDocument(); document && document->fileURL() == url) {
            // Only the tab's own mark is cleared here. The window's mark is worked out anew below,
            // as other documents may still be unsaved.
            item->identifier()->setIsEdited(false);
            break;
        }
    setDocumentEdited();
}

void MainWindowController::documentDidUnlockWithPassword(MainDocument* document, const QString& password)
{
    document->savePasswordInKeychain(password);
}

void MainWindowController::HVQVMainViewControllerLeftSideVisibleRightSideVisible(HVQVMainViewController* controller,
                                                                                  bool left, bool right)
{
    // A tab in the background may change its side views too, but the buttons show the selected
    // one.
    if (controller != selectedMainViewController())
        return;
    btn_outline->setChecked(left);
    btn_inspector->setChecked(right);
}

void MainWindowController::BlankViewControllerOpenFiles(BlankViewController*, const QList<QUrl>& files)
{
    // Files from the blank view take the same path as files accepted by the tab bar.
    tabBarAcceptedFiles(tabBar_, files);
}

// Ctrl plus the wheel zooms the selected tab by a tenth at most per step of the wheel.
void MainWindowController::magnifyWheel(QWheelEvent* event)
{
    HVPDFView* view = selectedPDFView();
    if (!view || !view->document())
        return;
    // One wheel notch reports 120, so it gives 1, is cut to 0.2 and halved: scale 1.0 becomes 1.1.
    // A finer movement of 12 gives 0.1 and adds 0.05; a purely sideways one gives 0 and changes
    // nothing.
    const double delta = event->angleDelta().y() / 120.0;
    const double step = delta > 0 ? std::min(0.2, delta) : std::max(-0.2, delta);
    view->setScaleFactor(view->scaleFactor() + 0.5 * step);
}

void MainWindowController::windowShouldClose()
{
    // The same route as Close Window in the File menu, so both treat the tabs alike.
    closeAllTabs();
}

void MainWindowController::windowWillClose()
{
    if (AppDelegate* delegate = AppDelegate::sharedInstance())
        delegate->removeMainWindowController(this);
}

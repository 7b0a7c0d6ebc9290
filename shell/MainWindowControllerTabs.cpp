// Tabs leaving the window: dropped on another window's tab bar or torn off into a window of
// their own. The tab's controller moves whole, with its view, so the document, its undo
// steps and the view's page and scale go with it; the receiving window takes over the links.
// Files dropped on the tab bar open in this window.

#include "shell/MainWindowController.h"

#include "shell/AppDelegate.h"
#include "shell/TabViewItem.h"

#include <QGuiApplication>
#include <QScreen>

void MainWindowController::tabBarDidDragTabOut(HVDocumentTabBar*, int index, HVDocumentTabBar* target, int targetIndex,
                                               const QPoint& globalPos)
{
    TabViewItem* item = tabViewItemAt(index);
    AppDelegate* delegate = AppDelegate::sharedInstance();
    auto* receiver = target ? dynamic_cast<MainWindowController*>(target->delegate()) : nullptr;
    if (!item || (target && !receiver) || (!target && !delegate))
        return;
    if (!receiver) {
        auto made = std::make_unique<MainWindowController>();
        receiver = made.get();
        delegate->addWindowController(std::move(made));
        // The new window's tab bar where the tab was let go, as far as the screen allows.
        QWidget* newWindow = receiver->window();
        const QScreen* screen = QGuiApplication::screenAt(globalPos);
        const QRect free = (screen ? screen : window_->screen())->availableGeometry();
        newWindow->resize(window_->size().boundedTo(free.size() * 3 / 4));
        // The frame is this window's decoration around the new window's size.
        QRect frame(globalPos - receiver->tabBar()->mapTo(newWindow, QPoint(20, receiver->tabBar()->height() / 2)),
                    newWindow->size() + window_->frameGeometry().size() - window_->size());
        frame.moveRight(std::min(frame.right(), free.right()));
        frame.moveBottom(std::min(frame.bottom(), free.bottom()));
        frame.moveTopLeft(QPoint(std::max(frame.left(), free.left()), std::max(frame.top(), free.top())));
        newWindow->move(frame.topLeft());
    }
    std::unique_ptr<TabViewItem> taken = takeTabViewItem(item);
    receiver->insertTabViewItem(taken.release(), targetIndex, true);
    receiver->showWindow();
    if (items_.empty())
        window_->close();
}

void MainWindowController::tabBarAcceptedFiles(HVDocumentTabBar*, const QList<QUrl>& files)
{
    AppDelegate* delegate = AppDelegate::sharedInstance();
    if (!delegate)
        return;
    QList<QUrl> remaining = delegate->filterBrokenPDFFilesShowAlert(delegate->filterOpenedFilesSelect(files, true), true);
    openFilesInTabs(remaining);
}

QPixmap MainWindowController::tabBarImageForTab(HVDocumentTabBar*, int index)
{
    TabViewItem* item = tabViewItemAt(index);
    return item ? item->identifier()->grab() : QPixmap();
}

/*
 * Adds quitting, Window menu upkeep, attention requests and drag detection to Qt's application
 * object. Quitting runs from the derived class down: its signal, the base signal, then the
 * delegate's answer, which arrives through a callback. Drag detection blocks its caller in a
 * nested event loop while an application-wide filter waits for one mouse event.
 */
#include "shell/HVApplication.h"

#include "shell/AppDelegate.h"

#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>

namespace {

// Watches for the next move with the left button down or its release, takes it out of the
// delivery and posts it again, so it is still handled after the look.
class DragWatcher : public QObject {
public:
    bool dragged = false;
    bool seen = false;
    QEventLoop loop;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool move = event->type() == QEvent::MouseMove
            && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton);
        const bool release = event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        // Once one event has been seen, all others pass, including the reposted copy, which would
        // otherwise be caught again. Native window objects receive mouse events too, so only
        // widgets count.
        if (seen || !watched->isWidgetType() || (!move && !release))
            return false;
        seen = true;
        dragged = move;
        // Qt keeps the original event, so a clone is posted, and the event queue owns it.
        QCoreApplication::postEvent(watched, static_cast<QMouseEvent*>(event)->clone());
        loop.quit();
        return true;
    }
};

} // namespace

SKApplication::SKApplication(int& argc, char** argv) : QApplication(argc, argv) {}

SKApplication::~SKApplication() = default;

SKApplication* SKApplication::sharedApplication()
{
    return qobject_cast<SKApplication*>(QCoreApplication::instance());
}

int SKApplication::requestUserAttention(QWidget* window)
{
    if (userAttentionDisabled_)
        return 0;
    QApplication::alert(window);
    return 1;
}

bool SKApplication::willDragMouse()
{
    DragWatcher watcher;
    installEventFilter(&watcher);
    watcher.loop.exec();
    removeEventFilter(&watcher);
    return watcher.dragged;
}

void SKApplication::terminate()
{
    emit skApplicationStartsTerminating();
    if (!delegate_) {
        terminateHandler_ ? terminateHandler_() : QCoreApplication::exit(0);
        return;
    }
    // The answer may come after the application object is gone, hence the guarded pointer.
    QPointer<SKApplication> self(this);
    delegate_->applicationShouldTerminate([self](bool terminate) {
        if (!self || !terminate)
            return;
        if (self->delegate_)
            self->delegate_->applicationWillTerminate();
        self->terminateHandler_ ? self->terminateHandler_() : QCoreApplication::exit(0);
    });
}

void SKApplication::addWindowsItem(QWidget* window, const QString& title, bool)
{
    // Looked up before setItem, which would make every window seem already listed. A window listed
    // before keeps its place here, whereas changeWindowsItem repositions it each time.
    const bool hadItem = windowsMenu_.indexOfItem(window) >= 0;
    windowsMenu_.setItem(window, title);
    if (!hadItem)
        windowsMenu_.reorganizeItem(window);
}

void SKApplication::changeWindowsItem(QWidget* window, const QString& title, bool)
{
    windowsMenu_.setItem(window, title);
    windowsMenu_.reorganizeItem(window);
}

HVApplication::HVApplication(int& argc, char** argv) : SKApplication(argc, argv) {}

HVApplication* HVApplication::sharedApplication()
{
    return qobject_cast<HVApplication*>(QCoreApplication::instance());
}

void HVApplication::terminate()
{
    emit hvApplicationStartsTerminating();
    SKApplication::terminate();
}

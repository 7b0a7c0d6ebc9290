/*
 * Filters wheel events for the whole application and runs closing as a question to the delegate. A
 * first close event asks; the window goes only once closeAgreed has set agreed_, either during
 * that question or later. The delegate is called without a null check, so it must be valid for as
 * long as the window is.
 */
#include "shell/SKMainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QStyle>
#include <QWheelEvent>

SKMainWindow::SKMainWindow(SKMainWindowDelegate* delegate) : delegate_(delegate)
{
    qApp->installEventFilter(this);
}

SKMainWindow::~SKMainWindow()
{
    qApp->removeEventFilter(this);
}

void SKMainWindow::closeAgreed()
{
    agreed_ = true;
    // Within the close event, the event itself is accepted once the delegate is done.
    if (!asking_)
        close();
}

bool SKMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier) || static_cast<QWidget*>(watched)->window() != this)
        return false;
    delegate_->magnifyWheel(wheel);
    return true;
}

void SKMainWindow::closeEvent(QCloseEvent* event)
{
    if (!agreed_) {
        // While asking_ is set, closeAgreed only records the answer, which avoids a nested
        // close(). If the delegate answers later, this event is ignored and closeAgreed starts a
        // new close that skips the question.
        asking_ = true;
        delegate_->windowShouldClose();
        asking_ = false;
    }
    if (!agreed_) {
        event->ignore();
        return;
    }
    event->accept();
    delegate_->windowWillClose();
}

HVToolbar::HVToolbar(QWidget* parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const int size = style()->pixelMetric(QStyle::PM_ToolBarIconSize);
    setIconSize(QSize(size, size));
}

/*
 * Extends Qt's tab bar with dragging a tab out and with file drops. A press on a tab arms the
 * drag, a move far enough above or below the bar starts it, and from then on moves only carry the
 * picture until the release reports the outcome to the delegate. The delegate is called without a
 * null check, so it must be set and outlive the bar's use of it.
 */
#include "shell/HVDocumentTabBar.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// Where the picture sits from the pointer, so the pointer itself stays over what it points at.
constexpr QPoint kImageOffset(12, 12);
constexpr int kImageWidth = 320;

} // namespace

HVDocumentTabBar::HVDocumentTabBar(HVDocumentTabBarDelegate* delegate, QWidget* parent)
    : QTabBar(parent), delegate_(delegate)
{
    setDocumentMode(true);
    setTabsClosable(true);
    setMovable(true);
    setExpanding(false);
    setElideMode(Qt::ElideMiddle);
    setUsesScrollButtons(true);
    setAcceptDrops(true);
}

HVDocumentTabBar::~HVDocumentTabBar()
{
    delete dragImage_;
}

HVDocumentTabBar* HVDocumentTabBar::tabBarAt(const QPoint& globalPos)
{
    // The widget under the pointer may be a child of the bar, such as a close button, so the
    // parents are searched too.
    for (QWidget* widget = QApplication::widgetAt(globalPos); widget; widget = widget->parentWidget())
        if (auto* bar = qobject_cast<HVDocumentTabBar*>(widget))
            return bar;
    return nullptr;
}

bool HVDocumentTabBar::isOutside(const QPoint& pos) const
{
    // Only the vertical distance counts. With a height of 28, y = -31 or 59 is outside, while -30
    // and 58 are still inside.
    return pos.y() < -kTearOffDistance || pos.y() > height() + kTearOffDistance;
}

void HVDocumentTabBar::mousePressEvent(QMouseEvent* event)
{
    // Stays -1 for other buttons and for blank space, which keeps a drag out from starting there.
    pressedIndex_ = event->button() == Qt::LeftButton ? tabAt(event->position().toPoint()) : -1;
    QTabBar::mousePressEvent(event);
}

void HVDocumentTabBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (!draggingOut_ && pressedIndex_ >= 0 && (event->buttons() & Qt::LeftButton) && isOutside(pos)) {
        // Qt's own move within the bar ends here, with the tab where it stands.
        const QPoint inside(std::clamp(pos.x(), 0, width() - 1), height() / 2);
        QMouseEvent release(QEvent::MouseButtonRelease, inside, mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                            event->modifiers());
        // Calls the base handler directly, so pressedIndex_ and draggingOut_ are untouched. Moving
        // within the bar may have reordered the tabs, so currentIndex() is used from here on
        // instead of pressedIndex_.
        QTabBar::mouseReleaseEvent(&release);
        draggingOut_ = true;
        const QPixmap image = delegate_->tabBarImageForTab(this, currentIndex());
        if (!image.isNull()) {
            dragImage_ = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
            // A picture 640 wide and 800 high is shown at 320 by 400; narrower ones are not
            // enlarged.
            dragImage_->setPixmap(image.width() > kImageWidth
                                      ? image.scaledToWidth(kImageWidth, Qt::SmoothTransformation)
                                      : image);
            dragImage_->setWindowOpacity(0.7);
            dragImage_->adjustSize();
        }
    }
    if (!draggingOut_) {
        QTabBar::mouseMoveEvent(event);
        return;
    }
    if (dragImage_) {
        dragImage_->move(event->globalPosition().toPoint() + kImageOffset);
        dragImage_->show();
    }
}

void HVDocumentTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    pressedIndex_ = -1;
    if (!draggingOut_) {
        QTabBar::mouseReleaseEvent(event);
        return;
    }
    // Clears the drag state and removes the picture before the screen is searched for a target and
    // the delegate is called.
    endDragOut();
    const QPoint globalPos = event->globalPosition().toPoint();
    HVDocumentTabBar* target = tabBarAt(globalPos);
    // Back over its own bar, the tab simply stays.
    if (target == this)
        return;
    int targetIndex = target ? target->tabAt(target->mapFromGlobal(globalPos)) : -1;
    // Blank space on the target means after its last tab: with three tabs, index 3. Without a
    // target the index stays -1.
    if (target && targetIndex < 0)
        targetIndex = target->count();
    // The delegate may close this bar's window.
    delegate_->tabBarDidDragTabOut(this, currentIndex(), target, targetIndex, globalPos);
}

void HVDocumentTabBar::endDragOut()
{
    draggingOut_ = false;
    // The QPointer becomes null by itself, so deleting again in the destructor is harmless.
    delete dragImage_;
}

void HVDocumentTabBar::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers a drop only if the enter was accepted. Any URL passes here; dropEvent keeps just
    // the local files.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void HVDocumentTabBar::dropEvent(QDropEvent* event)
{
    QList<QUrl> files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.append(url);
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    delegate_->tabBarAcceptedFiles(this, files);
}

#pragma once
// The tab bar of a document window: Qt's tab bar with closable, movable tabs, plus what it
// lacks: a tab dragged out of the bar follows the pointer as a translucent picture of its
// page and, on release, is dropped on the tab bar under the pointer (of another window) or
// torn off into a window of its own there; files dropped on the bar are handed on.

#include <QList>
#include <QPointer>
#include <QTabBar>
#include <QUrl>

class HVDocumentTabBar;
class QLabel;

class HVDocumentTabBarDelegate {
public:
    virtual ~HVDocumentTabBarDelegate() = default;
    // The tab at `index` was dragged out and released over `target` (another window's bar,
    // at `targetIndex`), or over no tab bar (null target) at `globalPos`, to be torn off.
    virtual void tabBarDidDragTabOut(HVDocumentTabBar*, int index, HVDocumentTabBar* target, int targetIndex,
                                     const QPoint& globalPos) = 0;
    // Files dropped on the bar.
    virtual void tabBarAcceptedFiles(HVDocumentTabBar*, const QList<QUrl>& files) = 0;
    // The picture that follows the pointer while the tab is dragged out.
    virtual QPixmap tabBarImageForTab(HVDocumentTabBar*, int) { return {}; }
};

class HVDocumentTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit HVDocumentTabBar(HVDocumentTabBarDelegate* delegate, QWidget* parent = nullptr);
    ~HVDocumentTabBar() override;

    HVDocumentTabBarDelegate* delegate() const { return delegate_; }
    // The document tab bar under a point of the screen, if any.
    static HVDocumentTabBar* tabBarAt(const QPoint& globalPos);
    // How far outside the bar (in pixels) a dragged tab leaves it.
    static constexpr int kTearOffDistance = 30;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool isOutside(const QPoint& pos) const;
    void endDragOut();

    HVDocumentTabBarDelegate* delegate_;
    int pressedIndex_ = -1;
    bool draggingOut_ = false;
    QPointer<QLabel> dragImage_;
};

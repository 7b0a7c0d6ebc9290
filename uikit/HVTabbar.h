#pragma once
// A strip of toggle buttons that act as a radio group: exactly one is on, clicking another
// turns it on and the rest off and tells the delegate its index, and clicking the one that
// is on keeps it on and tells nobody. A button's tag (its "tag" property) is its index.

#include <QWidget>

class QAbstractButton;
class HVTabbar;

class HVTabbarDelegate {
public:
    virtual ~HVTabbarDelegate() = default;
    virtual void HVTabbarDidSelectIndex(HVTabbar* tabbar, int index) = 0;
};

class HVTabbar : public QWidget {
    Q_OBJECT
public:
    // One toggle button per title, tagged 0, 1, 2, ... in order; the first is on.
    explicit HVTabbar(const QStringList& titles = {}, QWidget* parent = nullptr);

    // Adds a toggle button of the caller's with that tag.
    void addButton(QAbstractButton* button, int tag);
    // The direct child buttons, in child order.
    QList<QAbstractButton*> buttons() const;

    int selectIndex() const { return selectIndex_; }
    // Turns the button with that tag on and the others off; with no such button only the index
    // changes. The delegate is not told.
    void setSelectIndex(int index);
    // setSelectIndex, then the delegate is told, also when the index did not change.
    void selectTabAtIndex(int index);

    HVTabbarDelegate* delegate() const { return delegate_; }
    void setDelegate(HVTabbarDelegate* delegate) { delegate_ = delegate; }

    static int tag(const QAbstractButton* button);

private:
    void doAction(QAbstractButton* sender);
    void buttonSelectIndex(QAbstractButton* button, int index);
    void updateButtons(QAbstractButton* keptOn);

    int selectIndex_ = 0;
    HVTabbarDelegate* delegate_ = nullptr;
};

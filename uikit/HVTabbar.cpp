/*
 * Builds the strip and keeps its buttons' checked states in line with the selected index. A click
 * passes through doAction to buttonSelectIndex, which updates the index and the other buttons
 * before telling the delegate, so the delegate reads the new selection. Selection from code goes
 * through setSelectIndex instead; setChecked emits no clicked signal, so it does not come back as
 * a click.
 */
#include "HVTabbar.h"

#include <QHBoxLayout>
#include <QToolButton>

HVTabbar::HVTabbar(const QStringList& titles, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setText(titles.at(i));
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        addButton(button, i);
    }
    setSelectIndex(0);
}

void HVTabbar::addButton(QAbstractButton* button, int tag)
{
    // buttons() searches direct children, so the button must be one even when there is no layout.
    button->setParent(this);
    button->setCheckable(true);
    // Exclusivity is kept by updateButtons, not by Qt's automatic grouping of sibling buttons.
    button->setAutoExclusive(false);
    button->setProperty("tag", tag);
    if (layout())
        layout()->addWidget(button);
    connect(button, &QAbstractButton::clicked, this, [this, button] { doAction(button); });
}

QList<QAbstractButton*> HVTabbar::buttons() const
{
    return findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
}

// A button without the property reads as tag 0.
int HVTabbar::tag(const QAbstractButton* button) { return button->property("tag").toInt(); }

void HVTabbar::setSelectIndex(int index)
{
    selectIndex_ = index;
    for (QAbstractButton* button : buttons()) {
        if (tag(button) == index) {
            button->setChecked(true);
            updateButtons(button);
            return;
        }
    }
}

void HVTabbar::selectTabAtIndex(int index)
{
    setSelectIndex(index);
    if (delegate_)
        delegate_->HVTabbarDidSelectIndex(this, index);
}

void HVTabbar::doAction(QAbstractButton* sender) { buttonSelectIndex(sender, tag(sender)); }

void HVTabbar::buttonSelectIndex(QAbstractButton* button, int index)
{
    // The click toggled the selected button off; it stays on.
    if (index == selectIndex_) {
        button->setChecked(true);
        return;
    }
    selectIndex_ = index;
    updateButtons(button);
    if (delegate_)
        delegate_->HVTabbarDidSelectIndex(this, index);
}

void HVTabbar::updateButtons(QAbstractButton* keptOn)
{
    for (QAbstractButton* button : buttons()) {
        if (button != keptOn)
            button->setChecked(false);
    }
}

/*
 * Keeps the user's changes apart from the program's: steppers and segments send action() from a
 * step or a click, while their setters change the state silently, so a caller can fill them from
 * its data without hearing its own change back. The popover, the font panel and the sheets deal
 * with windows instead, and settle their place, target or parent before they are shown.
 */
#include "HVPanelControls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

// MARK: - Stepper

HVStepper::HVStepper(QWidget* parent) : QAbstractSpinBox(parent)
{
    // Only the arrows: the value is shown by the control beside it.
    setButtonSymbols(UpDownArrows);
    setFocusPolicy(Qt::NoFocus);
    setReadOnly(true);
    lineEdit()->setVisible(false);
    setFixedWidth(sizeHint().width());
}

void HVStepper::setValue(double value)
{
    // std::clamp needs a lower bound no greater than the upper one, which setRange() sees to. With
    // bounds 0 and 100, a value of 105 is stored as 100.
    value_ = std::clamp(value, minimum_, maximum_);
    update();
}

void HVStepper::setRange(double minimum, double maximum)
{
    minimum_ = minimum;
    // A maximum below the minimum is raised to it, so (10, 5) leaves 10 as the one possible value.
    // The old value is then clamped into the new bounds without an action().
    maximum_ = std::max(minimum, maximum);
    setValue(value_);
}

void HVStepper::stepBy(int steps)
{
    // The action depends on the clamped result: at 98 with an increment of 5 and a maximum of 100,
    // a step up gives 100 and emits; a further step stays at 100 and is silent.
    const double before = value_;
    setValue(value_ + steps * increment_);
    if (value_ != before)
        emit action();
}

QSize HVStepper::sizeHint() const
{
    return QSize(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 6, QAbstractSpinBox::sizeHint().height());
}

QAbstractSpinBox::StepEnabled HVStepper::stepEnabled() const
{
    // Replaces the base class's answer, which allows no step while the box is read-only.
    StepEnabled enabled = StepNone;
    if (value_ < maximum_)
        enabled |= StepUpEnabled;
    if (value_ > minimum_)
        enabled |= StepDownEnabled;
    return enabled;
}

// MARK: - Segments

HVSegments::HVSegments(bool exclusive, QWidget* parent) : QWidget(parent), group_(new QButtonGroup(this))
{
    group_->setExclusive(false);
    if (exclusive)
        // Exclusive by hand, so that no segment may be selected too.
        connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
            // A click on the checked segment has just toggled it off; this checks it again, so a
            // click cannot empty the row.
            for (QAbstractButton* button : group_->buttons())
                button->setChecked(group_->id(button) == id);
        });
    // Connected after the exclusive slot because slots run in connection order: receivers of
    // action() then find the other segments already cleared. setChecked() does not raise
    // idClicked.
    connect(group_, &QButtonGroup::idClicked, this, &HVSegments::action);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

QAbstractButton* HVSegments::addSegment(int id, const QString& label, const QIcon& icon, const QString& toolTip)
{
    auto* button = new QToolButton(this);
    button->setCheckable(true);
    button->setText(label);
    button->setIcon(icon);
    button->setToolTip(toolTip.isEmpty() ? label : toolTip);
    // A null icon, such as a theme icon that was not found, falls back to the label.
    button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    button->setMinimumSize(26, 24);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    group_->addButton(button, id);
    layout()->addWidget(button);
    return button;
}

QAbstractButton* HVSegments::segment(int id) const
{
    return group_->button(id);
}

int HVSegments::count() const
{
    return int(group_->buttons().size());
}

int HVSegments::selectedSegment() const
{
    for (QAbstractButton* button : group_->buttons())
        if (button->isChecked())
            return group_->id(button);
    return -1;
}

void HVSegments::setSelectedSegment(int id)
{
    // An id that no segment has, such as -1, unchecks the whole row.
    for (QAbstractButton* button : group_->buttons())
        button->setChecked(group_->id(button) == id);
}

bool HVSegments::isSelectedForSegment(int id) const
{
    const QAbstractButton* button = group_->button(id);
    return button && button->isChecked();
}

void HVSegments::setSelectedForSegment(bool selected, int id)
{
    if (QAbstractButton* button = group_->button(id))
        button->setChecked(selected);
}

// MARK: - Popover

HVPopover::HVPopover(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
}

void HVPopover::showRelativeTo(QWidget* anchor)
{
    anchor_ = anchor;
    // The size must be settled first, since the placing below reads width() and height().
    adjustSize();
    QPoint place = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height() + 2)) : QCursor::pos();
    if (const QScreen* screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        // With the screen's bottom at 1000, an anchor 20 high at 950 puts a popover 200 high at
        // 972, which would end at 1172; it goes to 950 - 200 - 2 = 748 instead.
        if (anchor && place.y() + height() > room.bottom())
            place.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height() - 2);
        // The inner max keeps the bounds in order when the popover is wider than the screen; it
        // then starts at the left edge.
        place.setX(std::clamp(place.x(), room.left(), std::max(room.left(), room.right() - width())));
    }
    move(place);
    show();
}

void HVPopover::mousePressEvent(QMouseEvent* event)
{
    // A press on the anchor closes the popover without reaching the anchor, which would
    // open it again.
    if (!rect().contains(event->position().toPoint()) && anchor_) {
        const QPoint onAnchor = anchor_->mapFromGlobal(event->globalPosition().toPoint());
        setAttribute(Qt::WA_NoMouseReplay, anchor_->rect().contains(onAnchor));
    }
    QFrame::mousePressEvent(event);
}

void HVPopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    emit closed();
}

// MARK: - Font panel

void HVShowFontPanel(const QFont& font, QObject* owner, std::function<void(const QFont&)> changeFont)
{
    static QPointer<QFontDialog> panel;
    static QPointer<QObject> target;
    static std::function<void(const QFont&)> handler;
    if (!panel) {
        panel = new QFontDialog();
        panel->setOption(QFontDialog::NoButtons);
        panel->setOption(QFontDialog::DontUseNativeDialog);
        panel->setWindowTitle(QObject::tr("Fonts"));
        // Connected once, when the dialog is made. The slot reads the statics at the moment of the
        // pick, so a later caller takes over without a new connection.
        QObject::connect(panel, &QFontDialog::currentFontChanged, panel, [](const QFont& picked) {
            if (target && handler)
                handler(picked);
        });
    }
    target = owner;
    handler = std::move(changeFont);
    // Without the block, loading the font would count as a pick and be handed straight to the new
    // owner.
    panel->blockSignals(true);
    panel->setCurrentFont(font);
    panel->blockSignals(false);
    panel->show();
    panel->raise();
    panel->activateWindow();
}

// MARK: - Sheets

QWidget* HVApplicationMainWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(widget) && widget->isVisible())
            return widget;
    return nullptr;
}

void HVRunSheet(QDialog* dialog, std::function<void()> didClose)
{
    if (QWidget* window = HVApplicationMainWindow(); window && window != dialog) {
        // Passing the flags keeps the dialog a window of its own; setParent() without them would
        // embed it in the parent as a child widget.
        dialog->setParent(window, dialog->windowFlags() | Qt::Dialog);
        dialog->setWindowModality(Qt::WindowModal);
    } else {
        dialog->setWindowModality(Qt::ApplicationModal);
    }
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, didClose = std::move(didClose)] {
        dialog->hide();
        if (didClose)
            didClose();
        // Deleted last, so didClose can still read the dialog's fields. The dialog must therefore
        // be on the heap.
        dialog->deleteLater();
    });
    dialog->open();
}

#pragma once
// Small controls the inspector, the tool strip and the pickers are built from: a stepper
// (arrows only, its value shown by a field or label beside it), a row of segments, a
// popover (a frameless popup anchored below a control, closed by Escape and by a click
// outside), and the application's main window that sheets run on.

#include <QAbstractSpinBox>
#include <QFrame>
#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QDialog;

class HVStepper : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit HVStepper(QWidget* parent = nullptr);

    double value() const { return value_; }
    // Kept inside the bounds; does not send the action.
    void setValue(double value);
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    void setRange(double minimum, double maximum);
    double increment() const { return increment_; }
    void setIncrement(double increment) { increment_ = increment; }

    void stepBy(int steps) override;
    QSize sizeHint() const override;

signals:
    // A click on an arrow changed the value.
    void action();

protected:
    StepEnabled stepEnabled() const override;

private:
    double value_ = 0, minimum_ = 0, maximum_ = 100, increment_ = 1;
};

// Segments as a row of joined toggle buttons. Exclusive rows have at most one selected
// segment; the others select each segment on its own. A segment's id is its value, which
// need not be its place in the row.
class HVSegments : public QWidget {
    Q_OBJECT
public:
    explicit HVSegments(bool exclusive, QWidget* parent = nullptr);

    QAbstractButton* addSegment(int id, const QString& label, const QIcon& icon = {}, const QString& toolTip = {});
    QAbstractButton* segment(int id) const;
    int count() const;
    // Exclusive rows: the selected id, -1 for none.
    int selectedSegment() const;
    void setSelectedSegment(int id);
    bool isSelectedForSegment(int id) const;
    void setSelectedForSegment(bool selected, int id);

signals:
    // A click on a segment.
    void action();

private:
    QButtonGroup* group_;
};

class HVPopover : public QFrame {
    Q_OBJECT
public:
    explicit HVPopover(QWidget* parent = nullptr);

    bool isShown() const { return isVisible(); }
    // Shows it under the anchor's lower edge (over it when the screen has no room below).
    void showRelativeTo(QWidget* anchor);

signals:
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> anchor_;
};

// The font dialog of the process, brought up with the font: each font picked in it goes to
// `changeFont` while `owner` lives and is the last one to have shown it.
void HVShowFontPanel(const QFont& font, QObject* owner, std::function<void(const QFont&)> changeFont);

// The window sheets run on: the active window, else the first visible main window.
QWidget* HVApplicationMainWindow();
// Runs the dialog window-modal over the main window (application-modal without one) with
// open(), and deletes it once it has closed and `didClose` has run.
void HVRunSheet(QDialog* dialog, std::function<void()> didClose);

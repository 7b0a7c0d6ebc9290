#pragma once
// The line well and its picker. The well shows one line style (an HVLineItem shared with
// the tool strip and whoever else holds it) and opens the picker in a popover: a preview, a
// width stepper, the dash presets, a shadow box and preset stroke swatches. The picker edits
// the very style it was given and reports width, dash and shadow changes to the well, which
// sends its action. Dash lengths are points, at every width.

#include "HVColorControl.h"
#include "HVPanelControls.h"
#include "model/HVLineItem.h"

#include <QPen>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class HVLinePicker;

using HVLineItemRef = std::shared_ptr<HVLineItem>;

// A pen whose dashes are the pattern's lengths in points, whatever its width (a QPen's own
// dash pattern counts in widths).
QPen HVDashedPen(const QColor& color, double width, const QVector<double>& pattern);

class HVLinePreview : public QWidget {
    Q_OBJECT
public:
    explicit HVLinePreview(QWidget* parent = nullptr);

    // The ten dash presets, in menu order (item n shows preset n).
    static const QList<QVector<double>>& patterns();
    // Fills a pop-up with "Solid line" (tag 0) and one item "Pattern n" (tag n) per
    // pattern, each with its image; the item's data is its tag.
    static void CreatLinePattenMenu(QComboBox* popUp, const QList<QVector<double>>& patterns);
    // A line 1 point wide across the image, dashed by the pattern when there is one.
    static QIcon MenuItemImageForLinePatten(const QVector<double>& pattern, QSizeF size, const QColor& color);
    // The pattern of a preset item: none for tag 0, else preset tag.
    static QVector<double> patternForTag(int tag);
    // The item that shows a pattern: the equal preset's, else 0 ("Solid line").
    static int tagForPattern(const QVector<double>& pattern);

    HVLineItemRef item() const { return item_; }
    void setItem(const HVLineItemRef& item);
    // The stroke as drawn: the style's, or a 1-point coral line for none or width 0.
    QPen strokePen() const;

    QSize sizeHint() const override { return QSize(180, 50); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HVLineItemRef item_;
};

class HVLinePickerDelegate {
public:
    virtual ~HVLinePickerDelegate() = default;
    virtual void HVLinePickerDidChangeItem(HVLinePicker* picker, const HVLineItemRef& item) = 0;
};

class HVLinePicker : public HVPopover, public HVColorControlDelegate {
    Q_OBJECT
public:
    explicit HVLinePicker(QWidget* parent = nullptr);

    bool isVisible() const { return isShown(); }
    // Closes the popover when it is shown; shows it under the button otherwise.
    void showPopoverFromButton(QWidget* button);
    HVLineItemRef selectedItem() const { return selectedItem_; }
    // Holds the style (nothing: no change) and shows it.
    void setSelectedItem(const HVLineItemRef& item);
    HVLinePickerDelegate* hvDelegate() const { return hvDelegate_; }
    void setHvDelegate(HVLinePickerDelegate* delegate) { hvDelegate_ = delegate; }

    void updateUI();
    void notifyChangeSettings();
    void setLineWidthStepperAction();
    void dashPattenAction(int tag);
    void lineShadowAction();
    void HVColorControlDidSelectColor(HVColorControl* control, const QColor& color) override;

    HVLinePreview* preview() const { return preview_; }
    HVStepper* step_lineWidth() const { return step_lineWidth_; }
    QLabel* lb_lineWidth() const { return lb_lineWidth_; }
    QComboBox* pub_dashPatten() const { return pub_dashPatten_; }
    QCheckBox* btn_lineShadow() const { return btn_lineShadow_; }
    HVColorControl* cc_stroke() const { return cc_stroke_; }

private:
    HVLinePreview* preview_;
    HVStepper* step_lineWidth_;
    QLabel* lb_lineWidth_;
    QComboBox* pub_dashPatten_;
    QCheckBox* btn_lineShadow_;
    HVColorControl* cc_stroke_;
    HVLineItemRef selectedItem_;
    HVLinePickerDelegate* hvDelegate_ = nullptr;
};

// A button that shows the style and opens the picker; a click never sends the action, the
// picker's reports do.
class HVLineWell : public QWidget, public HVLinePickerDelegate {
    Q_OBJECT
public:
    explicit HVLineWell(QWidget* parent = nullptr);

    HVLinePicker* picker() const { return picker_; }
    HVLineItemRef currentItem() const { return picker_->selectedItem(); }
    void setSelectedItem(const HVLineItemRef& item);
    // Opens the picker when the well is enabled.
    void showPopover();
    void closePopover();
    void HVLinePickerDidChangeItem(HVLinePicker* picker, const HVLineItemRef& item) override;

    QSize sizeHint() const override { return QSize(44, 24); }

signals:
    void action();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    HVLinePicker* picker_;
};

#pragma once
// The font well and its picker. The well shows one font style (an HVFontWellItem: font and
// alignment, shared with the tool strip) and opens the picker in a popover: the font's name,
// a size field with a stepper, bold and italic, the alignment and the font dialog. The picker
// edits the very item it was given and reports every change to the well, which sends its
// action.

#include "HVPanelControls.h"
#include "model/HVFontWellItem.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class HVFontPicker;

using HVFontWellItemRef = std::shared_ptr<HVFontWellItem>;

// The name a font is shown by: its family and, unless regular, its style.
QString HVFontDisplayName(const QFont& font);

class HVFontPickerDelegate {
public:
    virtual ~HVFontPickerDelegate() = default;
    virtual void HVFontPickerDidChangeItem(HVFontPicker* picker, const HVFontWellItemRef& item) = 0;
};

class HVFontPicker : public HVPopover {
    Q_OBJECT
public:
    // Holds the stored free-text font style.
    explicit HVFontPicker(QWidget* parent = nullptr);

    bool isVisible() const { return isShown(); }
    void showPopoverFromButton(QWidget* button);
    HVFontWellItemRef selectedFont() const { return selectedFont_; }
    void setSelectedFont(const HVFontWellItemRef& item);
    HVFontPickerDelegate* hvDelegate() const { return hvDelegate_; }
    void setHvDelegate(HVFontPickerDelegate* delegate) { hvDelegate_ = delegate; }

    void update();
    // Size, bold, italic and alignment from the controls into the item, then the report.
    void setFontAction();
    void setFontSizeStepperAction();
    // The size field's commit: its number, kept within the stepper's bounds.
    void fontSizeDidEndEditing();
    void showFontManagerAction();
    void changeFont(const QFont& font);

    QLabel* tf_fontName() const { return tf_fontName_; }
    QLineEdit* tf_FontSize() const { return tf_FontSize_; }
    HVStepper* step_FontSize() const { return step_FontSize_; }
    HVSegments* segCon_FontStyle() const { return segCon_FontStyle_; }
    HVSegments* segCon_Alignment() const { return segCon_Alignment_; }
    QPushButton* btn_fonts() const { return btn_fonts_; }

private:
    QLabel* tf_fontName_;
    QLineEdit* tf_FontSize_;
    HVStepper* step_FontSize_;
    HVSegments* segCon_FontStyle_;
    HVSegments* segCon_Alignment_;
    QPushButton* btn_fonts_;
    HVFontWellItemRef selectedFont_;
    HVFontPickerDelegate* hvDelegate_ = nullptr;
};

class HVFontWell : public QWidget, public HVFontPickerDelegate {
    Q_OBJECT
public:
    explicit HVFontWell(QWidget* parent = nullptr);

    HVFontPicker* picker() const { return picker_; }
    HVFontWellItemRef currentFont() const { return picker_->selectedFont(); }
    void setSelectedFont(const HVFontWellItemRef& item);
    void showPopover();
    void closePopover();
    void HVFontPickerDidChangeItem(HVFontPicker* picker, const HVFontWellItemRef& item) override;

    QSize sizeHint() const override;

signals:
    void action();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    HVFontPicker* picker_;
};

/*
 * Lets the user choose a font, size, style and alignment in a popover opened from a small "Aa"
 * button. The picker and its callers share one font item: update copies the item into the
 * controls, and setFontAction copies the controls back into the item and tells the delegate. Size,
 * style and alignment changes end in setFontAction, so the controls must be current before it
 * runs. The well is the picker's delegate and passes a change on as its own action signal.
 */
#include "HVFontPicker.h"

#include "foundation/FontExtensions.h"

#include <QAbstractButton>
#include <QDoubleValidator>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// QFontInfo gives the family actually in use, which may differ from the one requested. The plain
// styles "Regular" and "Normal" are left out, so a bold face reads "Helvetica Bold" but a regular
// one just "Helvetica".
QString HVFontDisplayName(const QFont& font)
{
    const QString family = QFontInfo(font).family();
    const QString style = QFontDatabase::styleString(font);
    return style.isEmpty() || style == QLatin1String("Regular") || style == QLatin1String("Normal")
               ? family
               : family + u' ' + style;
}

// MARK: - Picker

HVFontPicker::HVFontPicker(QWidget* parent)
    : HVPopover(parent), tf_fontName_(new QLabel(this)), tf_FontSize_(new QLineEdit(this)),
      step_FontSize_(new HVStepper(this)), segCon_FontStyle_(new HVSegments(false, this)),
      segCon_Alignment_(new HVSegments(true, this)), btn_fonts_(new QPushButton(tr("Fonts…"), this)),
      selectedFont_(std::make_shared<HVFontWellItem>(HVFontWellItem::defaultFontItem()))
{
    step_FontSize_->setRange(6, 72);
    step_FontSize_->setIncrement(1);
    tf_FontSize_->setValidator(new QDoubleValidator(0, 10000, 2, tf_FontSize_));
    tf_FontSize_->setFixedWidth(48);
    tf_fontName_->setMinimumWidth(150);
    QFont bold = font();
    bold.setBold(true);
    segCon_FontStyle_->addSegment(0, tr("B"), {}, tr("Bold"))->setFont(bold);
    QFont italic = font();
    italic.setItalic(true);
    segCon_FontStyle_->addSegment(1, tr("I"), {}, tr("Italic"))->setFont(italic);
    // Ids are the stored alignment values; the row reads left, centre, right, justified.
    const struct { int id; const char* icon; const char* name; } alignments[] = {
        {0, "format-justify-left", "Left"},
        {2, "format-justify-center", "Centre"},
        {1, "format-justify-right", "Right"},
        {3, "format-justify-fill", "Justified"},
    };
    for (const auto& a : alignments) {
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(a.icon));
        segCon_Alignment_->addSegment(a.id, tr(a.name), icon, tr(a.name));
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(8);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* name = new QHBoxLayout;
    name->addWidget(tf_fontName_, 1);
    name->addWidget(btn_fonts_);
    form->addRow(tr("Font:"), name);
    auto* size = new QHBoxLayout;
    size->addWidget(tf_FontSize_);
    size->addWidget(step_FontSize_);
    size->addSpacing(12);
    size->addWidget(segCon_FontStyle_);
    size->addStretch();
    form->addRow(tr("Size:"), size);
    form->addRow(tr("Alignment:"), segCon_Alignment_);
    layout->addLayout(form);

    connect(segCon_FontStyle_, &HVSegments::action, this, &HVFontPicker::setFontAction);
    connect(segCon_Alignment_, &HVSegments::action, this, &HVFontPicker::setFontAction);
    connect(step_FontSize_, &HVStepper::action, this, &HVFontPicker::setFontSizeStepperAction);
    connect(tf_FontSize_, &QLineEdit::editingFinished, this, &HVFontPicker::fontSizeDidEndEditing);
    connect(btn_fonts_, &QPushButton::clicked, this, &HVFontPicker::showFontManagerAction);
    // This is the picker's own update, which fills the controls from the default item, not
    // QWidget's repaint.
    update();
}

// Works as a toggle: a call while the popover is shown closes it.
void HVFontPicker::showPopoverFromButton(QWidget* button)
{
    if (isShown()) {
        close();
        return;
    }
    showRelativeTo(button);
    // Opens without an active text field.
    tf_FontSize_->setEnabled(false);
    // Disabling the field makes it give up the keyboard focus; it is enabled again straight away
    // so it can still be clicked.
    tf_FontSize_->clearFocus();
    tf_FontSize_->setEnabled(true);
    update();
}

// A null item keeps the present one and just refreshes the controls. The item is held by
// reference, so later choices in the picker change the caller's object as well.
void HVFontPicker::setSelectedFont(const HVFontWellItemRef& item)
{
    if (item)
        selectedFont_ = item;
    update();
}

// Moves values from the item to the controls without telling the delegate. The field shows whole
// points, so 11.6 reads "12", while the stepper is given the exact size.
void HVFontPicker::update()
{
    const QFont font = selectedFont_->font();
    tf_fontName_->setText(HVFontDisplayName(font));
    tf_FontSize_->setText(QString::asprintf("%0.0f", font.pointSizeF()));
    step_FontSize_->setValue(font.pointSizeF());
    segCon_Alignment_->setSelectedSegment(int(selectedFont_->alignment()));
    segCon_FontStyle_->setSelectedForSegment(FontExtensions::isBold(font), 0);
    segCon_FontStyle_->setSelectedForSegment(FontExtensions::isItalic(font), 1);
}

void HVFontPicker::setFontAction()
{
    // Starts from the item's font to keep its family, then applies the size from the stepper, not
    // from the text field.
    QFont font = FontExtensions::setFontSize(selectedFont_->font(), step_FontSize_->value());
    font = FontExtensions::setBold(font, segCon_FontStyle_->isSelectedForSegment(0));
    font = FontExtensions::setItalic(font, segCon_FontStyle_->isSelectedForSegment(1));
    selectedFont_->setFont(font);
    // A negative segment, meaning none selected, is stored as 0, the left alignment.
    selectedFont_->setAlignment(std::max(0, segCon_Alignment_->selectedSegment()));
    tf_fontName_->setText(HVFontDisplayName(font));
    if (hvDelegate_)
        hvDelegate_->HVFontPickerDidChangeItem(this, selectedFont_);
}

// Writes the stepper's value to the field first, so the two agree when the change is reported.
void HVFontPicker::setFontSizeStepperAction()
{
    tf_FontSize_->setText(QString::asprintf("%0.0f", step_FontSize_->value()));
    setFontAction();
}

void HVFontPicker::fontSizeDidEndEditing()
{
    // The text is read by the user's locale, so a decimal comma works where that is the custom. It
    // goes into the stepper because setFontAction takes the size from there.
    step_FontSize_->setValue(QLocale().toDouble(tf_FontSize_->text()));
    setFontSizeStepperAction();
}

void HVFontPicker::showFontManagerAction()
{
    HVShowFontPanel(selectedFont_->font(), this, [this](const QFont& font) { changeFont(font); });
}

void HVFontPicker::changeFont(const QFont& font)
{
    selectedFont_->setFont(font);
    // Must come before setFontAction, which would otherwise put the old size, bold and italic from
    // the controls onto the font just chosen.
    update();
    setFontAction();
}

// MARK: - Well

HVFontWell::HVFontWell(QWidget* parent) : QWidget(parent), picker_(new HVFontPicker(this))
{
    picker_->setHvDelegate(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(tr("Font"));
}

QSize HVFontWell::sizeHint() const
{
    return QSize(44, 24);
}

// Repaints the sample but emits no action, so setting a font from code does not look like a user's
// choice.
void HVFontWell::setSelectedFont(const HVFontWellItemRef& item)
{
    picker_->setSelectedFont(item);
    QWidget::update();
}

void HVFontWell::showPopover()
{
    if (isEnabled())
        picker_->showPopoverFromButton(this);
}

void HVFontWell::closePopover()
{
    picker_->close();
}

// The shared item already holds the new values, so a repaint and the signal are enough.
void HVFontWell::HVFontPickerDidChangeItem(HVFontPicker*, const HVFontWellItemRef&)
{
    QWidget::update();
    emit action();
}

void HVFontWell::mousePressEvent(QMouseEvent* event)
{
    // The position is tested because a press can reach the well from outside its bounds; such a
    // press closes the picker, while a left press inside toggles it.
    if (!rect().contains(event->position().toPoint()))
        picker_->close();
    else if (isEnabled() && event->button() == Qt::LeftButton)
        picker_->showPopoverFromButton(this);
}

void HVFontWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    // "Aa" in the well's font face, at the well's own size.
    QFont face = currentFont()->font();
    // Sized from the widget's own font, so a 72-point choice still fits the button.
    face.setPointSizeF(font().pointSizeF() + 1);
    painter.setFont(face);
    painter.setPen(palette().color(QPalette::ButtonText));
    // Leaves 12 pixels on the right for the arrow: at 44 by 24 the text is centred in the first
    // 32, and the arrow spans x from 32 to 38.
    painter.drawText(QRectF(0, 0, width() - 12, height()), Qt::AlignCenter, QStringLiteral("Aa"));
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::ButtonText));
    const double x = width() - 9, y = height() / 2.0;
    painter.drawPolygon(QPolygonF({QPointF(x - 3, y - 1.5), QPointF(x + 3, y - 1.5), QPointF(x, y + 2)}));
}

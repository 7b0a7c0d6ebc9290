/*
 * Edits one line style through a shared pointer: the picker's controls write straight into the
 * item that the preview draws and the well reads back. A width, dash or shadow change goes from
 * control to item to preview, then through notifyChangeSettings to the delegate; the well is that
 * delegate, repaints and emits its action. A colour change stops at the preview. Dash presets,
 * pop-up rows and tags are tied by number, tag 0 being the solid line. The constructor makes a
 * default item and setSelectedItem refuses null, so the action methods use the pointer unchecked.
 */
#include "HVLinePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

// QPen multiplies dash entries by the pen's width, so each length is divided by it first: {8, 2}
// at width 2 becomes {4, 1} and is drawn 8 and 2 points long. A width of 0 cannot be divided by,
// so that pen stays solid.
QPen HVDashedPen(const QColor& color, double width, const QVector<double>& pattern)
{
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (!pattern.isEmpty() && width > 0) {
        QVector<qreal> inWidths;
        for (double length : pattern)
            inWidths.append(std::max(length, 0.0) / width);
        // Round caps would lengthen each dash by half the width at both ends; {2, 2} at width 2
        // would lose its gaps altogether.
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern(inWidths);
    }
    return pen;
}

// MARK: - Preview

HVLinePreview::HVLinePreview(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumSize(sizeHint());
}

const QList<QVector<double>>& HVLinePreview::patterns()
{
    // The position in this list is the tag less one, so a preset put in the middle renumbers those
    // after it. QPen wants an even number of entries, dash then gap.
    static const QList<QVector<double>> presets = {{2, 2},         {5, 5},          {10, 10},        {20, 20},
                                                   {30, 30},       {8, 2, 1, 2},    {12, 4, 2, 4},   {20, 10, 5, 10},
                                                   {30, 16, 10, 16}, {40, 20, 10, 20}};
    return presets;
}

QIcon HVLinePreview::MenuItemImageForLinePatten(const QVector<double>& pattern, QSizeF size, const QColor& color)
{
    QIcon icon;
    // One pixmap for each density, so the icon stays sharp on both kinds of screen: a 70 by 20
    // image is held as 70 by 20 and as 140 by 40 pixels. The device pixel ratio lets both be drawn
    // in the same point coordinates.
    for (const double scale : {1.0, 2.0}) {
        QPixmap pixmap((size * scale).toSize());
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen = HVDashedPen(color, 1, pattern);
        if (pattern.isEmpty())
            pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        const double y = size.height() / 2;
        painter.drawLine(QPointF(1, y), QPointF(size.width() - 2, y));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void HVLinePreview::CreatLinePattenMenu(QComboBox* popUp, const QList<QVector<double>>& patterns)
{
    popUp->clear();
    const QSizeF imageSize(70, 20);
    popUp->setIconSize(imageSize.toSize());
    const QColor ink = popUp->palette().color(QPalette::Text);
    // The solid line must come first: updateUI passes a tag to setCurrentIndex, which works only
    // while row and tag are equal.
    popUp->addItem(MenuItemImageForLinePatten({}, imageSize, ink), tr("Solid line"), 0);
    for (int i = 0; i < patterns.size(); ++i)
        popUp->addItem(MenuItemImageForLinePatten(patterns[i], imageSize, ink), tr("Pattern %1").arg(i + 1), i + 1);
}

// A tag outside the presets gives an empty pattern, which HVDashedPen draws solid.
QVector<double> HVLinePreview::patternForTag(int tag)
{
    return tag >= 1 && tag <= patterns().size() ? patterns()[tag - 1] : QVector<double>();
}

// Matches length for length: {5, 5} is at index 1 and gives tag 2. A pattern that is no preset
// gives 0, but the item keeps it and the preview still draws it dashed.
int HVLinePreview::tagForPattern(const QVector<double>& pattern)
{
    const qsizetype index = pattern.isEmpty() ? -1 : patterns().indexOf(pattern);
    return index < 0 ? 0 : int(index) + 1;
}

// Repaints even for the same pointer, because the picker changes the item's fields in place and
// passes it again.
void HVLinePreview::setItem(const HVLineItemRef& item)
{
    item_ = item;
    update();
}

// An invalid colour is drawn black, and a width between 0 and 0.5 is drawn as 0.5 so that it stays
// visible.
QPen HVLinePreview::strokePen() const
{
    if (item_ && item_->lineWidth() > 0)
        return HVDashedPen(item_->strokeColor().isValid() ? item_->strokeColor() : QColor(Qt::black),
                           std::max(item_->lineWidth(), 0.5), item_->dashPatten());
    return QPen(QColor::fromRgbF(1.0f, 0.38f, 0.36f, 1.0f), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void HVLinePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The curve is given upwards from the bottom edge, centred across the preview.
    painter.translate((width() - 180) / 2.0, height());
    // Turns y upwards from the bottom edge: in a preview 50 high, the start at y 30.57 lies 19.43
    // below the top.
    painter.scale(1, -1);
    QPainterPath path(QPointF(18.5, 30.57));
    path.cubicTo(QPointF(18.5, 30.57), QPointF(139.72, 46.94), QPointF(80.96, 25.92));
    path.cubicTo(QPointF(22.19, 4.91), QPointF(138.21, 21.74), QPointF(138.21, 21.74));
    path.lineTo(QPointF(162.5, 25.46));
    painter.setPen(strokePen());
    painter.drawPath(path);
}

// MARK: - Picker

HVLinePicker::HVLinePicker(QWidget* parent)
    : HVPopover(parent), preview_(new HVLinePreview(this)), step_lineWidth_(new HVStepper(this)),
      lb_lineWidth_(new QLabel(this)), pub_dashPatten_(new QComboBox(this)),
      btn_lineShadow_(new QCheckBox(tr("Shadow"), this)), cc_stroke_(new HVColorControl(this)),
      selectedItem_(std::make_shared<HVLineItem>(Qt::red, Qt::gray, 2.0, QVector<double>(), 0))
{
    step_lineWidth_->setRange(0, 30);
    step_lineWidth_->setIncrement(1);
    lb_lineWidth_->setMinimumWidth(44);
    HVLinePreview::CreatLinePattenMenu(pub_dashPatten_, HVLinePreview::patterns());
    cc_stroke_->setDelegate(this);
    cc_stroke_->setFixedSize(7 * 24, 24);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(preview_);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* width = new QHBoxLayout;
    width->addWidget(lb_lineWidth_);
    width->addWidget(step_lineWidth_);
    width->addStretch();
    form->addRow(tr("Width:"), width);
    form->addRow(tr("Dash:"), pub_dashPatten_);
    form->addRow(QString(), btn_lineShadow_);
    form->addRow(tr("Colour:"), cc_stroke_);
    layout->addLayout(form);

    connect(step_lineWidth_, &HVStepper::action, this, &HVLinePicker::setLineWidthStepperAction);
    // QComboBox::activated and, below, QCheckBox::clicked come from the user only, so updateUI can
    // set both controls without sending a report.
    connect(pub_dashPatten_, &QComboBox::activated, this,
            [this](int index) { dashPattenAction(pub_dashPatten_->itemData(index).toInt()); });
    connect(btn_lineShadow_, &QCheckBox::clicked, this, &HVLinePicker::lineShadowAction);
    preview_->setItem(selectedItem_);
    updateUI();
}

// The preview is repainted before showing, since other holders may have changed the item
// meanwhile. A button without a parent opens nothing.
void HVLinePicker::showPopoverFromButton(QWidget* button)
{
    if (isShown()) {
        close();
        return;
    }
    preview_->update();
    if (button && button->parentWidget())
        showRelativeTo(button);
}

void HVLinePicker::setSelectedItem(const HVLineItemRef& item)
{
    if (!item)
        return;
    // Even when the pointer is the same its fields may differ, so the preview and the controls are
    // refreshed in either case.
    if (item != selectedItem_) {
        selectedItem_ = item;
        preview_->setItem(item);
    }
    preview_->update();
    updateUI();
}

void HVLinePicker::updateUI()
{
    if (selectedItem_)
        step_lineWidth_->setValue(float(selectedItem_->lineWidth()));
    lb_lineWidth_->setText(QString::asprintf("%0.1fpx", step_lineWidth_->value()));
    pub_dashPatten_->setCurrentIndex(selectedItem_ ? HVLinePreview::tagForPattern(selectedItem_->dashPatten()) : 0);
    btn_lineShadow_->setChecked(selectedItem_ && selectedItem_->lineShadow() != 0);
}

void HVLinePicker::notifyChangeSettings()
{
    // An unset colour becomes black in the item itself before the report, so it matches what the
    // preview already draws.
    if (!selectedItem_->strokeColor().isValid())
        selectedItem_->setStrokeColor(Qt::black);
    if (hvDelegate_)
        hvDelegate_->HVLinePickerDidChangeItem(this, selectedItem_);
}

void HVLinePicker::setLineWidthStepperAction()
{
    // Rounds up to whole points, 2.5 to 3, and writes the result back so that stepper, item and
    // label agree.
    const float width = std::ceil(float(step_lineWidth_->value()));
    step_lineWidth_->setValue(width);
    selectedItem_->setLineWidth(width);
    lb_lineWidth_->setText(QString::asprintf("%0.1fpx", double(width)));
    preview_->setItem(selectedItem_);
    notifyChangeSettings();
}

void HVLinePicker::dashPattenAction(int tag)
{
    selectedItem_->setDashPatten(HVLinePreview::patternForTag(tag));
    preview_->setItem(selectedItem_);
    notifyChangeSettings();
}

void HVLinePicker::lineShadowAction()
{
    selectedItem_->setLineShadow(btn_lineShadow_->isChecked() ? 1 : 0);
    preview_->setItem(selectedItem_);
    notifyChangeSettings();
}

void HVLinePicker::HVColorControlDidSelectColor(HVColorControl*, const QColor& color)
{
    // Shown at once; reported with the next width, dash or shadow change.
    selectedItem_->setStrokeColor(color);
    preview_->update();
}

// MARK: - Well

HVLineWell::HVLineWell(QWidget* parent) : QWidget(parent), picker_(new HVLinePicker(this))
{
    picker_->setHvDelegate(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(tr("Line style"));
}

void HVLineWell::setSelectedItem(const HVLineItemRef& item)
{
    picker_->setSelectedItem(item);
    update();
}

void HVLineWell::showPopover()
{
    // showPopoverFromButton toggles, so calling this while the picker is open closes it.
    if (isEnabled())
        picker_->showPopoverFromButton(this);
}

void HVLineWell::closePopover()
{
    picker_->close();
}

// The item needs no copying here: paintEvent fetches it from the picker, so a repaint is enough
// before the action goes out.
void HVLineWell::HVLinePickerDidChangeItem(HVLinePicker*, const HVLineItemRef&)
{
    update();
    emit action();
}

void HVLineWell::mousePressEvent(QMouseEvent* event)
{
    if (!rect().contains(event->position().toPoint()))
        picker_->close();
    else if (isEnabled() && event->button() == Qt::LeftButton)
        picker_->showPopoverFromButton(this);
}

void HVLineWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    // The half-pixel inset puts the one-pixel border on pixel centres, which keeps it crisp.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawRoundedRect(frame, 4, 4);
    const HVLineItemRef item = currentItem();
    // The sample uses the button's text colour, not the stroke's, and is at most 8 thick. Dashes
    // keep their length in points: {10, 10} at width 20 is drawn 8 thick with entries of 1.25.
    QPen pen = item && item->lineWidth() > 0
                   ? HVDashedPen(palette().color(QPalette::ButtonText), std::min(item->lineWidth(), 8.0), item->dashPatten())
                   : QPen(palette().color(QPalette::ButtonText), 1);
    painter.setPen(pen);
    const double y = height() / 2.0;
    painter.drawLine(QPointF(7, y), QPointF(width() - 14, y));
    // The drop-down mark.
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::ButtonText));
    // In a well 44 wide the mark spans 32 to 38, clear of the sample line, which ends at 30.
    const double x = width() - 9;
    painter.drawPolygon(QPolygonF({QPointF(x - 3, y - 1.5), QPointF(x + 3, y - 1.5), QPointF(x, y + 2)}));
}

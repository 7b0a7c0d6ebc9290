/*
 * Draws a colour well and its drop-down grid, and links the wells to a single colour dialog. A
 * press on a well goes through showPopover, which builds the drop-down on first use and loads the
 * well's state into the grid before showing it. Releasing the mouse in the grid runs sendAction,
 * which calls back into the well, and the well then emits its own signal. The "Show Colors" row
 * instead makes the well the active one, and from then on the dialog's changes go to that well
 * until another is activated.
 */
#include "ZKColorWell.h"

#include "foundation/ColorExtensions.h"

#include <QColorDialog>
#include <QConicalGradient>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

// MARK: - Colours from text

std::optional<QColor> ColorExtensions::colorWithCSSRGB(const QString& text)
{
    const qsizetype open = text.indexOf(u'(');
    const qsizetype close = text.indexOf(u')');
    // The order matters as well as the presence: in ")(" both are found, but there is nothing
    // between them to read.
    if (open < 0 || close < 0 || close < open)
        return std::nullopt;
    const QStringList parts = text.mid(open + 1, close - open - 1).split(u',');
    if (parts.size() != 3)
        return std::nullopt;
    QList<double> numbers;
    for (const QString& part : parts) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty())
            continue;
        // The part's leading number; a part without one counts 0.
        qsizetype digits = 0;
        // Only leading digits count, so "12.7" reads as 12, "50%" as 50 and "-5" as 0.
        while (digits < trimmed.size() && trimmed[digits].isDigit())
            ++digits;
        numbers.append(trimmed.left(digits).toDouble());
    }
    // Empty parts were skipped above, so "1,,2" passes the test for three parts but yields two
    // numbers and is refused here.
    if (numbers.size() != 3)
        return std::nullopt;
    QColor color;
    // Components are scaled so that 255 becomes 1.0 and 51 becomes 0.2.
    color.setRgbF(numbers[0] / 255, numbers[1] / 255, numbers[2] / 255, 1.0);
    return color;
}

// MARK: - Grid

namespace {

// Ten rows of twelve cells, read left to right and top to bottom, so the position in the text is
// the cell's index. The first two cells are both white: cell 0 stands for removal, so white itself
// is picked from cell 1.
const char* const gridTexts[] = {
        "255,255,255 255,255,255 235,235,235 214,214,214 192,192,192 170,170,170 146,146,146 122,122,122 96,96,96 68,68,68 35,35,35 0,0,0",
        "0,55,72 0,31,84 18,7,57 47,8,59 61,6,27 95,5,3 92,27,6 89,51,12 86,61,14 102,97,27 78,85,24 36,61,23",
        "0,78,99 0,48,118 27,13,79 70,17,85 88,16,40 134,12,7 126,40,11 124,73,20 121,87,24 141,133,40 110,118,37 53,87,36",
        "0,110,140 0,69,163 45,23,113 99,27,119 123,25,60 185,22,14 176,60,20 171,103,32 168,122,38 196,187,60 154,165,55 75,121,53",
        "0,141,177 0,90,206 57,32,142 126,37,152 157,35,77 232,30,20 222,78,28 216,131,43 213,156,51 246,234,78 194,207,73 98,156,70",
        "0,164,211 0,102,245 79,41,172 156,46,182 189,44,92 255,60,38 255,104,40 255,168,57 255,197,66 255,250,104 216,234,94 113,186,85",
        "0,200,247 51,139,246 96,57,226 194,62,234 235,58,120 255,96,86 255,132,83 255,178,85 255,201,90 255,246,129 227,238,123 146,210,112",
        "68,215,249 113,169,248 137,84,244 215,91,245 241,112,156 255,139,133 255,164,131 255,197,130 255,215,133 255,247,162 234,242,156 174,221,149",
        "142,228,251 166,199,250 179,142,246 230,148,247 247,163,191 255,180,176 255,196,174 255,216,174 255,227,175 255,250,193 242,246,190 203,232,186",
        "200,241,253 211,227,252 217,202,250 243,202,250 251,211,223 255,218,217 255,226,216 255,236,215 255,241,216 254,252,224 248,250,222 223,237,214",
};

// The popup a widget sits in.
void closeEnclosingPopup(QWidget* widget)
{
    // The window type is checked so that a grid placed in an ordinary window does not close that
    // window.
    if (QWidget* window = widget->window(); window && window->windowType() == Qt::Popup)
        window->close();
}

} // namespace

const QList<QColor>& ZKColorPicker::tableColors()
{
    // The static is filled by the lambda on the first call only. One unreadable cell gives an
    // empty list instead of a shorter one, since a gap would shift the index of the cells after
    // it.
    static const QList<QColor> colors = [] {
        QList<QColor> made;
        for (const char* row : gridTexts)
            for (const QString& cell : QString::fromLatin1(row).split(u' ')) {
                const auto color = ColorExtensions::colorWithCSSRGB(QStringLiteral("rgb(%1)").arg(cell));
                if (!color)
                    return QList<QColor>();
                made.append(*color);
            }
        return made;
    }();
    return colors;
}

ZKColorPicker::ZKColorPicker(QWidget* parent) : QWidget(parent), colors_(tableColors())
{
    // Without tracking, move events come only while a button is held, and the selection could not
    // follow a hovering pointer.
    setMouseTracking(true);
}

QSize ZKColorPicker::proposedFrameSizeForAreaDimension(int dimension)
{
    // Each cell gets `dimension` points and a gap of 1, with 4 more for the border: 13 gives 14 ×
    // 12 + 4 = 172 by 14 × 10 + 4 = 144.
    return QSize((dimension + 1) * 12 + 4, (dimension + 1) * 10 + 4);
}

void ZKColorPicker::setColors(const QList<QColor>& colors)
{
    // The selected index is kept, even if the new list is shorter; color() then returns none for
    // it.
    colors_ = colors;
    update();
}

void ZKColorPicker::setSelectionIndex(int index)
{
    selectionIndex_ = index;
    update();
}

void ZKColorPicker::setCanRemoveColor(bool can)
{
    canRemoveColor_ = can;
    update();
}

QRect ZKColorPicker::frameForAreaAtRowColumn(int column, int row) const
{
    // Integer division rounds the cells down. At 172 by 144 both sides come to 13, so cells start
    // every 14 pixels: column 0 at x = 2, column 1 at x = 16.
    const int w = (width() - 12) / 12;
    const int h = (height() - 10) / 10;
    return QRect(2 + column * (w + 1), 2 + row * (h + 1), w, h);
}

int ZKColorPicker::indexAtPoint(QPoint point) const
{
    // The extra pixel covers the gap to the next cell, so neighbouring areas meet without
    // overlapping. With cells of 13, column 0 takes x = 2 to 15 and column 1 begins at 16. Points
    // in the outer border match nothing.
    for (int index = 0; index < colors_.size(); ++index)
        if (frameForIndex(index).adjusted(0, 0, 1, 1).contains(point))
            return index;
    return -1;
}

std::optional<QColor> ZKColorPicker::color() const
{
    if (selectionIndex_ < 0 || selectionIndex_ >= colors_.size())
        return std::nullopt;
    return colors_[selectionIndex_];
}

bool ZKColorPicker::updateSelectionIndexWithColor(const QColor& color)
{
    // QColor's equality also compares how the colour is specified, so an HSV colour differs here
    // from the same colour given as RGB. The loop is the second try for such cases and stops at
    // its first match; a miss leaves -1, which clears the selection.
    int found = int(colors_.indexOf(color));
    for (int index = 0; found < 0 && index < colors_.size(); ++index)
        if (ColorExtensions::isEqualToColorColorSpace(colors_[index], color, QColor::Rgb))
            found = index;
    setSelectionIndex(found);
    return found >= 0;
}

void ZKColorPicker::popCurrentSelection()
{
    // Goes back to the index stored by the last pushCurrentSelection, undoing what hovering has
    // selected since.
    setSelectionIndex(remembered_);
}

QColor ZKColorPicker::selectionColorForAreaColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    if (!rgb.isValid())
        return Qt::white;
    // All three components must reach 144 for the dark colour: the cell 146,146,146 gets it, while
    // 122,122,122 and the strong red 255,60,38 get white.
    const double light = 144.0 / 255.0;
    if (rgb.redF() >= light && rgb.greenF() >= light && rgb.blueF() >= light)
        return QColor::fromRgbF(0.1f, 0.1f, 0.1f);
    return Qt::white;
}

void ZKColorPicker::sendAction()
{
    // Cell 0 is left out here even though it has a colour, so it can never reach the ordinary
    // action. The callbacks run before the popup closes and can still read the selection from the
    // picker.
    if (selectionIndex_ > 0 && selectionIndex_ < colors_.size()) {
        if (action_)
            action_(this);
    } else if (selectionIndex_ == 0 && canRemoveColor_) {
        if (removeAction_)
            removeAction_(this);
    }
    closeEnclosingPopup(this);
    update();
}

void ZKColorPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF inner = QRectF(rect()).adjusted(2, 2, -2, -2);
    QLinearGradient gradient(inner.bottomLeft(), inner.topLeft());
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, QColor::fromRgbF(0.4f, 0.4f, 0.4f));
    painter.fillRect(inner, gradient);
    for (int index = 0; index < colors_.size(); ++index)
        painter.fillRect(frameForIndex(index), colors_[index]);
    painter.setRenderHint(QPainter::Antialiasing);
    // The red diagonal marks cell 0 as "no colour"; at half strength it shows that removal is not
    // available.
    if (!colors_.isEmpty()) {
        const QRectF first = frameForIndex(0);
        QColor red = Qt::red;
        red.setAlphaF(canRemoveColor_ ? 1.0f : 0.5f);
        painter.setPen(QPen(red, 1));
        painter.drawLine(first.topRight(), first.bottomLeft());
    }
    painter.setPen(QPen(QColor::fromRgbF(0.4f, 0.4f, 0.4f), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(inner.adjusted(0.5, 0.5, -0.5, -0.5));
    // Cell 0 gets no selection ring while removal is off, because picking it would do nothing. The
    // ring is drawn after the cells, since it reaches one pixel beyond its own cell.
    if (const auto selected = color(); selected && (selectionIndex_ != 0 || canRemoveColor_)) {
        painter.setPen(QPen(selectionColorForAreaColor(*selected), 2));
        painter.drawRect(QRectF(frameForIndex(selectionIndex_)).adjusted(-1, -1, 1, 1));
    }
}

void ZKColorPicker::hoverIndex(int index)
{
    // A point outside the cells keeps the last selection, so crossing the border does not make the
    // ring vanish. Staying within one cell causes no repaint.
    if (index < 0 || index == selectionIndex_)
        return;
    setSelectionIndex(index);
}

void ZKColorPicker::mouseMoveEvent(QMouseEvent* event)
{
    hoverIndex(indexAtPoint(event->position().toPoint()));
}

void ZKColorPicker::mouseReleaseEvent(QMouseEvent* event)
{
    // Selects the cell under the pointer first, so a click that came without a move before it
    // still picks the right one. Released outside the cells, the previous selection is sent.
    hoverIndex(indexAtPoint(event->position().toPoint()));
    sendAction();
}

void ZKColorPicker::leaveEvent(QEvent*)
{
    // Hovering changes the real selection, so it has to be put back once the pointer leaves.
    popCurrentSelection();
}

// MARK: - "Show Colors" row

ZKHighlightingView::ZKHighlightingView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setAccessibleName(tr("Show Colors"));
}

void ZKHighlightingView::setHighlighted(bool highlighted)
{
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    // The labels draw their own text, so their colour role must change along with the background
    // painted here.
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        label->setForegroundRole(highlighted ? QPalette::HighlightedText : QPalette::WindowText);
    update();
}

void ZKHighlightingView::paintEvent(QPaintEvent*)
{
    if (highlighted_)
        QPainter(this).fillRect(rect(), palette().color(QPalette::Highlight));
}

void ZKHighlightingView::enterEvent(QEnterEvent*)
{
    setHighlighted(true);
}

void ZKHighlightingView::leaveEvent(QEvent*)
{
    setHighlighted(false);
}

void ZKHighlightingView::mouseReleaseEvent(QMouseEvent* event)
{
    // Sliding off the row before releasing cancels the click.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

// MARK: - Drop-down

namespace {

// The colour dialog's mark: a small colour wheel.
QPixmap colorWheel(int size, double density)
{
    // The pixmap holds physical pixels, but drawing uses logical ones: size 16 at density 2 makes
    // 32 by 32 pixels, still painted as 16 by 16.
    QPixmap pixmap(QSize(size, size) * density);
    pixmap.setDevicePixelRatio(density);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QConicalGradient hues(size / 2.0, size / 2.0, 90);
    // Seven stops, 60 degrees apart; the last wraps from 360 to 0, so the wheel closes on the hue
    // it began with and shows no seam.
    for (int i = 0; i <= 6; ++i)
        hues.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 220, 240));
    painter.setBrush(hues);
    painter.setPen(QPen(QColor(0, 0, 0, 90), 0.8));
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    return pixmap;
}

} // namespace

ZKColorWellMenuView::ZKColorWellMenuView(ZKColorWell* well)
    : HVPopover(well), showColorsView_(new ZKHighlightingView(this)), colorPickerView_(new ZKColorPicker(this)),
      colorWell_(well)
{
    // With cells of 13 the grid is 172 by 144 and has a margin of 4 on each side. The row starts
    // at 152 and is 24 high, which makes the drop-down 180 by 176.
    const QSize grid = ZKColorPicker::proposedFrameSizeForAreaDimension(13);
    setFixedSize(grid.width() + 8, grid.height() + 8 + 24);
    colorPickerView_->setGeometry(4, 4, grid.width(), grid.height());
    showColorsView_->setGeometry(0, grid.height() + 8, width(), 24);
    auto* row = new QHBoxLayout(showColorsView_);
    row->setContentsMargins(8, 2, 8, 2);
    auto* icon = new QLabel(showColorsView_);
    icon->setPixmap(colorWheel(16, devicePixelRatioF()));
    auto* text = new QLabel(tr("Show Colors"), showColorsView_);
    row->addWidget(icon);
    row->addWidget(text, 1);
    connect(showColorsView_, &ZKHighlightingView::clicked, this, &ZKColorWellMenuView::sendShowColorsAction);
}

void ZKColorWellMenuView::sendShowColorsAction()
{
    colorWell_->activate();
    close();
}

// MARK: - Well

namespace {

// A QPointer turns null when the well is destroyed, so a dialog that is still open then reports to
// nobody.
QPointer<ZKColorWell> activeColorWell;

// The one colour dialog of the process; what it picks goes to the active well.
QColorDialog* colorPanel()
{
    static QPointer<QColorDialog> panel;
    if (!panel) {
        panel = new QColorDialog();
        // Closing only hides the dialog, and the next activation shows the same one again.
        panel->setAttribute(Qt::WA_DeleteOnClose, false);
        panel->setOption(QColorDialog::ShowAlphaChannel);
        panel->setOption(QColorDialog::NoButtons);
        panel->setOption(QColorDialog::DontUseNativeDialog);
        panel->setWindowTitle(QObject::tr("Colors"));
        QObject::connect(panel, &QColorDialog::currentColorChanged, panel, [](const QColor& color) {
            // A colour the well already has is not reported again as a pick.
            if (!activeColorWell || !color.isValid() || color == activeColorWell->color())
                return;
            activeColorWell->setColor(color);
            activeColorWell->takeColorFrom(color);
            // Emitted last, so that receivers find the new colour in both the well and its grid.
            emit activeColorWell->action();
        });
    }
    return panel;
}

} // namespace

ZKColorWell::ZKColorWell(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ZKColorWell::~ZKColorWell() = default;

ZKColorWell* ZKColorWell::activeWell()
{
    return activeColorWell;
}

void ZKColorWell::activate()
{
    activeColorWell = this;
    QColorDialog* panel = colorPanel();
    // Loading the well's colour is not a pick, so the dialog's change signal is held back while it
    // is set.
    panel->blockSignals(true);
    panel->setCurrentColor(color_);
    panel->blockSignals(false);
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void ZKColorWell::setColor(const QColor& color)
{
    // No signal is sent from here; the callers that handle a user's pick emit action() themselves.
    color_ = color.isValid() ? color : QColor(Qt::black);
    update();
}

void ZKColorWell::setTitle(const QString& title)
{
    title_ = title;
    update();
}

void ZKColorWell::setBorderType(unsigned type)
{
    borderType_ = type;
    update();
}

void ZKColorWell::setUpColorPickerMenu()
{
    // The drop-down is built once and reused for later openings.
    if (menu_)
        return;
    menu_ = new ZKColorWellMenuView(this);
    menu_->colorPickerView()->setAction([this](ZKColorPicker* picker) { updateColorFromColorPicker(picker); });
}

void ZKColorWell::menuWillOpen()
{
    menu_->showColorsView()->setHighlighted(false);
    ZKColorPicker* grid = menu_->colorPickerView();
    // The grid must select the well's colour before that selection is pushed. The other way round,
    // leaving the grid would restore the selection from an earlier opening.
    grid->takeColorFrom(color_);
    grid->pushCurrentSelection();
    // The grid learns of the permission only here, so changing it on the well while the drop-down
    // is open takes effect at the next opening.
    grid->setCanRemoveColor(canRemoveColor_);
    grid->setRemoveColorAction([this](ZKColorPicker* picker) { colorPickerDidChoseRemoveColor(picker); });
}

void ZKColorWell::showPopover()
{
    setUpColorPickerMenu();
    // Preparing an open drop-down again would reset the selection under the pointer.
    if (menu_->isShown())
        return;
    menuWillOpen();
    menu_->showRelativeTo(this);
}

void ZKColorWell::closePopover()
{
    if (menu_)
        menu_->close();
}

bool ZKColorWell::isPopoverShown() const
{
    return menu_ && menu_->isShown();
}

void ZKColorWell::takeColorFrom(const QColor& color)
{
    // An invalid colour leaves the well as it is, where setColor would turn it black, but it is
    // still passed to the grid. Before the first opening there is no grid to update; menuWillOpen
    // does it later.
    if (color.isValid())
        setColor(color);
    if (menu_)
        menu_->colorPickerView()->takeColorFrom(color);
}

void ZKColorWell::updateColorFromColorPicker(ZKColorPicker* picker)
{
    if (const auto picked = picker->color())
        setColor(*picked);
    emit action();
}

void ZKColorWell::colorPickerDidChoseRemoveColor(ZKColorPicker*)
{
    // With no receiver for the removal, the well keeps its colour, since nobody could act on the
    // change.
    if (!isSignalConnected(QMetaMethod::fromSignal(&ZKColorWell::colorRemoved)))
        return;
    // Set before the signal, so receivers already read the transparent colour. Its alpha of 0 is
    // what makes drawWellInside draw the red line.
    color_ = Qt::transparent;
    emit colorRemoved();
    update();
}

void ZKColorWell::mousePressEvent(QMouseEvent* event)
{
    if (isEnabled() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        showPopover();
}

void ZKColorWell::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

void ZKColorWell::drawWellInside(QPainter& painter, const QRectF& rect) const
{
    if (!isEnabled()) {
        painter.fillRect(rect, QColor(Qt::lightGray));
    } else if (color_.alpha() > 0) {
        // Any alpha above 0 counts as a colour, so a translucent one is blended over what
        // paintEvent has put beneath it.
        painter.fillRect(rect, color_);
    } else {
        QColor red = Qt::red;
        red.setAlphaF(canRemoveColor_ ? 1.0f : 0.5f);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(red, 1));
        painter.drawLine(rect.topRight(), rect.bottomLeft());
    }
}

void ZKColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Applies to everything drawn below, including the border and the title.
    if (!isEnabled())
        painter.setOpacity(0.5);
    QRectF inner = rect();
    // Each layer is painted over the one before and leaves a rim of 1. At 36 by 24 with type 2,
    // the frame is 36 by 23 above the light line, the base ring 34 by 21 and the colour 32 by 19.
    // Without a border the colour fills the whole widget.
    if (borderType_ != 0) {
        QRectF frame = rect();
        if (borderType_ == 2) {
            // The bevel's shadow: a light line under the frame.
            frame.setHeight(frame.height() - 1);
            painter.fillRect(QRectF(0, frame.bottom(), width(), 1), QColor::fromRgbF(0.78f, 0.78f, 0.78f));
        }
        painter.fillRect(frame, QColor::fromRgbF(0.45f, 0.45f, 0.45f));
        const QRectF ring = frame.adjusted(1, 1, -1, -1);
        painter.fillRect(ring, palette().color(QPalette::Base));
        inner = ring.adjusted(1, 1, -1, -1);
    }
    drawWellInside(painter, inner);
    if (!title_.isEmpty()) {
        QFont small = font();
        // Two points below the widget's font but at least 6: 13 becomes 11, and 7 becomes 6. The
        // minimum also covers a font set in pixels, whose point size reads as -1.
        small.setPointSizeF(std::max(6.0, small.pointSizeF() - 2));
        painter.setFont(small);
        painter.setPen(Qt::black);
        painter.drawText(inner, Qt::AlignCenter, title_);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

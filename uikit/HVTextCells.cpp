/*
 * Draws list cells through the widget's style and makes a line edit pass its mouse events to its
 * parent. Both paint methods start from cellOption, which fills the option from the model and
 * removes the selected state when a source list is imitated, so the style and the text colour
 * follow the same decision. The centred cell lets the style draw everything except the text, then
 * draws the text itself in the frame from centeredFrame.
 */
#include "HVTextCells.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

std::optional<QColor> SKSourceListTextFieldCell::highlightColor(const QPalette& palette) const
{
    if (simulatesSourceList_)
        return std::nullopt;
    return palette.color(QPalette::Highlight);
}

SKSourceListTextFieldCell::BackgroundStyle SKSourceListTextFieldCell::backgroundStyle(bool highlighted) const
{
    if (simulatesSourceList_)
        return highlighted ? BackgroundStyleLowered : BackgroundStyleLight;
    return highlighted ? BackgroundStyleDark : BackgroundStyleLight;
}

QStyleOptionViewItem SKSourceListTextFieldCell::cellOption(const QStyleOptionViewItem& option,
                                                          const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // Done after initStyleOption on the copy, so the caller's option keeps its selection.
    if (simulatesSourceList_)
        cell.state &= ~QStyle::State_Selected;
    return cell;
}

void SKSourceListTextFieldCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    const QStyleOptionViewItem cell = cellOption(option, index);
    QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
}

QRectF SKCenteredTextFieldCell::centeredFrame(const QRectF& frame, double textHeight, bool flipped)
{
    if (frame.height() <= textHeight)
        return frame;
    // A 25-point frame with 16-point text gives floor(4.5) = 4, so the top moves by 5 when flipped
    // and by 3 otherwise.
    const double shift = std::floor((frame.height() - textHeight) / 2);
    QRectF centred = frame;
    centred.setHeight(textHeight);
    centred.moveTop(frame.top() + (flipped ? shift + 1 : shift - 1));
    return centred;
}

void SKCenteredTextFieldCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    QStyleOptionViewItem cell = cellOption(option, index);
    QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    // The background fills the whole cell; the text alone is centred.
    const QString text = cell.text;
    // With the text empty the style draws the background and any icon; the saved string is drawn
    // separately below.
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    const QRectF textFrame = centeredFrame(cell.rect, cell.fontMetrics.height(), true);
    painter->save();
    painter->setFont(cell.font);
    painter->setPen(cell.palette.color((cell.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    // The 2-point margins on both sides are the 4 taken from the eliding width. AlignTop is enough
    // because the frame is already centred vertically.
    painter->drawText(textFrame.adjusted(2, 0, -2, 0), int(cell.displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop,
                      cell.fontMetrics.elidedText(text, cell.textElideMode, int(textFrame.width()) - 4));
    painter->restore();
}

HVTextFieldRightMouse::HVTextFieldRightMouse(QWidget* parent) : HVTextFieldRightMouse(QString(), parent) {}

HVTextFieldRightMouse::HVTextFieldRightMouse(const QString& text, QWidget* parent) : QLineEdit(text, parent)
{
    // The other constructor delegates here, so both get this policy.
    setFocusPolicy(Qt::NoFocus);
}

// An ignored event goes on to the parent.
void HVTextFieldRightMouse::mousePressEvent(QMouseEvent* event) { event->ignore(); }
void HVTextFieldRightMouse::mouseDoubleClickEvent(QMouseEvent* event) { event->ignore(); }
void HVTextFieldRightMouse::mouseMoveEvent(QMouseEvent* event) { event->ignore(); }
void HVTextFieldRightMouse::mouseReleaseEvent(QMouseEvent* event) { event->ignore(); }
// QLineEdit would otherwise open its own editing menu.
void HVTextFieldRightMouse::contextMenuEvent(QContextMenuEvent* event) { event->ignore(); }

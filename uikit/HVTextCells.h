#pragma once
// Small text pieces of lists and labels: a cell that can imitate a source list (it draws no
// highlight of its own and keeps its text plain when selected), the same cell with its text
// centred vertically, and a text field that hands its mouse presses to its parent, so a label
// inside a clickable or movable view (a row with a context menu) does not swallow them.

#include <QLineEdit>
#include <QStyledItemDelegate>
#include <optional>

class SKSourceListTextFieldCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum BackgroundStyle { BackgroundStyleLight = 0, BackgroundStyleDark = 1, BackgroundStyleLowered = 3 };

    using QStyledItemDelegate::QStyledItemDelegate;

    bool simulatesSourceList() const { return simulatesSourceList_; }
    void setSimulatesSourceList(bool on) { simulatesSourceList_ = on; }

    // None while imitating a source list: the cell draws no highlight.
    std::optional<QColor> highlightColor(const QPalette& palette) const;
    BackgroundStyle backgroundStyle(bool highlighted) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // The option as this cell draws it: without its selection while imitating a source list.
    QStyleOptionViewItem cellOption(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    bool simulatesSourceList_ = false;
};

class SKCenteredTextFieldCell : public SKSourceListTextFieldCell {
    Q_OBJECT
public:
    using SKSourceListTextFieldCell::SKSourceListTextFieldCell;

    // A frame taller than the text becomes the text's height, moved down by half the spare
    // height (rounded down) plus 1 point when y grows downwards (flipped), or up by that less
    // 1 point when y grows upwards: the text sits a point below the exact centre.
    static QRectF centeredFrame(const QRectF& frame, double textHeight, bool flipped);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Takes no focus: a click focuses the nearest parent that takes focus by clicks.
class HVTextFieldRightMouse : public QLineEdit {
    Q_OBJECT
public:
    explicit HVTextFieldRightMouse(QWidget* parent = nullptr);
    explicit HVTextFieldRightMouse(const QString& text, QWidget* parent = nullptr);

protected:
    // Presses, double clicks, drags and releases of every button, and the context-menu request
    // that follows a right click, go on to the parent.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

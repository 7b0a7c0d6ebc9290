#pragma once
// The tool strip's colour wells: a click drops down a grid of 120 preset colours above a
// "Show Colors" row that opens the colour dialog for the well. Cell 0 of the grid stands for
// no colour: on a well that allows removal, picking it clears the well's colour.

#include "HVPanelControls.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class ZKColorWell;

namespace ColorExtensions {
// "rgb(r,g,b)" with decimal components 0 to 255 (not clamped) as an opaque colour; none
// without both parentheses or without exactly three numbers.
std::optional<QColor> colorWithCSSRGB(const QString& text);
} // namespace ColorExtensions

// The grid: 12 columns by 10 rows, index = row × 12 + column, origin at the top left.
class ZKColorPicker : public QWidget {
    Q_OBJECT
public:
    explicit ZKColorPicker(QWidget* parent = nullptr);

    // The 120 colours of the grid, made once for the process.
    static const QList<QColor>& tableColors();
    static QSize proposedFrameSizeForAreaDimension(int dimension);

    QList<QColor> colors() const { return colors_; }
    void setColors(const QList<QColor>& colors);
    // The selected cell, -1 for none (22 for a new grid).
    int selectionIndex() const { return selectionIndex_; }
    void setSelectionIndex(int index);
    bool canRemoveColor() const { return canRemoveColor_; }
    void setCanRemoveColor(bool can);
    // What picking a cell sends: a colour cell, or cell 0 when removal is allowed.
    void setAction(std::function<void(ZKColorPicker*)> action) { action_ = std::move(action); }
    void setRemoveColorAction(std::function<void(ZKColorPicker*)> action) { removeAction_ = std::move(action); }

    QRect frameForAreaAtRowColumn(int column, int row) const;
    QRect frameForIndex(int index) const { return frameForAreaAtRowColumn(index % 12, index / 12); }
    // The cell whose area (its frame made 1 wider and higher) holds the point; -1 for none.
    int indexAtPoint(QPoint point) const;
    // The selected cell's colour; none without a selection.
    std::optional<QColor> color() const;
    void takeColorFrom(const QColor& color) { updateSelectionIndexWithColor(color); }
    // Selects the first cell of an equal colour, else of a colour equal as RGB, else none.
    bool updateSelectionIndexWithColor(const QColor& color);
    void pushCurrentSelection() { remembered_ = selectionIndex_; }
    void popCurrentSelection();
    // Dark over light cells, white over the others.
    static QColor selectionColorForAreaColor(const QColor& color);
    // Picking: the action for a colour cell, the remove action for cell 0 when removal is
    // allowed, nothing otherwise; the popup it sits in closes in every case.
    void sendAction();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void hoverIndex(int index);

    QList<QColor> colors_;
    int selectionIndex_ = 22;
    int remembered_ = 22;
    bool canRemoveColor_ = false;
    std::function<void(ZKColorPicker*)> action_;
    std::function<void(ZKColorPicker*)> removeAction_;
};

// The "Show Colors" row, highlighted while the pointer is over it.
class ZKHighlightingView : public QWidget {
    Q_OBJECT
public:
    explicit ZKHighlightingView(QWidget* parent = nullptr);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool highlighted_ = false;
};

// The drop-down of a well: the grid over the "Show Colors" row.
class ZKColorWellMenuView : public HVPopover {
    Q_OBJECT
public:
    explicit ZKColorWellMenuView(ZKColorWell* well);
    ZKHighlightingView* showColorsView() const { return showColorsView_; }
    ZKColorPicker* colorPickerView() const { return colorPickerView_; }
    ZKColorWell* colorWell() const { return colorWell_; }
    // The well becomes the colour dialog's and the dialog comes up.
    void sendShowColorsAction();

private:
    ZKHighlightingView* showColorsView_;
    ZKColorPicker* colorPickerView_;
    ZKColorWell* colorWell_;
};

class ZKColorWell : public QWidget {
    Q_OBJECT
public:
    explicit ZKColorWell(QWidget* parent = nullptr);
    ~ZKColorWell() override;

    QColor color() const { return color_; }
    // An invalid colour stands for black.
    void setColor(const QColor& color);
    QString title() const { return title_; }
    void setTitle(const QString& title);
    bool canRemoveColor() const { return canRemoveColor_; }
    void setCanRemoveColor(bool can) { canRemoveColor_ = can; }
    // 0 no border, 2 a bevel with a shadow, any other value a plain frame.
    unsigned borderType() const { return borderType_; }
    void setBorderType(unsigned type);

    // Opens the drop-down, whether or not the well is enabled.
    void showPopover();
    void closePopover();
    bool isPopoverShown() const;
    ZKColorWellMenuView* menuView() const { return menu_; }
    // The grid selects the colour (the colour dialog's colour reaches the well this way).
    void takeColorFrom(const QColor& color);
    // The grid's action and remove action.
    void updateColorFromColorPicker(ZKColorPicker* picker);
    void colorPickerDidChoseRemoveColor(ZKColorPicker* picker);
    // The well the colour dialog reports to; null when none is.
    static ZKColorWell* activeWell();
    void activate();

    QSize sizeHint() const override { return QSize(36, 24); }

signals:
    // The well's own action: its colour was picked.
    void action();
    // The colour was removed through the grid's remove cell (connected wells only).
    void colorRemoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setUpColorPickerMenu();
    void menuWillOpen();
    void drawWellInside(QPainter& painter, const QRectF& rect) const;

    QColor color_ = Qt::black;
    QString title_;
    bool canRemoveColor_ = false;
    unsigned borderType_ = 2;
    QPointer<ZKColorWellMenuView> menu_;
};

#pragma once
// A table row that knows whether the pointer is over it, draws its own selection (a
// translucent blue box with a thin grey border; dark grey in the dark appearance) and a
// one-point separator along its bottom edge that fades out towards both ends, swallows plain
// clicks, and carries a data item for its owner.

#include <QVariant>
#include <QWidget>

class HVHoverTableRowView;

class HVHoverTableRowViewDelegate {
public:
    virtual ~HVHoverTableRowViewDelegate() = default;
    virtual void HVHoverTableRowViewDidUpdateHoverSelection(HVHoverTableRowView*) {}
};

class HVHoverTableRowView : public QWidget {
    Q_OBJECT
public:
    enum SelectionHighlightStyle { SelectionHighlightStyleNone = -1, SelectionHighlightStyleRegular = 0 };

    explicit HVHoverTableRowView(QWidget* parent = nullptr);

    bool mouseInside() const { return mouseInside_; }
    // Redraws when the value changes; tells the delegate either way.
    void setMouseInside(bool inside);

    HVHoverTableRowViewDelegate* delegate() const { return delegate_; }
    void setDelegate(HVHoverTableRowViewDelegate* delegate) { delegate_ = delegate; }
    QVariant dataItem() const { return dataItem_; }
    void setDataItem(const QVariant& item) { dataItem_ = item; }
    // A new item for the row; the hover state is cleared.
    void setSourceItem(const QVariant& item);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    SelectionHighlightStyle selectionHighlightStyle() const { return selectionHighlightStyle_; }
    void setSelectionHighlightStyle(SelectionHighlightStyle style);
    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& color);

    // The bottom one-point line of the row.
    QRect separatorRect() const;
    // Four stops: the colour clear, full, full, clear at 0, 0.35, 0.65 and 1.
    static QGradientStops gradientWithTargetColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Reads the hover state from where the pointer is now, so it is right without a move.
    void updateHoverFromPointer();

    bool mouseInside_ = false;
    bool selected_ = false;
    SelectionHighlightStyle selectionHighlightStyle_ = SelectionHighlightStyleRegular;
    QColor backgroundColor_ = Qt::white;
    HVHoverTableRowViewDelegate* delegate_ = nullptr;
    QVariant dataItem_;
};

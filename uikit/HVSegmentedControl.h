#pragma once
// A flat, self-drawn segmented control: equal-width segments inside a light grey outline, the
// selected one filled blue with a white label, the others with grey labels, thin dark
// separators and a darker 2-point line along the top edge. A click selects the segment under
// it and reports it.

#include <QColor>
#include <QStringList>
#include <QWidget>

class HVSegmentedControl : public QWidget {
    Q_OBJECT
public:
    // Made 4 points taller than the frame it is placed in, growing downwards.
    explicit HVSegmentedControl(const QRect& frame, QWidget* parent = nullptr);

    int segmentCount() const { return int(labels_.size()); }
    void setSegmentCount(int count);
    QString labelForSegment(int segment) const { return labels_.value(segment); }
    void setLabelForSegment(const QString& label, int segment);
    // -1 when no segment is selected.
    int selectedSegment() const { return selectedSegment_; }
    void setSelectedSegment(int segment);
    // Every segment is as wide as the others: the control's width shared out.
    double widthForSegment(int segment) const;

    // The label's size in the control's font.
    QSizeF sizeWithContents(const QString& string) const;

    static QColor outlineColor();
    static QColor selectedFillColor();
    static QColor labelColor();
    // The separators and the edge line: the palette's text colour, faint, so they show on
    // light and dark palettes alike.
    QColor lineColor() const;

signals:
    void segmentSelected(int segment);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QStringList labels_;
    int selectedSegment_ = -1;
};

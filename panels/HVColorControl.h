#pragma once
// A row of seven round preset colour swatches; the selected one is ringed, and a click on a
// swatch selects it and reports it to the delegate.

#include <QColor>
#include <QList>
#include <QWidget>
#include <optional>

class HVColorControl;

class HVColorControlDelegate {
public:
    virtual ~HVColorControlDelegate() = default;
    virtual void HVColorControlDidSelectColor(HVColorControl* control, const QColor& color) = 0;
};

class HVColorControl : public QWidget {
    Q_OBJECT
public:
    explicit HVColorControl(QWidget* parent = nullptr);

    // The seven presets, left to right.
    static QList<QColor> presetColors();
    // Puts the presets back and selects none.
    void setup();
    QList<QColor> colors() const { return colors_; }

    std::optional<QColor> selectedColor() const { return selectedColor_; }
    // Takes effect at the next redisplay.
    void setSelectedColor(const std::optional<QColor>& color) { selectedColor_ = color; }
    // Selects and redisplays at once.
    void selectColor(const QColor& color);

    HVColorControlDelegate* delegate() const { return delegate_; }
    void setDelegate(HVColorControlDelegate* delegate) { delegate_ = delegate; }

    // The swatch a click at the point selects, -1 for none: the bands share the width less 4
    // points, from the left edge, and leave out the top 4 points.
    int indexAtPoint(QPointF point) const;
    QSize sizeHint() const override { return QSize(7 * 22, 22); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QList<QColor> colors_;
    std::optional<QColor> selectedColor_;
    HVColorControlDelegate* delegate_ = nullptr;
};

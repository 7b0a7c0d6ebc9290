#pragma once
// The frame of a note's panel: a rounded rectangle in the window colour with a 15-point band
// at its top, darker while its window is active. Pressing on the band or the frame drags the
// panel (the owner moves it by the reported distances) and brings it to the front.

#include <QColor>
#include <QWidget>
#include <optional>

class HVColorWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBandHeight = 15;

    explicit HVColorWindow(QWidget* parent = nullptr);

    QColor windowColor() const { return windowColor_; }
    void setWindowColor(const QColor& color);
    // Draws the active look even while the window is not active.
    bool isActive() const { return active_; }
    void setActive(bool active);
    // Whether the active look is drawn.
    bool drawsActiveLook() const;
    void moveViewToFront();

signals:
    // The panel was dragged by this many pixels.
    void dragged(QPoint distance);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor windowColor_;
    bool active_ = false;
    std::optional<QPoint> dragFrom_; // global position of the last drag event
};

#pragma once
// Plain container views that paint the backgrounds of panes and strips. HVView fills itself
// with one colour while its window is active and with another otherwise, and strokes 1-point
// border lines along chosen sides in an active and an inactive colour; HVMoveView is the same
// view that the user can also drag around its parent by its empty area. HVColorView paints a
// two-colour gradient, NSView_HVLightGray a fixed light grey.

#include <QColor>
#include <QPointF>
#include <QWidget>
#include <optional>

// Border sides, by bit.
enum HVViewBorderMask : unsigned {
    HVViewBorderTop = 2,
    HVViewBorderLeft = 4,
    HVViewBorderRight = 8,
    HVViewBorderBottom = 16,
};

class HVView : public QWidget {
    Q_OBJECT
public:
    explicit HVView(QWidget* parent = nullptr);

    // The inactive colours fall back to the active ones; no colour paints nothing.
    std::optional<QColor> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const std::optional<QColor>& color);
    std::optional<QColor> backgroundColorResign() const { return backgroundColorResign_; }
    void setBackgroundColorResign(const std::optional<QColor>& color);
    std::optional<QColor> boardColor() const { return boardColor_; }
    void setBoardColor(const std::optional<QColor>& color);
    std::optional<QColor> boardColorResign() const { return boardColorResign_; }
    void setBoardColorResign(const std::optional<QColor>& color);
    unsigned boardMask() const { return boardMask_; }
    void setBoardMask(unsigned mask);
    // Borders are always drawn 1 point wide; drawing sets the stored width back to 1.
    double boardWidth() const { return boardWidth_; }
    void setBoardWidth(double width);

    // Active while its window is the active window of the application.
    bool isActive() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::optional<QColor> backgroundColor_;
    std::optional<QColor> backgroundColorResign_;
    std::optional<QColor> boardColor_;
    std::optional<QColor> boardColorResign_;
    unsigned boardMask_ = 0;
    double boardWidth_ = 1.0;
};

class HVMoveView : public HVView {
    Q_OBJECT
public:
    explicit HVMoveView(QWidget* parent = nullptr);

protected:
    // A press that no child takes starts moving the view; each drag moves it by the pointer's
    // travel, with no bounds check.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<QPointF> lastLocation_; // on the screen
};

class HVColorView : public QWidget {
    Q_OBJECT
public:
    // Starts with white 0.95 to white 0.86 at 270 degrees (top to bottom).
    explicit HVColorView(QWidget* parent = nullptr);

    QColor startingColor() const { return startingColor_; }
    void setStartingColor(const QColor& color);
    std::optional<QColor> endingColor() const { return endingColor_; }
    void setEndingColor(const std::optional<QColor>& color);
    // Degrees, counter-clockwise from left-to-right; takes effect at the next drawing.
    int angle() const { return angle_; }
    void setAngle(int angle) { angle_ = angle; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor startingColor_;
    std::optional<QColor> endingColor_;
    int angle_ = 270;
};

class NSView_HVLightGray : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

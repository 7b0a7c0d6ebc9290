#pragma once
// A button drawn entirely from images: one at rest, one while the pointer is over it, one
// while it is pressed and one while disabled (else the rest image at 60 % opacity). It sends
// clicked() when the mouse is released over it while enabled.

#include "foundation/ScalableImage.h"

#include <QWidget>

class HVImageButton : public QWidget {
    Q_OBJECT
public:
    // How an image is fitted: ScaleAxesIndependently fills the bounds, anything else draws the
    // image at its own size at the view's origin (its bottom left corner).
    enum ImageScaling { ScaleProportionallyDown = 0, ScaleAxesIndependently = 1, ScaleNone = 2 };

    explicit HVImageButton(QWidget* parent = nullptr);

    bool mouseInside() const { return mouseInside_; }
    void setMouseInside(bool inside);
    bool mouseDown() const { return mouseDown_; }
    void setMouseDown(bool down);
    // Separate from QWidget's enabled state, so a disabled button still sees the mouse.
    bool enable() const { return enable_; }
    void setEnable(bool enable);

    ScalableImage normalImage() const { return normalImage_; }
    void setNormalImage(const ScalableImage& image) { normalImage_ = image; }
    ScalableImage disableImage() const { return disableImage_; }
    void setDisableImage(const ScalableImage& image) { disableImage_ = image; }
    ScalableImage mouseDownImage() const { return mouseDownImage_; }
    void setMouseDownImage(const ScalableImage& image) { mouseDownImage_ = image; }
    ScalableImage mouseInImage() const { return mouseInImage_; }
    void setMouseInImage(const ScalableImage& image) { mouseInImage_ = image; }

    ImageScaling imageScaling() const { return imageScaling_; }
    void setImageScaling(ImageScaling scaling);

    // An image exists and has a width and height above 0.
    static bool isUsable(const ScalableImage& image);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void drawImage(QPainter& painter, const ScalableImage& image) const;

    bool mouseInside_ = false;
    bool mouseDown_ = false;
    bool enable_ = true;
    ScalableImage normalImage_;
    ScalableImage disableImage_;
    ScalableImage mouseDownImage_;
    ScalableImage mouseInImage_;
    ImageScaling imageScaling_ = ScaleProportionallyDown;
};

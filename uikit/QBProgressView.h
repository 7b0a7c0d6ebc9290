#pragma once
// A fraction from 0 to 1 shown as a ring: a thick background ring and over it a thinner ring
// drawn clockwise from the top up to the fraction, moving smoothly from the value shown
// before when asked to animate. Line widths and colours take effect at the next progress
// change.

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

class QBProgressView : public QWidget {
    Q_OBJECT
public:
    explicit QBProgressView(QWidget* parent = nullptr);

    double progress() const { return progress_; }
    void setProgress(double progress) { setProgressAnimated(progress, false); }
    // Clamps to [0, 1] and redraws the rings, animated from the value shown before.
    void setProgressAnimated(double progress, bool animated);
    // The value the next animation starts from.
    double currentProgress() const { return currentProgress_; }
    // How much of the progress ring shows now, 0 to 1.
    double strokeEnd() const { return strokeEnd_; }

    double progressLineWidth() const { return progressLineWidth_; }
    void setProgressLineWidth(double width) { progressLineWidth_ = width; }
    QColor progressLineColor() const { return progressLineColor_; }
    void setProgressLineColor(const QColor& color) { progressLineColor_ = color; }
    double backgroundLineWidth() const { return backgroundLineWidth_; }
    void setBackgroundLineWidth(double width) { backgroundLineWidth_ = width; }
    QColor backgroundLineColor() const { return backgroundLineColor_; }
    void setBackgroundLineColor(const QColor& color) { backgroundLineColor_ = color; }
    // Seconds of an animated change.
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }

    // The square the rings are drawn on, in widget coordinates; empty before the first change.
    QRectF ringRect() const { return shown_.ring; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What the rings were last set up with.
    struct Rings {
        QRectF ring;
        QColor backgroundColor;
        double backgroundWidth = 0;
        QColor progressColor;
        double progressWidth = 0;
    };

    double currentProgress_ = 0;
    double progress_ = 0;
    double strokeEnd_ = 0;
    double progressLineWidth_ = 3.0;
    QColor progressLineColor_ = Qt::lightGray;
    double backgroundLineWidth_ = 6.0;
    QColor backgroundLineColor_ = Qt::darkGray;
    double duration_ = 0.4;
    Rings shown_;
    QVariantAnimation animation_;
};

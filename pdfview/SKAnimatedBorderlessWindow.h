#pragma once
// A borderless panel inside a view that fades in and out: the live preview of a drawing
// drag sits in it. It never takes the keyboard focus; it can let the mouse pass through
// to the view under it. Fades are immediate while the preference "SKDisableAnimations" is
// set.

#include <QImage>
#include <QTimer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

inline const QString SKDisableAnimationsKey = QStringLiteral("SKDisableAnimations");

class SKAnimatedBorderlessWindow : public QWidget {
    Q_OBJECT
public:
    // A hidden panel over `contentRect` of `parent`.
    SKAnimatedBorderlessWindow(const QRect& contentRect, QWidget* parent);
    ~SKAnimatedBorderlessWindow() override;

    // The opacity the panel shows at (1 by default).
    double defaultAlphaValue() const { return defaultAlphaValue_; }
    void setDefaultAlphaValue(double alpha);
    // Seconds after which a shown panel fades out by itself; 0 or less: never.
    double autoHideTimeInterval() const { return autoHideTimeInterval_; }
    void setAutoHideTimeInterval(double seconds) { autoHideTimeInterval_ = seconds; }
    static double fadeInDuration() { return 0.3; }
    static double fadeOutDuration() { return 1.0; }

    // The current opacity.
    double alphaValue() const;
    void setAlphaValue(double alpha);

    // Cancels the running fade and the pending fade-out and removal.
    void stopAnimation();
    // Schedules the fade-out after the auto-hide interval, when it is positive.
    void fadeOutAfterTimeout();
    // Shows the panel at its default opacity, above its siblings.
    void orderFront();
    // Hides the panel; its opacity is the default again for the next showing.
    void orderOut();
    void remove() { orderOut(); }
    void fadeIn();
    void fadeOut();

    // The image the panel shows, scaled proportionally to fit and centred.
    QImage backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(const QImage& image);
    // Lets presses, moves and releases reach the view under the panel.
    void setIgnoresMouseEvents(bool ignores) { setAttribute(Qt::WA_TransparentForMouseEvents, ignores); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static bool animationsDisabled();
    void animateAlphaTo(double alpha, double seconds);

    double defaultAlphaValue_ = 1.0;
    double autoHideTimeInterval_ = 0;
    QImage backgroundImage_;
    QGraphicsOpacityEffect* opacity_;
    QPropertyAnimation* animation_;
    QTimer fadeOutTimer_;
    QTimer removeTimer_;
};

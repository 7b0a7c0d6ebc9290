/*
 * Fades a child panel by animating the opacity of a graphics effect, not of a window. Showing or
 * fading in starts the auto-hide timer, which leads to fadeOut(); a second timer, as long as that
 * fade, then hides the panel. Each of these entry points first cancels the animation and both
 * timers, so an older fade cannot hide a panel that has just been shown again.
 */
#include "SKAnimatedBorderlessWindow.h"

#include "platform/UserDefaults.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>

namespace {
// Cuts off fractions: 0.3 seconds gives 300, and anything under a millisecond gives 0, which a
// timer fires at once.
int milliseconds(double seconds) { return int(seconds * 1000); }
} // namespace

SKAnimatedBorderlessWindow::SKAnimatedBorderlessWindow(const QRect& contentRect, QWidget* parent)
    : QWidget(parent), opacity_(new QGraphicsOpacityEffect(this)),
      animation_(new QPropertyAnimation(opacity_, "opacity", this))
{
    setGeometry(contentRect);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    opacity_->setOpacity(defaultAlphaValue_);
    setGraphicsEffect(opacity_);
    fadeOutTimer_.setSingleShot(true);
    removeTimer_.setSingleShot(true);
    connect(&fadeOutTimer_, &QTimer::timeout, this, &SKAnimatedBorderlessWindow::fadeOut);
    connect(&removeTimer_, &QTimer::timeout, this, &SKAnimatedBorderlessWindow::remove);
    // An explicitly hidden child stays hidden when its parent is shown.
    hide();
}

SKAnimatedBorderlessWindow::~SKAnimatedBorderlessWindow()
{
    stopAnimation();
}

void SKAnimatedBorderlessWindow::setDefaultAlphaValue(double alpha)
{
    // The current opacity stays as it is; the new value counts from the next showing, hiding or
    // fade.
    defaultAlphaValue_ = alpha;
}

double SKAnimatedBorderlessWindow::alphaValue() const
{
    return opacity_->opacity();
}

void SKAnimatedBorderlessWindow::setAlphaValue(double alpha)
{
    opacity_->setOpacity(alpha);
}

bool SKAnimatedBorderlessWindow::animationsDisabled()
{
    // Read at every fade, with no default stored.
    return UserDefaults::standardUserDefaults().boolForKey(SKDisableAnimationsKey);
}

void SKAnimatedBorderlessWindow::stopAnimation()
{
    animation_->stop();
    fadeOutTimer_.stop();
    removeTimer_.stop();
}

void SKAnimatedBorderlessWindow::fadeOutAfterTimeout()
{
    if (autoHideTimeInterval_ > 0)
        fadeOutTimer_.start(milliseconds(autoHideTimeInterval_));
}

void SKAnimatedBorderlessWindow::orderFront()
{
    stopAnimation();
    setAlphaValue(defaultAlphaValue_);
    show();
    raise();
    fadeOutAfterTimeout();
}

void SKAnimatedBorderlessWindow::orderOut()
{
    stopAnimation();
    // Hidden before the opacity goes back, or a panel that had faded to 0 would flash up at full
    // strength.
    hide();
    setAlphaValue(defaultAlphaValue_);
}

void SKAnimatedBorderlessWindow::animateAlphaTo(double alpha, double seconds)
{
    animation_->setDuration(milliseconds(seconds));
    animation_->setStartValue(alphaValue());
    animation_->setEndValue(alpha);
    animation_->start();
}

void SKAnimatedBorderlessWindow::fadeIn()
{
    stopAnimation();
    // Only a hidden panel starts from 0; one caught halfway through a fade-out goes on from its
    // present opacity.
    if (!isVisible())
        setAlphaValue(0);
    show();
    raise();
    if (animationsDisabled())
        setAlphaValue(defaultAlphaValue_);
    else
        animateAlphaTo(defaultAlphaValue_, fadeInDuration());
    // The interval runs from the start of the fade-in, not from its end.
    fadeOutAfterTimeout();
}

void SKAnimatedBorderlessWindow::fadeOut()
{
    stopAnimation();
    // The fade starts from the default opacity, also when it interrupts a fade-in.
    setAlphaValue(defaultAlphaValue_);
    if (animationsDisabled()) {
        remove();
        return;
    }
    animateAlphaTo(0, fadeOutDuration());
    // Has to follow stopAnimation(), which would cancel it. The animation only changes the
    // opacity; this timer does the hiding.
    removeTimer_.start(milliseconds(fadeOutDuration()));
}

void SKAnimatedBorderlessWindow::setBackgroundImage(const QImage& image)
{
    backgroundImage_ = image;
    update();
}

void SKAnimatedBorderlessWindow::paintEvent(QPaintEvent*)
{
    if (backgroundImage_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 200 by 100 image in a 100 by 100 panel is drawn 100 by 50, with 25 free above and below.
    const QSizeF size = backgroundImage_.deviceIndependentSize().scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawImage(target, backgroundImage_);
}

/*
 * Paints a strip across the top of the widget, as high as the style's title bar, and nothing when
 * that height is 0. Each paint asks for the height afresh, clips to the strip, fills two stacked
 * gradients and draws the title last, over them.
 */
#include "HVTitleBar.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

const QColor kTopColor(222, 157, 10);
const QColor kMiddleColor(200, 130, 10);
const QColor kBottomColor(174, 100, 10);

} // namespace

HVTitleBar::HVTitleBar(QWidget* parent)
    : QWidget(parent)
{
}

int HVTitleBar::titleBarHeight() const
{
    const Qt::WindowFlags flags = window()->windowFlags();
    if (!window()->isWindow() || (flags & Qt::FramelessWindowHint) || !(flags & Qt::WindowTitleHint))
        return 0;
    return style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
}

void HVTitleBar::paintEvent(QPaintEvent*)
{
    const int t = titleBarHeight();
    if (t <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF title(0, 0, width(), t);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), 4, 4);
    // The outline covers the whole view, so in a view taller than the strip only its top corners
    // round the paint; the strip's lower edge stays straight.
    painter.setClipRect(title);
    painter.setClipPath(outline, Qt::IntersectClip);
    const QRectF upper(0, 0, width(), t / 2);
    // The halving is in whole numbers and the lower part takes the rest: a height of 25 gives 12
    // above and 13 below, without a gap. Both gradients have the middle colour where they meet.
    const QRectF lower(0, upper.bottom(), width(), t - upper.height());
    QLinearGradient top(upper.topLeft(), upper.bottomLeft());
    top.setColorAt(0, kTopColor);
    top.setColorAt(1, kMiddleColor);
    painter.fillRect(upper, top);
    QLinearGradient bottom(lower.topLeft(), lower.bottomLeft());
    bottom.setColorAt(0, kMiddleColor);
    bottom.setColorAt(1, kBottomColor);
    painter.fillRect(lower, bottom);
    drawStringInRect(painter, QStringLiteral("Docmill"), title);
}

void HVTitleBar::drawStringInRect(QPainter& painter, const QString& text, const QRectF& rect) const
{
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(13);
    painter.setFont(bold);
    // The text moves 2 points down in the bar; its shadow sits 1 point below it.
    const QRectF moved = rect.translated(0, 2);
    const QString shown = QFontMetrics(bold).elidedText(text, Qt::ElideRight, int(moved.width()));
    // The translucent shadow goes first so that the white text covers it where they overlap.
    painter.setPen(QColor(0, 0, 0, 115));
    painter.drawText(moved.translated(0, 1), Qt::AlignCenter, shown);
    painter.setPen(Qt::white);
    painter.drawText(moved, Qt::AlignCenter, shown);
}

/*
 * Answers small questions about fonts, scroll bars and widget ancestry without keeping state.
 */
#include "KitExtensions.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QStyle>
#include <QWidget>
#include <cmath>

namespace FontExtensions {

double defaultViewLineHeight(const QFont& font)
{
    const QFontMetricsF metrics(font);
    // Rounded separately: ascent 11.2 and descent 3.1 give 12 + 4 = 16, not 15. A negative leading
    // counts as 0.
    return std::ceil(metrics.ascent()) + std::ceil(metrics.descent()) + std::max(0.0, metrics.leading());
}

} // namespace FontExtensions

namespace ScrollerExtensions {

double effectiveScrollerWidth()
{
    QStyle* style = QApplication::style();
    if (style->styleHint(QStyle::SH_ScrollBar_Transient))
        return 0.0;
    return style->pixelMetric(QStyle::PM_ScrollBarExtent);
}

} // namespace ScrollerExtensions

namespace ResponderExtensions {

bool isDescendantOf(const QObject* responder, const QWidget* view)
{
    const auto* widget = qobject_cast<const QWidget*>(responder);
    // isAncestorOf is false for the widget itself, hence the comparison; a null argument gives
    // false.
    return widget && view && (widget == view || view->isAncestorOf(widget));
}

} // namespace ResponderExtensions

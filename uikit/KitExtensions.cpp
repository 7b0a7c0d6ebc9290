#include "KitExtensions.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QStyle>
#include <cmath>

namespace FontExtensions {

double defaultViewLineHeight(const QFont& font)
{
    const QFontMetricsF metrics(font);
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

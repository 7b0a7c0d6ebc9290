/*
 * Builds line styles from two sources, the stored preferences and an existing annotation, both
 * through the five-argument constructor and both with the shadow flag at 0.
 */
#include "HVLineItem.h"

#include "HVAnnotationKeys.h"
#include "foundation/HVUtilities.h"
#include "platform/pdf/PDFAnnotation.h"

HVLineItem::HVLineItem(const QColor& stroke, const QColor& fill, double width, const QVector<double>& pattern,
                       qint64 shadow)
    : strokeColor_(stroke), fillColor_(fill), lineWidth_(width), dashPatten_(pattern), lineShadow_(shadow)
{
}

HVLineItem HVLineItem::defaultLineItem()
{
    const QColor coral = QColor::fromRgbF(1.0f, 0.38f, 0.36f, 1.0f);
    // Read in this order, so that fresh preferences get these defaults stored.
    const QColor stroke = HVUtilities::ColorValueForKeyWithDefault(HVAnnotation_ColorKey, coral);
    const QColor fill = HVUtilities::ColorValueForKeyWithDefault(HVAnnotation_InteriorColorKey, coral);
    const double width = HVUtilities::FloatValueForKeyWithDefault(HVAnnotation_LineWidthKey, 2.0f);
    QVector<double> pattern;
    // Without a stored pattern the vector stays empty, which means a solid line; stored lengths 4
    // and 2 give dashes of 4 with gaps of 2.
    if (const auto stored = HVUtilities::ArrayValueForKeyWithDefault(HVAnnotation_DashPatternKey, std::nullopt))
        for (const QVariant& length : *stored)
            pattern.append(length.toDouble());
    return HVLineItem(stroke, fill, width, pattern, 0);
}

HVLineItem HVLineItem::NewHVLineItemWithPDFAnnotation(const PDFAnnotation& annotation)
{
    // The border is optional, so its presence is tested before each read; width 0 then also stands
    // for an annotation without one.
    const std::optional<PDFBorder> border = annotation.border();
    return HVLineItem(annotation.color(), annotation.color(), border ? border->lineWidth() : 0.0,
                      border ? border->dashPattern() : QVector<double>{}, 0);
}

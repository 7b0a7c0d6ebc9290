/*
 * Finds the interior colour by dynamic_cast, since the accessors are reached through three
 * separate engine classes; the getter and the setter must list the same kinds.
 */
#include "HVInteriorColor.h"

#include "platform/pdf/PDFAnnotationKinds.h"

QColor HVInteriorColor(const PDFAnnotation& annotation)
{
    if (auto* square = dynamic_cast<const PDFAnnotationSquare*>(&annotation))
        return square->interiorColor();
    if (auto* circle = dynamic_cast<const PDFAnnotationCircle*>(&annotation))
        return circle->interiorColor();
    if (auto* line = dynamic_cast<const PDFAnnotationLine*>(&annotation))
        return line->interiorColor();
    // A default QColor has black components, so callers must test isValid() to tell this from a
    // black fill.
    return QColor();
}

void HVSetInteriorColor(PDFAnnotation& annotation, const QColor& color)
{
    if (auto* square = dynamic_cast<PDFAnnotationSquare*>(&annotation))
        square->setInteriorColor(color);
    else if (auto* circle = dynamic_cast<PDFAnnotationCircle*>(&annotation))
        circle->setInteriorColor(color);
    else if (auto* line = dynamic_cast<PDFAnnotationLine*>(&annotation))
        line->setInteriorColor(color);
}

#pragma once
// The interior colour of the kinds that have one: squares, circles and the closed ends of
// lines.

#include <QColor>

class PDFAnnotation;

// Invalid for no fill, and for kinds without an interior.
QColor HVInteriorColor(const PDFAnnotation& annotation);
// Does nothing for kinds without an interior.
void HVSetInteriorColor(PDFAnnotation& annotation, const QColor& color);

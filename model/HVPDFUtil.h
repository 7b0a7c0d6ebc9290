#pragma once
// Translations of key strings, menu titles and annotations into annotation tool codes,
// questions about tools, and the zoom steps of the scale menu. Class operations only.

#include "model/HVPDFAnnotationTool.h"

#include "platform/pdf/PDFTypes.h"

#include <QString>
#include <vector>

class HVPDFUtil {
public:
    HVPDFUtil() = delete;

    // The exact (case-sensitive) title of an annotation menu item; None for any other.
    static HVPDFAnnotationTool PDFAnnotationToolForMenuTitle(const QString& title);
    // The exact key string ("Line", "Text" for the note tool, ...); None for any other.
    static HVPDFAnnotationTool PDFAnnotationToolForKey(const QString& key);
    // By the annotation's type; text markup by its markup type. Arrows are lines (Line).
    static HVPDFAnnotationTool PDFAnnotationToolForAnnotaion(const PDFAnnotation& annotation);

    // Highlight, strike-out and underline: they work on a text selection.
    static bool IsPDFAnnotationMarkupTool(unsigned tool);
    // May a click without a drag create an annotation with this tool?
    static bool canAddAnnotationWithEmptyBounds(unsigned tool);

    // The zoom step at an index of the scale menu; 1.0 outside the table. The first three
    // entries (-1, -2, -3) mark the fitting items and are never a scale.
    static double GetScaleFactorAtIndex(unsigned long long index);

    // The annotations of the list, in its order, that can be flattened and lie on `page`.
    static std::vector<PDFAnnotationRef> FindAnnotationsInPage(const std::vector<PDFAnnotationRef>& annotations,
                                                               const PDFPageRef& page);
};

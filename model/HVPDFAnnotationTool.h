#pragma once
// The annotation tool codes shared by the PDF view, the tool strip and the annotation
// menu. The values are stored in preferences and passed between windows: keep them.

enum HVPDFAnnotationTool : unsigned {
    HVPDFAnnotationToolLine = 0,
    HVPDFAnnotationToolCircle = 1,
    HVPDFAnnotationToolSquare = 2,
    HVPDFAnnotationToolInk = 3,
    HVPDFAnnotationToolFreeText = 4,
    HVPDFAnnotationToolText = 5, // a note
    HVPDFAnnotationToolPopUp = 6,
    HVPDFAnnotationToolButtonWidget = 7,
    HVPDFAnnotationToolChoiceWidget = 8,
    // 9 has no tool.
    HVPDFAnnotationToolLink = 10,
    HVPDFAnnotationToolHighlight = 11,
    HVPDFAnnotationToolStrikeOut = 12,
    HVPDFAnnotationToolUnderline = 13,
    HVPDFAnnotationToolStamp = 14,
    HVPDFAnnotationToolArrow = 15,
    HVPDFAnnotationToolEraser = 16,
    HVPDFAnnotationToolRoundedSquare = 17,
    HVPDFAnnotationToolSignature = 18,
    HVPDFAnnotationToolNone = 50,
};

// The tools whose annotations take the general line style (width, dashes, colours); free text
// has a style of its own.
inline bool usesGeneralLineStyle(unsigned tool)
{
    switch (tool) {
    case HVPDFAnnotationToolLine:
    case HVPDFAnnotationToolCircle:
    case HVPDFAnnotationToolSquare:
    case HVPDFAnnotationToolInk:
    case HVPDFAnnotationToolArrow:
    case HVPDFAnnotationToolRoundedSquare: return true;
    default: return false;
    }
}

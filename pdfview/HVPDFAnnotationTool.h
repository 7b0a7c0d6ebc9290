#pragma once
// The annotation tool codes that the PDF view, the tool strip and the menus pass to one
// another.

enum HVPDFAnnotationTool : unsigned {
    HVPDFAnnotationToolLine = 0,
    HVPDFAnnotationToolCircle = 1,
    HVPDFAnnotationToolSquare = 2,
    HVPDFAnnotationToolInk = 3,
    HVPDFAnnotationToolFreeText = 4,
    HVPDFAnnotationToolText = 5, // note
    HVPDFAnnotationToolPopUp = 6,
    HVPDFAnnotationToolButtonWidget = 7,
    HVPDFAnnotationToolChoiceWidget = 8,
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

#pragma once
// Notes: an icon at the bounds' lower-left corner that carries a text, drawn in code and
// tinted with the note's colour. Pop-ups read from files are drawn as comment bubbles.

#include "HVAnnotation.h"
#include "platform/pdf/PDFAnnotationKinds.h"

class SKPDFAnnotationText : public PDFAnnotationText, public HVAnnotation {
public:
    explicit SKPDFAnnotationText(const PDFAnnotation::Source& source);
    static std::shared_ptr<SKPDFAnnotationText> initWithBounds(const QRectF& bounds);
    static QColor ReadColor_Text();
    static bool SaveColor_Text(const QColor& color);
    static qint64 ReadIconType();

    void setCommonProperty() override;
    bool canFlatten() const override { return true; }
    bool drawInContextWithBox(HVCanvas* canvas, PDFDisplayBox box) const override;
    void drawSelectionHighlightForViewInContext(QWidget* view, HVCanvas& canvas) const override;
    ScalableImage thumbnailImageWithSize(QSizeF size) const override;
};

class SKPDFAnnotationPopup : public PDFAnnotationPopup, public HVAnnotation {
public:
    explicit SKPDFAnnotationPopup(const PDFAnnotation::Source& source);
    bool drawInContextWithBox(HVCanvas* canvas, PDFDisplayBox box) const override;
    void drawSelectionHighlightForViewInContext(QWidget* view, HVCanvas& canvas) const override;
    ScalableImage thumbnailImageWithSize(QSizeF size) const override;
};

// The dashed outline of a selected note or pop-up.
void HVDrawNoteSelectionOutline(const PDFAnnotation& annotation, HVCanvas& canvas);

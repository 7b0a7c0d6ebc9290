/*
 * Draws text notes as tinted icons and pop-ups as bubbles, and supplies the defaults of new notes.
 * Both kinds are placed by their bounds' origin alone, share the selection outline and the list
 * image, and fall back to the stored note colour when they have none of their own. That stored
 * colour is also what setCommonProperty() gives a new note.
 */
#include "SKPDFAnnotationNote.h"

#include "HVAnnotationKeys.h"
#include "HVModelAnnotations.h"
#include "HVNoteIcons.h"
#include "SKPDFAnnotationShapes.h"
#include "foundation/HVUtilities.h"

// Draws nothing for an annotation that should not be displayed, so a hidden note shows no outline
// either.
void HVDrawNoteSelectionOutline(const PDFAnnotation& annotation, HVCanvas& canvas)
{
    if (!annotation.shouldDisplay())
        return;
    canvas.save();
    canvas.setStrokeColor(QColor::fromRgbF(0, 0.5, 1, 1));
    canvas.setLineWidth(1);
    canvas.setLineDash({2, 2, 2}, 0);
    QPainterPath outline;
    outline.addRect(annotation.bounds());
    canvas.strokePath(outline);
    canvas.restore();
}

SKPDFAnnotationText::SKPDFAnnotationText(const PDFAnnotation::Source& source)
    : PDFAnnotationText(source), HVAnnotation(static_cast<PDFAnnotation&>(*this))
{
}

std::shared_ptr<SKPDFAnnotationText> SKPDFAnnotationText::initWithBounds(const QRectF& bounds)
{
    return HVNewAnnotationWithDefaults<SKPDFAnnotationText>("Text", bounds);
}

QColor SKPDFAnnotationText::ReadColor_Text()
{
    return HVUtilities::ColorValueForKeyWithDefault(HVAnnotationText_ColorKey,
                                                    QColor::fromRgbF(1.0f, 0.78f, 0.18f, 1.0f));
}

bool SKPDFAnnotationText::SaveColor_Text(const QColor& color)
{
    return HVStoreColor(color, HVAnnotationText_ColorKey);
}

qint64 SKPDFAnnotationText::ReadIconType()
{
    return HVUtilities::IntegerValueForKeyWithDefault(HVAnnotationText_IconTypeKey, 0);
}

void SKPDFAnnotationText::setCommonProperty()
{
    HVAnnotation::setCommonProperty();
    setColor(ReadColor_Text());
    // New notes get the comment icon, whatever ReadIconType() returns.
    setIconType(kPDFTextAnnotationIconComment);
}

bool SKPDFAnnotationText::drawInContextWithBox(HVCanvas* canvas, PDFDisplayBox) const
{
    if (!canvas)
        return false;
    const QColor base = color().isValid() ? color() : ReadColor_Text();
    // Only the origin is passed on, so the size of the bounds does not scale the icon. The result
    // is drawIcon()'s own, unlike the pop-up's drawing, which reports true whenever it has a
    // canvas.
    return HVNoteIcons::drawIcon(iconType(), base, bounds().topLeft(), *canvas);
}

void SKPDFAnnotationText::drawSelectionHighlightForViewInContext(QWidget*, HVCanvas& canvas) const
{
    HVDrawNoteSelectionOutline(*this, canvas);
}

ScalableImage SKPDFAnnotationText::thumbnailImageWithSize(QSizeF) const
{
    return HVTintedImageNamed("tb_anno_note", color());
}

SKPDFAnnotationPopup::SKPDFAnnotationPopup(const PDFAnnotation::Source& source)
    : PDFAnnotationPopup(source), HVAnnotation(static_cast<PDFAnnotation&>(*this))
{
}

bool SKPDFAnnotationPopup::drawInContextWithBox(HVCanvas* canvas, PDFDisplayBox) const
{
    if (!canvas)
        return false;
    // Pop-ups have no stored colour of their own here and borrow the text note's.
    const QColor base = color().isValid() ? color() : SKPDFAnnotationText::ReadColor_Text();
    HVNoteIcons::drawPopupBubble(base, bounds().topLeft(), *canvas);
    return true;
}

void SKPDFAnnotationPopup::drawSelectionHighlightForViewInContext(QWidget*, HVCanvas& canvas) const
{
    HVDrawNoteSelectionOutline(*this, canvas);
}

ScalableImage SKPDFAnnotationPopup::thumbnailImageWithSize(QSizeF) const
{
    return HVTintedImageNamed("tb_anno_note", color());
}

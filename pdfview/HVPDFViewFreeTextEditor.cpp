#include "HVPDFView.h"

#include "HVFreeTextEditor.h"
#include "model/SKPDFAnnotationFreeText.h"
#include "platform/pdf/PDFAnnotation.h"

// The view's side of the free-text editor: opening it on a box, following the box,
// committing or discarding it, and applying what it hands back.

void HVPDFView::openFreeTextEditor(const PDFAnnotationRef& annotation, bool isNewText)
{
    const auto box = std::dynamic_pointer_cast<SKPDFAnnotationFreeText>(annotation);
    if (!box || !box->page())
        return;
    if (!freeTextEditor_)
        freeTextEditor_ = new HVFreeTextEditor(this);
    freeTextEditor_->setIsNewText(isNewText);
    freeTextEditor_->showInPDFViewAnnotation(this, box);
}

void HVPDFView::updateFreeTextEditor(const PDFAnnotationRef& annotation)
{
    if (isFreeTextEditing() && annotation && annotation == freeTextEditor_->annotation())
        freeTextEditor_->updateWithAnnotation(freeTextEditor_->annotation());
}

bool HVPDFView::isFreeTextEditing() const { return freeTextEditor_ && freeTextEditor_->isUp(); }

void HVPDFView::commitAllFreeTextEditor()
{
    if (freeTextEditor_)
        freeTextEditor_->commitEditing();
}

void HVPDFView::commitTypedFreeText()
{
    // An editor with nothing new stays open: undoing the creation of a box still empty
    // then takes the box away with its editor.
    if (freeTextEditor_ && freeTextEditor_->hasChanges())
        freeTextEditor_->commitEditing();
}

bool HVPDFView::discardFreeTextEditor()
{
    if (!freeTextEditor_)
        return false;
    freeTextEditor_->discardEditing();
    return true;
}

HVFreeTextEditor* HVPDFView::locateFreeTextEditorWithPoint(QPointF point) const
{
    if (!isFreeTextEditing() || !freeTextEditor_->isVisible())
        return nullptr;
    return QRectF(freeTextEditor_->geometry()).contains(point) ? freeTextEditor_.data() : nullptr;
}

void HVPDFView::removeAnnotationFreeTextIfBank(const PDFAnnotationRef& annotation)
{
    if (isBankAnnotation(annotation))
        removeAnnotations({annotation});
}

void HVPDFView::HVFreeTextEditorDidChangeBoundsContent(HVFreeTextEditor* editor, const QRectF& bounds,
                                                       const QString& content)
{
    if (editor)
        changeAnnotationTextToTextNewBounds(editor->annotation(), content, bounds);
}

void HVPDFView::HVFreeTextEditorDidEndEditing(HVFreeTextEditor* editor)
{
    if (!editor)
        return;
    const PDFAnnotationRef box = editor->annotation();
    if (freeTextEditor_ == editor)
        freeTextEditor_ = nullptr; // the layer deletes it
    if (!box)
        return;
    if (!box->contents().isEmpty()) {
        setNeedsDisplayAnnotation(box);
    } else if (box->page()) {
        // Shown again first, so that undoing the removal brings it back visible.
        box->setShouldDisplay(true);
        removeAnnotationFreeTextIfBank(box);
    }
}

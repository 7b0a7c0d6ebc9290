// What the controller does on each report made inside its tab. Panels and sheets change no
// annotation themselves: their choices go to the PDF view, which changes the annotations,
// registers the undo and reports back; the controller then brings the sidebar, the
// inspector and the tool strip up to date and counts the change on the document.

#include "HVQVMainViewController.h"

#include "model/PDFSelectionExtensions.h"
#include "panels/HVBookmarksController.h"
#include "panels/HVOutlineView.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFSelection.h"
#include "shell/MainDocument.h"
#include "shell/TabViewItem.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// After adding with these tools the view and the strip go back to no tool; the others
// (ink, free text, link, the markups) stay armed for the next one.
bool resetsToolAfterAdd(unsigned tool)
{
    switch (tool) {
    case HVPDFAnnotationToolNone:
    case HVPDFAnnotationToolLine:
    case HVPDFAnnotationToolArrow:
    case HVPDFAnnotationToolCircle:
    case HVPDFAnnotationToolSquare:
    case HVPDFAnnotationToolText:
    case HVPDFAnnotationToolStamp:
    case HVPDFAnnotationToolSignature: return true;
    default: return false;
    }
}

} // namespace

void HVQVMainViewController::markDocumentChanged()
{
    if (mainDocument_)
        mainDocument_->updateChangeCount(Document::ChangeDone);
}

void HVQVMainViewController::focusPDFView() { pdfView_->setFocus(Qt::OtherFocusReason); }

// ---- The PDF view ----

void HVQVMainViewController::HVPDFViewDidSelectAnnotationsWhoSelect(HVPDFView*, const HVAnnotationList& annotations,
                                                                    HVWhoSelect who)
{
    if (who != HVWhoSelectLeftViewer)
        leftViewController_->notifySelectedAnnotations(annotations);
    rightViewController_->notifySelectedAnnotations(annotations);
    annotationTools_->notifySelectedAnnotations(annotations, pdfView_);
}

void HVQVMainViewController::HVPDFViewDidAddAnnotations(HVPDFView*, const HVAnnotationList&)
{
    if (resetsToolAfterAdd(pdfView_->selectedAnnotationTool())) {
        annotationTools_->turnAllButtonOff();
        pdfView_->setSelectedAnnotationTool(HVPDFAnnotationToolNone);
        focusPDFView();
    }
    leftViewController_->reloadAnnotationsIfNeed();
    leftViewController_->reloadThumbnailsIfNeed();
    markDocumentChanged();
}

void HVQVMainViewController::HVPDFViewDidRemoveAnnotations(HVPDFView*, const HVAnnotationList& annotations)
{
    leftViewController_->notifyDeletedAnnotations(annotations);
    leftViewController_->reloadThumbnailsIfNeed();
    rightViewController_->notifySelectedAnnotations({});
    markDocumentChanged();
}

void HVQVMainViewController::HVPDFViewDidChangeAnnotations(HVPDFView*, const HVAnnotationList& annotations)
{
    markDocumentChanged();
    leftViewController_->notifyChangedAnnotations(annotations);
    leftViewController_->reloadThumbnailsIfNeed();
}

void HVQVMainViewController::HVPDFViewDidSetAnnotations(HVPDFView*, const HVAnnotationList&)
{
    markDocumentChanged();
    leftViewController_->reloadAnnotationsIfNeed();
    leftViewController_->reloadThumbnailsIfNeed();
}

void HVQVMainViewController::HVPDFViewDidChangePages(HVPDFView*)
{
    leftViewController_->reloadAnnotationsIfNeed();
    leftViewController_->reloadThumbnailsIfNeed();
    rightViewController_->notifySelectedAnnotations({});
    markDocumentChanged();
}

void HVQVMainViewController::HVPDFViewDidSelectAnnotiaionTool(HVPDFView*, unsigned tool)
{
    annotationTools_->selectButtonWithType(tool);
}

// The view always asks to show; an inspector already shown closes.
void HVQVMainViewController::HVPDFViewShowInspector(HVPDFView*, bool)
{
    expandOrCloseRightView();
    sendSideViewVisibleDelegate();
}

// The outline and bookmark edits post the document-change notice, on which the window
// counts the change.
void HVQVMainViewController::HVPDFViewAddOutlineFromSelection(HVPDFView*,
                                                              const std::shared_ptr<PDFSelection>& selection)
{
    if (!selection)
        return;
    leftViewController_->outlineView()->addOutlineWithSelection(*selection);
    showLeftViewWithIndex(HVQVLeftViewTabOutline);
    sendSideViewVisibleDelegate();
}

void HVQVMainViewController::HVPDFViewAddBookmarkFromSelection(HVPDFView*,
                                                               const std::shared_ptr<PDFSelection>& selection)
{
    leftViewController_->bookmarkVC()->addBookmarkWithSelection(selection.get());
    leftViewController_->selectTabAtIndex(HVQVLeftViewTabBookmarks);
}

// ---- The sidebar ----

void HVQVMainViewController::HVQVLeftViewControllerDidSelectedSearchResults(
    HVQVLeftViewController* sidebar, const std::vector<HVSearchItemRef>& chosen)
{
    if (chosen.empty())
        return;
    pdfView_->setSearchItems(sidebar->ma_searchItems());
    pdfView_->setSearchItems_selected(chosen);
    pdfView_->requiresDisplay();
    const std::shared_ptr<PDFSelection> selection = chosen.back()->selection();
    if (selection && PDFSelectionExtensions::hasCharacters(*selection)) {
        if (const PDFPageRef page = PDFSelectionExtensions::safeFirstPage(*selection)) {
            const QRectF around = selection->boundsForPage(page)
                                      .adjusted(-50, -50, 50, 50)
                                      .intersected(page->boundsForBox(kPDFDisplayBoxCropBox));
            pdfView_->goToPage(page);
            pdfView_->goToRectOnPage(around, page);
        }
    }
    pdfView_->setCurrentSelection(selection);
}

// The view reports the selection back as the sidebar's, so the sidebar is not told again.
void HVQVMainViewController::HVQVLeftViewControllerDidSelectedAnnotations(HVQVLeftViewController*,
                                                                          const HVAnnotationList& annotations)
{
    pdfView_->leftViewerSelectAnnotations(annotations);
}

// The view removes them without a report (the list knows already); the controller then does
// what a removal report does, so the document counts the change.
void HVQVMainViewController::HVQVLeftViewControllerDeleteAnnotations(HVQVLeftViewController*,
                                                                     const HVAnnotationList& annotations)
{
    const bool onPages = std::any_of(annotations.begin(), annotations.end(),
                                     [](const PDFAnnotationRef& annotation) { return annotation && annotation->page(); });
    pdfView_->leftViewerRemoveAnnotations(annotations);
    if (onPages)
        HVPDFViewDidRemoveAnnotations(pdfView_, annotations);
}

// ---- The tool strip ----

void HVQVMainViewController::HVQVNewAnnotationToolsViewDidSelectTool(HVQVNewAnnotationToolsView*, unsigned tool)
{
    pdfView_->setSelectedAnnotationTool(tool);
    if (tool == HVPDFAnnotationToolLink)
        showLinkController();
    else if (tool == HVPDFAnnotationToolSignature)
        showSignatureController();
    else if (tool == HVPDFAnnotationToolStamp)
        showStampController();
}

void HVQVMainViewController::HVQVNewAnnotationToolsViewDidChangeStrokeColor(HVQVNewAnnotationToolsView*,
                                                                            const QColor& color)
{
    pdfView_->updateAnnotationStrokeColorIfNeed(color);
}

void HVQVMainViewController::HVQVNewAnnotationToolsViewDidChangeFillColor(HVQVNewAnnotationToolsView*,
                                                                          const QColor& color)
{
    pdfView_->updateAnnotationFillColorIfNeed(color);
}

void HVQVMainViewController::HVQVNewAnnotationToolsViewDidChangeFontColor(HVQVNewAnnotationToolsView*,
                                                                          const QColor& color)
{
    pdfView_->updateAnnotationFontColorIfNeed(color);
}

// The view stores the font, its size and the alignment as the free-text defaults.
void HVQVMainViewController::HVQVNewAnnotationToolsViewDidChangeFont(HVQVNewAnnotationToolsView*,
                                                                     const HVFontWellItemRef& font)
{
    if (font)
        pdfView_->setFont(*font);
}

void HVQVMainViewController::HVQVNewAnnotationToolsViewDidChangeLine(HVQVNewAnnotationToolsView*,
                                                                     const HVLineItemRef& line)
{
    if (line)
        pdfView_->updateAnnotationBorderIfNeed(*line);
}

// ---- The inspector: its edits are not undoable; the view refits, redraws and reports ----

void HVQVMainViewController::HVQVAnnotationDetailViewDidChangeAnnotationFormat(HVQVAnnotationDetailView*,
                                                                               const PDFAnnotationRef& annotation)
{
    pdfView_->didModifyAnnotation(annotation);
}

// ---- The document ----

void HVQVMainViewController::MainDocumentSetCurrentPDFDocument(MainDocument*, const PDFDocumentRef& document)
{
    pdfView_->setDocument(document);
}

void HVQVMainViewController::MainDocumentSetFileURL(MainDocument*, const QUrl& url)
{
    if (superTabViewItem_)
        superTabViewItem_->setLabel(QFileInfo(url.path()).fileName());
}

void HVQVMainViewController::MainDocumentSetDocumentEdited(MainDocument*, bool edited) { setIsEdited(edited); }

// ---- The sheets ----

void HVQVMainViewController::showStampController()
{
    auto* sheet = new HVNewStampController;
    sheet->setHvDelegate(this);
    sheet->showStampFromWindow(window());
}

void HVQVMainViewController::showSignatureController()
{
    auto* sheet = new HVSignatureController;
    sheet->setHvDelegate(this);
    sheet->showSignatureFromWindow(window());
}

void HVQVMainViewController::showLinkController()
{
    auto* sheet = new HVNewLinkController;
    sheet->setHvDelegate(this);
    sheet->setPdfView(pdfView_);
    sheet->showFromWindow(window());
}

void HVQVMainViewController::HVNewStampControllerDidSelectedStamp(HVNewStampController* sheet,
                                                                  const HVStampNodeRef& stamp)
{
    pdfView_->readyToDrawStamp(stamp);
    sheet->dismissSheet();
}

void HVQVMainViewController::HVNewStampControllerWillCancelStamp(HVNewStampController*)
{
    annotationTools_->selectButtonWithType(HVPDFAnnotationToolNone);
}

void HVQVMainViewController::HVNewStampControllerDidClose(HVNewStampController*) { focusPDFView(); }

void HVQVMainViewController::HVSignatureControllerDidSelectedSignature(HVSignatureController* sheet,
                                                                       const HVSignatureRef& signature)
{
    pdfView_->readyToDrawSignature(signature);
    sheet->dismissSheet();
}

void HVQVMainViewController::HVSignatureControllerWillCancelSignature(HVSignatureController*)
{
    annotationTools_->selectButtonWithType(HVPDFAnnotationToolNone);
}

void HVQVMainViewController::HVSignatureControllerDidClose(HVSignatureController*) { focusPDFView(); }

// The sheet's link has no page or bounds; the link tool draws links of its own.
void HVQVMainViewController::HVNewLinkControllerWillAddLink(HVNewLinkController*, const PDFAnnotationRef&)
{
    annotationTools_->selectButtonWithType(HVPDFAnnotationToolNone);
}

void HVQVMainViewController::HVNewLinkControllerWillCancel(HVNewLinkController*)
{
    annotationTools_->selectButtonWithType(HVPDFAnnotationToolNone);
}

void HVQVMainViewController::HVNewLinkControllerDidClose(HVNewLinkController*) { focusPDFView(); }

// The window's view commands on one tab: zoom, the view mode and tool, the tool strip's
// popovers, and bookmarks and outline items for the current page. On a document without
// pages they do nothing.

#include "HVQVMainViewController.h"

#include "foundation/HVUtilities.h"
#include "model/HVAnnotationKeys.h"
#include "model/SKPDFDocument.h"
#include "panels/HVBookmarksController.h"
#include "platform/pdf/PDFPage.h"
#include "shell/MainDocument.h"
#include "uikit/KitExtensions.h"

#include <QFileInfo>
#include <QMessageBox>

namespace {

// The gap the view leaves around each page when it shows page breaks.
double pageBreakMargin(const HVPDFView& view) { return view.displaysPageBreaks() ? 8 : 0; }

} // namespace

bool HVQVMainViewController::hasPages() const
{
    // A document without pages has no current page, so both are tested; the callers use the page
    // without a further check.
    return pdfView_->document() && pdfView_->currentPage();
}

// ---- Zoom ----

void HVQVMainViewController::doZoomIn() { pdfView_->zoomIn(); }
void HVQVMainViewController::doZoomOut() { pdfView_->zoomOut(); }
void HVQVMainViewController::doZoomToActualSize() { pdfView_->setScaleFactor(1.0); }
void HVQVMainViewController::doZoomToPhysicalSize() { pdfView_->setPhysicalScaleFactor(1.0); }
// The factor is relative to true size on the screen, not to the view's own scale factor: 1.0 gives
// the same result as doZoomToPhysicalSize, not doZoomToActualSize.
void HVQVMainViewController::doZoomToScaleFactor(double factor) { pdfView_->setPhysicalScaleFactor(factor); }
void HVQVMainViewController::doZoomAutoScale() { pdfView_->setAutoScales(true); }

// The fitting scale, taken once and kept.
void HVQVMainViewController::doZoomToFit()
{
    if (!hasPages())
        return;
    // Turning automatic scaling on makes the view take the fitting scale, and turning it off at
    // once freezes that scale, so a later resize of the pane no longer changes it. doZoomAutoScale
    // differs by leaving it on.
    pdfView_->setAutoScales(true);
    pdfView_->setAutoScales(false);
}

// Single page and two-up fit the width, the continuous modes the height; the scroller's
// width is left out when the other side overflows.
void HVQVMainViewController::alternateZoomToFit()
{
    if (!hasPages())
        return;
    const PDFPageRef page = pdfView_->currentPage();
    const QRectF bounds = page->boundsForBox(pdfView_->displayBox());
    const double fw = pdfView_->width(), fh = pdfView_->height();
    const double pw = bounds.width(), ph = bounds.height();
    // The margin is added to both page sides throughout, so the gap around the page is scaled and
    // shown together with the page.
    const double m = pageBreakMargin(*pdfView_);
    const int n = pdfView_->document()->pageCount();
    const double s = ScrollerExtensions::effectiveScrollerWidth();
    const bool book = pdfView_->displaysAsBook();
    const int mode = pdfView_->displayMode();
    double scale;
    if (mode == PDFView::kPDFDisplaySinglePage || mode == PDFView::kPDFDisplayTwoUp) {
        int k = 1;
        // A third page or more, or a pair without a cover, puts two pages side by side. A two-page
        // book has its cover alone, so k stays 1, as it does for a one-page document.
        if (mode == PDFView::kPDFDisplayTwoUp && n >= 2)
            k = (n > 2 || !book) ? 2 : 1;
        // The test asks whether the page, once fitted to the width, is taller than the view; it is
        // multiplied out to avoid dividing. With a view of 800 by 600, a page of 612 by 792, m =
        // 8, k = 1 and a scroller of 15, 800 * 800 exceeds 600 * 620, so the scale is (800 - 15) /
        // 620, about 1.27. Without the overflow it would be 800 / 620.
        scale = (fw * (ph + m) > k * fh * (pw + m) ? fw - s : fw) / (pw + m);
    } else {
        const int r = mode == PDFView::kPDFDisplaySinglePageContinuous ? n : (book ? (n + 1) / 2 : n / 2 + 1);
        // The same idea with the sides exchanged. In the single-page continuous mode, the view and
        // page of the example above give 600 * 620, which is less than r * 800 * 800 for any page
        // count, so no scroller is taken off and the scale is 600 / 800 = 0.75.
        scale = (fh * (pw + m) > r * fw * (ph + m) ? fh - s : fh) / (ph + m);
    }
    // The scale is set and laid out before the jump, since the jump has to land in the layout that
    // belongs to the new scale.
    pdfView_->setScaleFactor(scale);
    pdfView_->layoutDocumentView();
    // Half the margin on each side makes the target as large as the area the scale was computed
    // for: a page 612 wide with m = 8 becomes 620, running from -4 to 616.
    pdfView_->goToRectOnPage(bounds.adjusted(-m / 2, -m / 2, m / 2, m / 2), page);
}

// ---- View mode and tool ----

void HVQVMainViewController::readyToAnnotateWithTool(bool annotate, unsigned tool)
{
    showHideAnnotationToolbar(annotate);
    // The controller's own mode is stored first and then handed to the view, so both agree before
    // the tool is armed and before the strip can report back into this controller.
    selectedViewMode_ = annotate ? HVPDFViewModeAnnotate : HVPDFViewModeSelect;
    pdfView_->setSelectedViewMode(selectedViewMode_);
    pdfView_->setSelectedAnnotationTool(tool);
    // The strip reports the tool back, which opens the sheet of the stamp, signature and
    // link tools.
    annotationTools_->selectButtonWithType(tool);
    // When annotating starts, the strip is given the present selection so that it can follow it;
    // when annotating ends, the selection is dropped instead.
    if (annotate)
        annotationTools_->notifySelectedAnnotations(pdfView_->selectedAnnotations(), pdfView_);
    else
        pdfView_->unselectAllAnnotiaions();
}

// No tool is armed in either direction: entering this way shows the strip and waits for a tool to
// be picked.
void HVQVMainViewController::readyToAnnotate(bool annotate) { readyToAnnotateWithTool(annotate, HVPDFAnnotationToolNone); }

void HVQVMainViewController::readyToSelect() { leaveAnnotatingFor(HVPDFViewModeSelect); }
void HVQVMainViewController::readyToMove() { leaveAnnotatingFor(HVPDFViewModeMove); }

// While annotating the strip stays and the tool becomes none; the chosen mode is kept.
void HVQVMainViewController::leaveAnnotatingFor(unsigned mode)
{
    // readyToAnnotate(true) sets selectedViewMode_ to annotate again, and the line after it
    // changes only the view's mode. The two may therefore differ: after readyToMove during
    // annotating, the view moves while selectedViewMode() still answers annotate.
    if (selectedViewMode_ == HVPDFViewModeAnnotate)
        readyToAnnotate(true);
    pdfView_->setSelectedViewMode(mode);
}

void HVQVMainViewController::readyToEdit() { pdfView_->saveDocumentAs(); }

void HVQVMainViewController::readyToAnnotate_HighlightColor(unsigned tool, const QColor& color)
{
    // Only the three text markup tools have a colour stored here; for another tool the call does
    // nothing. The colour is saved as a default, and the view is not touched.
    switch (tool) {
    case HVPDFAnnotationToolHighlight: HVUtilities::SaveColorValueForKey(color, HVAnnotationHighlight_ColorKey); break;
    case HVPDFAnnotationToolStrikeOut: HVUtilities::SaveColorValueForKey(color, HVAnnotationStrikeOut_ColorKey); break;
    case HVPDFAnnotationToolUnderline: HVUtilities::SaveColorValueForKey(color, HVAnnotationUnderline_ColorKey); break;
    default: break;
    }
}

void HVQVMainViewController::readyToAnnotate_HighlightEnable(unsigned tool, bool enable)
{
    // Unlike readyToAnnotateWithTool, this neither slides the tool strip nor selects a button in
    // it, and it leaves the selected annotations alone.
    selectedViewMode_ = enable ? HVPDFViewModeAnnotate : HVPDFViewModeSelect;
    pdfView_->setSelectedAnnotationTool(enable ? tool : unsigned(HVPDFAnnotationToolNone));
    pdfView_->setSelectedViewMode(selectedViewMode_);
}

// ---- The strip's popovers: one open at a time ----

void HVQVMainViewController::showSetAnnotationColor()
{
    annotationTools_->fontWell()->closePopover();
    annotationTools_->lineWidthWell()->closePopover();
    annotationTools_->strokeColorWell()->showPopover();
}

void HVQVMainViewController::showSetAnnotationFont()
{
    annotationTools_->strokeColorWell()->closePopover();
    annotationTools_->lineWidthWell()->closePopover();
    annotationTools_->fontWell()->showPopover();
}

void HVQVMainViewController::showSetAnnotationLine()
{
    annotationTools_->fontWell()->closePopover();
    annotationTools_->strokeColorWell()->closePopover();
    annotationTools_->lineWidthWell()->showPopover();
}

// ---- Bookmarks and outline items for the current page ----

// The question after an addition; its second button shows the bookmarks or the outline,
// read again, in the sidebar (opening it).
void HVQVMainViewController::offerToShowInSidebar(const QString& text, const QString& informative,
                                                  const QString& show, int tab)
{
    // The answer may come after the tab has been closed, so the callback holds a guarded pointer
    // and does nothing once the controller is gone.
    QPointer<HVQVMainViewController> self(this);
    OpenMessageBox(questionBox(window(), QMessageBox::Information, text, informative, {tr("OK"), show}, 0),
                   [self, tab](int button) {
                       // Buttons count from zero in the order of the list above: 0 is OK and 1 is
                       // the show button.
                       if (!self || button != 1)
                           return;
                       if (tab == HVQVLeftViewTabBookmarks)
                           self->leftViewController_->bookmarkVC()->reloadBookmarks();
                       else
                           self->leftViewController_->reloadOutlineContents();
                       // The list is read again before its tab is brought forward, so the new
                       // entry is there when the sidebar appears.
                       self->showLeftViewWithIndex(tab);
                       // Opening the sidebar does not tell the window by itself, so the report is
                       // sent here.
                       self->sendSideViewVisibleDelegate();
                   });
}

void HVQVMainViewController::addBookmarkInMainView()
{
    // Bookmarks are added through SKPDFDocument, so another kind of document, or none, ends the
    // method below without a message.
    auto* document = dynamic_cast<SKPDFDocument*>(pdfView_->document().get());
    if (!hasPages() || !document)
        return;
    // The view counts pages from zero and the messages from one: index 0 is shown as page 1.
    const int number = pdfView_->currentPageIndex() + 1;
    // A false result is taken to mean that the page already has a bookmark; nothing is reloaded or
    // marked as changed then.
    if (!document->addBookmarkWithPDFView(*pdfView_)) {
        OpenMessageBox(questionBox(window(), QMessageBox::Critical, tr("Duplicate Bookmark for Page %1").arg(number),
                                   tr("You've already added one bookmark to page %1, so you don't need to add it again.")
                                       .arg(number),
                                   {tr("Cancel")}, 0),
                       [](int) {});
        return;
    }
    offerToShowInSidebar(tr("Add Bookmark to Page %1 successfully").arg(number),
                         tr("You have add your bookmark to page %1 successfully, you can find it in the left-side bar.")
                             .arg(number),
                         tr("Show Bookmarks"), HVQVLeftViewTabBookmarks);
    // The list is refreshed and the change counted whatever the user answers; the show button only
    // reads the list once more.
    leftViewController_->bookmarkVC()->reloadBookmarks();
    markDocumentChanged();
}

void HVQVMainViewController::addOutlineInMainView()
{
    // The order matters: addPDFOutline does the adding itself, so it is called only once a current
    // page is known. When it answers false, no question is asked.
    if (!hasPages() || !leftViewController_->addPDFOutline())
        return;
    const int number = pdfView_->currentPageIndex() + 1;
    offerToShowInSidebar(tr("Add Outline with Page %1 successfully").arg(number),
                         tr("You have add your outline with page %1 successfully, you can find it in the left-side bar.")
                             .arg(number),
                         tr("Show Outlines"), HVQVLeftViewTabOutline);
}

void HVQVMainViewController::removeAllBookmarks()
{
    // The name is only for the question: a path ending in /a/b.pdf gives b.pdf, and a tab without
    // a document gives an empty name.
    const QString name = mainDocument_ ? QFileInfo(mainDocument_->fileURL().path()).fileName() : QString();
    QPointer<HVQVMainViewController> self(this);
    OpenMessageBox(questionBox(window(), QMessageBox::Critical,
                               tr("Remove all bookmarks for this document \"%1\", are you sure?").arg(name),
                               tr("Remove all bookmarks, you may can't be undo."), {tr("Cancel"), tr("Remove All")}, 0),
                   [self](int button) {
                       // Nothing is removed before this answer; Cancel is button 0 and leaves the
                       // bookmarks as they are.
                       if (self && button == 1)
                           self->leftViewController_->bookmarkVC()->removeAllBookmarksAction();
                   });
}

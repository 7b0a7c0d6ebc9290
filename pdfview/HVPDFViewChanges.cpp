/*
 * Edits the annotations and pages of the shown document: swaps pages, changes text, attaches
 * pop-ups, and adds, removes or moves annotations. Removal and adding meet in two helpers:
 * takeAnnotationsOffPages detaches annotations and returns Placement records of where they were,
 * and placeAnnotations puts such records back. An inverse calls these same methods with the
 * earlier values it captured, so those values must be read before anything is altered. Pages that
 * changed are announced through annotationsChangedOnPage, once they hold their new content.
 */
#include "HVPDFView.h"

#include "model/HVAnnotation.h"
#include "platform/Beep.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"

#include <QCoreApplication>
#include <algorithm>

// Changes of annotations and pages. Every change registers its inverse, itself a change
// of this kind, so undo and redo alternate indefinitely.

void HVPDFView::setUndoManager(UndoManager* undoManager)
{
    // Setting the same manager again must change nothing: going on would throw away the steps it
    // already holds for this view.
    if (undoManager_ == undoManager)
        return;
    if (undoManager_) {
        // The recorded steps capture this view, so they are dropped along with the connections.
        // Otherwise undoing in the old manager would still alter a view that has moved on to
        // another one.
        undoManager_->removeAllActionsWithTarget(this);
        disconnect(undoManager_, nullptr, this, nullptr);
    }
    undoManager_ = undoManager;
    if (undoManager) {
        // Otherwise the text would be applied inside the step being undone, and its inverse
        // would join the redo step.
        connect(undoManager, &UndoManager::willUndo, this, &HVPDFView::commitTypedFreeText);
        connect(undoManager, &UndoManager::willRedo, this, &HVPDFView::commitTypedFreeText);
    }
}

void HVPDFView::registerUndo(const QString& actionName, std::function<void()> inverse)
{
    // Without a manager the callers still make their change; it just cannot be undone.
    if (!undoManager_)
        return;
    undoManager_->registerUndo(this, std::move(inverse));
    undoManager_->setActionName(actionName);
}

bool HVPDFView::isOnItsPage(const PDFAnnotationRef& annotation)
{
    const PDFPageRef page = annotation ? annotation->page() : nullptr;
    if (!page)
        return false;
    // Having a page is not enough: the page's own list must hold this very object, compared by
    // reference and not by content.
    const std::vector<PDFAnnotationRef> list = page->annotations();
    return std::find(list.begin(), list.end(), annotation) != list.end();
}

void HVPDFView::replacePDFPagesWithNewPagesActionName(const std::vector<PDFPageRef>& oldPages,
                                                      const std::vector<PDFPageRef>& newPages,
                                                      const QString& actionName)
{
    const PDFDocumentRef doc = document();
    // All old pages are checked before the first is replaced, so a refused call leaves the
    // document as it was. A null page, a page from elsewhere, or lists of different length end in
    // a beep. Two empty lists pass this test when there is a document and return silently below.
    const bool allInDocument = doc && std::all_of(oldPages.begin(), oldPages.end(), [&](const PDFPageRef& page) {
        return page && doc->indexForPage(page.get()) >= 0;
    });
    if (oldPages.size() != newPages.size() || !allInDocument) {
        Beep::beep();
        return;
    }
    if (oldPages.empty() || oldPages == newPages)
        return;
    // A page of another document is copied in: the inverse takes out the copy. Links,
    // outline items and other pages' annotations that pointed at an old page follow to its
    // replacement.
    std::vector<PDFPageRef> placed;
    for (size_t i = 0; i < oldPages.size(); ++i) {
        // The index is looked up for each page just before its replacement. The page is then read
        // back from the document, because what now stands there may be a copy and not newPages[i]
        // itself. For an old page at index 3, placed receives whatever page 3 is afterwards, and
        // undo looks for that page.
        const int index = doc->indexForPage(oldPages[i].get());
        doc->replacePageAtIndexWithPage(index, newPages[i]);
        placed.push_back(doc->page(index));
        annotationsChangedOnPage(placed.back());
    }
    registerUndo(actionName, [this, oldPages, placed, actionName] {
        replacePDFPagesWithNewPagesActionName(placed, oldPages, actionName);
    });
    // The active annotation may belong to a page that has just left the document, so it is let go
    // before the layout is rebuilt.
    activeThisAnnotation(nullptr);
    layoutDocumentView();
    if (hvDelegate_)
        hvDelegate_->HVPDFViewDidChangePages(this);
}

void HVPDFView::changeAnnotationTextToTextNewBounds(const PDFAnnotationRef& annotation, const QString& text,
                                                    const QRectF& bounds)
{
    if (!annotation)
        return;
    const QString oldText = annotation->contents();
    const QRectF oldBounds = annotation->bounds();
    // Empty bounds count as no change of size in this test. The same text with a 0 by 0 rectangle
    // returns here without a step, while new text with that rectangle goes on.
    if (oldText == text && (bounds.isEmpty() || bounds == oldBounds))
        return;
    // Old text and old bounds travel in one step, so a single undo restores both.
    registerUndo(tr("Change Annotation Text"), [this, annotation, oldText, oldBounds] {
        changeAnnotationTextToTextNewBounds(annotation, oldText, oldBounds);
    });
    annotation->setContents(text);
    setNeedsDisplayAnnotationWithNewBounds(annotation, bounds);
    if (const PDFPageRef page = annotation->page())
        annotationsChangedOnPage(page);
    if (hvDelegate_)
        hvDelegate_->HVPDFViewDidChangeAnnotations(this, {annotation});
}

namespace {
// Redisplay, page notice and report after a pop-up link changed.
void popupChanged(HVPDFView* view, const PDFAnnotationRef& annotation)
{
    view->setNeedsDisplayAnnotation(annotation);
    if (const PDFPageRef page = annotation->page())
        view->annotationsChangedOnPage(page);
    if (HVPDFViewDelegate* delegate = view->hvDelegate())
        delegate->HVPDFViewDidChangeAnnotations(view, {annotation});
}
} // namespace

void HVPDFView::addAnnotationPopupToAnnotation(const std::shared_ptr<PDFAnnotationPopup>& popup,
                                               const PDFAnnotationRef& annotation)
{
    if (!annotation || annotation->popup() == popup)
        return;
    registerUndo(tr("Add Annotation Popup"), [this, annotation] { removeAnnotationPopup(annotation); });
    annotation->setPopup(popup);
    popupChanged(this, annotation);
}

void HVPDFView::removeAnnotationPopup(const PDFAnnotationRef& annotation)
{
    const std::shared_ptr<PDFAnnotationPopup> popup = annotation ? annotation->popup() : nullptr;
    if (!popup)
        return;
    // The step shares ownership of the pop-up, which therefore outlives setPopup(nullptr) and
    // comes back as the same object on undo.
    registerUndo(tr("Remove Annotation Popup"),
                 [this, popup, annotation] { addAnnotationPopupToAnnotation(popup, annotation); });
    annotation->setPopup(nullptr);
    popupChanged(this, annotation);
}

void HVPDFView::setNewAnnotationsToPageCheckChanged(const HVAnnotationList& annotations, const PDFPageRef& page,
                                                    bool checkChanged)
{
    if (!page)
        return;
    // A copy taken before anything is removed. It is safe to walk while the page shrinks, and it
    // serves later both as the comparison and as the state to return to.
    const HVAnnotationList old = page->annotations();
    // Each old annotation comes off, even one that stays, so that the page is refilled in the
    // order of the new list. Only those missing from the new list have their note editor
    // committed; a note that stays keeps its editor as it is.
    for (const PDFAnnotationRef& annotation : old) {
        if (std::find(annotations.begin(), annotations.end(), annotation) == annotations.end())
            commitNoteTextEditor(annotation);
        if (const PDFPageRef own = annotation->page()) {
            own->removeAnnotation(annotation);
            annotationsChangedOnPage(own);
        }
    }
    for (const PDFAnnotationRef& annotation : annotations)
        page->addAnnotation(annotation);
    requiresDisplay();
    annotationsChangedOnPage(page);
    // The comparison is with what the page really holds now, and order counts: going from A, B to
    // B, A registers a step. With checkChanged false there is neither a step nor a report to the
    // delegate.
    if (checkChanged && old != page->annotations()) {
        registerUndo(tr("Set Annotations"),
                     [this, old, page, checkChanged] { setNewAnnotationsToPageCheckChanged(old, page, checkChanged); });
        if (hvDelegate_)
            hvDelegate_->HVPDFViewDidSetAnnotations(this, annotations);
    }
}

void HVPDFView::addAnnotations(const HVAnnotationList& annotations) { addAnnotationsToPage(annotations, nullptr); }

void HVPDFView::addAnnotationsToPage(const HVAnnotationList& annotations, const PDFPageRef& page)
{
    // Null entries are dropped here. The records carry no display flag, so placeAnnotations leaves
    // the flag of each annotation as it is.
    std::vector<Placement> placements;
    for (const PDFAnnotationRef& annotation : annotations)
        if (annotation)
            placements.push_back({annotation, page ? page : annotation->page(), std::nullopt});
    placeAnnotations(placements, annotations);
}

// Puts each annotation on the page its record names and makes one undo step for those really
// added. If none was, there is no step, page notice or report. The delegate receives the reported
// list just as the caller passed it.
void HVPDFView::placeAnnotations(const std::vector<Placement>& placements, const HVAnnotationList& reported)
{
    HVAnnotationList added;
    std::vector<PDFPageRef> pages;
    for (const Placement& placement : placements) {
        // An annotation already on its target page, or with nowhere to go, is left alone.
        if (!placement.page || placement.annotation->page() == placement.page)
            continue;
        // Only records from a removal carry a flag; it is set before the annotation joins the
        // page.
        if (placement.display)
            placement.annotation->setShouldDisplay(*placement.display);
        placement.page->addAnnotation(placement.annotation);
        added.push_back(placement.annotation);
        setNeedsDisplayAnnotation(placement.annotation);
        // Each page is noted once, so three annotations spread over two pages cause two notices.
        if (std::find(pages.begin(), pages.end(), placement.page) == pages.end())
            pages.push_back(placement.page);
    }
    if (added.empty())
        return;
    registerUndo(tr("Add Annotation"), [this, added] { removeAnnotations(added); });
    for (const PDFPageRef& page : pages)
        annotationsChangedOnPage(page);
    if (hvDelegate_)
        hvDelegate_->HVPDFViewDidAddAnnotations(this, reported);
}

// Detaches the annotations and returns, in the same order, what placeAnnotations needs to restore
// them. It registers no undo step; the callers do that. Null entries and annotations without a
// page are left out, so the result can be shorter than the input or empty.
std::vector<HVPDFView::Placement> HVPDFView::takeAnnotationsOffPages(const HVAnnotationList& annotations,
                                                                     bool clean, HVWhoSelect who)
{
    std::vector<Placement> taken;
    for (const PDFAnnotationRef& annotation : annotations) {
        const PDFPageRef page = annotation ? annotation->page() : nullptr;
        if (!page)
            continue;
        // Deactivation settles the display flag (an active annotation may be hidden
        // while it is edited) before it is kept for the way back.
        if (annotation == activeAnnotation_)
            activeThisAnnotationWhoSelect(nullptr, who);
        if (!annotation->page())
            continue; // deactivation removed it (a blank free text)
        commitNoteTextEditor(annotation); // its panel closes, the text kept in the note
        // The page and flag are recorded before removal, since the way back depends on both.
        taken.push_back({annotation, page, annotation->shouldDisplay()});
        // The cleaning runs while the annotation is still on its page.
        if (clean)
            if (HVAnnotation* behaviour = HVAnnotationOf(annotation))
                behaviour->cleanBeforeRemove();
        setNeedsDisplayAnnotation(annotation);
        page->removeAnnotation(annotation);
        annotationsChangedOnPage(page);
    }
    return taken;
}

void HVPDFView::removeAnnotations(const HVAnnotationList& annotations)
{
    const std::vector<Placement> taken = takeAnnotationsOffPages(annotations, true, HVWhoSelectPDFView);
    if (taken.empty())
        return;
    HVAnnotationList removed;
    for (const Placement& placement : taken)
        removed.push_back(placement.annotation);
    // Undo returns each annotation to its own page with its recorded flag, even when the removed
    // ones came from several pages.
    registerUndo(tr("Remove Annotation"), [this, taken, removed] { placeAnnotations(taken, removed); });
    if (hvDelegate_)
        hvDelegate_->HVPDFViewDidRemoveAnnotations(this, removed);
    requiresDisplay();
}

void HVPDFView::leftViewerRemoveAnnotations(const HVAnnotationList& annotations)
{
    std::vector<Placement> taken = takeAnnotationsOffPages(annotations, false, HVWhoSelectLeftViewer);
    if (taken.empty())
        return;
    HVAnnotationList removed;
    for (Placement& placement : taken) {
        // Overrides the recorded flag, so undo brings the annotation back visible even if it was
        // hidden when taken. Unlike removeAnnotations, this path skips cleanBeforeRemove and does
        // not notify the delegate.
        placement.display = true;
        removed.push_back(placement.annotation);
    }
    registerUndo(tr("Remove Annotation"), [this, taken, removed] { placeAnnotations(taken, removed); });
    requiresDisplay();
}

void HVPDFView::moveAnnotationToPage(const PDFAnnotationRef& annotation, const PDFPageRef& page)
{
    const PDFPageRef oldPage = annotation ? annotation->page() : nullptr;
    // The same test as in setAnnotationPage, made here first so that a move that would do nothing
    // leaves no undo step.
    if (!oldPage || !page || oldPage == page)
        return;
    registerUndo(QCoreApplication::translate("HVPDFView", "Edit Annotation"),
                 [this, annotation, oldPage] { moveAnnotationToPage(annotation, oldPage); });
    setAnnotationPage(annotation, page);
}

// The bare move, without an undo step; moveAnnotationToPage is the undoable form.
void HVPDFView::setAnnotationPage(const PDFAnnotationRef& annotation, const PDFPageRef& page)
{
    const PDFPageRef oldPage = annotation->page();
    if (!oldPage || !page || oldPage == page)
        return;
    // Redisplay is asked for twice, once for the place being left and once, after the move, for
    // the new one.
    setNeedsDisplayAnnotation(annotation);
    oldPage->removeAnnotation(annotation);
    page->addAnnotation(annotation);
    setNeedsDisplayAnnotation(annotation);
    annotationsChangedOnPage(oldPage);
    annotationsChangedOnPage(page);
}

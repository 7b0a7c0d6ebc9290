/*
 * Turns mouse and key events into engine events, drag sessions or direct changes to annotations. A
 * left press reads the area bits under the mouse and, together with the view mode and the tool,
 * goes to the PDFView base, to a new drag session or to the handling of the active annotation.
 * While a session is held, moves and the left release go to it and not to the engine. Arrow keys
 * move the active annotation step by step, and endKeyboardMove records the whole series as one
 * change. The undo actions for lines and placements register their own opposite when they run, so
 * the same functions serve both directions.
 */
#include "HVPDFView.h"

#include "HVAnnotationType.h"
#include "HVPDFViewDragSession.h"
#include "foundation/CursorExtensions.h"
#include "foundation/Geometry.h"
#include "model/HVSignature.h"
#include "model/HVStampNode.h"
#include "model/SKPDFAnnotationFreeText.h"
#include "model/SKPDFAnnotationInk.h"
#include "model/SKPDFAnnotationLine.h"
#include "model/HVAnnotation.h"
#include "model/HVPDFUtil.h"
#include "platform/UndoManager.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFSelection.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

// Input dispatch: the area under the mouse, cursors, and presses, drags, releases and keys
// routed by mode, tool and area.

namespace {

// Tested as a whole: a single one of these bits under the press is enough to start a resize
// session.
constexpr qint64 kResizeAreas = HVResizeUpDownArea | HVResizeLeftRightArea | HVResizeTopRightArea |
                                HVResizeTopLeftArea | HVLineEndpointArea;
constexpr double kNudge = 2; // page units per arrow key

// Highlight, strike-out and underline.
bool isMarkup(const PDFAnnotationRef& annotation)
{
    return annotation && (isType(annotation, "Highlight") || isType(annotation, "StrikeOut") ||
                          isType(annotation, "Underline"));
}

Qt::KeyboardModifiers standardModifiers(Qt::KeyboardModifiers modifiers)
{
    // Drops other flags, such as the keypad one Qt can set for arrow keys, so that the exact
    // comparisons made with the result hold.
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

} // namespace

// Area of interest and cursors

qint64 HVPDFView::areaOfInterestForMouse(const QMouseEvent* event) const
{
    // The engine's bits are the base. The checks below run in order of precedence and the first
    // that applies returns: open editors, a handle of the active annotation, then the annotation
    // under the point.
    const qint64 base = PDFView::areaOfInterestForMouse(event);
    const QPointF p = event->position();
    if (!document() || document()->isLocked() || !visibleContentRect().contains(p))
        return base;
    const Qt::KeyboardModifiers modifiers = standardModifiers(event->modifiers());
    // On macOS Qt reports the Command key as ControlModifier. The match is exact, so Control with
    // Alt goes on to the checks below.
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return base & kPDFPageArea; // nothing but the page is hit while Command is held
    if (locateNoteTextEditorWithPoint(p))
        return base | HVNoteEditorArea;
    if (locateFreeTextEditorWithPoint(p))
        return base | HVFreeTextEditorArea;
    const PDFPageRef page = pageForPointNearest(p, true);
    if (!page)
        return base;
    const QPointF q = convertPointToPage(p, page);
    if (activeAnnotation_ && activeAnnotation_->page() == page) {
        // A handle of the active annotation wins over everything under it.
        if (const HVAnnotation* active = HVAnnotationOf(activeAnnotation_)) {
            const qint64 bits = active->areaOfInterestForActiveResizeFlagScale(q, scaleFactor());
            if (!(bits & HVNoResizeHandleArea))
                return base | bits;
        }
    }
    const PDFAnnotationRef hit = locateAnnotationWithPoint(p);
    // The engine may have flagged an annotation that locateAnnotationWithPoint passes over, such
    // as a link or one whose hit test fails, so its annotation bit is taken out. The other bits,
    // the link bit among them, stay.
    if (!hit)
        return base & ~qint64(kPDFAnnotationArea);
    // No null check is needed here, since locateAnnotationWithPoint returns only annotations for
    // which HVAnnotationOf gave an object.
    return base | HVAnnotationOf(hit)->areaOfInterestScaleSelected(q, scaleFactor(), hit == activeAnnotation_) |
           kPDFAnnotationArea;
}

void HVPDFView::setCursorForAreaOfInterest(qint64 area)
{
    auto set = [this](const QCursor& cursor) { viewport()->setCursor(cursor); };
    if (!(area & kPDFPageArea)) {
        PDFView::setCursorForAreaOfInterest(area);
        return;
    }
    if (selectedViewMode_ == HVPDFViewModeMove) {
        // Over the note editor the cursor is left as it is.
        if (!(area & HVNoteEditorArea))
            set(Qt::OpenHandCursor);
        return;
    }
    if (selectedViewMode_ == HVPDFViewModeAnnotate && selectedAnnotationTool_ != HVPDFAnnotationToolNone) {
        switch (selectedAnnotationTool_) {
        case HVPDFAnnotationToolInk: {
            // The ink cursor shows the stroke at its size on screen: a line width of 2 at scale
            // 2.5 gives a circle 5 wide. At 3 or less the circle is not used and the ink cursor,
            // or else a cross, takes its place.
            const double width = std::ceil(lineOption_.lineWidth() * scaleFactor());
            const auto circle = width > 3 ? CursorExtensions::CursorCircleColorSize(lineOption_.strokeColor(),
                                                                                     QSizeF(width, width))
                                          : std::nullopt;
            set(circle ? *circle : CursorExtensions::CursorInk().value_or(QCursor(Qt::CrossCursor)));
            break;
        }
        case HVPDFAnnotationToolFreeText: set(CursorExtensions::CursorFreeText().value_or(Qt::IBeamCursor)); break;
        case HVPDFAnnotationToolText: set(CursorExtensions::CursorComment().value_or(Qt::CrossCursor)); break;
        case HVPDFAnnotationToolHighlight: set(CursorExtensions::CursorHighlight().value_or(Qt::IBeamCursor)); break;
        case HVPDFAnnotationToolStrikeOut: set(CursorExtensions::CursorStrikeOut().value_or(Qt::IBeamCursor)); break;
        case HVPDFAnnotationToolUnderline: set(CursorExtensions::CursorUnderLine().value_or(Qt::IBeamCursor)); break;
        case HVPDFAnnotationToolEraser: set(Qt::ArrowCursor); break;
        case HVPDFAnnotationToolSignature:
            set(signature_ ? signature_->cursor() : HVSignature::defaultCursor());
            break;
        case HVPDFAnnotationToolStamp: {
            // The chosen stamp's own cursor comes first, then the default stamp cursor, then a
            // cross.
            const std::optional<QCursor> own = stamp_ ? stamp_->cursor() : std::nullopt;
            set(own.value_or(HVStampNode::defaultCursor().value_or(QCursor(Qt::CrossCursor))));
            break;
        }
        default: set(Qt::CrossCursor); break;
        }
        return;
    }
    if (area & (HVNoteEditorArea | HVFreeTextEditorArea))
        return; // the editors keep their own cursor
    // Several bits can be set at once, so the order decides: line ends before resize handles,
    // handles before the body of the annotation, and the arrow before the open hand.
    if (area & HVLineEndpointArea)
        set(Qt::ArrowCursor);
    else if (area & HVResizeUpDownArea)
        set(Qt::SizeVerCursor);
    else if (area & HVResizeLeftRightArea)
        set(Qt::SizeHorCursor);
    else if (area & HVResizeTopRightArea)
        set(CursorExtensions::CursorResizeTopRight().value_or(Qt::SizeBDiagCursor));
    else if (area & HVResizeTopLeftArea)
        set(CursorExtensions::CursorResizeTopLeft().value_or(Qt::SizeFDiagCursor));
    else if ((area & kPDFAnnotationArea) && (area & HVArrowCursorArea))
        set(Qt::ArrowCursor);
    else if ((area & kPDFAnnotationArea) && (area & HVMoveArea))
        set(Qt::OpenHandCursor);
    else if (area & kPDFAnnotationArea)
        PDFView::setCursorForAreaOfInterest(area & ~qint64(kPDFIconArea));
    else
        PDFView::setCursorForAreaOfInterest(area); // link, text or arrow
}

void HVPDFView::setCursorForMouse(const QMouseEvent* event)
{
    if (event) {
        setCursorForAreaOfInterest(areaOfInterestForMouse(event));
        return;
    }
    // Without an event, a move at the pointer's present position is made up, so the cursor can be
    // refreshed while the mouse stands still. The modifiers are read afresh because the area
    // depends on them.
    const QPointF local = viewport()->mapFromGlobal(QCursor::pos());
    const QMouseEvent moved(QEvent::MouseMove, local, viewport()->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                            QApplication::keyboardModifiers());
    setCursorForAreaOfInterest(areaOfInterestForMouse(&moved));
}

// Annotations under a point

PDFAnnotationRef HVPDFView::locateAnnotationWithPoint(QPointF point) const
{
    const PDFPageRef page = pageForPointNearest(point, true);
    if (!page)
        return nullptr;
    const QPointF q = convertPointToPage(point, page);
    const auto annotations = page->annotations();
    // Goes through the list from its end, so where two annotations overlap, the later one is hit.
    for (auto it = annotations.rbegin(); it != annotations.rend(); ++it) {
        const PDFAnnotationRef& annotation = *it;
        if (isType(annotation, "Popup") || isType(annotation, "Link"))
            continue;
        const HVAnnotation* hv = HVAnnotationOf(annotation);
        if (hv && hv->hitTest(q))
            return annotation;
    }
    return nullptr;
}

PDFAnnotationRef HVPDFView::findAnnotationWithPoint(QPointF point)
{
    const PDFPageRef page = pageForPointNearest(point, true);
    if (!page)
        return nullptr;
    const QPointF q = convertPointToPage(point, page);
    // The handles of the active annotation are tried first, so one that lies over another
    // annotation can still be grabbed. This way out leaves clickDelta_ unchanged.
    if (activeAnnotation_ && activeAnnotation_->page() == page) {
        const HVAnnotation* active = HVAnnotationOf(activeAnnotation_);
        if (active && active->getResizingStyleWithScale(q, scaleFactor()) != HVResizingNone)
            return activeAnnotation_;
    }
    const PDFAnnotationRef hit = locateAnnotationWithPoint(point);
    // Keeps where inside the annotation the click fell, in page units: a click at (110, 215) on
    // bounds starting at (100, 200) gives (10, 15).
    if (hit)
        clickDelta_ = q - hit->bounds().topLeft();
    return hit;
}

// Mouse

void HVPDFView::beginDragSession(std::unique_ptr<HVPDFViewDragSession> session, QPointF at)
{
    dragSession_ = std::move(session);
    // Kept up to date during the drag, because endDragSession has no event of its own to take a
    // position from.
    dragPoint_ = at;
}

void HVPDFView::endDragSession()
{
    if (!dragSession_)
        return;
    // The session is moved out of the member before its release runs, so a nested call to
    // endDragSession finds nothing and returns. The release is made up at the last known drag
    // point, which lets the session finish as it would after a normal one.
    const std::unique_ptr<HVPDFViewDragSession> session = std::move(dragSession_);
    const QMouseEvent release(QEvent::MouseButtonRelease, dragPoint_, viewport()->mapToGlobal(dragPoint_),
                              Qt::LeftButton, Qt::NoButton, QGuiApplication::keyboardModifiers());
    session->mouseReleased(release);
}

void HVPDFView::enginePress(QMouseEvent* event, int clicks)
{
    if (clicks == 2)
        PDFView::mouseDoubleClickEvent(event);
    else
        PDFView::mousePressEvent(event);
}

void HVPDFView::mousePressEvent(QMouseEvent* event) { routeMousePress(event, 1); }

void HVPDFView::mouseDoubleClickEvent(QMouseEvent* event) { routeMousePress(event, 2); }

void HVPDFView::routeMousePress(QMouseEvent* event, int clicks)
{
    if (event->button() != Qt::LeftButton)
        return; // other buttons: the context menu comes from menuForEvent
    endDragSession(); // its release went elsewhere
    setFocus(Qt::MouseFocusReason);
    // Read after the former session has ended, so that it reflects whatever that release changed.
    const qint64 area = areaOfInterestForMouse(event);
    const unsigned mode = selectedViewMode_;
    const unsigned tool = selectedAnnotationTool_;
    // The engine takes the whole press when there is no unlocked document, when it falls off the
    // page, and for links in Select and Move modes. In Annotate mode a link press goes on to the
    // routes below.
    if (!document() || document()->isLocked() || !(area & kPDFPageArea) ||
        ((area & kPDFLinkArea) && (mode == HVPDFViewModeSelect || mode == HVPDFViewModeMove))) {
        enginePress(event, clicks);
        return;
    }
    if (mode == HVPDFViewModeMove) {
        setCurrentSelection(nullptr);
        requiresDisplay();
        if (area & HVFreeTextEditorArea)
            enginePress(event, clicks);
        else
            beginDragSession(std::make_unique<HVPDFViewScrollSession>(*this, *event), event->position());
    } else if ((mode == HVPDFViewModeSelect || mode == HVPDFViewModeAnnotate) && tool == HVPDFAnnotationToolNone) {
        PDFAnnotationRef hit = findAnnotationWithPoint(event->position());
        if (hit && HVAnnotationOf(hit) && HVAnnotationOf(hit)->isForm())
            hit = nullptr; // form fields answer the engine's mouse
        // Must come before the next call, which takes its target from activeAnnotation_ and not
        // from the hit.
        activeThisAnnotation(hit);
        routeActiveAnnotationPress(event, clicks);
    } else if (mode == HVPDFViewModeSelect) {
        activeThisAnnotation(nullptr);
        enginePress(event, clicks);
    } else if (mode == HVPDFViewModeAnnotate && HVPDFUtil::IsPDFAnnotationMarkupTool(tool) && !(area & kPDFIconArea)) {
        activeThisAnnotation(nullptr);
        enginePress(event, clicks); // the engine selects the text; the release makes the markup
    } else if (mode == HVPDFViewModeAnnotate) {
        // Reached by the tools that do not mark up text, and also by a markup tool pressed on an
        // icon.
        activeThisAnnotation(nullptr);
        beginDragSession(std::make_unique<HVPDFViewDrawingSession>(*this, *event), event->position());
    }
}

void HVPDFView::routeActiveAnnotationPress(QMouseEvent* event, int clicks)
{
    // A reference of its own, so the annotation stays the same and alive through this method even
    // if the calls below change the active one.
    const PDFAnnotationRef active = activeAnnotation_;
    const HVAnnotation* hv = HVAnnotationOf(active);
    if (!active || !hv || isType(active, "Link")) {
        enginePress(event, clicks);
        return;
    }
    // A double click on an editable annotation never starts a drag. It opens the editor for a free
    // text or a note, and for other types it ends here without effect.
    if (clicks == 2 && hv->canEditing()) {
        if (isType(active, "FreeText"))
            openFreeTextEditor(active, false);
        else if (isType(active, "Text"))
            openNoteTextEditor(active);
        return;
    }
    const QPointF q = convertPointToPage(event->position(), active->page());
    const qint64 area = hv->areaOfInterestScaleSelected(q, scaleFactor(), true);
    // The move bit is tested before the resize bits, so an area that carries both moves the
    // annotation. One that cannot be moved takes the press and does nothing with it.
    if (area & HVMoveArea) {
        if (isType(active, "Widget")) {
            // The engine handles the press while the widget is still active; only then is the
            // widget deactivated.
            enginePress(event, clicks);
            activeThisAnnotation(nullptr);
        } else if (hv->canMoving()) {
            if (!(area & HVArrowCursorArea))
                viewport()->setCursor(Qt::ClosedHandCursor);
            beginDragSession(std::make_unique<HVPDFViewMoveSession>(*this, active, *event), event->position());
        }
    } else if (area & kResizeAreas) {
        beginDragSession(std::make_unique<HVPDFViewResizeSession>(*this, active, *event), event->position());
    } else {
        enginePress(event, clicks);
    }
}

void HVPDFView::mouseMoveEvent(QMouseEvent* event)
{
    if (dragSession_ && !(event->buttons() & Qt::LeftButton))
        endDragSession(); // the button came up where the view did not see it
    // Tested again because the lines above may just have ended the session, in which case this
    // move goes to the engine like any other.
    if (dragSession_) {
        dragPoint_ = event->position();
        dragSession_->mouseMoved(*event);
    } else {
        PDFView::mouseMoveEvent(event); // also sets the cursor for the area under the mouse
    }
}

void HVPDFView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (dragSession_) {
        // The session may start another gesture's state; it ends before it is dropped.
        const std::unique_ptr<HVPDFViewDragSession> session = std::move(dragSession_);
        session->mouseReleased(*event);
        return;
    }
    // The engine ends its own press first (a text drag, a link click).
    PDFView::mouseReleaseEvent(event);
    const QPointF p = event->position();
    // Read only after the engine has handled the release, since that can still change the
    // selection.
    const std::shared_ptr<PDFSelection> selection = currentSelection();
    // With a markup tool, selected text becomes a new annotation, while a selection without
    // characters activates what lies under the point. With other tools a selection that is not
    // empty leads to nothing here. Without a selection, a click on an existing highlight,
    // strike-out or underline activates it.
    if (selection && !selection->isEmpty()) {
        if (selectedViewMode_ == HVPDFViewModeAnnotate && HVPDFUtil::IsPDFAnnotationMarkupTool(selectedAnnotationTool_)) {
            if (selection->string().isEmpty())
                activeThisAnnotation(findAnnotationWithPoint(p));
            else
                commitNewAnnotationToPageWithTypeStartPointEndPoint(nullptr, selectedAnnotationTool_, p, QPointF());
        }
    } else if (const PDFAnnotationRef hit = findAnnotationWithPoint(p); isMarkup(hit)) {
        activeThisAnnotation(hit);
    }
}

// A menu or another window that takes the mouse takes its release too.

void HVPDFView::contextMenuEvent(QContextMenuEvent* event)
{
    endDragSession();
    PDFView::contextMenuEvent(event);
}

void HVPDFView::focusOutEvent(QFocusEvent* event)
{
    endDragSession();
    PDFView::focusOutEvent(event);
}

// Keys

void HVPDFView::keyPressEvent(QKeyEvent* event)
{
    const PDFAnnotationRef active = activeAnnotation_;
    const Qt::KeyboardModifiers modifiers = standardModifiers(event->modifiers());
    const int key = event->key();
    if (active && (key == Qt::Key_Backspace || key == Qt::Key_Delete) && modifiers == Qt::NoModifier) {
        removeAnnotations({active});
        return;
    }
    // Shift, or exactly one of Control, Alt and Meta, leaves the arrow key to the engine instead
    // of nudging.
    const bool single = modifiers == Qt::ControlModifier || modifiers == Qt::AltModifier ||
                        modifiers == Qt::MetaModifier;
    if (!single && !(modifiers & Qt::ShiftModifier)) {
        QPointF offset;
        switch (key) {
        // In page space y grows upwards, so Up adds to y and Down subtracts from it.
        case Qt::Key_Up: offset = {0, kNudge}; break;
        case Qt::Key_Down: offset = {0, -kNudge}; break;
        case Qt::Key_Left: offset = {-kNudge, 0}; break;
        case Qt::Key_Right: offset = {kNudge, 0}; break;
        default: break;
        }
        // Other keys leave the offset null. They, and arrows without an active annotation that can
        // be moved, fall through to the engine. The key is remembered so that keyReleaseEvent can
        // tell when the series ends.
        if (!offset.isNull() && active && keyboardMoveAnnotationOffset(active, offset)) {
            nudgeKey_ = key;
            return;
        }
    }
    PDFView::keyPressEvent(event);
}

void HVPDFView::keyReleaseEvent(QKeyEvent* event)
{
    // Repeats of a held key and releases of other keys leave the series running.
    if (!event->isAutoRepeat() && event->key() == nudgeKey_)
        endKeyboardMove();
}

// Keyboard nudges

bool HVPDFView::keyboardMoveAnnotationOffset(const PDFAnnotationRef& annotation, QPointF offset)
{
    const HVAnnotation* hv = HVAnnotationOf(annotation);
    if (!hv || !hv->canMoving())
        return false;
    // Only the first nudge of a series stores the bounds. A box at x = 100 moved right five times
    // ends at 110, and the one undo step takes it straight back to 100.
    if (!isChanged_)
        originalRect_ = annotation->bounds();
    isChanged_ = true;
    moveAnnotationOffset(annotation, offset);
    return true;
}

void HVPDFView::moveAnnotationOffset(const PDFAnnotationRef& annotation, QPointF offset)
{
    // Whole points only: an offset below half a point moves nothing in that coordinate.
    const QPointF rounded(std::round(float(offset.x())), std::round(float(offset.y())));
    if (const PDFPageRef page = annotation->page())
        setAnnotationBounds(annotation, boundsKeptOnPage(annotation->bounds().translated(rounded), page));
}

QPointF HVPDFView::pointKeptOnPage(QPointF point, const PDFPageRef& page) const
{
    // Uses the box currently displayed, so the limits change with the view's display box.
    return ConstrainPointInRect(point, page->boundsForBox(displayBox()));
}

QRectF HVPDFView::boundsKeptOnPage(const QRectF& bounds, const PDFPageRef& page) const
{
    // Takes only the corner from the constrained rectangle and keeps the given size, so holding an
    // annotation on the page never resizes it.
    return QRectF(ConstrainRectInRect(bounds, page->boundsForBox(displayBox())).topLeft(), bounds.size());
}

// Moving by the mouse

void HVPDFView::setAnnotationBounds(const PDFAnnotationRef& annotation, const QRectF& bounds)
{
    const PDFPageRef page = annotation->page();
    // Taken before the change, so that the area the annotation leaves is redrawn together with the
    // one it enters.
    const QRectF before = annotation->bounds();
    annotation->setBounds(bounds);
    if (page)
        setNeedsDisplayInRectOfPage(before.united(bounds), page);
    setNeedsDisplayAnnotation(annotation);
}

void HVPDFView::setResizedBounds(const PDFAnnotationRef& annotation, const QRectF& bounds)
{
    // Must come before the bounds are set, since it compares the new size with the old one. A
    // plain move keeps the size and leaves the ink path alone.
    if (auto ink = std::dynamic_pointer_cast<SKPDFAnnotationInk>(annotation); ink && bounds.size() != ink->bounds().size())
        ink->updateResizedPathForNewBound(bounds);
    if (auto box = std::dynamic_pointer_cast<SKPDFAnnotationFreeText>(annotation)) {
        // The free text has the last word on its bounds, so they can differ from those asked for.
        // An editor open on this box is then brought into line.
        setAnnotationBounds(annotation, box->boundsForNewBounds(bounds));
        updateFreeTextEditor(annotation);
    } else
        setAnnotationBounds(annotation, bounds);
}

void HVPDFView::setLineEnds(const std::shared_ptr<SKPDFAnnotationLine>& line, QPointF start, QPointF end)
{
    // The ends arrive in page coordinates but are stored relative to the corner of the bounds: a
    // start at (50, 60) with the corner at (45, 55) is stored as (5, 5).
    const QRectF bounds = line->boundsToFitStartPointEndPoint(start, end);
    setAnnotationBounds(line, bounds);
    line->setStartPoint(start - bounds.topLeft());
    line->setEndPoint(end - bounds.topLeft());
    setNeedsDisplayAnnotation(line);
}

void HVPDFView::registerLineChange(const std::shared_ptr<SKPDFAnnotationLine>& line, QPointF formerStart,
                                   QPointF formerEnd)
{
    // Turns the stored ends back into page coordinates, the form in which the former ends are
    // passed and setLineEnds expects them.
    const QPointF origin = line->bounds().topLeft();
    const QPointF start = origin + line->startPoint(), end = origin + line->endPoint();
    if (start == formerStart && end == formerEnd)
        return; // nothing changed: no step
    if (undoManager_) {
        // The action puts the former ends back and then registers the present ones as former,
        // which gives the step in the other direction. The line is captured by shared reference,
        // so it lives as long as the action does.
        undoManager_->registerUndo(this, [this, line, formerStart, formerEnd, start, end] {
            setLineEnds(line, formerStart, formerEnd);
            registerLineChange(line, start, end);
        });
        undoManager_->setActionName(tr("Edit Line"));
    }
    // Also reached when an undo action runs, so the delegate hears of changes in both directions.
    if (hvDelegate_)
        hvDelegate_->HVPDFViewDidChangeAnnotations(this, {line});
}

void HVPDFView::restorePlacement(const PDFAnnotationRef& annotation, const PDFPageRef& page, const QRectF& bounds,
                                 const QString& name)
{
    // Page and bounds are read before they are overwritten, because they become the former
    // placement of the opposite step. The page is set ahead of the bounds so that the redraw in
    // setAnnotationBounds applies to the page the annotation is now on.
    const PDFPageRef nowPage = annotation->page();
    const QRectF nowBounds = annotation->bounds();
    setAnnotationPage(annotation, page);
    setResizedBounds(annotation, bounds);
    registerPlacementChange(annotation, nowPage, nowBounds, name);
}

void HVPDFView::registerPlacementChange(const PDFAnnotationRef& annotation, const PDFPageRef& formerPage,
                                        const QRectF& formerBounds, const QString& name)
{
    // Expects the new placement to be in force already; the arguments describe the one before it.
    if (annotation->page() == formerPage && annotation->bounds() == formerBounds)
        return; // nothing changed: no step
    if (undoManager_) {
        // The name travels with the action, so the step keeps the same title each time it is
        // undone or redone.
        undoManager_->registerUndo(this, [this, annotation, formerPage, formerBounds, name] {
            restorePlacement(annotation, formerPage, formerBounds, name);
        });
        undoManager_->setActionName(name);
    }
    if (hvDelegate_)
        hvDelegate_->HVPDFViewDidChangeAnnotations(this, {annotation});
}

void HVPDFView::endKeyboardMove()
{
    nudgeKey_ = 0;
    const PDFAnnotationRef active = activeAnnotation_;
    // Without a pending nudge there is nothing to record, so calling this at other times only
    // clears the key.
    if (!active || !isChanged_)
        return;
    // Cleared so that the next nudge starts a new series and stores fresh bounds.
    isChanged_ = false;
    // Nudges do not change the page, so the present page also serves as the former one. If the
    // annotation ends where it began, say after one step up and one down, no undo step is made.
    registerPlacementChange(active, active->page(), originalRect_);
}

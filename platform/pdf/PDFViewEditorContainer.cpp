/*
 * Keeps a list that ties each editor widget to a page and a rectangle in that page's space, and
 * turns it into viewport geometry on demand. Adding an editor or changing its rectangle places
 * that one; updateEditorGeometries() places them all and has to run after the view's layout or
 * scroll position changes, since nothing here watches for that. Editors and pages are held weakly,
 * so either may disappear while listed. The view creates the layer on first use.
 */
#include "PDFViewEditorContainer.h"

#include "PDFPage.h"
#include "PDFView.h"

#include <algorithm>

PDFViewEditorContainer::PDFViewEditorContainer(PDFView* view) : QWidget(view->viewport()), view_(view)
{
    setGeometry(view->viewport()->rect());
    // A child created after its parent became visible stays hidden until shown.
    show();
}

void PDFViewEditorContainer::addEditor(QWidget* editor, const PDFPageRef& page, const QRectF& rect)
{
    if (!editor || !page)
        return;
    if (Placement* existing = placementOf(editor)) {
        existing->page = page;
        existing->rect = rect;
        place(*existing);
        return;
    }
    // Reparenting hides a widget; place() shows it again.
    editor->setParent(this);
    placements_.push_back({editor, page, rect});
    place(placements_.back());
}

void PDFViewEditorContainer::setEditorRect(QWidget* editor, const QRectF& rect)
{
    if (Placement* placement = placementOf(editor)) {
        placement->rect = rect;
        place(*placement);
    }
}

QRectF PDFViewEditorContainer::editorRect(const QWidget* editor) const
{
    const Placement* placement = placementOf(editor);
    return placement ? placement->rect : QRectF();
}

PDFPageRef PDFViewEditorContainer::editorPage(const QWidget* editor) const
{
    const Placement* placement = placementOf(editor);
    return placement ? placement->page.lock() : nullptr;
}

void PDFViewEditorContainer::removeEditor(QWidget* editor)
{
    auto it = std::find_if(placements_.begin(), placements_.end(), [&](const Placement& p) { return p.editor == editor; });
    if (it == placements_.end())
        return;
    // Forgotten before hiding, which can move the focus and call back into the view. Deletion
    // waits because the call may come from the editor's own event handling.
    placements_.erase(it);
    editor->hide();
    editor->deleteLater();
}

std::vector<QWidget*> PDFViewEditorContainer::editors() const
{
    std::vector<QWidget*> result;
    for (const Placement& placement : placements_)
        if (placement.editor)
            result.push_back(placement.editor);
    return result;
}

void PDFViewEditorContainer::updateEditorGeometries()
{
    setGeometry(view_->viewport()->rect());
    // Editors deleted by their owners drop out here.
    std::erase_if(placements_, [](const Placement& p) { return !p.editor; });
    // Runs after the purge because place() dereferences the editor.
    for (Placement& placement : placements_)
        place(placement);
}

PDFViewEditorContainer::Placement* PDFViewEditorContainer::placementOf(const QWidget* editor)
{
    for (Placement& placement : placements_)
        if (placement.editor == editor)
            return &placement;
    return nullptr;
}

const PDFViewEditorContainer::Placement* PDFViewEditorContainer::placementOf(const QWidget* editor) const
{
    return const_cast<PDFViewEditorContainer*>(this)->placementOf(editor);
}

void PDFViewEditorContainer::place(Placement& placement)
{
    const PDFPageRef page = placement.page.lock();
    const QRectF frame = page ? view_->frameForPage(page) : QRectF();
    if (frame.isEmpty()) {
        placement.editor->hide();
        return;
    }
    // Rotated pages turn the rectangle by multiples of 90 degrees: its bounds are exact.
    placement.editor->setGeometry(view_->convertRectFromPage(placement.rect, page).toRect());
    placement.editor->show();
}

PDFViewEditorContainer* PDFView::editorContainer()
{
    // Created as a child of the viewport, which deletes it.
    if (!editors_)
        editors_ = new PDFViewEditorContainer(this);
    return editors_;
}

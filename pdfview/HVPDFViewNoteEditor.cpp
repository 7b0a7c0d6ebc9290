#include "HVPDFView.h"

#include "HVColorWindow.h"
#include "HVNoteEditor.h"
#include "foundation/Geometry.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFViewEditorContainer.h"

#include <algorithm>

// The note editors, the floating note window, and discarding every open editor.

void HVPDFView::openNoteTextEditor(const PDFAnnotationRef& annotation)
{
    if (!annotation || !annotation->page())
        return;
    commitAllFreeTextEditor();
    for (HVNoteEditor* editor : noteTextEditors_) {
        if (editor->annotation() == annotation) {
            editor->showInPDFViewAnnotation(this, annotation);
            return;
        }
    }
    auto* editor = new HVNoteEditor(this);
    noteTextEditors_.push_back(editor);
    editor->showInPDFViewAnnotation(this, annotation);
}

void HVPDFView::updateNoteTextEditor(const PDFAnnotationRef& annotation)
{
    const auto it = std::find_if(noteTextEditors_.begin(), noteTextEditors_.end(),
                                 [&](HVNoteEditor* editor) { return editor->annotation() == annotation; });
    if (it != noteTextEditors_.end())
        (*it)->updateWithAnnotation(annotation);
}

void HVPDFView::commitAllNoteTextEditor()
{
    // A copy: each editor leaves the list as it commits.
    for (HVNoteEditor* editor : std::vector(noteTextEditors_))
        editor->commitEditing();
}

void HVPDFView::commitNoteTextEditor(const PDFAnnotationRef& annotation)
{
    for (HVNoteEditor* editor : std::vector(noteTextEditors_))
        if (editor->annotation() == annotation)
            editor->commitEditing();
}

HVNoteEditor* HVPDFView::locateNoteTextEditorWithPoint(QPointF point) const
{
    for (HVNoteEditor* editor : noteTextEditors_)
        if (editor->isUp() && PointInRect(point, editor->panelFrame()))
            return editor;
    return nullptr;
}

void HVPDFView::HVNoteEditorDidEndEditing(HVNoteEditor* editor)
{
    if (!editor)
        return;
    std::erase(noteTextEditors_, editor);
    editor->deleteLater(); // it may still be on the stack
}

void HVPDFView::discardAllEditor()
{
    // Every open editor goes, the free-text editor first.
    discardFreeTextEditor();
    for (HVNoteEditor* editor : std::vector(noteTextEditors_))
        editor->discardEditing();
    if (winTextEdit_) {
        winTextEdit_->close();
        winTextEdit_->deleteLater();
        winTextEdit_ = nullptr;
    }
}

void HVPDFView::setWin_textEdit(HVQVTextEditWindow* window)
{
    if (winTextEdit_ == window)
        return;
    delete winTextEdit_.data();
    winTextEdit_ = window;
    if (window)
        window->setParent(this, window->windowFlags());
}

void HVPDFView::HVQVTextEditWindowTextDidChanged(HVQVTextEditWindow* window, const QString& string)
{
    // Into the note the window shows, which need not be the active annotation any more.
    const PDFAnnotationRef note = window ? window->textAnnotation() : nullptr;
    if (!note || note->type() != QLatin1String("Text") || note->contents() == string)
        return;
    note->setContents(string);
    didModifyAnnotation(note); // the document counts as edited
}

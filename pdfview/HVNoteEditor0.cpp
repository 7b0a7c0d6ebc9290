/*
 * Edits a note in a bare text field placed where HVNoteEditor would open its panel, without
 * animation or dragging. The field exists from construction until the first commit or discard, and
 * textField_ doubles as the sign that editing is under way. Commit writes changed text into the
 * annotation, while Escape drops it.
 */
#include "HVNoteEditor0.h"

#include "HVNoteEditor.h"
#include "HVPDFView.h"
#include "HVTextField.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFViewEditorContainer.h"

#include <QKeyEvent>

HVNoteEditor0::HVNoteEditor0(HVPDFView* pdfView, const PDFAnnotationRef& annotation)
    : pdfView_(pdfView), annotation_(annotation), textField_(new HVTextField)
{
    textField_->setFrameShape(QFrame::NoFrame);
    QPalette palette = textField_->palette();
    palette.setColor(QPalette::Base, annotation->color());
    textField_->setPalette(palette);
    textField_->installEventFilter(this);
    // Without a page the field is not placed and has no parent; removeField or the destructor then
    // deletes it.
    if (annotation->page()) {
        const QRectF frame = HVNoteEditor::panelFrameForAnnotation(*pdfView, annotation);
        pdfView->editorContainer()->addEditor(textField_, annotation->page(),
                                              pdfView->convertRectToPage(frame, annotation->page()));
    }
    updateWithAnnotation(annotation);
}

HVNoteEditor0::~HVNoteEditor0() { delete textField_.data(); }

// Needs the field, so it must not be called after a commit or discard. Selecting everything lets
// the first key typed replace the old text.
void HVNoteEditor0::updateWithAnnotation(const PDFAnnotationRef& annotation)
{
    annotation_ = annotation;
    if (!annotation->contents().isEmpty())
        textField_->setPlainText(annotation->contents());
    textField_->selectAll();
}

void HVNoteEditor0::commitEditing()
{
    if (!textField_)
        return;
    const QString text = textField_->toPlainText();
    const bool changed = text != annotation_->contents();
    if (changed)
        annotation_->setContents(text);
    removeField(true);
    if (changed && pdfView_)
        pdfView_->didModifyAnnotation(annotation_); // the document counts as edited
}

void HVNoteEditor0::discardEditing()
{
    if (textField_)
        removeField(false);
}

void HVNoteEditor0::removeField(bool focusView)
{
    HVTextField* field = textField_;
    // Cleared before the removal, so a commit or discard that comes back meanwhile finds no field
    // and returns.
    textField_ = nullptr;
    if (!pdfView_ || !pdfView_->editorContainer()->editorPage(field)) {
        delete field; // never placed
        return;
    }
    pdfView_->editorContainer()->removeEditor(field);
    if (focusView)
        pdfView_->setFocus(Qt::OtherFocusReason);
}

bool HVNoteEditor0::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == textField_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        discardEditing();
        // The key stops here, as the field it was meant for has just been taken away.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

#pragma once
// A note's text edited in a bordered field of several lines placed where the note's panel
// would open, tinted with the note's colour. Return breaks the line; Escape drops the typed text.

#include "platform/pdf/PDFTypes.h"

#include <QObject>
#include <QPointer>

class HVPDFView;
class HVTextField;

class HVNoteEditor0 : public QObject {
    Q_OBJECT
public:
    HVNoteEditor0(HVPDFView* pdfView, const PDFAnnotationRef& annotation);
    ~HVNoteEditor0() override;

    HVTextField* textField() const { return textField_; }
    PDFAnnotationRef annotation() const { return annotation_; }
    // Takes the note again: its text, all selected.
    void updateWithAnnotation(const PDFAnnotationRef& annotation);
    // Writes a changed text into the note (reported as a change of it, with no undo step)
    // and takes the field away.
    void commitEditing();
    // Takes the field away and drops what was typed.
    void discardEditing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removeField(bool focusView);

    QPointer<HVPDFView> pdfView_;
    PDFAnnotationRef annotation_;
    QPointer<HVTextField> textField_;
};

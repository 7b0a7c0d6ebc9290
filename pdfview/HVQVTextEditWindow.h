#pragma once
// A floating window that shows a note's author, date and text; the text can be edited, and
// every change goes to the window's delegate.

#include "platform/pdf/PDFTypes.h"

#include <QDateTime>
#include <QWidget>

class HVQVTextEditWindow;
class QLabel;
class QPlainTextEdit;

class HVQVTextEditWindowDelegate {
public:
    virtual ~HVQVTextEditWindowDelegate() = default;
    virtual void HVQVTextEditWindowTextDidChanged(HVQVTextEditWindow*, const QString&) {}
};

class HVQVTextEditWindow : public QWidget {
    Q_OBJECT
public:
    // A tool window of `parent`'s window, kept above the others.
    explicit HVQVTextEditWindow(QWidget* parent = nullptr);

    // Shows the note with its top left corner at `position` (global; y at least 100).
    void showWindowWithAnnotationAtPosition(const PDFAnnotationRef& annotation, QPoint position);
    // The date and time in the user's short locale format.
    static QString getFormatedDate(const QDateTime& date);

    HVQVTextEditWindowDelegate* delegate() const { return delegate_; }
    void setDelegate(HVQVTextEditWindowDelegate* delegate) { delegate_ = delegate; }
    // The note shown.
    PDFAnnotationRef textAnnotation() const { return textAnnotation_; }
    void setTextAnnotation(const PDFAnnotationRef& annotation) { textAnnotation_ = annotation; }

    QPlainTextEdit* tv_contents() const { return contents_; }
    QLabel* tf_author() const { return author_; }
    QLabel* tf_date() const { return date_; }

private:
    void textDidChange();

    HVQVTextEditWindowDelegate* delegate_ = nullptr;
    PDFAnnotationRef textAnnotation_;
    QPlainTextEdit* contents_;
    QLabel* author_;
    QLabel* date_;
    bool filling_ = false; // the text is being set, not typed
};

#pragma once
// "PDFDocumentDidChangeNotification": posted after outline and bookmark edits with the
// document they changed; the window that shows the document marks it edited.

#include <QObject>

class PDFDocument;

class PDFDocumentChangeNotice : public QObject {
    Q_OBJECT
public:
    // The one notice centre of the application.
    static PDFDocumentChangeNotice& center();
    void post(PDFDocument* document) { emit PDFDocumentDidChange(document); }

signals:
    void PDFDocumentDidChange(PDFDocument* document);
};

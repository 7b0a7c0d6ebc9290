#pragma once
// "SKDocumentFileURLDidChangeNotification": posted with a document whose file changed (saved
// under a new name, moved); the information panel and other listeners show the new file.

#include <QObject>

class MainDocument;

class DocumentFileURLNotice : public QObject {
    Q_OBJECT
public:
    // The one notice centre of the application.
    static DocumentFileURLNotice& center();
    void post(MainDocument* document) { emit SKDocumentFileURLDidChange(document); }

signals:
    void SKDocumentFileURLDidChange(MainDocument* document);
};

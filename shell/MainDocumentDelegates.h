#pragma once
// What a document tells the tab that shows it and the window that holds that tab. Both are
// held by the document without ownership; empty default bodies.

#include "platform/pdf/PDFTypes.h"

#include <QUrl>

class MainDocument;
class QWidget;

class HVPMainDocument_MainViewControllerDelegate {
public:
    virtual ~HVPMainDocument_MainViewControllerDelegate() = default;
    // The document has a new PDF document to show (after a revert).
    virtual void MainDocumentSetCurrentPDFDocument(MainDocument*, const PDFDocumentRef&) {}
    virtual void MainDocumentSetFileURL(MainDocument*, const QUrl&) {}
    virtual void MainDocumentSetDocumentEdited(MainDocument*, bool) {}
};

class HVPMainDocument_MainViewControllerDelegate;

class HVPMainDocument_MainWindowControllerDelegate {
public:
    virtual ~HVPMainDocument_MainWindowControllerDelegate() = default;
    // The window that shows the document.
    virtual QWidget* MainDocumentWindow(MainDocument*) { return nullptr; }
    virtual void MainDocumentWindowPerformFindPanelAction(MainDocument*) {}
    virtual void MainDocumentAddNewTabWithDocumentSelected(MainDocument*, MainDocument*, bool) {}
    // After a save under a new name: the tab of that controller takes the new file name.
    virtual void didUpdateDocumentFileURL(HVPMainDocument_MainViewControllerDelegate*) {}
    // After a successful save: the tab of that file is no longer marked edited.
    virtual void didSaveDocument(const QUrl&) {}
    // A password the user gave widened the document's rights (an unlock report).
    virtual void documentDidUnlockWithPassword(MainDocument*, const QString&) {}
};

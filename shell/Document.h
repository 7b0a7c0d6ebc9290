#pragma once
// The document architecture the shell builds on: one open file, its type, its change count
// and undo manager, saving (save, save as, with the save panel), reverting and the question
// asked before an edited document closes. Subclasses read and write the bytes. Questions are
// window-modal message boxes on the document's window that answer through callbacks, so
// nothing here blocks. Main thread only.

#include "foundation/Error.h"
#include "platform/UndoManager.h"
#include "platform/pdf/PDFTypes.h"

#include <QDateTime>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <functional>

class QWidget;

// Where document errors come from, and their codes.
inline const QString DocumentErrorDomain = QStringLiteral("DocumentErrorDomain");
enum DocumentErrorCode : qint64 {
    DocumentReadError = 256,
    DocumentWriteError = 512,
    DocumentUserCancelledError = 3072,
};

class Document : public QObject {
    Q_OBJECT
public:
    enum SaveOperation : unsigned { SaveOperationSave = 0, SaveOperationSaveAs = 1, SaveOperationSaveTo = 2 };
    enum ChangeType { ChangeDone, ChangeUndone, ChangeCleared, ChangeRedone };
    using Completion = std::function<void(Document* document, bool succeeded)>;

    Document();
    ~Document() override;

    // What every document answers unless it is a PDF document.
    virtual bool isPDFDocument() const { return false; }
    virtual PDFDocumentRef pdfDocument() const { return nullptr; }
    virtual void saveRecentDocumentInfo() {}
    virtual void applySetup(const QVariantMap&) {}
    // Empty without a file; else "fileName" (the path) and "_BDAlias" (the file's alias).
    QVariantMap currentDocumentSetup() const;

    // The file. Reading sets it, and so does a save under another name.
    QUrl fileURL() const { return fileURL_; }
    virtual void setFileURL(const QUrl& url);
    QString fileType() const { return fileType_; }
    void setFileType(const QString& type) { fileType_ = type; }
    // The file's name, or "Untitled".
    QString displayName() const;
    // The file's modification time when it was last read or written.
    QDateTime fileModificationDate() const { return fileModificationDate_; }
    void setFileModificationDate(const QDateTime& date) { fileModificationDate_ = date; }
    // Whether the file on disk is newer than what was read or written.
    bool fileIsNewerOnDisk() const;
    bool fileIsReachable() const;

    UndoManager* undoManager() { return &undoManager_; }

    bool isDocumentEdited() const { return changeCount_ != 0; }
    virtual void updateChangeCount(ChangeType change);

    // Reading and writing, for subclasses. A failure gives an error for the user.
    virtual bool readFromURL(const QUrl& url, const QString& type, Error* error) = 0;
    virtual bool writeToURL(const QUrl& url, const QString& type, Error* error) = 0;
    // Reads the file of a new document; the file URL, type and date are set on success.
    bool initWithContentsOfURL(const QUrl& url, const QString& type, Error* error);

    // Saving: saveDocument saves to the file, or asks for one (save as) when there is none.
    // A failure is presented to the user; the completion hears the outcome.
    void saveDocument(Completion completion = {});
    void saveDocumentAs(Completion completion = {});
    virtual void saveToURL(const QUrl& url, const QString& type, SaveOperation operation, Completion completion);

    // Reverting reads the file again; the view then shows what was read.
    virtual bool revertToContentsOfURL(const QUrl& url, const QString& type, Error* error);
    // The revert command: an edited document asks first.
    virtual void revertDocumentToSaved();

    // Before closing: answers at once for an unedited document; otherwise asks whether to
    // save ("Save", "Don't Save", "Cancel") and answers true once saved or not to be saved,
    // false for Cancel or a failed save.
    void canCloseDocument(std::function<void(bool shouldClose)> answer);
    // Closes the document: its controller forgets it and it goes away later.
    virtual void close();

    // The window the document's sheets and questions belong to; none by default.
    virtual QWidget* windowForSheet() const { return nullptr; }
    // Shows the error to the user, window-modal on windowForSheet().
    void presentError(const Error& error);

signals:
    void documentEditedChanged(bool edited);
    void fileURLChanged(const QUrl& url);
    void closed();

protected:
    // The text presented for an error that carries none.
    QString errorText(const Error& error) const;

private:
    void setChangeCount(int count);

    QUrl fileURL_;
    QString fileType_;
    QDateTime fileModificationDate_;
    UndoManager undoManager_;
    int changeCount_ = 0;
};

// Asks the question of a message box shown window-modal on `window` (application-modal
// without one) and hands the button chosen to `answer`.
void OpenMessageBox(QMessageBox* box, std::function<void(int button)> answer);
// A message box with buttons in this order, the first the default, the one at `escape` the
// Escape button; OpenMessageBox answers the index of the one clicked (-1 when the box was
// closed otherwise).
QMessageBox* questionBox(QWidget* window, QMessageBox::Icon icon, const QString& text, const QString& informative,
                         const QStringList& buttons, int escape);

/*
 * Loads one PDF, keeps its bytes next to the parsed document, and saves, flattens and reverts it.
 * Both read functions end in readData, which installs the document and the bytes, tries a stored
 * password, sets the unlock handler and then clears the undo and edited state. Writing takes its
 * encryption from writeOptions, which builds on pdfOptions. A revert parses originalData_ once
 * more and hands the result to the tab. The tab and window pointers may be null at any time, so
 * they are tested before each use.
 */
#include "shell/MainDocument.h"

#include "model/HVPDFUtil.h"
#include "shell/AppDelegate.h"
#include "shell/MainDocumentController.h"
#include "shell/MainWindowController.h"
#include "model/SKPDFDocument.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>

namespace {

Error documentError(qint64 code, const QString& text)
{
    return Error{DocumentErrorDomain, code, text, nullptr};
}

// Why the file at `path` gives no bytes to read, for the user.
QString unreadableReason(const QString& path, const QFile& file)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // The first match wins. A missing file also counts as unreadable and has size 0, so existence
    // has to be tested before the other cases.
    if (!info.exists())
        return MainDocument::tr("The file \"%1\" does not exist.").arg(name);
    if (info.isDir())
        return MainDocument::tr("\"%1\" is a folder, not a PDF file.").arg(name);
    if (!info.isReadable())
        return MainDocument::tr("You don't have permission to open the file \"%1\".").arg(name);
    if (info.size() == 0)
        return MainDocument::tr("The file \"%1\" is empty.").arg(name);
    // The text comes from the caller's QFile, so the caller must already have tried to open that
    // same object.
    return MainDocument::tr("The file \"%1\" could not be read: %2").arg(name, file.errorString());
}

} // namespace

MainDocument::MainDocument()
{
    // The tab showing the document follows whether it has unsaved changes.
    connect(this, &Document::documentEditedChanged, this, [this](bool edited) {
        // The pointer is read when the signal arrives, so a tab may be attached or detached after
        // construction.
        if (mainViewController_)
            mainViewController_->MainDocumentSetDocumentEdited(this, edited);
    });
}

MainDocument::~MainDocument()
{
    mainViewController_ = nullptr;
    mainWindowController_ = nullptr;
}

SKPDFDocument* MainDocument::skPDFDocument() const
{
    return SKPDFDocument::from(pdfDocument_);
}

QWidget* MainDocument::mainWindow() const
{
    // The delegate takes a non-const document, hence the cast. Null means that no window holds the
    // document, and dialogs then open without a parent.
    return mainWindowController_ ? mainWindowController_->MainDocumentWindow(const_cast<MainDocument*>(this)) : nullptr;
}

void MainDocument::makeWindowControllers()
{
    // Once a window controller is set, a second call does nothing, so the document does not get
    // two tabs.
    if (mainWindowController_ || !AppDelegate::sharedInstance())
        return;
    MainWindowController* controller = AppDelegate::sharedInstance()->newWindowController();
    // The tab needs shared ownership, which is looked up in the controller's list. The document
    // must therefore have been added there first, or this pointer is null.
    auto self = MainDocumentController::sharedDocumentController().sharedDocument(this);
    controller->addNewTabWithDocumentSelected(self, true);
}

void MainDocument::showWindows()
{
    if (QWidget* window = mainWindow()) {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

// The members are assigned only in readData, after every check has passed, so a failed read leaves
// the document held so far in place.
bool MainDocument::readFromURL(const QUrl& url, const QString& type, Error* error)
{
    const QString path = url.toLocalFile();
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    QByteArray data;
    if (!QFileInfo(path).isDir() && file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        data = file.readAll();
    // Empty data covers a folder, a failed open, a failed read and a file of no bytes;
    // unreadableReason tells them apart.
    if (data.isEmpty()) {
        if (error)
            *error = documentError(DocumentReadError, unreadableReason(path, file));
        return false;
    }
    // The type is tested after reading, so a PostScript file that is missing or unreadable reports
    // that problem and not its type.
    if (type != PDFDocumentType) {
        if (error)
            *error = documentError(DocumentReadError,
                                   tr("The file \"%1\" is a PostScript file; only PDF files can be opened.").arg(name));
        return false;
    }
    QString message;
    // The engine opens the path itself. The bytes read above are kept for a later
    // setDataFromOriginalData and for the digest that can identify the file in the keyring.
    PDFDocumentRef document = PDFDocument::openFile(path, &message);
    if (!document) {
        if (error)
            *error = documentError(DocumentReadError,
                                   tr("The file \"%1\" could not be opened: it is damaged or not a PDF file.").arg(name));
        return false;
    }
    return readData(data, document, error);
}

bool MainDocument::readFromData(const QByteArray& data, const QString&, Error* error)
{
    PDFDocumentRef document = PDFDocument::openData(data);
    if (!document) {
        if (error)
            *error = documentError(DocumentReadError, tr("The data could not be opened: it is damaged or not PDF."));
        return false;
    }
    return readData(data, document, error);
}

bool MainDocument::readData(const QByteArray& data, const PDFDocumentRef& document, Error*)
{
    pdfDocument_ = document;
    // Must be set before the unlock below: a file without an ID of its own is looked up by the
    // digest of these bytes.
    originalData_ = data;
    // The result is ignored on purpose of the flow: a document that stays locked is still a
    // successful read, and the user can give the password later.
    tryToUnlockDocument(pdfDocument_);
    // Set after the keyring attempt, so a password that came from the keyring is not reported to
    // the window as one the user gave.
    watchUnlocks();
    undoManager()->removeAllActions();
    updateChangeCount(ChangeCleared);
    return true;
}

// Unlocks that widen the rights reach the window, which offers to keep the password; the
// document records its owner password only while someone hears of them.
void MainDocument::watchUnlocks()
{
    SKPDFDocument* document = skPDFDocument();
    if (!document)
        return;
    // The handler belongs to the PDF document object, so it has to be set again each time
    // pdfDocument_ is replaced.
    document->setDidUnlockWithPasswordHandler([this](SKPDFDocument&, const QString& password) {
        if (mainWindowController_)
            mainWindowController_->documentDidUnlockWithPassword(this, password);
    });
}

// Works from memory and does not touch the disk. If the bytes do not parse, the current document
// stays.
void MainDocument::setDataFromOriginalData()
{
    PDFDocumentRef document = PDFDocument::openData(originalData_);
    if (!document)
        return;
    pdfDocument_ = document;
    tryToUnlockDocument(pdfDocument_);
    watchUnlocks();
    // The tab is told last, so it receives a document on which the stored password has already
    // been tried.
    if (mainViewController_)
        mainViewController_->MainDocumentSetCurrentPDFDocument(this, pdfDocument_);
}

// Turns the recorded passwords into options. With owner "o" and user "u", a file that was locked
// gives both passwords and the rights; one that was not locked gives "o" and the rights, without a
// user password. Equal passwords count as a user password alone.
MainDocument::PasswordOptions MainDocument::pdfOptions() const
{
    PasswordOptions options;
    const SKPDFDocument* document = skPDFDocument();
    if (!document)
        return options;
    const QString user = document->userPassword(), owner = document->ownerPassword();
    const bool wasLocked = document->wasLocked();
    if (!owner.isEmpty() && owner != user) {
        options.ownerPassword = owner;
        options.allowsPrinting = document->allowedPrinting();
        options.allowsCopying = document->allowedCopying();
        // A user password is set only if the file asked for one on opening. With owner "o" and no
        // known user password, "o" serves as both, so the saved file still asks.
        if (wasLocked)
            options.userPassword = user.isEmpty() ? owner : user;
    } else if (!user.isEmpty()) {
        options.ownerPassword = user;
        // With only "u" known, a file that was locked gets "u" as both passwords and no rights;
        // one that was not locked gets "u" as owner password together with the rights.
        if (wasLocked) {
            options.userPassword = user;
        } else {
            options.allowsPrinting = document->allowedPrinting();
            options.allowsCopying = document->allowedCopying();
        }
    }
    return options;
}

PDFWriteOptions MainDocument::writeOptions() const
{
    PDFWriteOptions options; // the file's own encryption, its trailer ID kept
    const PasswordOptions given = pdfOptions();
    if (!pdfDocument_ || pdfDocument_->isEncrypted() || given.isEmpty())
        return options;
    options.encryption = PDFWriteOptions::Encryption::AES_128;
    options.ownerPassword = given.ownerPassword.value_or(QString());
    options.userPassword = given.userPassword.value_or(QString());
    // Rights left unset by pdfOptions, as when only a user password was known for a locked file,
    // are written as allowed.
    options.allowsPrinting = given.allowsPrinting.value_or(true);
    options.allowsCopying = given.allowsCopying.value_or(true);
    return options;
}

bool MainDocument::writeToURL(const QUrl& url, const QString&, Error* error)
{
    // The printing right stands for the right to save, so this test comes before anything is
    // written.
    if (!pdfDocument_ || !pdfDocument_->allowsPrinting()) {
        if (error)
            *error = documentError(DocumentWriteError, NoPrintPermissionReason);
        return false;
    }
    QString message;
    if (pdfDocument_->writeToFile(url.toLocalFile(), writeOptions(), &message))
        return true;
    if (error)
        *error = documentError(DocumentWriteError, tr("The document \"%1\" could not be saved. %2")
                                                       .arg(QFileInfo(url.toLocalFile()).fileName(), message));
    return false;
}

void MainDocument::saveToURL(const QUrl& url, const QString& type, SaveOperation operation, Completion completion)
{
    QPointer<MainDocument> self(this);
    Document::saveToURL(url, type, operation, [this, self, operation, completion](Document* document, bool saved) {
        // The document may be gone by the time the save ends. Its members cannot be touched then,
        // and the caller's completion is not called.
        if (!self)
            return;
        // Other operations leave the undo stack and the edited state alone here, since the
        // document still differs from its own file.
        if (saved && (operation == SaveOperationSave || operation == SaveOperationSaveAs)) {
            if (operation == SaveOperationSaveAs) {
                if (mainWindowController_)
                    mainWindowController_->didUpdateDocumentFileURL(mainViewController_);
                // Only a save under a new name drops the undo history; after a plain save the user
                // can still undo.
                undoManager()->removeAllActions();
            }
            updateChangeCount(ChangeCleared);
        }
        if (completion)
            completion(document, saved);
        // The completion may have destroyed the document, so self is tested again before any
        // member is read.
        if (self && saved && mainWindowController_)
            mainWindowController_->didSaveDocument(fileURL());
    });
}

void MainDocument::setFileURL(const QUrl& url)
{
    Document::setFileURL(url);
    if (mainViewController_)
        mainViewController_->MainDocumentSetFileURL(this, url);
}

void MainDocument::saveDocumentAsFlatten()
{
    // An edited document, or one whose file cannot be reached, is turned away with a message and
    // no save panel appears.
    if (!fileIsReachable() || isDocumentEdited()) {
        auto* box = new QMessageBox(QMessageBox::Information, QString(), tr("You must save this file first"),
                                    QMessageBox::Ok, windowForSheet());
        box->setInformativeText(tr("The document has unsaved changes, or has not previously been saved to disk."));
        box->button(QMessageBox::Ok)->setText(tr("OK"));
        OpenMessageBox(box, [](int) {});
        return;
    }
    const QFileInfo info(fileURL().toLocalFile());
    // Suggests the document's own folder and name with the extension set to pdf: "scan.v2.PDF"
    // becomes "scan.v2.pdf", because completeBaseName drops only the last suffix.
    auto* panel = new QFileDialog(windowForSheet(), QString(), info.dir().filePath(info.completeBaseName() + ".pdf"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setNameFilter(tr("PDF files (*.pdf)"));
    panel->setDefaultSuffix(QStringLiteral("pdf"));
    panel->setWindowModality(windowForSheet() ? Qt::WindowModal : Qt::ApplicationModal);
    QPointer<MainDocument> self(this);
    // The panel's open() returns at once, so the copy is written here when a path is chosen.
    // Cancelling sends no path and writes nothing.
    connect(panel, &QFileDialog::fileSelected, this, [this, self](const QString& path) {
        Error error;
        if (self && !writeFlattenedCopyToURL(QUrl::fromLocalFile(path), &error))
            presentError(error);
    });
    panel->open();
}

bool MainDocument::writeFlattenedCopyToURL(const QUrl& url, Error* error)
{
    QString message;
    PDFDocumentRef flattened = HVPDFUtil::FlattenPDFDocumentApplyAll(pdfDocument_, false, &message);
    // Empty bytes stand for a failure of either step, flattening or serializing, with the reason
    // in message.
    const QByteArray bytes = flattened ? flattened->dataRepresentation({}, &message) : QByteArray();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(url.toLocalFile());
    if (!bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    // An empty message means the engine gave no reason, so the file's own error is shown.
    if (message.isEmpty())
        message = file.errorString();
    if (error)
        *error = documentError(DocumentWriteError, tr("The flattened copy could not be saved. %1").arg(message));
    return false;
}

bool MainDocument::revertToContentsOfURL(const QUrl& url, const QString& type, Error* error)
{
    if (!Document::revertToContentsOfURL(url, type, error))
        return false;
    // Swapping the document must not register undo steps of its own. The disable and enable calls
    // have to stay paired, or undo would remain off.
    undoManager()->disableUndoRegistration();
    // readData does not notify the tab; this call is what makes it show the reverted document.
    setDataFromOriginalData();
    undoManager()->enableUndoRegistration();
    undoManager()->removeAllActions();
    return true;
}

void MainDocument::revertDocumentToSaved()
{
    if (fileURL().isEmpty())
        return;
    // An edited document goes through the base class. Below, an unedited one asks only if the file
    // on disk is newer, and otherwise nothing happens.
    if (isDocumentEdited()) {
        Document::revertDocumentToSaved();
        return;
    }
    if (!fileIsNewerOnDisk())
        return;
    auto* box = new QMessageBox(QMessageBox::Information, QString(),
                                tr("Do you want to revert to the version of the document \"%1\" on disk?")
                                    .arg(QFileInfo(fileURL().toLocalFile()).fileName()),
                                QMessageBox::NoButton, windowForSheet());
    box->setInformativeText(tr("Your current changes will be lost."));
    QAbstractButton* revert = box->addButton(tr("Revert"), QMessageBox::AcceptRole);
    box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    QPointer<MainDocument> self(this);
    connect(box, &QMessageBox::finished, this, [this, self, box, revert](int) {
        // With custom buttons the finished code does not name the choice, so the clicked button
        // itself is compared.
        if (!self || box->clickedButton() != revert)
            return;
        Error error;
        if (!revertToContentsOfURL(fileURL(), fileType(), &error))
            presentError(error);
    });
    OpenMessageBox(box, [](int) {});
}

bool MainDocument::canRevert() const
{
    // Mirrors the cases revertDocumentToSaved acts on, so the two conditions should change
    // together.
    return fileIsReachable() && (isDocumentEdited() || fileIsNewerOnDisk());
}

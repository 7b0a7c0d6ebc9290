/*
 * Keeps an open file's URL, type, modification date and change count in step while it is read,
 * saved, reverted and closed. Subclasses supply readFromURL and writeToURL; the methods here call
 * them and settle the new state once they succeed. Save panels and questions return at once and go
 * on in callbacks, which hold a QPointer because the document may be gone by the time the user
 * answers. Every message box passes through OpenMessageBox.
 */
#include "shell/Document.h"

#include "model/SKAlias.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

// Takes the box over: it deletes itself once closed, so a caller must not reuse it. A box not made
// by questionBox has no "hvButtons" list, so its answer is -1 whichever button was clicked.
void OpenMessageBox(QMessageBox* box, std::function<void(int button)> answer)
{
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(box->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    // The result code passed to finished is ignored, because for custom buttons it is not an
    // index.
    QObject::connect(box, &QMessageBox::finished, box, [box, answer = std::move(answer)](int) {
        // The index among the buttons in the order they were added (questionBox), else -1.
        const auto added = box->property("hvButtons").value<QList<QAbstractButton*>>();
        answer(int(added.indexOf(box->clickedButton())));
    });
    box->open();
}

QMessageBox* questionBox(QWidget* window, QMessageBox::Icon icon, const QString& text, const QString& informative,
                         const QStringList& buttons, int escape)
{
    auto* box = new QMessageBox(icon, QString(), text, QMessageBox::NoButton, window);
    box->setInformativeText(informative);
    QList<QAbstractButton*> added;
    for (int i = 0; i < buttons.size(); ++i) {
        // For "Save", "Don't Save", "Cancel" with escape 2 the roles are accept, destructive and
        // reject. The platform may arrange buttons by role, which is why the order of adding is
        // kept separately.
        const auto role = i == 0 ? QMessageBox::AcceptRole
                                 : (i == escape ? QMessageBox::RejectRole : QMessageBox::DestructiveRole);
        QPushButton* button = box->addButton(buttons[i], role);
        added.append(button);
        if (i == 0)
            box->setDefaultButton(button);
        if (i == escape)
            box->setEscapeButton(button);
    }
    box->setProperty("hvButtons", QVariant::fromValue(added));
    return box;
}

Document::Document() = default;

Document::~Document() = default;

QVariantMap Document::currentDocumentSetup() const
{
    QVariantMap setup;
    if (fileURL_.isEmpty())
        return setup;
    setup.insert(QStringLiteral("fileName"), fileURL_.toLocalFile());
    // The alias is left out when none can be made for the file; the path is still there.
    if (SKAliasRef alias = SKAlias::aliasWithURL(fileURL_))
        setup.insert(QStringLiteral("_BDAlias"), alias->data());
    return setup;
}

void Document::setFileURL(const QUrl& url)
{
    // Saving to the same file therefore sends no signal.
    if (url == fileURL_)
        return;
    fileURL_ = url;
    emit fileURLChanged(url);
}

QString Document::displayName() const
{
    return fileURL_.isEmpty() ? tr("Untitled") : QFileInfo(fileURL_.toLocalFile()).fileName();
}

bool Document::fileIsNewerOnDisk() const
{
    const QFileInfo info(fileURL_.toLocalFile());
    // A missing file or an unknown date counts as not newer, and so do equal times.
    return info.exists() && fileModificationDate_.isValid() && info.lastModified() > fileModificationDate_;
}

bool Document::fileIsReachable() const
{
    return !fileURL_.isEmpty() && QFileInfo(fileURL_.toLocalFile()).isFile();
}

void Document::setChangeCount(int count)
{
    // Read before the count changes, so the signal marks only a crossing of zero: 0 to 1 reports
    // edited, 1 to 2 reports nothing, 1 to 0 reports unedited.
    const bool wasEdited = isDocumentEdited();
    changeCount_ = count;
    if (wasEdited != isDocumentEdited())
        emit documentEditedChanged(isDocumentEdited());
}

void Document::updateChangeCount(ChangeType change)
{
    switch (change) {
    case ChangeDone:
    case ChangeRedone: setChangeCount(changeCount_ + 1); break;
    // Undoing every change since the last clear brings the count back to 0. Undoing past that
    // point gives -1, which also counts as edited.
    case ChangeUndone: setChangeCount(changeCount_ - 1); break;
    case ChangeCleared: setChangeCount(0); break;
    }
}

bool Document::initWithContentsOfURL(const QUrl& url, const QString& type, Error* error)
{
    // The file is the document's while it is read: the keyring items name it.
    fileURL_ = url;
    fileType_ = type;
    if (!readFromURL(url, type, error)) {
        // A failed read leaves the document without file and type, as it was when new.
        fileURL_.clear();
        fileType_.clear();
        return false;
    }
    fileModificationDate_ = QFileInfo(url.toLocalFile()).lastModified();
    return true;
}

// The completion moves on to whichever path is taken. The save panel can still be cancelled, which
// answers false.
void Document::saveDocument(Completion completion)
{
    if (fileURL_.isEmpty())
        saveDocumentAs(std::move(completion));
    else
        saveToURL(fileURL_, fileType_, SaveOperationSave, std::move(completion));
}

void Document::saveDocumentAs(Completion completion)
{
    auto* panel = new QFileDialog(windowForSheet(), QString(), fileURL_.toLocalFile());
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setNameFilter(tr("PDF files (*.pdf)"));
    panel->setDefaultSuffix(QStringLiteral("pdf"));
    panel->setWindowModality(windowForSheet() ? Qt::WindowModal : Qt::ApplicationModal);
    QPointer<Document> self(this);
    // Listens to finished, not accepted, because a cancelled panel must answer too:
    // canCloseDocument waits for it.
    connect(panel, &QFileDialog::finished, this, [this, self, panel, completion](int result) {
        const QStringList paths = panel->selectedFiles();
        // Once the document is gone nobody is called, since the completion takes it as an
        // argument.
        if (!self)
            return;
        if (result != QDialog::Accepted || paths.isEmpty()) {
            if (completion)
                completion(this, false);
            return;
        }
        saveToURL(QUrl::fromLocalFile(paths.first()), fileType_.isEmpty() ? QStringLiteral("com.adobe.pdf") : fileType_, SaveOperationSaveAs,
                  completion);
    });
    panel->open();
}

void Document::saveToURL(const QUrl& url, const QString& type, SaveOperation operation, Completion completion)
{
    Error error;
    const bool saved = writeToURL(url, type, &error);
    // SaveOperationSaveTo writes a copy elsewhere, so the document keeps its own URL, type and
    // date.
    if (saved && operation != SaveOperationSaveTo) {
        setFileURL(url);
        fileType_ = type;
        // Taken after the write; with the old date fileIsNewerOnDisk would take the document's own
        // save for a change from outside.
        fileModificationDate_ = QFileInfo(url.toLocalFile()).lastModified();
    }
    if (!saved)
        presentError(error);
    // Runs as soon as the error box is open, without waiting for it to be dismissed.
    if (completion)
        completion(this, saved);
}

bool Document::revertToContentsOfURL(const QUrl& url, const QString& type, Error* error)
{
    // If the read fails, the date and the change count stay as they were.
    if (!readFromURL(url, type, error))
        return false;
    fileModificationDate_ = QFileInfo(url.toLocalFile()).lastModified();
    updateChangeCount(ChangeCleared);
    return true;
}

void Document::revertDocumentToSaved()
{
    if (fileURL_.isEmpty())
        return;
    QMessageBox* box = questionBox(windowForSheet(), QMessageBox::Warning,
                                   tr("Do you want to revert to the most recently saved version of the document \"%1\"?")
                                       .arg(displayName()),
                                   tr("Your current changes will be lost."), {tr("Revert"), tr("Cancel")}, 1);
    QPointer<Document> self(this);
    OpenMessageBox(box, [this, self](int button) {
        // 0 is Revert; Cancel, Escape and a closed box change nothing.
        if (!self || button != 0)
            return;
        Error error;
        if (!revertToContentsOfURL(fileURL_, fileType_, &error))
            presentError(error);
    });
}

void Document::canCloseDocument(std::function<void(bool shouldClose)> answer)
{
    if (!isDocumentEdited()) {
        answer(true);
        return;
    }
    QMessageBox* box = questionBox(windowForSheet(), QMessageBox::Warning,
                                   tr("Do you want to save the changes made to the document \"%1\"?").arg(displayName()),
                                   tr("Your changes will be lost if you don't save them."),
                                   {tr("Save"), tr("Don't Save"), tr("Cancel")}, 2);
    QPointer<Document> self(this);
    OpenMessageBox(box, [this, self, answer](int button) {
        // With the document gone the caller still gets an answer, and it is no.
        if (!self)
            return answer(false);
        // Save answers only when the save has ended, so a cancelled save panel on an untitled
        // document also keeps it open. Otherwise 1, "Don't Save", closes, while 2 and -1 do not.
        if (button == 0)
            saveDocument([answer](Document*, bool saved) { answer(saved); });
        else
            answer(button == 1);
    });
}

void Document::close()
{
    emit closed();
}

QString Document::errorText(const Error& error) const
{
    // The error's own text comes first. Without one, DocumentReadError speaks of opening and any
    // other code of saving.
    if (!error.localizedDescription.isEmpty())
        return error.localizedDescription;
    if (error.code == DocumentReadError)
        return tr("The document \"%1\" could not be opened.").arg(displayName());
    return tr("The document \"%1\" could not be saved.").arg(displayName());
}

void Document::presentError(const Error& error)
{
    // The user who cancelled needs no message. The domain is compared as well, since another
    // domain may use the same number.
    if (error.domain == DocumentErrorDomain && error.code == DocumentUserCancelledError)
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, QString(), errorText(error), QMessageBox::Ok, windowForSheet());
    OpenMessageBox(box, [](int) {});
}

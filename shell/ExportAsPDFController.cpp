/*
 * Writes a copy of the tab's PDF with optional passwords, restrictions and new document
 * information. The Export button leads through confirmTwoPasswords, the owner password sheet if
 * printing is withheld, and the save panel to exportPDFInBackground. That takes a snapshot on the
 * main thread and hands it to writer_, whose queued call brings the result back to
 * exportPDFComplete. writer_, cancel_, exportPath_ and the progress pointers belong to the one
 * export under way, and cancel_ is how the main thread asks the writer to stop.
 */
#include "shell/ExportAsPDFController.h"

#include "foundation/TemporaryFolder.h"
#include "panels/HVPanelControls.h"
#include "platform/SystemInfo.h"
#include "platform/pdf/PDFDocumentSnapshot.h"
#include "platform/pdf/PDFView.h"
#include "shell/Document.h"
#include "shell/HVOwnerPasswordSheet.h"
#include "shell/MainDocument.h"

#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Counted in UTF-8 bytes, not characters: 64 times "é" makes 128 bytes and is refused.
constexpr int kMaximumPasswordBytes = 127;

// Asks the desktop's file manager to show the file selected in its folder; nothing
// happens without one.
void selectFileInFileManager(const QString& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems expects URIs, so the path is converted first.
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // No reply is awaited, so a slow file manager cannot hold up the main thread.
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
}

QLineEdit* passwordField(const QString& placeholder)
{
    auto* field = new QLineEdit;
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(placeholder);
    // Starts disabled; the handler of the check box above the field enables it.
    field->setEnabled(false);
    return field;
}

// The progress sheet: Escape asks the writer to stop, as its Cancel button does; it ends
// once the writer has answered.
class ProgressSheet : public QDialog {
public:
    using QDialog::QDialog;
    // Must be set before the sheet is opened: reject calls it without a test, and calling an empty
    // std::function throws.
    std::function<void()> cancel;
    // Leaves out QDialog::reject on purpose, so Escape or the window's close button does not take
    // the sheet down. endProgress closes it with done, which does not come through here.
    void reject() override { cancel(); }
};

} // namespace

// The fields and check boxes are created without a parent; adding them to the forms below gives
// them one.
ExportAsPDFController::ExportAsPDFController()
    : tf_file_(new QLineEdit), btn_require_user_(new QCheckBox(tr("Require a password to open the document"))),
      tf_userPw_(passwordField(tr("Password"))), tf_userPw2_(passwordField(tr("Verify"))),
      tf_message_open_(HVNewErrorLine(this)),
      btn_require_owner_(new QCheckBox(tr("Require a password to change printing and copying"))),
      iv_owner_locked_(new QLabel), tf_ownerPw_(passwordField(tr("Password"))),
      tf_ownerPw2_(passwordField(tr("Verify"))), tf_message_owner_(HVNewErrorLine(this)),
      btn_print_(new QCheckBox(tr("Restrict printing"))), btn_copy_(new QCheckBox(tr("Restrict copying"))),
      tf_title_(new QLineEdit), tf_author_(new QLineEdit), tf_keywords_(new QLineEdit), tf_subject_(new QLineEdit)
{
    setWindowTitle(tr("Export as PDF"));
    tf_file_->setReadOnly(true);
    tf_file_->setFrame(false);
    // These two boxes only show what the owner password brings with it: requireOwnerPwButtonAction
    // checks or unchecks both.
    btn_print_->setEnabled(false);
    btn_copy_->setEnabled(false);
    // The style's warning icon stands in where the icon theme has no lock.
    const QIcon lock = QIcon::fromTheme(QStringLiteral("object-locked"), style()->standardIcon(QStyle::SP_MessageBoxWarning));
    iv_owner_locked_->setPixmap(lock.pixmap(16, 16));
    iv_owner_locked_->setToolTip(tr("This document withholds printing: its owner password is asked for first."));
    tf_keywords_->setPlaceholderText(tr("Separated by commas"));

    auto* open = new QGroupBox(tr("Open Password"));
    auto* openForm = new QFormLayout(open);
    openForm->addRow(btn_require_user_);
    openForm->addRow(tr("Password:"), tf_userPw_);
    openForm->addRow(tr("Verify:"), tf_userPw2_);
    openForm->addRow(tf_message_open_);

    auto* owner = new QGroupBox(tr("Owner Password"));
    auto* ownerForm = new QFormLayout(owner);
    auto* ownerRow = new QHBoxLayout;
    ownerRow->addWidget(btn_require_owner_, 1);
    ownerRow->addWidget(iv_owner_locked_);
    ownerForm->addRow(ownerRow);
    ownerForm->addRow(tr("Password:"), tf_ownerPw_);
    ownerForm->addRow(tr("Verify:"), tf_ownerPw2_);
    ownerForm->addRow(btn_print_);
    ownerForm->addRow(btn_copy_);
    ownerForm->addRow(tf_message_owner_);

    auto* information = new QGroupBox(tr("Document Information"));
    auto* informationForm = new QFormLayout(information);
    informationForm->addRow(tr("Title:"), tf_title_);
    informationForm->addRow(tr("Author:"), tf_author_);
    informationForm->addRow(tr("Subject:"), tf_subject_);
    informationForm->addRow(tr("Keywords:"), tf_keywords_);

    auto* buttons = new QDialogButtonBox(this);
    cancelButton_ = buttons->addButton(QDialogButtonBox::Cancel);
    saveButton_ = buttons->addButton(tr("Export"), QDialogButtonBox::AcceptRole);
    static_cast<QPushButton*>(saveButton_)->setDefault(true);

    auto* file = new QFormLayout;
    file->addRow(tr("File:"), tf_file_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(file);
    layout->addWidget(open);
    layout->addWidget(owner);
    layout->addWidget(information);
    layout->addWidget(buttons);

    connect(btn_require_user_, &QCheckBox::toggled, this, &ExportAsPDFController::requireOpenPwButtonAction);
    connect(btn_require_owner_, &QCheckBox::toggled, this, &ExportAsPDFController::requireOwnerPwButtonAction);
    // textEdited reports typing but not setText, so filling the fields in windowDidLoad does not
    // count as an edit.
    for (QLineEdit* field : {tf_userPw_, tf_userPw2_, tf_ownerPw_, tf_ownerPw2_, tf_title_, tf_author_, tf_keywords_,
                             tf_subject_})
        connect(field, &QLineEdit::textEdited, this, &ExportAsPDFController::controlTextDidChange);
    connect(saveButton_, &QAbstractButton::clicked, this, &ExportAsPDFController::saveButtonAction);
    connect(cancelButton_, &QAbstractButton::clicked, this, &ExportAsPDFController::cancelButtonAction);
}

ExportAsPDFController::~ExportAsPDFController()
{
    // A copy still being written stops; the target keeps what it held.
    cancel_ = true;
    // The join has to come before the members are destroyed, because the writer uses cancel_
    // through this, and destroying a joinable std::thread ends the program. It waits until the
    // writer returns. A call to exportPDFComplete that is still queued is discarded along with the
    // object.
    if (writer_.joinable())
        writer_.join();
    hvDelegate_ = nullptr;
}

MainDocument* ExportAsPDFController::mainDocument() const
{
    return mainDocument_;
}

void ExportAsPDFController::setMainDocument(MainDocument* document)
{
    mainDocument_ = document;
}

PDFView* ExportAsPDFController::pdfView() const
{
    return pdfView_;
}

void ExportAsPDFController::setPdfView(PDFView* view)
{
    pdfView_ = view;
}

// The window argument is not used. The fields are filled before the sheet runs, and the callback
// tells the delegate when it has closed.
void ExportAsPDFController::showSheetFromWindow(QWidget*)
{
    windowDidLoad();
    HVRunSheet(this, [this] {
        if (hvDelegate_)
            hvDelegate_->ExportAsPDFControllerDidClose(this);
    });
}

void ExportAsPDFController::windowDidLoad()
{
    // If the box was checked, its toggled signal also clears both restrictions and disables the
    // password fields.
    btn_require_owner_->setChecked(false);
    const PDFDocumentRef document = pdfView_ ? pdfView_->document() : nullptr;
    if (document) {
        const QVariantMap attributes = document->documentAttributes();
        tf_title_->setText(attributes.value(PDFDocumentTitleAttribute).toString());
        // The author is prefilled with the current user's name, not with the one stored in the
        // document.
        tf_author_->setText(UserFullName());
        // The list becomes one line, "a, b"; documentInformation splits it at the commas again.
        tf_keywords_->setText(attributes.value(PDFDocumentKeywordsAttribute).toStringList().join(QStringLiteral(", ")));
        tf_subject_->setText(attributes.value(PDFDocumentSubjectAttribute).toString());
    }
    if (mainDocument_)
        tf_file_->setText(QFileInfo(mainDocument_->fileURL().toLocalFile()).fileName());
    // The lock also shows when there is no document.
    iv_owner_locked_->setVisible(!document || !document->allowsPrinting());
}

// Switching the box off keeps the text already typed; pdfOptions reads the field only while the
// box is checked.
void ExportAsPDFController::requireOpenPwButtonAction()
{
    const bool on = btn_require_user_->isChecked();
    tf_userPw_->setEnabled(on);
    tf_userPw2_->setEnabled(on);
    if (on)
        tf_userPw_->setFocus();
}

void ExportAsPDFController::requireOwnerPwButtonAction()
{
    const bool on = btn_require_owner_->isChecked();
    tf_ownerPw_->setEnabled(on);
    tf_ownerPw2_->setEnabled(on);
    // Asking for an owner password turns both restrictions on, and dropping it turns both off.
    btn_print_->setChecked(on);
    btn_copy_->setChecked(on);
    if (on)
        tf_ownerPw_->setFocus();
}

// Any typing takes back both error lines, since either may no longer apply.
void ExportAsPDFController::controlTextDidChange()
{
    tf_message_open_->hide();
    tf_message_owner_->hide();
}

// Returns false in every case, so that a check can report and fail in one statement.
bool ExportAsPDFController::refuse(QLabel* line, const QString& message, QLineEdit* field)
{
    line->setText(message);
    line->show();
    field->setFocus();
    return false;
}

// Tests each checked group for empty, then differing, then overlong passwords, and stops at the
// first failure, so one problem is shown at a time. A group whose box is unchecked is passed over.
bool ExportAsPDFController::confirmTwoPasswords()
{
    tf_message_open_->hide();
    tf_message_owner_->hide();
    const struct {
        QCheckBox* box;
        QLineEdit* password;
        QLineEdit* confirmation;
        QLabel* line;
    } groups[] = {{btn_require_user_, tf_userPw_, tf_userPw2_, tf_message_open_},
                  {btn_require_owner_, tf_ownerPw_, tf_ownerPw2_, tf_message_owner_}};
    for (const auto& group : groups) {
        if (!group.box->isChecked())
            continue;
        if (group.password->text().isEmpty() || group.confirmation->text().isEmpty())
            return refuse(group.line, tr("Error, Passwords can't be empty."),
                          group.password->text().isEmpty() ? group.password : group.confirmation);
        if (group.password->text() != group.confirmation->text()) {
            // Only the repetition is cleared, so the user retypes one field and not both.
            group.confirmation->clear();
            return refuse(group.line, tr("Error, Passwords do not match."), group.confirmation);
        }
        // What the file's encryption can hold.
        if (group.password->text().toUtf8().size() > kMaximumPasswordBytes)
            return refuse(group.line, tr("Error, Passwords can't be longer than %1 bytes.").arg(kMaximumPasswordBytes),
                          group.password);
    }
    // With equal passwords pdfOptions would drop the open password, and the copy would open
    // without asking for one.
    if (!tf_userPw_->text().isEmpty() && tf_userPw_->text() == tf_ownerPw_->text()) {
        tf_message_open_->setText(tr("Error, Open and Owner Passwords can't be same."));
        tf_message_open_->show();
        return refuse(tf_message_owner_, tf_message_open_->text(), tf_ownerPw_);
    }
    return true;
}

// Three cases: no password leaves the copy unencrypted; an owner password "b" alone encrypts it
// but lets it open freely with printing and copying restricted; an open password "a" alone is used
// as the owner password too.
PDFWriteOptions ExportAsPDFController::pdfOptions() const
{
    PDFWriteOptions options;
    options.encryption = PDFWriteOptions::Encryption::None;
    options.keepDocumentID = false; // a copy is another file
    QString user = btn_require_user_->isChecked() ? tf_userPw_->text() : QString();
    if (btn_require_owner_->isChecked() && !tf_ownerPw_->text().isEmpty()) {
        if (tf_ownerPw_->text() == user)
            user.clear();
        options.ownerPassword = tf_ownerPw_->text();
        // The boxes say "restrict" while the options say "allows", hence the negation.
        options.allowsPrinting = !btn_print_->isChecked();
        options.allowsCopying = !btn_copy_->isChecked();
    }
    if (!user.isEmpty()) {
        options.userPassword = user;
        // The test below looks at the owner password alone, so an open password has to fill it for
        // the copy to be encrypted.
        if (options.ownerPassword.isEmpty())
            options.ownerPassword = user;
    }
    if (!options.ownerPassword.isEmpty())
        options.encryption = PDFWriteOptions::Encryption::AES_256;
    return options;
}

QVariantMap ExportAsPDFController::documentInformation() const
{
    QStringList keywords;
    // Words are trimmed and blank ones dropped: "a, , b" gives "a" and "b".
    for (const QString& word : tf_keywords_->text().split(QLatin1Char(',')))
        if (!word.trimmed().isEmpty())
            keywords.append(word.trimmed());
    // A field left empty is passed on as an empty value, not left out.
    return {{PDFDocumentTitleAttribute, tf_title_->text()},
            {PDFDocumentAuthorAttribute, tf_author_->text()},
            {PDFDocumentSubjectAttribute, tf_subject_->text()},
            {PDFDocumentKeywordsAttribute, keywords}};
}

void ExportAsPDFController::saveButtonAction()
{
    if (!confirmTwoPasswords())
        return;
    const PDFDocumentRef document = pdfView_ ? pdfView_->document() : nullptr;
    // A missing document is let through here; exportPDFInBackground then gets no snapshot and
    // reports the failure.
    if (!document || document->allowsPrinting()) {
        doSaveButtonAction();
        return;
    }
    // Unlocking here unlocks the tab's document itself, for the rest of its life.
    auto* unlock = new HVOwnerPasswordSheet(document, this);
    connect(unlock, &QDialog::finished, this, [this, unlock](int code) {
        // The sheet is the sender of this signal, so it is deleted later and not inside its own
        // call.
        unlock->deleteLater();
        // Any other code means the document was not unlocked: the export ends and this sheet stays
        // open with its entries.
        if (code == 1) {
            iv_owner_locked_->hide();
            doSaveButtonAction();
        }
    });
    unlock->open();
}

void ExportAsPDFController::doSaveButtonAction()
{
    // The save panel's folder and suggested name come from the document's file, so there has to be
    // one.
    if (!mainDocument_ || mainDocument_->fileURL().isEmpty()) {
        auto* box = new QMessageBox(QMessageBox::Information, QString(), tr("You must save this file first"),
                                    QMessageBox::Ok, this);
        box->setInformativeText(tr("The document has unsaved changes, or has not previously been saved to disk."));
        box->button(QMessageBox::Ok)->setText(tr("OK"));
        OpenMessageBox(box, [](int) {});
        return;
    }
    const QFileInfo file(mainDocument_->fileURL().toLocalFile());
    // Only the last suffix is replaced: "a.b.ai" suggests "a.b.pdf" in the same folder.
    auto* panel = new QFileDialog(this, tr("Choose an directory to save"),
                                  file.dir().filePath(file.completeBaseName() + QStringLiteral(".pdf")));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setNameFilter(tr("PDF files (*.pdf)"));
    panel->setDefaultSuffix(QStringLiteral("pdf"));
    panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QDialog::accepted, this, [this, panel] {
        const QStringList chosen = panel->selectedFiles();
        if (!chosen.isEmpty())
            exportPDFInBackground(chosen.first());
    });
    panel->open();
}

void ExportAsPDFController::exportPDFInBackground(const QString& path)
{
    // The thread stays joinable until exportPDFComplete joins it, so a new export is also refused
    // while a finished one has its result still in the queue.
    if (writer_.joinable())
        return; // one copy at a time
    exportPath_ = path;
    // Reset before the thread starts; a flag left over from a cancelled export would stop the new
    // one too.
    cancel_ = false;
    const PDFDocumentRef document = pdfView_ ? pdfView_->document() : nullptr;
    // The document stays on the main thread: the writer gets a snapshot of it.
    std::shared_ptr<PDFDocumentSnapshot> snapshot = document ? document->snapshot(TemporaryFolder::path()) : nullptr;

    auto* progress = new ProgressSheet(this);
    // Escape comes through this function and the Cancel button through the connection below; both
    // end in cancelExporting.
    progress->cancel = [this] { cancelExporting(); };
    progress->setWindowTitle(tr("Export as PDF"));
    progress->setWindowModality(Qt::WindowModal);
    tf_progress_ = new QLabel(tr("Exporting..."), progress);
    auto* pi_animation = new QProgressBar(progress);
    // An empty range makes the bar a busy indicator, as the writer reports no progress.
    pi_animation->setRange(0, 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, progress);
    connect(buttons, &QDialogButtonBox::rejected, this, &ExportAsPDFController::cancelExporting);
    auto* layout = new QVBoxLayout(progress);
    layout->addWidget(tf_progress_);
    layout->addWidget(pi_animation);
    layout->addWidget(buttons);
    progress->resize(320, progress->sizeHint().height());
    win_progress_ = progress;
    progress->open();

    // The progress sheet is already open, so the failure takes the usual way through
    // exportPDFComplete, which closes it. No thread was started, and the join there is skipped.
    if (!snapshot) {
        exportPDFComplete(false);
        return;
    }
    // The options and the information are read from the widgets here, on the main thread, and
    // captured by value, so the writer touches no widget.
    writer_ = std::thread([this, snapshot, path, options = pdfOptions(), information = documentInformation()] {
        const bool written = snapshot->writeToFile(path, options, information, cancel_, nullptr);
        // Queued so that it runs on the main thread: exportPDFComplete works on widgets and joins
        // the writer, which a thread cannot do to itself.
        QMetaObject::invokeMethod(this, [this, written] { exportPDFComplete(written); }, Qt::QueuedConnection);
    });
}

void ExportAsPDFController::cancelExporting()
{
    // Only sets the flag. The sheet remains until the writer has noticed it and its result has
    // come back.
    cancel_ = true;
    if (tf_progress_)
        tf_progress_->setText(tr("Cancelling..."));
}

void ExportAsPDFController::exportPDFComplete(bool written)
{
    // The wait is short, since posting this call is the last thing the writer does. Joining also
    // makes room for the next export.
    if (writer_.joinable())
        writer_.join();
    // Looked at before cancel_, so a cancel that comes after the file was written still ends as a
    // success.
    if (written) {
        endProgress(1);
        selectFileInFileManager(exportPath_);
        if (hvDelegate_)
            hvDelegate_->ExportAsPDFControllerDidSave(this);
        dismissWindowSheet();
        return;
    }
    endProgress(0);
    // The writer reports false both when stopped and when it fails; the flag tells the two apart.
    if (cancel_)
        return; // stopped as asked; the sheet stays
    auto* box = new QMessageBox(QMessageBox::Critical, QString(), tr("Failed to export"), QMessageBox::NoButton, this);
    box->setInformativeText(tr("There is something error, please try it again."));
    box->addButton(tr("Okay"), QMessageBox::AcceptRole);
    OpenMessageBox(box, [](int) {});
}

void ExportAsPDFController::endProgress(int code)
{
    if (win_progress_) {
        // The sheet's reject would only ask for a cancel again, so it is closed through done.
        win_progress_->done(code);
        win_progress_->deleteLater();
    }
    win_progress_ = nullptr;
    // The label belongs to the sheet and goes with it; the null pointer keeps a later
    // cancelExporting from using it.
    tf_progress_ = nullptr;
}

void ExportAsPDFController::cancelButtonAction()
{
    // The delegate hears of the cancel while the sheet is still open; its DidClose call is
    // separate.
    if (hvDelegate_)
        hvDelegate_->ExportAsPDFControllerDidCancel(this);
    dismissWindowSheet();
}

void ExportAsPDFController::dismissWindowSheet()
{
    // Success and cancel both close with 0; the delegate tells them apart by the DidSave or
    // DidCancel call made just before.
    done(0);
}

#pragma once
// The export sheet: a copy of the tab's document written where the user says, with an
// open password, an owner password (which withholds printing and copying), or both, and
// the document information shown in the sheet. A document that withholds printing is
// unlocked with its owner password first. The copy is written on a thread of its own from
// a snapshot taken here, while a progress sheet runs; a failed or cancelled export leaves
// whatever was at the chosen path as it was.
//
// The window makes one per export command and lets go of it:
//     auto* sheet = new ExportAsPDFController;
//     sheet->setHvDelegate(this);
//     sheet->setMainDocument(document);
//     sheet->setPdfView(view);
//     sheet->showSheetFromWindow(window);
// The sheet deletes itself once it has closed, after ExportAsPDFControllerDidClose.

#include "platform/pdf/PDFDocument.h"

#include <QDialog>
#include <QPointer>
#include <QVariantMap>
#include <atomic>
#include <memory>
#include <thread>

class ExportAsPDFController;
class MainDocument;
class PDFView;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;

class ExportAsPDFControllerDelegate {
public:
    virtual ~ExportAsPDFControllerDelegate() = default;
    virtual void ExportAsPDFControllerDidSave(ExportAsPDFController*) {}
    virtual void ExportAsPDFControllerDidCancel(ExportAsPDFController*) {}
    virtual void ExportAsPDFControllerDidClose(ExportAsPDFController*) {}
};

class ExportAsPDFController : public QDialog {
    Q_OBJECT
public:
    ExportAsPDFController();
    ~ExportAsPDFController() override;

    ExportAsPDFControllerDelegate* hvDelegate() const { return hvDelegate_; }
    void setHvDelegate(ExportAsPDFControllerDelegate* delegate) { hvDelegate_ = delegate; }
    MainDocument* mainDocument() const;
    void setMainDocument(MainDocument* document);
    PDFView* pdfView() const;
    void setPdfView(PDFView* view);
    // Fills the sheet from the document and shows it window-modal on the application's
    // main window (`window` is not used).
    void showSheetFromWindow(QWidget* window);

    // The controls' actions.
    void requireOpenPwButtonAction();
    void requireOwnerPwButtonAction();
    void controlTextDidChange();
    // Checks the two password groups, showing the first fault in its group's error line
    // with the focus on the field to mend; true when both are fine.
    bool confirmTwoPasswords();
    void saveButtonAction();
    void cancelButtonAction();
    void dismissWindowSheet();
    // Escape cancels, as the Cancel button does.
    void reject() override { cancelButtonAction(); }

    // The export road: the file is chosen, the copy written on its own thread, the answer
    // taken on the main thread.
    void doSaveButtonAction();
    void exportPDFInBackground(const QString& path);
    void exportPDFComplete(bool written);
    void cancelExporting();

    // What the copy is written with: the passwords and rights, and the information.
    PDFWriteOptions pdfOptions() const;
    QVariantMap documentInformation() const;

    QLineEdit* tf_file() const { return tf_file_; }
    QCheckBox* btn_require_user() const { return btn_require_user_; }
    QLineEdit* tf_userPw() const { return tf_userPw_; }
    QLineEdit* tf_userPw2() const { return tf_userPw2_; }
    QLabel* tf_message_open() const { return tf_message_open_; }
    QCheckBox* btn_require_owner() const { return btn_require_owner_; }
    QLabel* iv_owner_locked() const { return iv_owner_locked_; }
    QLineEdit* tf_ownerPw() const { return tf_ownerPw_; }
    QLineEdit* tf_ownerPw2() const { return tf_ownerPw2_; }
    QLabel* tf_message_owner() const { return tf_message_owner_; }
    QCheckBox* btn_print() const { return btn_print_; }
    QCheckBox* btn_copy() const { return btn_copy_; }
    QLineEdit* tf_title() const { return tf_title_; }
    QLineEdit* tf_author() const { return tf_author_; }
    QLineEdit* tf_keywords() const { return tf_keywords_; }
    QLineEdit* tf_subject() const { return tf_subject_; }
    QAbstractButton* saveButton() const { return saveButton_; }
    QAbstractButton* cancelButton() const { return cancelButton_; }
    // The progress sheet while the copy is written; null otherwise.
    QDialog* win_progress() const { return win_progress_; }

private:
    void windowDidLoad();
    // Shows `message` in the error line and moves the focus to `field`; false.
    bool refuse(QLabel* line, const QString& message, QLineEdit* field);
    void endProgress(int code);

    QLineEdit* tf_file_;
    QCheckBox* btn_require_user_;
    QLineEdit* tf_userPw_;
    QLineEdit* tf_userPw2_;
    QLabel* tf_message_open_;
    QCheckBox* btn_require_owner_;
    QLabel* iv_owner_locked_;
    QLineEdit* tf_ownerPw_;
    QLineEdit* tf_ownerPw2_;
    QLabel* tf_message_owner_;
    QCheckBox* btn_print_;
    QCheckBox* btn_copy_;
    QLineEdit* tf_title_;
    QLineEdit* tf_author_;
    QLineEdit* tf_keywords_;
    QLineEdit* tf_subject_;
    QAbstractButton* saveButton_;
    QAbstractButton* cancelButton_;
    QPointer<QDialog> win_progress_;
    QLabel* tf_progress_ = nullptr;

    ExportAsPDFControllerDelegate* hvDelegate_ = nullptr;
    QPointer<PDFView> pdfView_;
    QPointer<MainDocument> mainDocument_;
    QString exportPath_; // of the export under way or last finished
    std::thread writer_;
    std::atomic<bool> cancel_{false};
};

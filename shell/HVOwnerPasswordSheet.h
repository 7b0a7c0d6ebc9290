#pragma once
// The sheet that takes a document's owner password. It stays up until a password that lets
// the document print has unlocked it (for the rest of its life), or Cancel; a password that
// fails, or unlocks without printing, shows the message line and the sheet waits for
// another. The field is emptied once its password has been tried and on Cancel, so no
// password stays in a widget. It ends with 1 once unlocked, 0 when cancelled; opened with
// open(), window-modal on its parent.

#include "platform/pdf/PDFDocument.h"

#include <QDialog>

class QAbstractButton;
class QLabel;
class QLineEdit;

class HVOwnerPasswordSheet : public QDialog {
    Q_OBJECT
public:
    HVOwnerPasswordSheet(PDFDocumentRef document, QWidget* parent);

    void unlockButtonAction();
    void cancelUnlock();
    // Escape cancels, as the Cancel button does.
    void reject() override { cancelUnlock(); }

    QLineEdit* tf_unlock_owner() const { return tf_unlock_owner_; }
    QLabel* tf_unlock_message() const { return tf_unlock_message_; }
    QAbstractButton* unlockButton() const { return unlockButton_; }

private:
    PDFDocumentRef document_;
    QLineEdit* tf_unlock_owner_;
    QLabel* tf_unlock_message_;
    QAbstractButton* unlockButton_;
};

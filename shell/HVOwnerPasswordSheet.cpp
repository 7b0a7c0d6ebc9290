/*
 * Tries an owner password on the document the sheet holds and closes only on success or Cancel.
 * The buttons call the sheet's own methods, which empty the field before done() ends the dialog.
 */
#include "shell/HVOwnerPasswordSheet.h"

#include "panels/HVPanelControls.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

HVOwnerPasswordSheet::HVOwnerPasswordSheet(PDFDocumentRef document, QWidget* parent)
    : QDialog(parent), document_(std::move(document)), tf_unlock_owner_(new QLineEdit(this)),
      tf_unlock_message_(HVNewErrorLine(this))
{
    setWindowTitle(tr("Owner Password"));
    setWindowModality(Qt::WindowModal);
    auto* prompt = new QLabel(tr("This document withholds printing and saving.\nEnter its owner password:"), this);
    tf_unlock_owner_->setEchoMode(QLineEdit::Password);
    tf_unlock_message_->setText(tr("This is not the document's owner password."));
    auto* buttons = new QDialogButtonBox(this);
    QAbstractButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    unlockButton_ = buttons->addButton(tr("Unlock"), QDialogButtonBox::AcceptRole);
    static_cast<QPushButton*>(unlockButton_)->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(tf_unlock_owner_);
    layout->addWidget(tf_unlock_message_);
    layout->addWidget(buttons);
    connect(unlockButton_, &QAbstractButton::clicked, this, &HVOwnerPasswordSheet::unlockButtonAction);
    connect(cancel, &QAbstractButton::clicked, this, &HVOwnerPasswordSheet::cancelUnlock);
    // textEdited fires for typing but not for clear(), so the message goes away once the user
    // starts another try.
    connect(tf_unlock_owner_, &QLineEdit::textEdited, tf_unlock_message_, &QLabel::hide);
}

void HVOwnerPasswordSheet::unlockButtonAction()
{
    tf_unlock_message_->hide();
    const QString password = tf_unlock_owner_->text();
    // Emptied before the try, so success and failure both leave the field blank.
    tf_unlock_owner_->clear();
    // The order matters: an empty password or null document stops before unlocking, and
    // allowsPrinting() is asked last because its answer depends on the unlock just made.
    if (!password.isEmpty() && document_ && document_->unlockWithPassword(password) && document_->allowsPrinting()) {
        done(1);
        return;
    }
    tf_unlock_message_->show();
    tf_unlock_owner_->setFocus();
}

void HVOwnerPasswordSheet::cancelUnlock()
{
    tf_unlock_owner_->clear();
    done(0);
}

// Closing tabs and the window under the close policy (HVSettings_CloseDocumentsSavingWays):
// 0 saves an edited document without asking; any other value asks about each. A save that
// fails keeps the tab and, once its error has been shown, asks whether to close it without
// saving. Every road (the close-tab command, a tab's close button, the window's close from
// the menu, the window manager or a tab torn off the last) comes through here.

#include "shell/MainWindowController.h"

#include "foundation/HVUtilities.h"
#include "model/HVSharedManager.h"
#include "pdfview/HVPDFView.h"
#include "shell/HVSettingsKeys.h"
#include "shell/MainDocument.h"
#include "shell/MainDocumentController.h"
#include "shell/TabViewItem.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

bool closesWithoutAsking()
{
    return HVUtilities::IntegerValueForKeyWithDefault(HVSettings_CloseDocumentsSavingWays, 0) == 0;
}

// After a save that failed: once the error (the newest box on the window) is dismissed,
// whether to close the document all the same.
void askToCloseUnsaved(QWidget* window, const QString& name, std::function<void(bool)> answer)
{
    auto ask = [window, name, answer] {
        auto* box = new QMessageBox(QMessageBox::Warning, QString(),
                                    QObject::tr("The document \"%1\" could not be saved.").arg(name),
                                    QMessageBox::NoButton, window);
        box->setInformativeText(QObject::tr("Close it without saving? Your changes will be lost."));
        QPushButton* close = box->addButton(QObject::tr("Close Without Saving"), QMessageBox::DestructiveRole);
        box->setDefaultButton(box->addButton(QObject::tr("Keep Open"), QMessageBox::RejectRole));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        QObject::connect(box, &QMessageBox::finished, box,
                         [box, close, answer](int) { answer(box->clickedButton() == close); });
        box->open();
    };
    QMessageBox* error = nullptr;
    for (QMessageBox* box : window->findChildren<QMessageBox*>(Qt::FindDirectChildrenOnly))
        if (box->isVisible())
            error = box;
    if (error)
        QObject::connect(error, &QDialog::finished, window, ask, Qt::SingleShotConnection);
    else
        ask();
}

} // namespace

void MainWindowController::closeTab()
{
    TabViewItem* item = selectedTabViewItem();
    if (!item)
        return;
    const std::shared_ptr<MainDocument> document = item->identifier()->mainDocument();
    if (!document) {
        removeTabViewItem(item);
        return;
    }
    closeDocumentUnderPolicy(document, {});
}

void MainWindowController::tabViewShouldCloseTabViewItem(TabViewItem* item)
{
    const auto& document = item->identifier()->mainDocument();
    if (!document || !document->isDocumentEdited()) {
        removeTabViewItem(item);
        return;
    }
    tabBar_->setCurrentIndex(indexOfTabViewItem(item));
    closeTab();
}

// Saves or asks under the policy; `done` hears whether the document closed.
void MainWindowController::closeDocumentUnderPolicy(const std::shared_ptr<MainDocument>& document,
                                                    std::function<void(bool)> done)
{
    QPointer<MainWindowController> self(this);
    std::weak_ptr<MainDocument> weak = document;
    auto answered = [self, weak, done](bool shouldClose) {
        const auto document = weak.lock();
        if (self && document)
            self->documentShouldClose(document, shouldClose);
        if (done)
            done(shouldClose);
    };
    if (!document->isDocumentEdited()) {
        answered(true);
        return;
    }
    selectDocument(document.get());
    if (!closesWithoutAsking()) {
        document->canCloseDocument(answered);
        return;
    }
    document->saveDocument([self, weak, answered](Document*, bool saved) {
        const auto document = weak.lock();
        if (saved || !self || !document)
            return answered(saved);
        askToCloseUnsaved(self->window(), document->displayName(), answered);
    });
}

void MainWindowController::documentShouldClose(const std::shared_ptr<MainDocument>& document, bool shouldClose)
{
    if (!shouldClose)
        return;
    removeDocument(document.get());
    setDocumentEdited();
}

void MainWindowController::tabViewDidCloseTabViewItem(TabViewItem* item)
{
    HVSharedManager::sharedManager().setCopidPDFPages({});
    HVSharedManager::sharedManager().setCopidPDFDocuments({});
    HVQVMainViewController* controller = item->identifier();
    const std::shared_ptr<MainDocument> document = controller->mainDocument();
    if (document) {
        if (controller->pdfView()->document())
            controller->pdfView()->saveRecentDocumentInfo();
        closeDocumentForMainViewController(controller);
        MainDocumentController::sharedDocumentController().removeDocument(document.get());
    }
    if (items_.empty())
        showBlankView(true);
}

void MainWindowController::closeAllTabs(std::function<void(bool closed)> done)
{
    // A second close while the first is asking waits for the first one's answers.
    if (closingAll_)
        return;
    closingAll_ = true;
    closeAllDocuments([self = QPointer(this), done](bool closed) {
        if (self)
            self->windowControllerDidCloseAll(closed, done);
        else if (done)
            done(closed);
    });
}

// The tabs' documents from the last tab to the first; the first refusal stops the sequence,
// and the documents closed before it stay closed.
void MainWindowController::closeAllDocuments(std::function<void(bool)> done)
{
    const std::vector<std::shared_ptr<MainDocument>> documents = tabDocuments();
    if (documents.empty()) {
        done(true);
        return;
    }
    closeDocumentUnderPolicy(documents.back(), [self = QPointer(this), done](bool closed) {
        if (self && closed)
            self->closeAllDocuments(done);
        else
            done(false);
    });
}

void MainWindowController::windowControllerDidCloseAll(bool closed, const std::function<void(bool)>& done)
{
    closingAll_ = false;
    setDocumentEdited();
    if (closed)
        window_->closeAgreed();
    if (done)
        done(closed);
}

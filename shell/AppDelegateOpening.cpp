// Every road by which files reach the application: the open dialog, files handed over
// (the command line, a second start), the reopened last document. Files already open
// select their tab instead; files that do not open as PDF are dropped, one alert each.

#include "shell/AppDelegate.h"

#include "foundation/HVUtilities.h"
#include "model/HVCPDFUtilities.h"
#include "shell/Document.h"
#include "shell/HVSettingsKeys.h"
#include "shell/MainWindowController.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

// Returns at once: the dialog is opened without blocking, and the chosen paths arrive later
// through filesSelected. It is modal to the key window, or to the whole application when there is
// none.
void AppDelegate::openFilesBrowse()
{
    MainWindowController* key = keyWindowController();
    auto* panel = new QFileDialog(key ? key->window() : nullptr);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setNameFilter(tr("PDF files (*.pdf *.ai)"));
    panel->setWindowModality(key ? Qt::WindowModal : Qt::ApplicationModal);
    QPointer<AppDelegate> self(this);
    // The widget dialog announces the chosen files by path only.
    connect(panel, &QFileDialog::filesSelected, this, [self](const QStringList& paths) {
        if (self)
            self->applicationOpenFiles(paths);
    });
    panel->open();
}

void AppDelegate::applicationOpenFiles(const QStringList& paths)
{
    QList<QUrl> files;
    for (const QString& path : paths)
        files.append(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    openFiles(files);
}

void AppDelegate::openFiles(const QList<QUrl>& files)
{
    // The inner call runs first, so a file that is already open is neither checked again nor
    // reported as broken.
    QList<QUrl> remaining = filterBrokenPDFFilesShowAlert(filterOpenedFilesSelect(files, true), true);
    if (remaining.isEmpty())
        return;
    // Zero, also the default, gathers the files in the main window, made here if missing. With
    // another value three files give three new windows of one tab each.
    if (HVUtilities::IntegerValueForKeyWithDefault(HVSettings_OpenDocumentsInViewWays, 0) == 0) {
        MainWindowController* target = mainWindowController();
        if (!target)
            target = newWindowController();
        target->openFilesInTabs(remaining);
        target->showWindow();
        return;
    }
    for (const QUrl& file : remaining) {
        MainWindowController* controller = newWindowController();
        QList<QUrl> one{file};
        controller->openFilesInTabs(one);
        controller->showWindow();
    }
}

// Keeps the order of the files that are left. With select false it is a plain query, which the
// start page uses to thin its recent list without switching tabs.
QList<QUrl> AppDelegate::filterOpenedFilesSelect(const QList<QUrl>& files, bool select)
{
    QList<QUrl> remaining;
    for (const QUrl& file : files)
        if (!selectWindowWithFileSelect(file, select))
            remaining.append(file);
    return remaining;
}

bool AppDelegate::selectWindowWithFileSelect(const QUrl& file, bool select)
{
    // The first window that has the file ends the search; it is brought forward only when
    // selecting was asked for.
    for (const auto& controller : windowControllers_)
        if (controller->selectTabWithFileSelect(file, select)) {
            if (select)
                controller->showWindow();
            return true;
        }
    return false;
}

QList<QUrl> AppDelegate::filterBrokenPDFFilesShowAlert(const QList<QUrl>& files, bool showAlert)
{
    QList<QUrl> valid;
    for (const QUrl& file : files) {
        if (HVCPDFUtilities::isPDFDocumentValidAtFileURL(file)) {
            valid.append(file);
            continue;
        }
        if (!showAlert)
            continue;
        // Without a main window the alert has no parent, and OpenMessageBox then makes it modal to
        // the application.
        MainWindowController* main = mainWindowController();
        auto* alert = new QMessageBox(QMessageBox::Critical, QString(),
                                      QStringLiteral("The document \"%1\" could not be opened.")
                                          .arg(QFileInfo(file.toLocalFile()).fileName()),
                                      QMessageBox::NoButton, main ? main->window() : nullptr);
        alert->setInformativeText(QStringLiteral(
            "The file might be corrupted, truncated, or in an unexpected format. For example, it was sent as an "
            "email attachment and wasn't correctly downloaded or decoded"));
        alert->addButton(QStringLiteral("Okay"), QMessageBox::AcceptRole);
        // Opening does not wait for an answer, so the loop goes on: three broken files leave three
        // alerts open together.
        OpenMessageBox(alert, [](int) {});
    }
    return valid;
}

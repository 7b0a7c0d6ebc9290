#pragma once
// The document of one open PDF file: it reads the file into an SKPDFDocument, unlocks a
// protected file with the password the keyring holds for it, keeps the bytes as read,
// writes the document back with its own passwords and permissions, refuses to save one
// whose permissions withhold printing, reverts, saves a flattened copy and prints
// (MainDocumentPrint.cpp). The keyring operations live in MainDocumentKeychain.cpp.

#include "shell/Document.h"
#include "shell/MainDocumentDelegates.h"

#include "platform/Keychain.h"
#include "platform/pdf/PDFDocument.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

class QPrinter;
class SKPDFDocument;
struct PrintInfo;

// The type names the shell knows.
inline const QString PDFDocumentType = QStringLiteral("com.adobe.pdf");
inline const QString PostScriptDocumentType = QStringLiteral("com.adobe.postscript");
inline const QString EPSDocumentType = QStringLiteral("com.adobe.encapsulated-postscript");
inline const QString FolderType = QStringLiteral("public.folder");

inline const QString NoPrintPermissionReason = QStringLiteral(
    "Without enter owner password, You do not have permission to edit and save this document, please enter owner "
    "password firstly.");

class MainDocument : public Document {
    Q_OBJECT
public:
    MainDocument();
    ~MainDocument() override;

    bool isPDFDocument() const override { return true; }
    PDFDocumentRef pdfDocument() const override { return pdfDocument_; }
    SKPDFDocument* skPDFDocument() const;
    QByteArray originalData() const { return originalData_; }

    HVPMainDocument_MainViewControllerDelegate* mainViewController() const { return mainViewController_; }
    void setMainViewController(HVPMainDocument_MainViewControllerDelegate* controller) { mainViewController_ = controller; }
    HVPMainDocument_MainWindowControllerDelegate* mainWindowController() const { return mainWindowController_; }
    void setMainWindowController(HVPMainDocument_MainWindowControllerDelegate* controller)
    {
        mainWindowController_ = controller;
    }
    QWidget* mainWindow() const;
    // A document the shared controller opened itself gets a new window with its tab.
    void makeWindowControllers();
    // Brings the document's window forward.
    void showWindows();
    QWidget* windowForSheet() const override { return mainWindow(); }

    // Reading. A file that is not PDF (PostScript, EPS), cannot be read or does not open
    // fails with a read error naming the reason; nothing is kept of it.
    bool readFromURL(const QUrl& url, const QString& type, Error* error) override;
    bool readFromData(const QByteArray& data, const QString& type, Error* error);
    // A new PDF document from the bytes as read, unlocked when the keyring allows it, shown
    // by the tab.
    void setDataFromOriginalData();

    // Writing. The options as the document's passwords and rights snapshot gives them;
    // nothing set when there are none to give.
    struct PasswordOptions {
        std::optional<QString> ownerPassword;
        std::optional<QString> userPassword;
        std::optional<bool> allowsPrinting;
        std::optional<bool> allowsCopying;
        bool isEmpty() const { return !ownerPassword && !userPassword && !allowsPrinting && !allowsCopying; }
    };
    PasswordOptions pdfOptions() const;
    // What the engine writes: the file's own encryption (with its passwords, permissions
    // and trailer ID) for an encrypted document, whose passwords came from unlocking it;
    // for any other document the passwords and rights of pdfOptions(), if any.
    PDFWriteOptions writeOptions() const;
    bool writeToURL(const QUrl& url, const QString& type, Error* error) override;
    void saveToURL(const QUrl& url, const QString& type, SaveOperation operation, Completion completion) override;
    void setFileURL(const QUrl& url) override;

    // The menu command: a copy with the printable signatures burnt in, written where the
    // user says; the document must be saved first.
    void saveDocumentAsFlatten();
    // Writes that copy to `url`; false with the error when it fails.
    bool writeFlattenedCopyToURL(const QUrl& url, Error* error);

    bool revertToContentsOfURL(const QUrl& url, const QString& type, Error* error) override;
    void revertDocumentToSaved() override;
    // Whether the revert command is enabled.
    bool canRevert() const;

    // Keyring (MainDocumentKeychain.cpp).
    enum PasswordLookup { FoundCurrentForm = 0, FoundOlderForm = 1, NotFound = 2, KeychainError = 3 };
    static QStringList fileIDStrings(const PDFDocumentRef& document);
    static QString md5String(const QByteArray& data);
    QString fileIDStringForDocument(const PDFDocumentRef& document) const;
    PasswordLookup getPDFPasswordForFileID(QString* password, QString* item, const QString& fileID) const;
    void setPDFPasswordForFileID(const QString* password, const QString* item, const QString& fileID) const;
    bool tryToUnlockDocument(const PDFDocumentRef& document);
    // The offer after an unlock that widened the rights, under the password policy.
    void savePasswordInKeychain(const QString& password);
    void doSavePasswordInKeychain(const QString& password);
    // How long opening waits for the keyring at most, milliseconds.
    static int keychainTimeout();
    static void setKeychainTimeout(int milliseconds);

    // Printing (MainDocumentPrint.cpp): the printer set up for the document (orientation
    // from the first page), the settings a print starts with (pages turned to fit, not
    // scaled; not protected when the document is encrypted), the print dialog with the
    // options tab, and printing itself.
    void setupPrinter(QPrinter& printer) const;
    PrintInfo printInfo() const;
    void printDocument();
    // Prints the pages of the printer's range, rendered by the engine at the printer's
    // resolution on the render workers, placed as `info` says; false with the reason when
    // the document may not be printed or the printer fails.
    bool printToPrinter(QPrinter& printer, const PrintInfo& info, Error* error);

private:
    bool readData(const QByteArray& data, const PDFDocumentRef& document, Error* error);
    void watchUnlocks();

    QByteArray originalData_;
    PDFDocumentRef pdfDocument_;
    HVPMainDocument_MainViewControllerDelegate* mainViewController_ = nullptr;
    HVPMainDocument_MainWindowControllerDelegate* mainWindowController_ = nullptr;
};

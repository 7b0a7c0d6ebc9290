// Document passwords in the desktop keyring: one item per file, found by an identifier
// taken from the file (its trailer ID, else a digest of its bytes). Items of the older
// form are still read and are rewritten in the current form. The keyring is outside input:
// it may be missing, locked or slow, so every call is bounded and its failures only mean
// that no password is found or kept.

#include "shell/MainDocument.h"

#include "foundation/HVUtilities.h"
#include "model/SKPDFDocument.h"
#include "platform/SystemInfo.h"
#include "shell/HVSettingsKeys.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QStringDecoder>

namespace {

// Current items share this service name and are told apart by the file ID, used as the account.
const QString currentService = QStringLiteral("PDFPasswordServiceName");

// Older items have the file ID in the service name and the login name as the account, the reverse
// of the current layout.
QString olderService(const QString& fileID)
{
    return QStringLiteral("Zara - ") + fileID;
}

// 0, the default, leaves the keyring alone, 1 stores without asking and -1 asks first. Any other
// value lets stored passwords be read but stores none.
int savePasswordWay()
{
    return int(HVUtilities::IntegerValueForKeyWithDefault(HVSettings_SavePassword, 0));
}

// Storing follows a question the user answered, so it may wait longer than opening does.
constexpr int storeTimeout = 5000;

// Returned by reference so that the setter can change it. The limit applies to each lookup, and
// getPDFPasswordForFileID may make two.
int& timeout()
{
    static int milliseconds = 400;
    return milliseconds;
}

// Whether a window-modal dialog is already up on the window.
bool hasSheet(QWidget* window)
{
    if (!window)
        return false;
    // Only direct children are searched, so a dialog opened from another dialog is not counted.
    for (QDialog* dialog : window->findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        if (dialog->isVisible() && dialog->windowModality() == Qt::WindowModal)
            return true;
    return false;
}

} // namespace

int MainDocument::keychainTimeout()
{
    return timeout();
}

void MainDocument::setKeychainTimeout(int milliseconds)
{
    timeout() = milliseconds;
}

QStringList MainDocument::fileIDStrings(const PDFDocumentRef& document)
{
    const SKPDFDocument* pdf = SKPDFDocument::from(document);
    return pdf ? pdf->fileIDStrings() : QStringList();
}

QString MainDocument::md5String(const QByteArray& data)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    // Feeds the digest in blocks, the last one shorter: 10000 bytes go in as 4096, 4096 and 1808.
    // The result is the same as for one pass.
    for (qsizetype offset = 0; offset < data.size(); offset += 4096)
        hash.addData(QByteArrayView(data).sliced(offset, std::min<qsizetype>(4096, data.size() - offset)));
    // The digest serves as a lookup key, so the upper case must stay or stored items would no
    // longer match.
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

// Takes the last ID that is not empty: "A", "B" gives B, and "A", "" gives A. The fallback digests
// this object's own bytes, so the argument should be the document parsed from them.
QString MainDocument::fileIDStringForDocument(const PDFDocumentRef& document) const
{
    const QStringList ids = fileIDStrings(document);
    for (auto id = ids.crbegin(); id != ids.crend(); ++id)
        if (!id->isEmpty())
            return *id;
    return md5String(originalData());
}

MainDocument::PasswordLookup MainDocument::getPDFPasswordForFileID(QString* password, QString* item,
                                                                   const QString& fileID) const
{
    Keychain::Lookup found = Keychain::find(currentService, fileID, keychainTimeout());
    PasswordLookup code = FoundCurrentForm;
    // Only a clear NotFound leads to the older form. A failed keyring is not asked a second time,
    // which would add another wait.
    if (found.status == Keychain::Status::NotFound) {
        found = Keychain::find(olderService(fileID), LoginName(), keychainTimeout());
        code = FoundOlderForm;
    }
    if (found.status == Keychain::Status::Failed)
        return KeychainError;
    if (found.status == Keychain::Status::NotFound)
        return NotFound;
    // A caller that passes null wants only the item, so the secret is not decoded. An item whose
    // secret is not valid UTF-8 can then still be found and overwritten.
    if (password) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(found.secret);
        if (decoder.hasError())
            return NotFound;
        *password = text;
    }
    if (item)
        *item = found.item;
    return code;
}

// With an item it changes that item, otherwise it stores a new one. A null password passes no
// secret along, so only the service, file ID, label and comment are given; with neither item nor
// password nothing happens.
void MainDocument::setPDFPasswordForFileID(const QString* password, const QString* item, const QString& fileID) const
{
    const QString label = QStringLiteral("Zara: ") + displayName();
    const QString comment = fileURL().isEmpty() ? QString() : fileURL().toLocalFile();
    const QByteArray secret = password ? password->toUtf8() : QByteArray();
    if (item && !item->isEmpty())
        Keychain::modify(*item, currentService, fileID, label, comment, password ? &secret : nullptr, nullptr,
                         storeTimeout);
    else if (password)
        Keychain::store(currentService, fileID, secret, label, nullptr, comment, storeTimeout);
}

bool MainDocument::tryToUnlockDocument(const PDFDocumentRef& document)
{
    // True also when there is nothing to unlock, including a null document.
    if (!document || !document->isLocked())
        return true;
    if (savePasswordWay() == 0)
        return false;
    const QString fileID = fileIDStringForDocument(document);
    if (fileID.isEmpty())
        return false;
    QString password, item;
    const PasswordLookup found = getPDFPasswordForFileID(&password, &item, fileID);
    if (found != FoundCurrentForm && found != FoundOlderForm)
        return false;
    const bool unlocked = document->unlockWithPassword(password);
    // The older item is rewritten only after its password has opened the file. The null password
    // leaves the secret out of the change.
    if (unlocked && found == FoundOlderForm)
        setPDFPasswordForFileID(nullptr, &item, fileID);
    return unlocked;
}

void MainDocument::savePasswordInKeychain(const QString& password)
{
    // A document that is still locked was not opened by this password, so there is nothing worth
    // keeping.
    if (!pdfDocument() || pdfDocument()->isLocked())
        return;
    const int way = savePasswordWay();
    if (way == 1) {
        doSavePasswordInKeychain(password);
        return;
    }
    if (way != -1)
        return;
    QWidget* window = mainWindow();
    auto* box = new QMessageBox(QMessageBox::Question, QString(), tr("Remember Password?"), QMessageBox::NoButton,
                                hasSheet(window) ? nullptr : window);
    box->setInformativeText(tr("Do you want to save this password in your Keychain?"));
    QAbstractButton* yes = box->addButton(tr("Yes"), QMessageBox::YesRole);
    box->addButton(tr("No"), QMessageBox::NoRole);
    QPointer<MainDocument> self(this);
    // The password is captured by value, because the caller's string may be gone when the user
    // answers.
    connect(box, &QMessageBox::finished, this, [this, self, box, yes, password](int) {
        if (self && box->clickedButton() == yes)
            doSavePasswordInKeychain(password);
    });
    OpenMessageBox(box, [](int) {});
}

void MainDocument::doSavePasswordInKeychain(const QString& password)
{
    const QString fileID = fileIDStringForDocument(pdfDocument());
    if (fileID.isEmpty())
        return;
    QString item;
    // After a keyring error it is unknown whether an item exists, so nothing is stored. NotFound
    // leaves item empty and leads to a new item; a found one is changed in place, which also
    // brings an older item to the current form.
    if (getPDFPasswordForFileID(nullptr, &item, fileID) == KeychainError)
        return;
    setPDFPasswordForFileID(&password, &item, fileID);
}

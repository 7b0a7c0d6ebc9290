// The delegate's roads out of the documents: the user's guide (compiled in, opened in a
// tab from a copy in the temporary folder), the support and recommendation mails, the web
// pages, and the offer to become the desktop's default PDF application.

#include "shell/AppDelegate.h"

#include "foundation/HVUtilities.h"
#include "foundation/TemporaryFolder.h"
#include "foundation/VXMailHelper.h"
#include "platform/SystemInfo.h"
#include "shell/Document.h"
#include "shell/HVSettingsKeys.h"
#include "shell/LaunchServicesWrapper.h"
#include "shell/MainWindowController.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kGuideName = QStringLiteral("Quillfen Rovado - User's Guide.pdf");
const QString kProductName = QStringLiteral("Quillfen Rovado");

QString setting(const QString& key, const QString& firstValue)
{
    return HVUtilities::StringValueForKeyWithDefault(key, firstValue);
}

// Callers append paths that begin with a slash, so the stored address is expected to end without
// one.
QString webSite()
{
    return setting(HVSettings_WebsiteURL, HVSettings_WebsiteURLDefault);
}

void openPage(const QString& address)
{
    QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

// "mailto:<mailbox>?SUBJECT=<subject>&BODY=<body>", each part percent-escaped as UTF-8 so
// that nothing in them can start another part of the address.
void composeMail(const QString& subject, const QString& body)
{
    // The mailbox may carry a display name, so its spaces and angle brackets are escaped too. A
    // subject of "A & B" becomes "A%20%26%20B": left bare, the ampersand would end the subject and
    // start another field.
    const QString mailbox = setting(HVSettings_SupportMailbox, QStringLiteral("hvpdf Support <support@example.org>"));
    const QByteArray address = "mailto:" + QUrl::toPercentEncoding(mailbox) + "?SUBJECT="
                             + QUrl::toPercentEncoding(subject) + "&BODY=" + QUrl::toPercentEncoding(body);
    // The address is already escaped, so it is parsed with fromEncoded(). The HTML text and base
    // URL are left empty; the body travels in the mailto address alone.
    VXMailHelper::mailHTMLStringBaseURLSubjectAlternateMailToURL(QString(), QUrl(), subject,
                                                                QUrl::fromEncoded(address, QUrl::StrictMode));
}

} // namespace

// Makes the help folder, copies the guide out of the resources on the first call and returns the
// same path on later ones. A file already at that path is used as it is.
QString AppDelegate::userGuidePath()
{
    const QString folder = TemporaryFolder::path();
    if (folder.isEmpty() || !QDir(folder).mkpath(QStringLiteral("help")))
        return QString();
    const QString path = folder + QStringLiteral("/help/") + kGuideName;
    if (!QFile::exists(path)) {
        if (!QFile::copy(QStringLiteral(":/help/") + kGuideName, path))
            return QString();
        // Files in Qt resources are read-only and copy() carries the permissions over, so the
        // owner's write permission has to be added here.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    return path;
}

// The guide opens through openFiles(), the road other documents take. Only when no copy can be had
// is the user offered the web site instead.
void AppDelegate::showPDFHelp()
{
    if (const QString guide = userGuidePath(); !guide.isEmpty()) {
        openFiles({QUrl::fromLocalFile(guide)});
        return;
    }
    MainWindowController* main = mainWindowController();
    auto* alert = new QMessageBox(QMessageBox::Critical, QString(), tr("Error, The help can't find"),
                                  QMessageBox::NoButton, main ? main->window() : nullptr);
    alert->setInformativeText(tr("The help can't find now, Do you want to visit our websit support page for help?"));
    alert->addButton(tr("Cancel"), QMessageBox::RejectRole);
    QAbstractButton* visit = alert->addButton(tr("Vist"), QMessageBox::AcceptRole);
    // Custom buttons have no standard result code, so the clicked button is compared by pointer
    // and the integer is ignored.
    OpenMessageBox(alert, [alert, visit](int) {
        if (alert->clickedButton() == visit)
            openPage(webSite());
    });
}

void AppDelegate::support_userManual()
{
    openPage(webSite() + QStringLiteral("/support"));
}

void AppDelegate::support_TechnicalSupport()
{
    const QString subject = QStringLiteral("%1 - %2: %3")
                                .arg(QApplication::applicationName(), QApplication::applicationVersion(),
                                     tr("Technical Support"));
    // The blank lines at the top leave room for the user's text. Each arg() applies to its own
    // piece before the pieces are joined, so a percent sequence in the user's name is not filled
    // by a later value. Country and language are given as codes, such as DE and de, whatever the
    // language of the interface.
    const QLocale locale;
    const QString body = QStringLiteral("\n \n \n \n \nMy Device Short Info:\n ")
                       + QStringLiteral("User Name:%1\n ").arg(UserFullName())
                       + QStringLiteral("Devie Model:%1\n ").arg(DeviceModelString())
                       + QStringLiteral("System Version:%1\n ").arg(SystemVersionString())
                       + QStringLiteral("Country:%1\n ").arg(QLocale::territoryToCode(locale.territory()))
                       + QStringLiteral("Language:%1\n ").arg(QLocale::languageToCode(locale.language()));
    composeMail(subject, body);
}

void AppDelegate::support_tellAFriend()
{
    QFile text(QStringLiteral(":/help/tellfriend-short.txt"));
    const QString body = text.open(QIODevice::ReadOnly) ? QString::fromUtf8(text.readAll()) : QString();
    composeMail(QStringLiteral("Try out \"%1\" on the %2").arg(kProductName, QStringLiteral("Linux")), body);
}

void AppDelegate::support_followUs()
{
    openPage(setting(HVSettings_SocialPageURL, QStringLiteral("https://social.example.org/@hvpdf")));
}

void AppDelegate::support_openInAppStore()
{
    openPage(setting(HVSettings_StorePageURL, QStringLiteral("appstream://hvpdf.desktop")));
}

void AppDelegate::support_VisitProductPage()
{
    openPage(webSite() + QStringLiteral("/products/quillfen-reader"));
}

void AppDelegate::support_VistOurWebsite()
{
    openPage(webSite());
}

void AppDelegate::showAppInfo()
{
    openPage(webSite());
}

void AppDelegate::showCheckUpdates()
{
    openPage(webSite() + QStringLiteral("/products/quillfen-reader-mac/?from=mas"));
}

void AppDelegate::showWindowAskDefaultViewerIfNeed()
{
    // Without the desktop's tool the question could not be acted on.
    if (HVUtilities::BoolValueForKeyWithDefault(HVDontAskToSetAsDefaultPDFViewerKey, false)
        || !LaunchServicesWrapper::isAvailable() || win_setDefaultViewer_)
        return;
    // The answer arrives through a callback, and the prompt is built only then, if another
    // application is the default.
    LaunchServicesWrapper::isMyselfNotDefaultApplicationForExtension(
        QStringLiteral("pdf"), this, [this](bool notDefault) {
            // Checked again, because another call may have put up a prompt while this answer was
            // awaited.
            if (!notDefault || win_setDefaultViewer_)
                return;
            QWidget* window = windowControllers_.empty() ? nullptr : windowControllers_.back()->window();
            auto* prompt = new QDialog(window);
            prompt->setAttribute(Qt::WA_DeleteOnClose);
            prompt->setWindowTitle(tr("Default PDF Viewer"));
            auto* question = new QLabel(tr("Do you want %1 to open your PDF files?").arg(kProductName), prompt);
            auto* dontAsk = new QCheckBox(tr("Don't ask me again"), prompt);
            auto* buttons = new QDialogButtonBox(prompt);
            QAbstractButton* cancel = buttons->addButton(tr("Not Now"), QDialogButtonBox::RejectRole);
            QPushButton* set = buttons->addButton(tr("Set as Default"), QDialogButtonBox::AcceptRole);
            set->setDefault(true);
            auto* layout = new QVBoxLayout(prompt);
            layout->addWidget(question);
            layout->addWidget(dontAsk);
            layout->addWidget(buttons);
            // Saved at each toggle, so the choice holds however the prompt is then closed.
            connect(dontAsk, &QCheckBox::toggled, this, &AppDelegate::dontAskToSetAsDefaultPDFViewer);
            connect(cancel, &QAbstractButton::clicked, this, &AppDelegate::cancelAsDefaultViewer);
            connect(set, &QAbstractButton::clicked, this, &AppDelegate::setAsDefaultViewer);
            connect(prompt, &QDialog::rejected, this, &AppDelegate::cancelAsDefaultViewer); // Escape
            // A prompt without a parent, or whose window lives on, still goes away with the
            // delegate whose slots it uses.
            connect(this, &QObject::destroyed, prompt, &QObject::deleteLater);
            win_setDefaultViewer_ = prompt;
            if (window) {
                // open() blocks input to that one window and returns at once. With no window to
                // attach to, the prompt is shown on its own and has to be brought forward.
                prompt->setWindowModality(Qt::WindowModal);
                prompt->open();
            } else {
                prompt->show();
                prompt->raise();
                prompt->activateWindow();
            }
        });
}

QDialog* AppDelegate::win_setDefaultViewer() const
{
    return win_setDefaultViewer_;
}

// Bound to the tick box alone: "Not Now" by itself saves nothing, so the question can return at
// the next launch.
void AppDelegate::dontAskToSetAsDefaultPDFViewer(bool dontAsk)
{
    HVUtilities::SaveBoolValueForKey(dontAsk, HVDontAskToSetAsDefaultPDFViewerKey);
}

void AppDelegate::cancelAsDefaultViewer()
{
    if (QDialog* prompt = win_setDefaultViewer_) {
        // Cleared before close(): closing a visible dialog emits rejected, which is connected to
        // this method, and the nested call must find null so as not to close it again.
        win_setDefaultViewer_ = nullptr;
        prompt->close();
    }
    if (!windowControllers_.empty()) {
        QWidget* window = windowControllers_.back()->window();
        window->raise();
        window->activateWindow();
    }
}

void AppDelegate::setAsDefaultViewer()
{
    // The prompt closes without waiting for the outcome, which the empty callback discards.
    // cancelAsDefaultViewer() is used here just for closing it and bringing the last window
    // forward.
    LaunchServicesWrapper::setMyselfAsDefaultApplicationForFileExtension(QStringLiteral("pdf"), this, [](bool) {});
    cancelAsDefaultViewer();
}

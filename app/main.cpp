#include "foundation/TemporaryFolder.h"
#include "model/HVModelClasses.h"
#include "platform/pdf/PDFDocument.h"
#include "pdfview/HVPDFView.h"
#include "uikit/DrawnImages.h"

#include <QApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>

namespace {

// Asks for the password until the document opens or the user gives up.
bool unlock(const PDFDocumentRef& doc, const QString& name)
{
    QString prompt = QObject::tr("\"%1\" is protected by a password.\nPassword:").arg(name);
    for (;;) {
        bool ok = false;
        const QString password =
            QInputDialog::getText(nullptr, QObject::tr("Password"), prompt, QLineEdit::Password, QString(), &ok);
        if (!ok)
            return false;
        if (doc->unlockWithPassword(password))
            return true;
        prompt = QObject::tr("The password is not correct.\nPassword for \"%1\":").arg(name);
    }
}

void showView(const PDFDocumentRef& doc, const QString& title)
{
    auto* view = new HVPDFView;
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle(title);
    const QRect screen = view->screen()->availableGeometry();
    view->resize(std::min(900, screen.width() * 9 / 10), std::min(1100, screen.height() * 9 / 10));
    view->setDocument(doc);
    view->setAutoScales(true);
    view->show();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("hvpdf");
    TemporaryFolder::removeWhenApplicationQuits();
    InstallModelClasses();
    ImageExtensions::registerDrawnImages();
    const QStringList files = app.arguments().mid(1);
    if (files.isEmpty()) {
        showView(nullptr, QApplication::applicationName());
        return app.exec();
    }
    int shown = 0;
    for (const QString& file : files) {
        const QString name = QFileInfo(file).fileName();
        QString error;
        auto doc = PDFDocument::openFile(file, &error);
        if (!doc) {
            QMessageBox::critical(nullptr, QApplication::applicationName(),
                                  QObject::tr("The file \"%1\" could not be opened.\n%2").arg(name, error));
            continue;
        }
        if (doc->isLocked() && !unlock(doc, name))
            continue;
        showView(doc, name);
        ++shown;
    }
    return shown > 0 ? app.exec() : 1;
}

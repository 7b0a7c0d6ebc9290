#include "foundation/TemporaryFolder.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("hvpdf");
    TemporaryFolder::removeWhenApplicationQuits();
    const QStringList files = app.arguments().mid(1);
    for (const QString& file : files) {
        QString error;
        auto doc = PDFDocument::openFile(file, &error);
        if (!doc) {
            QMessageBox::critical(nullptr, "hvpdf", QString("The file \"%1\" could not be opened.\n%2").arg(file, error));
            continue;
        }
        auto* area = new QScrollArea;
        auto* label = new QLabel;
        label->setPixmap(QPixmap::fromImage(doc->page(0)->render(1.0)));
        area->setWidget(label);
        area->resize(800, 900);
        area->setWindowTitle(file);
        area->show();
        area->setAttribute(Qt::WA_DeleteOnClose);
    }
    return app.exec();
}

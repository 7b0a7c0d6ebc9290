#pragma once
// What the shell's tests share: files in a temporary folder, the questions the shell opens
// (window-modal message boxes) found and answered, and qpdf's view of a file's encryption.

#include "tests/support/PdfFixtures.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace shelltest {

// The message boxes showing now, oldest first.
inline QList<QMessageBox*> openBoxes()
{
    QCoreApplication::processEvents();
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes.append(box);
    return boxes;
}

// The text of the box showing now ("" for none).
inline QString openBoxText()
{
    const QList<QMessageBox*> boxes = openBoxes();
    return boxes.isEmpty() ? QString() : boxes.last()->text();
}

// Clicks the button of that title in the box showing now; false when there is none.
inline bool answer(const QString& button)
{
    const QList<QMessageBox*> boxes = openBoxes();
    if (boxes.isEmpty())
        return false;
    for (QAbstractButton* b : boxes.last()->buttons())
        if (b->text() == button) {
            b->click();
            QCoreApplication::processEvents();
            return true;
        }
    return false;
}

// Closes every box left showing, so none outlives its test.
inline void dismissBoxes()
{
    for (QMessageBox* box : openBoxes())
        box->done(0);
    QCoreApplication::processEvents();
}

// `qpdf --show-encryption` of a file (with the password, when given).
inline QString qpdfEncryption(const QString& path, const QString& password = QString())
{
    QProcess qpdf;
    QStringList arguments;
    if (!password.isEmpty())
        arguments << QStringLiteral("--password=") + password;
    arguments << QStringLiteral("--show-encryption") << path;
    qpdf.start(QStringLiteral("qpdf"), arguments);
    qpdf.waitForFinished(30000);
    return QString::fromUtf8(qpdf.readAllStandardOutput() + qpdf.readAllStandardError());
}

} // namespace shelltest

#pragma once
// What the tests of the style panels and sheets share: a document with a page to annotate,
// a way to save it and read an annotation's dictionary back as qpdf reads the file, and
// clicks on widgets.

#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace panels_test {

// A one-page document and an annotation of a type placed on it.
struct AnnotatedPage {
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(2));
    PDFPageRef page = doc->page(0);
    template <class Kind = PDFAnnotation>
    std::shared_ptr<Kind> add(const QString& type, const QRectF& bounds = QRectF(100, 400, 120, 80))
    {
        auto annotation = PDFAnnotation::create(type, bounds);
        page->addAnnotation(annotation);
        return std::dynamic_pointer_cast<Kind>(annotation);
    }
};

// The document written to a file in `dir`; the path.
inline QString saved(const PDFDocumentRef& doc, const QTemporaryDir& dir, const QString& name = "saved.pdf")
{
    const QString path = dir.filePath(name);
    QString error;
    EXPECT_TRUE(doc->writeToFile(path, {}, &error)) << error.toStdString();
    return path;
}

// The dictionaries of the file's annotations of a subtype ("/Square"), as qpdf's JSON gives
// them; empty when qpdf is not installed.
inline QList<QJsonObject> annotationsInFile(const QString& path, const QString& subtype)
{
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"), path});
    if (!qpdf.waitForFinished(20000))
        return {};
    const QJsonObject root = QJsonDocument::fromJson(qpdf.readAllStandardOutput()).object();
    QList<QJsonObject> found;
    for (const QJsonValue& part : root.value(QStringLiteral("qpdf")).toArray()) {
        const QJsonObject objects = part.toObject();
        for (auto it = objects.begin(); it != objects.end(); ++it) {
            const QJsonObject value = it.value().toObject().value(QStringLiteral("value")).toObject();
            if (value.value(QStringLiteral("/Subtype")).toString() == subtype && value.contains(QStringLiteral("/Rect")))
                found.append(value);
        }
    }
    return found;
}

inline bool qpdfAvailable()
{
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--version")});
    return qpdf.waitForFinished(5000) && qpdf.exitCode() == 0;
}

// The numbers of a JSON array.
inline QVector<double> numbers(const QJsonValue& value)
{
    QVector<double> out;
    for (const QJsonValue& v : value.toArray())
        out.append(v.toDouble());
    return out;
}

inline void click(QWidget* widget, QPoint point = {}, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(widget, button, Qt::NoModifier, point.isNull() ? widget->rect().center() : point);
}

// The first visible top-level widget of a class.
template <class Widget>
Widget* shownTopLevel()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<Widget*>(widget); found && found->isVisible())
            return found;
    return nullptr;
}

// Closes what a test left open: popups, dialogs and message boxes.
inline void closeTopLevels()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && (widget->windowType() == Qt::Popup || qobject_cast<QDialog*>(widget)))
            widget->close();
    QCoreApplication::processEvents();
}

} // namespace panels_test

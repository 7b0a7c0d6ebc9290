/*
 * Builds the note window and carries text both ways between a note and the editor. Showing a note
 * fills the fields from it; each later edit goes to the delegate as the whole plain text, and the
 * note itself is not written here. The filling_ flag separates the two directions.
 */
#include "HVQVTextEditWindow.h"

#include "platform/pdf/PDFAnnotation.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>

HVQVTextEditWindow::HVQVTextEditWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), contents_(new QPlainTextEdit),
      author_(new QLabel), date_(new QLabel)
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Author:")), 0, 0);
    layout->addWidget(author_, 0, 1);
    layout->addWidget(new QLabel(tr("Date:")), 1, 0);
    layout->addWidget(date_, 1, 1);
    layout->addWidget(contents_, 2, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    resize(300, 240);
    connect(contents_, &QPlainTextEdit::textChanged, this, &HVQVTextEditWindow::textDidChange);
}

void HVQVTextEditWindow::showWindowWithAnnotationAtPosition(const PDFAnnotationRef& annotation, QPoint position)
{
    show();
    // A requested y of 40 becomes 100, while x is used as given.
    move(position.x(), std::max(position.y(), 100));
    textAnnotation_ = annotation;
    // Cleared first, so a null note or an invalid date leaves nothing of the note shown before.
    author_->clear();
    date_->clear();
    // setPlainText emits textChanged before it returns; without the flag, showing a note would be
    // reported to the delegate as an edit.
    filling_ = true;
    contents_->setPlainText(annotation ? annotation->contents() : QString());
    filling_ = false;
    if (!annotation)
        return;
    author_->setText(annotation->userName());
    if (const QDateTime date = annotation->modificationDate(); date.isValid())
        date_->setText(getFormatedDate(date));
}

QString HVQVTextEditWindow::getFormatedDate(const QDateTime& date)
{
    return QLocale().toString(date.toLocalTime(), QLocale::ShortFormat);
}

void HVQVTextEditWindow::textDidChange()
{
    if (!filling_ && delegate_)
        delegate_->HVQVTextEditWindowTextDidChanged(this, contents_->toPlainText());
}

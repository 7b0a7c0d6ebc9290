/*
 * Saves the values of text and button widgets as one tab-separated string in the contents of a
 * hidden free text, and writes them back into the fields from there. Each entry is a triple of
 * field name, kind and value, so widgetsToCache and restorePDFWidgets must agree on that order and
 * on the separator. The archive is recognised by its user name alone, while the fields are matched
 * by field name.
 */
#include "HVPDFView.h"

#include "model/SKPDFAnnotationFreeText.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"

// A snapshot of the form fields' values, kept in the document as a hidden free text.

namespace {

const QString kArchiveName = QStringLiteral("widgetArchive");
const QString kText = QStringLiteral("Text");
const QString kButton = QStringLiteral("Button");
const QString kOn = QStringLiteral("ON");

// On the last page that holds a match, the first match of that page.
PDFAnnotationRef lastPageFirstMatch(const PDFDocumentRef& doc, const std::function<bool(const PDFAnnotationRef&)>& match)
{
    // A null document starts the index at -1, so the loop is skipped and null is returned. With
    // matches on pages 0 and 2, the first one on page 2 wins.
    for (int i = doc ? doc->pageCount() - 1 : -1; i >= 0; --i)
        for (const PDFAnnotationRef& annotation : doc->page(i)->annotations())
            if (match(annotation))
                return annotation;
    return nullptr;
}

} // namespace

QString HVPDFView::widgetsToCache() const
{
    QString entries;
    const PDFDocumentRef doc = document();
    for (int i = 0; doc && i < doc->pageCount(); ++i) {
        for (const PDFAnnotationRef& annotation : doc->page(i)->annotations()) {
            if (const auto text = std::dynamic_pointer_cast<PDFAnnotationTextWidget>(annotation)) {
                if (!text->stringValue().isEmpty())
                    entries += text->fieldName() + '\t' + kText + '\t' + text->stringValue() + '\t';
            } else if (const auto button = std::dynamic_pointer_cast<PDFAnnotationButtonWidget>(annotation)) {
                // Only state 1 gets an entry: a button named "a" adds "a", "Button" and "ON", each
                // followed by a tab.
                if (button->state() == 1)
                    entries += button->fieldName() + '\t' + kButton + '\t' + kOn + '\t';
            }
        }
    }
    return entries;
}

PDFAnnotationRef HVPDFView::findWidgetArchive() const
{
    return lastPageFirstMatch(document(), [](const PDFAnnotationRef& a) { return a->userName() == kArchiveName; });
}

void HVPDFView::cachePDFWidgets()
{
    // The old archive goes first, so it does not survive when there turns out to be nothing to
    // store.
    if (const PDFAnnotationRef old = findWidgetArchive()) {
        const PDFPageRef page = old->page();
        page->removeAnnotation(old);
        annotationsChangedOnPage(page);
    }
    const QString entries = widgetsToCache();
    const PDFPageRef page = currentPage();
    if (entries.isEmpty() || !page)
        return;
    const auto archive = SKPDFAnnotationFreeText::initWithBounds(QRectF());
    if (!archive)
        return;
    archive->setUserName(kArchiveName);
    archive->setShouldDisplay(false);
    archive->setShouldPrint(false);
    archive->setContents(entries);
    page->addAnnotation(archive);
    annotationsChangedOnPage(page);
}

PDFAnnotationRef HVPDFView::annotWithFieldname(const QString& name) const
{
    return lastPageFirstMatch(document(), [&name](const PDFAnnotationRef& a) {
        const auto field = std::dynamic_pointer_cast<PDFAnnotationWidget>(a);
        return field && (std::dynamic_pointer_cast<PDFAnnotationTextWidget>(a) ||
                         std::dynamic_pointer_cast<PDFAnnotationButtonWidget>(a)) &&
               field->fieldName() == name;
    });
}

void HVPDFView::restorePDFWidgets()
{
    const PDFAnnotationRef archive = findWidgetArchive();
    if (!archive)
        return;
    const QStringList pieces = archive->contents().split('\t', Qt::SkipEmptyParts);
    // Only whole triples are read: with 7 pieces, i takes the values 0 and 3, and the seventh
    // piece is ignored.
    for (qsizetype i = 0; i + 2 < pieces.size(); i += 3) {
        const PDFAnnotationRef field = annotWithFieldname(pieces[i]);
        // A value goes only into a field of the kind it was taken from.
        if (pieces[i + 1] == kText) {
            // The cast gives null both for a name that was not found and for a field of another
            // kind, so past this check the field is known to exist.
            const auto text = std::dynamic_pointer_cast<PDFAnnotationTextWidget>(field);
            if (!text)
                continue;
            text->setStringValue(pieces[i + 2]);
        } else {
            const auto button = std::dynamic_pointer_cast<PDFAnnotationButtonWidget>(field);
            if (!button)
                continue;
            button->setState(pieces[i + 2] == kOn ? 1 : 0);
        }
        annotationsChangedOnPage(field->page());
    }
}

// Wraps round at the end: with a count of 3, index 1 gives 2 and index 2 gives 0. A count of 0
// also gives 0, which is then no valid index.
int HVPDFView::nextAnnotIndexWithinCount(int index, int count) { return index + 1 < count ? index + 1 : 0; }

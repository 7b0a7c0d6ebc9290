#include "model/SKPDFDocument.h"

#include "model/SKPDFPage.h"
#include "platform/pdf/PDFDocumentCatalog.h"

#include <QLocale>

SKPDFDocument::SKPDFDocument(const Source& source) : PDFDocument(source)
{
}

PDFPageRef SKPDFDocument::makePage(const PDFPage::Source& source)
{
    return std::make_shared<SKPDFPage>(source);
}

bool SKPDFDocument::unlockWithPassword(const QString& password)
{
    // The state before the first unlock: locked only turns on, the rights only off.
    wasLocked_ = wasLocked_ || isLocked();
    allowedPrinting_ = allowedPrinting_ && allowsPrinting();
    allowedCopying_ = allowedCopying_ && allowsCopying();
    const bool lockedBefore = isLocked();
    const bool printingBefore = allowsPrinting();
    const bool copyingBefore = allowsCopying();
    if (!PDFDocument::unlockWithPassword(password))
        return false;
    // Saving writes the recorded user password as the file's open password: an owner
    // password recorded there would lock out everyone who has only the user password.
    const bool owner = isOwnerPassword(password);
    if (userPassword_.isEmpty() && !owner)
        userPassword_ = password;
    if (!didUnlock_)
        return true;
    const bool widened = (lockedBefore && !isLocked()) || (allowsPrinting() && !printingBefore)
        || (allowsCopying() && !copyingBefore);
    if (widened) {
        if (owner)
            ownerPassword_ = password;
        didUnlock_(*this, password);
    }
    return true;
}

bool SKPDFDocument::hasRightToLeftLanguage()
{
    if (languageDirection_ == 0) {
        const QString language = PDFCatalogSettingsOfDocument(*this).language;
        const bool rtl = !language.isEmpty() && QLocale(language).textDirection() == Qt::RightToLeft;
        languageDirection_ = rtl ? 2 : 1;
    }
    return languageDirection_ == 2;
}

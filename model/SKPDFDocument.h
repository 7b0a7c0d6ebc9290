#pragma once
// The document class of every document the application opens. Its pages are SKPDFPage.

#include "platform/pdf/PDFDocument.h"

class SKPDFDocument : public PDFDocument {
    Q_OBJECT
public:
    explicit SKPDFDocument(const Source& source);

protected:
    PDFPageRef makePage(const PDFPage::Source& source) override;
};

#include "SKPDFDocument.h"

#include "SKPDFPage.h"

SKPDFDocument::SKPDFDocument(const Source& source) : PDFDocument(source)
{
}

PDFPageRef SKPDFDocument::makePage(const PDFPage::Source& source)
{
    return std::make_shared<SKPDFPage>(source);
}

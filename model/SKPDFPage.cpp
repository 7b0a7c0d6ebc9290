#include "SKPDFPage.h"

SKPDFPage::SKPDFPage(const Source& source) : PDFPage(source)
{
}

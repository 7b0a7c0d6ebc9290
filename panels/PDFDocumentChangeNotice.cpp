/*
 * Creates the shared notice object on the first center() call.
 */
#include "PDFDocumentChangeNotice.h"

PDFDocumentChangeNotice& PDFDocumentChangeNotice::center()
{
    static PDFDocumentChangeNotice notice;
    return notice;
}

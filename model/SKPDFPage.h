#pragma once
// The page class of every page of an SKPDFDocument.

#include "platform/pdf/PDFPage.h"

class SKPDFPage : public PDFPage {
public:
    explicit SKPDFPage(const Source& source);
};

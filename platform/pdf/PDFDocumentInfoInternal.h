#pragma once
// Internal to platform/pdf: the document information dictionary written with any
// thread's context (PDFDocumentInfo.cpp).

#include "Fz.h"
#include "PDFDocument.h"

// Puts `attributes` (keys and values as documentAttributes() gives them) into the
// information dictionary of `doc`, made when there is none, after removing the keys
// `removed`; the other keys stay. False when there is no dictionary to write into.
bool putDocumentAttributes(fz_context* c, pdf_document* doc, const QVariantMap& attributes, const QStringList& removed);

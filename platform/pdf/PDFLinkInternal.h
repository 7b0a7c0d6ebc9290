#pragma once
// Internal to platform/pdf: conversions between PDF destination and action objects and
// the engine's PDFDestination and PDFAction values, shared by links and the outline.
// Page references resolve to the document's own PDFPage objects; points are user space.

#include "Fz.h"
#include "PDFAction.h"
#include "PDFDestination.h"

class PDFDocument;

// Follows named destinations and /D dictionaries to the explicit destination array;
// null when there is none. Inside fz::run only.
pdf_obj* explicitDestination(fz_context* c, pdf_document* doc, pdf_obj* dest);

// An explicit destination array (/XYZ, /Fit, /FitH, /FitV, /FitR, /FitB, /FitBH, /FitBV),
// a dictionary with /D, or a named destination (a name or a string). An invalid
// destination (no page of this document) when it cannot be resolved.
PDFDestination destinationFromObject(PDFDocument& doc, pdf_obj* dest);

// A new [page /XYZ x y zoom] array (unspecified values written as null), or null when
// the destination's page is not a page of `doc`. The caller drops the object.
pdf_obj* newDestinationObject(PDFDocument& doc, const PDFDestination& destination);

// GoTo, URI, GoToR and Named action dictionaries; null for other or malformed actions.
PDFActionRef actionFromObject(PDFDocument& doc, pdf_obj* action);

// A new action dictionary, or null when the action cannot be written (a go-to whose
// page is not in `doc`, an unknown type). The caller drops the object.
pdf_obj* newActionObject(PDFDocument& doc, const PDFAction& action);

#pragma once
// Internal to platform/pdf: reading and writing the values of annotation dictionaries.
// Annotation dictionaries hold user-space coordinates, so no page transform is needed.
// Each helper runs its MuPDF calls under fz::attempt; a failure leaves the value unset.

#include "Fz.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QVector>

namespace annot {

// A colour array: none (invalid) when absent, transparent when empty, gray, RGB or CMYK.
QColor colorForKey(pdf_obj* dict, const char* key);
// Gray, RGB or CMYK components in 0..1 by their count (1, 3, 4); invalid for any other.
QColor colorFromComponents(const float* components, int count);
// Writes an opaque RGB array; an invalid colour removes the key, a fully transparent one
// writes the empty array (the format's "no colour").
void putColor(pdf_obj* dict, const char* key, const QColor& color);

QString stringForKey(pdf_obj* dict, const char* key);
void putString(pdf_obj* dict, const char* key, const QString& value); // empty removes
QString nameForKey(pdf_obj* dict, const char* key);                  // without the slash
void putName(pdf_obj* dict, const char* key, const QByteArray& name);
void removeKey(pdf_obj* dict, const char* key);

// Flat number arrays read as point lists (x y x y ...); absent gives an empty list.
QVector<QPointF> pointsForKey(pdf_obj* dict, const char* key);
void putPoints(pdf_obj* dict, const char* key, const QVector<QPointF>& points);
// The numbers of an array, none when it is no array. Read one by one, so that the
// vector stays outside MuPDF's error handling.
QVector<double> numbers(pdf_obj* array);

// A new dictionary (or array) bound to the same document as `owner` (none while the
// owner is detached from every document). The caller drops it.
pdf_obj* newDictLike(fz_context* c, pdf_obj* owner, int capacity);
pdf_obj* newArrayLike(fz_context* c, pdf_obj* owner, int capacity);

// Ink strokes as curves under /Path (PDFAnnotationInkPath.cpp), relative to `origin`;
// none unless /Path holds exactly `strokeCount` strokes that read as paths.
QVector<QPainterPath> inkCurves(pdf_obj* dict, QPointF origin, int strokeCount);
void putInkCurves(pdf_obj* dict, const QVector<QPainterPath>& paths, QPointF origin); // none removes
void translateInkCurves(pdf_obj* dict, QPointF delta);
// Moves the x y pairs of a number array by `delta`. Plain C: call it inside fz::run.
void translateCoordinates(fz_context* c, pdf_obj* array, QPointF delta);

// Removes what ties an annotation dictionary to its document (its page, pop-up, parent,
// reply target and in-document destinations), so that copying it into another document
// does not bring those objects along. Plain C (PDFAnnotationCopy.cpp).
void removeDocumentTies(fz_context* c, pdf_obj* dict);

// Makes the default appearance (/DA) of `dict`, if it has one, name `font` (a font
// dictionary of `doc`), entered in the form's resources (/DR) under its base font's name
// without a subset's tag and spaces.
void nameDefaultAppearanceFont(pdf_document* doc, pdf_obj* dict, pdf_obj* font);

// MuPDF's annotation or widget object for `dict` on a loaded page, or null. Plain C.
pdf_annot* findAnnot(fz_context* c, pdf_page* page, pdf_obj* dict);

} // namespace annot

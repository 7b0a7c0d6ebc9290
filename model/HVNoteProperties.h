#pragma once
// The note properties dictionary: one flat map per annotation that names its kind under
// "type" and holds its geometry, texts, colours, border and kind values under fixed keys.
// Copy and paste carry annotations in it, within this program and to and from programs
// that share the notes format.
//
// Value forms (CBOR):
//   string        text string ("type", "contents", "userName")
//   number        integer or float ("lineWidth", "borderStyle", "alignment", ...)
//   rectangle     text string "{{x, y}, {width, height}}" in page points
//   point         text string "{x, y}", relative to the bounds' origin
//   colour        array of four floats [red, green, blue, alpha], sRGB, each 0 to 1
//   font          map {"name": family text, "size": float points}
//   date          tag 0 date-time text (RFC 3339), as QCborValue writes a QDateTime
//   list          array ("dashPattern" of numbers, "quadrilateralPoints" of points,
//                 "pointLists" of arrays of points)
// Every key is optional. A value of the wrong form, a number that is not finite or is out
// of range, or a list of the wrong length is ignored key by key; the rest still applies.

#include "platform/pdf/PDFTypes.h"

#include <QCborMap>
#include <QColor>
#include <QRectF>
#include <QVariant>
#include <optional>

class PDFAnnotation;

namespace SKNExtensions {

// The annotation's text, which lists and tool tips show and notes carry: its contents.
QString string(const PDFAnnotation& annotation);
void setString(PDFAnnotation& annotation, const QString& text);

// Writers. zaraNoteProperties: the common keys plus the keys of the annotation's kind;
// annotations without a writer of their own (stamps, links, pop-ups, fields, unknown
// types) are read from their raw dictionary instead.
QCborMap genericZaraNoteProperties(const PDFAnnotation& annotation);
QCborMap zaraNoteProperties(const PDFAnnotation& annotation);
// The reader of an annotation's raw dictionary that zaraNoteProperties uses for the
// general class.
QCborMap rawZaraNoteProperties(const PDFAnnotation& annotation);

// Reader: a new detached annotation of the kind "type" names ("Text"/"Note", "FreeText",
// "Circle", "Square", "Highlight"/"MarkUp", "StrikeOut", "Underline", "Line", "Ink"),
// printing, with the dictionary's values over the kind's defaults; null for any other
// type or a non-map. Given a document, the annotation is made in it, so placing it on one
// of its pages copies nothing.
PDFAnnotationRef initZaraNoteWithProperties(const QCborMap& properties, const PDFDocumentRef& document = {});
// The kind's new annotation for `type` (one of the readable types) with its defaults.
PDFAnnotationRef initZaraNoteWithBounds(const QString& type, const QRectF& bounds);

} // namespace SKNExtensions

// The value forms above.
QString HVStringFromPoint(QPointF point);
QString HVStringFromRect(const QRectF& rect);
// Answer nothing for text that is not of the form, a number that is not finite or beyond
// HVNoteCoordinateLimit, or (rectangles) a negative size.
std::optional<QPointF> HVPointFromString(const QString& text);
std::optional<QRectF> HVRectFromString(const QString& text);
inline constexpr double HVNoteCoordinateLimit = 1e6;

// A colour of a raw PDF value: a colour stays itself; an array of one or two numbers is
// grey (and alpha), three are RGB, four are CMYK, five or more RGB with the fourth as
// alpha; components are clamped to 0..1. Anything else, or a non-finite component, is none.
std::optional<QColor> ColorFromPDFValue(const QVariant& value);

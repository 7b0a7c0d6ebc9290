#pragma once
// The value forms of the note properties dictionary (see HVNoteProperties.h): writing
// them, and reading them back with every check, each answering nothing for a value of the
// wrong form.

#include "platform/pdf/PDFBorder.h"

#include <QCborMap>
#include <QCborValue>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QVector>
#include <optional>

namespace notevalues {

QCborValue cborColor(const QColor& color);
QCborValue cborFont(const QFont& font);
// "lineWidth" (as a single-precision value), "borderStyle" and, when it has one, "dashPattern".
void insertBorder(QCborMap& d, const PDFBorder& border);

std::optional<QColor> colorOf(const QCborValue& v);
std::optional<QFont> fontOf(const QCborValue& v);
std::optional<QDateTime> dateOf(const QCborValue& v);
// A finite number within [low, high].
std::optional<double> number(const QCborValue& v, double low, double high);
// A whole number (integer, or float without fraction) within [low, high].
std::optional<int> integer(const QCborValue& v, int low, int high);
// An array of numbers, each within [low, high].
std::optional<QVector<double>> numbers(const QCborValue& v, double low, double high);

} // namespace notevalues

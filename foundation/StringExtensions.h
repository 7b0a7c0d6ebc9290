#pragma once

#include "foundation/CharacterSet.h"

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

class QTextDocument;

// Helpers on text. Comparisons answer a negative number, zero or a positive number.
namespace StringExtensions {

// Note type order: the rank of an annotation type name ("FreeText" 0, "Note" and "Text" 1,
// "Circle" 2, "Square" 3, "Highlight" and "MarkUp" 4, "Underline" 5, "StrikeOut" 6, "Line" 7,
// "Ink" 8, any other 9), matched exactly.
int noteTypeOrder(const QString& type);
int noteTypeCompare(const QString& type, const QString& other);

// Cleaning
// Every run of white space and newlines becomes one space, leading and trailing ones go,
// and a hyphen directly followed by a newline is removed with the white space after it.
QString stringByCollapsingWhitespaceAndNewlinesAndRemovingSurroundingWhitespaceAndNewlines(const QString& text);
// Without private-use characters (also those of the supplementary planes) and unpaired
// surrogates.
QString stringByRemovingAliens(const QString& text);

// Escaping, comparing and converting
QString stringByAppendingEllipsis(const QString& text);
// A backslash before every character of the set.
QString stringByBackslashEscapingCharactersFromSet(const QString& text, const CharacterSet& set);
// Escapes $ " ` and backslash.
QString stringByEscapingShellChars(const QString& text);
// Escapes ( ) and backslash.
QString stringByEscapingParenthesis(const QString& text);
// Case-insensitive, digit runs by value, in the user's locale.
int localizedCaseInsensitiveNumericCompare(const QString& text, const QString& other);
bool isCaseInsensitiveEqual(const QString& text, const QString& other);
// Characters outside the character set become their unaccented letter where there is one,
// else "?".
QString lossyASCIIString(const QString& text);
QString lossyISOLatin1String(const QString& text);

// Geometry in the text forms "{x, y}", "{w, h}" and "{{x, y}, {w, h}}"; the numbers are read
// in order and missing ones are 0.
QString rectString(const QString& text);
QString pointString(const QString& text);
QString originString(const QString& text);
QString sizeString(const QString& text);
QString midPointString(const QString& text);
double rectX(const QString& text);
double rectY(const QString& text);
double rectWidth(const QString& text);
double rectHeight(const QString& text);
double pointX(const QString& text);
double pointY(const QString& text);

// The URL of text with "://", else a file URL of the path (a leading "~" is the home folder).
QUrl url(const QString& text);
// The icon and small icon of that URL (URLExtensions::icon).
std::shared_ptr<QTextDocument> icon(const QString& text);
std::shared_ptr<QTextDocument> smallIcon(const QString& text);
// The text with &, < and > escaped for XML.
QString xmlString(const QString& text);

// Conditional punctuation: the empty text stays empty.
QString stringBySurroundingWithSpacesIfNotEmpty(const QString& text);
QString stringByAppendingSpaceIfNotEmpty(const QString& text);
QString stringByAppendingDoubleSpaceIfNotEmpty(const QString& text);
QString stringByPrependingSpaceIfNotEmpty(const QString& text);
QString stringByAppendingCommaIfNotEmpty(const QString& text);
QString stringByAppendingFullStopIfNotEmpty(const QString& text);
QString stringByAppendingCommaAndSpaceIfNotEmpty(const QString& text);
QString stringByAppendingFullStopAndSpaceIfNotEmpty(const QString& text);
QString stringByPrependingCommaAndSpaceIfNotEmpty(const QString& text);
QString stringByPrependingFullStopAndSpaceIfNotEmpty(const QString& text);
QString parenthesizedStringIfNotEmpty(const QString& text);

// Dash format: the text form of a dash pattern, decimal numbers separated by single spaces
// ("4 2"); the empty text is a solid line.
// The characters "0123456789 ".
const CharacterSet& characterSetWithWhiteSpaceAndDecimal();
// Whether the text holds only digits and spaces; the empty text passes.
bool isDashFormat(const QString& text);
// The pieces between single spaces, empty pieces included ("4  2" gives "4", "", "2").
QStringList dashPattern(const QString& text);

// Markup and layout
// The runs of characters outside the set; no empty tokens.
QStringList tokensSeparatedByCharactersFromSet(const QString& text, const CharacterSet& separators);
// & " ' > < as entities.
QString stringByEscapingEntities(const QString& text);
// The same, and newlines and spaces too.
QString stringByEscapingEntitiesAndWhitespace(const QString& text);
QString stringByUnescapingEntities(const QString& text);
// The size the text needs in the font within the constraint; the height is one point more
// than the laid-out height and at least the font's leading.
QSizeF sizeWithCTFontConstrainedToSize(const QString& text, const QFont& font, const QSizeF& constraint);

// Validation
// Without leading and trailing spaces and tabs; newlines stay.
QString trim(const QString& text);
bool isEmpty(const QString& text);
bool isNotEmpty(const QString& text);
bool isEmail(const QString& text);
bool isDigits(const QString& text);
bool isURL(const QString& text);

} // namespace StringExtensions

/*
 * Reworks text for display, sorting and export, and reads numbers out of geometry strings. Many of
 * the public functions are thin fronts for a few helpers: digitRuns and compareDigits serve the
 * numeric comparison, lossyString the two narrow character ranges, numbers and pairText the
 * rectangles and points, ifNotEmpty the added punctuation. Between calls only constant tables,
 * character sets and a pattern are kept. Input is not changed; results are returned as new values.
 */
#include "foundation/StringExtensions.h"

#include "foundation/PathNames.h"

#include <QCollator>
#include <QRegularExpression>

#include <array>

namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The text cut into runs of decimal digits and runs of other characters.
QStringList digitRuns(const QString& text)
{
    // "ab12c" gives "ab", "12" and "c". No run is empty, so the comparison may look at the first
    // character of each.
    QStringList runs;
    for (qsizetype i = 0; i < text.size();) {
        const bool digits = text.at(i).isDigit();
        qsizetype end = i + 1;
        while (end < text.size() && text.at(end).isDigit() == digits)
            ++end;
        runs.append(text.mid(i, end - i));
        i = end;
    }
    return runs;
}

// Digit runs by value, however long.
int compareDigits(QString a, QString b)
{
    // Without leading zeros the longer run is the greater number, and runs of equal length compare
    // as text, so no conversion can overflow. "007" against "10" becomes "7" against "10" and is
    // less. One digit is kept, so "000" is "0".
    while (a.size() > 1 && a.front() == QLatin1Char('0'))
        a.remove(0, 1);
    while (b.size() > 1 && b.front() == QLatin1Char('0'))
        b.remove(0, 1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// Keeps characters up to last and replaces the others by what is left of their compatibility
// decomposition within that range. With last 0x7F, an e with an acute accent becomes "e" and the
// fi ligature "fi".
QString lossyString(const QString& text, char16_t last)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() <= last) {
            result.append(c);
            continue;
        }
        // A separate combining accent vanishes; otherwise it would add a question mark after its
        // letter.
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        QString kept;
        for (const QChar d : QString(c).normalized(QString::NormalizationForm_KD))
            if (d.unicode() <= last && d.category() != QChar::Mark_NonSpacing)
                kept.append(d);
        // Nothing within the range was left, so a question mark holds the place.
        result.append(kept.isEmpty() ? QStringLiteral("?") : kept);
    }
    return result;
}

// The first four numbers of the text, in order; missing ones are 0.
std::array<double, 4> numbers(const QString& text)
{
    // Finds numbers wherever they stand and passes over braces, commas and words: "{{1, 2}, {3.5,
    // -4}}" gives 1, 2, 3.5 and -4. Exponents are accepted, as number() may write them.
    static const QRegularExpression number(QStringLiteral("[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"));
    std::array<double, 4> values {};
    auto it = number.globalMatch(text);
    for (std::size_t i = 0; i < values.size() && it.hasNext(); ++i)
        values[i] = it.next().captured().toDouble();
    return values;
}

QString number(double value)
{
    // The fewest digits that still read back as the same double, so 0.1 stays "0.1".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString pairText(double a, double b)
{
    return QStringLiteral("{%1, %2}").arg(number(a), number(b));
}

QString ifNotEmpty(const QString& text, const char* format)
{
    // The format holds one %1. Empty text is returned without it, so a missing part leaves no
    // stray space or punctuation.
    return text.isEmpty() ? text : QString::fromLatin1(format).arg(text);
}

} // namespace

// The rank is a sort key, not an identity: some types share one. Names must match in case, and an
// unlisted type gets 9, after all the listed ones.
int StringExtensions::noteTypeOrder(const QString& type)
{
    static const struct {
        const char* name;
        int rank;
    } ranks[] = {
        {"FreeText", 0}, {"Note", 1}, {"Text", 1}, {"Circle", 2}, {"Square", 3}, {"Highlight", 4},
        {"MarkUp", 4}, {"Underline", 5}, {"StrikeOut", 6}, {"Line", 7}, {"Ink", 8},
    };
    for (const auto& r : ranks)
        if (type == QLatin1String(r.name))
            return r.rank;
    return 9;
}

// Answers 0 for different types of the same rank, such as "Note" and "Text".
int StringExtensions::noteTypeCompare(const QString& type, const QString& other)
{
    const int a = noteTypeOrder(type);
    const int b = noteTypeOrder(other);
    return a < b ? -1 : (a > b ? 1 : 0);
}

QString StringExtensions::stringByCollapsingWhitespaceAndNewlinesAndRemovingSurroundingWhitespaceAndNewlines(
    const QString& text)
{
    const CharacterSet& whitespace = CharacterSet::whitespaceAndNewlines();
    const CharacterSet& newlines = CharacterSet::newlines();
    QString result;
    result.reserve(text.size());
    // False at the start and after white space. It drops leading white space and reduces each
    // later run to what its first character produced.
    bool lastWasCharacter = false;
    bool lastWasHyphen = false;
    for (const QChar c : text) {
        if (!whitespace.contains(c)) {
            result.append(c);
            lastWasCharacter = true;
            lastWasHyphen = c == QLatin1Char('-');
        } else if (lastWasCharacter) {
            // A word broken across lines is joined without hyphen or space.
            if (lastWasHyphen && newlines.contains(c))
                result.chop(1);
            else
                result.append(QLatin1Char(' '));
            lastWasCharacter = false;
            lastWasHyphen = false;
        }
    }
    // Runs are already reduced, so at most one space can be left at the end.
    if (result.endsWith(QLatin1Char(' ')))
        result.chop(1);
    return result;
}

// Drops the private use characters and surrogates without a partner; everything else stays in
// order.
QString StringExtensions::stringByRemovingAliens(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0xE000 && c <= 0xF8FF)
            continue;
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text.at(i + 1).unicode())) {
            const char32_t code = QChar::surrogateToUcs4(c, text.at(i + 1).unicode());
            // Code points from U+F0000 on are the private use planes. Other pairs are copied
            // whole, both halves together.
            if (code < 0xF0000)
                result.append(text.mid(i, 2));
            // Steps over the low half, kept or not; otherwise the next round would take it for a
            // lone surrogate.
            ++i;
            continue;
        }
        if (isHighSurrogate(c) || isLowSurrogate(c))
            continue;
        result.append(QChar(c));
    }
    // Characters are only ever removed, so an equal length means no change.
    return result.size() == text.size() ? text : result;
}

QString StringExtensions::stringByAppendingEllipsis(const QString& text)
{
    return text + QChar(0x2026);
}

// Works in a single pass over the input, so the backslashes it adds are not escaped again.
QString StringExtensions::stringByBackslashEscapingCharactersFromSet(const QString& text, const CharacterSet& set)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (set.contains(c))
            result.append(QLatin1Char('\\'));
        result.append(c);
    }
    return result.size() == text.size() ? text : result;
}

// These four keep a special meaning between double quotes in a shell. The quotes are not added
// here, and spaces and single quotes stay as they are.
QString StringExtensions::stringByEscapingShellChars(const QString& text)
{
    static const CharacterSet set = CharacterSet::withCharacters(u"$\"`\\");
    return stringByBackslashEscapingCharactersFromSet(text, set);
}

// The backslash is in the set so that one already in the text stays literal: "f(x)" becomes
// "f\(x\)", and a single backslash becomes two.
QString StringExtensions::stringByEscapingParenthesis(const QString& text)
{
    static const CharacterSet set = CharacterSet::withCharacters(u"()\\");
    return stringByBackslashEscapingCharactersFromSet(text, set);
}

int StringExtensions::localizedCaseInsensitiveNumericCompare(const QString& text, const QString& other)
{
    // The collator's own numeric mode is missing without ICU and in the C locale, so digit
    // runs are compared here and the text between them by the collator.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const QStringList a = digitRuns(text);
    const QStringList b = digitRuns(other);
    // The first pair of runs that differs decides. "page 9" and "page 10" agree on "page ", then 9
    // is less than 10, where plain text order would put 10 first.
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i) {
        int result = 0;
        if (a[i].front().isDigit() && b[i].front().isDigit())
            result = compareDigits(a[i], b[i]);
        else
            result = collator.compare(a[i], b[i]);
        if (result != 0)
            return result < 0 ? -1 : 1;
    }
    // All shared runs are equal, so the text with fewer runs comes first: "a" before "a1". "a01"
    // and "a1" compare equal, as leading zeros do not count.
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool StringExtensions::isCaseInsensitiveEqual(const QString& text, const QString& other)
{
    return text.compare(other, Qt::CaseInsensitive) == 0;
}

QString StringExtensions::lossyASCIIString(const QString& text)
{
    return lossyString(text, 0x7F);
}

// The wider limit keeps accented letters such as U+00E9, which the ASCII form reduces to "e".
QString StringExtensions::lossyISOLatin1String(const QString& text)
{
    return lossyString(text, 0xFF);
}

// Brings loosely written numbers into one form: "1 2 3 4" gives "{{1, 2}, {3, 4}}". Missing
// numbers appear as 0.
QString StringExtensions::rectString(const QString& text)
{
    const auto v = numbers(text);
    return QStringLiteral("{%1, %2}").arg(pairText(v[0], v[1]), pairText(v[2], v[3]));
}

QString StringExtensions::pointString(const QString& text)
{
    const auto v = numbers(text);
    return pairText(v[0], v[1]);
}

QString StringExtensions::originString(const QString& text)
{
    return pointString(text);
}

// Expects a whole rectangle, as it takes the third and fourth number; a lone pair "{3, 4}" gives
// "{0, 0}".
QString StringExtensions::sizeString(const QString& text)
{
    const auto v = numbers(text);
    return pairText(v[2], v[3]);
}

// Origin plus half the size: "{{10, 20}, {4, 6}}" gives "{12, 23}".
QString StringExtensions::midPointString(const QString& text)
{
    const auto v = numbers(text);
    return pairText(v[0] + v[2] / 2, v[1] + v[3] / 2);
}

// Each of these parses the text again, so a caller who needs several values pays for each. A
// missing number reads as 0.
double StringExtensions::rectX(const QString& text) { return numbers(text)[0]; }
double StringExtensions::rectY(const QString& text) { return numbers(text)[1]; }
double StringExtensions::rectWidth(const QString& text) { return numbers(text)[2]; }
double StringExtensions::rectHeight(const QString& text) { return numbers(text)[3]; }
double StringExtensions::pointX(const QString& text) { return numbers(text)[0]; }
double StringExtensions::pointY(const QString& text) { return numbers(text)[1]; }

QUrl StringExtensions::url(const QString& text)
{
    // "://" anywhere in the text makes it a URL; all other text is taken as a local path, with a
    // leading tilde expanded.
    if (text.contains(QLatin1String("://")))
        return QUrl(text);
    return QUrl::fromLocalFile(PathNames::expandingTilde(text));
}

QString StringExtensions::xmlString(const QString& text)
{
    QString escaped = text;
    // The ampersand must go first; later it would also hit those of the new entities and turn
    // "&lt;" into "&amp;lt;". Quotes are not replaced, which suits element text rather than
    // attribute values.
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return escaped;
}

// These differ only in the format given to ifNotEmpty, so optional parts can be joined without
// testing each: "x" gives " x " here, and empty text stays empty.
QString StringExtensions::stringBySurroundingWithSpacesIfNotEmpty(const QString& t) { return ifNotEmpty(t, " %1 "); }
QString StringExtensions::stringByAppendingSpaceIfNotEmpty(const QString& t) { return ifNotEmpty(t, "%1 "); }
QString StringExtensions::stringByAppendingDoubleSpaceIfNotEmpty(const QString& t) { return ifNotEmpty(t, "%1  "); }
QString StringExtensions::stringByPrependingSpaceIfNotEmpty(const QString& t) { return ifNotEmpty(t, " %1"); }
QString StringExtensions::stringByAppendingCommaIfNotEmpty(const QString& t) { return ifNotEmpty(t, "%1,"); }
QString StringExtensions::stringByAppendingFullStopIfNotEmpty(const QString& t) { return ifNotEmpty(t, "%1."); }
QString StringExtensions::stringByAppendingCommaAndSpaceIfNotEmpty(const QString& t) { return ifNotEmpty(t, "%1, "); }
QString StringExtensions::stringByAppendingFullStopAndSpaceIfNotEmpty(const QString& t) { return ifNotEmpty(t, "%1. "); }
QString StringExtensions::stringByPrependingCommaAndSpaceIfNotEmpty(const QString& t) { return ifNotEmpty(t, ", %1"); }
QString StringExtensions::stringByPrependingFullStopAndSpaceIfNotEmpty(const QString& t) { return ifNotEmpty(t, ". %1"); }
QString StringExtensions::parenthesizedStringIfNotEmpty(const QString& t) { return ifNotEmpty(t, "(%1)"); }

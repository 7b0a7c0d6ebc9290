/*
 * Tests, splits, escapes and measures text; arguments are read or copied, never changed. The dash
 * check relies on a character set and the mail and digit checks on patterns that are built on
 * first use and kept for later calls. The whitespace escaping starts from the result of the plain
 * entity escaping. Measuring needs a font, and with it a running GUI application.
 */
#include "foundation/StringExtensions.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>

const CharacterSet& StringExtensions::characterSetWithWhiteSpaceAndDecimal()
{
    static const CharacterSet set = CharacterSet::withCharacters(u"0123456789 ");
    return set;
}

bool StringExtensions::isDashFormat(const QString& text)
{
    const CharacterSet& allowed = characterSetWithWhiteSpaceAndDecimal();
    // The set has no sign, decimal point or tab, so "4 2" passes while "4.5 2" and "-4" do not.
    return std::all_of(text.begin(), text.end(), [&](QChar c) { return allowed.contains(c); });
}

QStringList StringExtensions::dashPattern(const QString& text)
{
    // Splitting the empty text gives a list of one empty piece, not an empty list, so a solid line
    // has to be recognised before the pieces are read as numbers.
    return text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

QStringList StringExtensions::tokensSeparatedByCharactersFromSet(const QString& text, const CharacterSet& separators)
{
    QStringList tokens;
    QString token;
    for (const QChar c : text) {
        if (!separators.contains(c)) {
            // Characters gather in the token until a separator ends it. A separator that meets an
            // empty token adds nothing, so with "," as separator ",a,,b" gives "a" and "b".
            token.append(c);
        } else if (!token.isEmpty()) {
            tokens.append(token);
            token.clear();
        }
    }
    // Text that does not end in a separator still has its last token pending here.
    if (!token.isEmpty())
        tokens.append(token);
    return tokens;
}

QString StringExtensions::stringByEscapingEntities(const QString& text)
{
    QString escaped = text;
    // The ampersand goes first: the later replacements bring in ampersands of their own, and "<"
    // would otherwise end up as "&amp;lt;".
    escaped.replace(QLatin1String("&"), QLatin1String("&amp;"));
    escaped.replace(QLatin1String("\""), QLatin1String("&quot;"));
    escaped.replace(QLatin1String("'"), QLatin1String("&#x27;"));
    escaped.replace(QLatin1String(">"), QLatin1String("&gt;"));
    escaped.replace(QLatin1String("<"), QLatin1String("&lt;"));
    return escaped;
}

QString StringExtensions::stringByEscapingEntitiesAndWhitespace(const QString& text)
{
    // Entities come before white space, so the ampersands of "&#xA;" and "&#x20;" are not escaped
    // again. A carriage return becomes the same entity as a newline.
    QString escaped = stringByEscapingEntities(text);
    escaped.replace(QLatin1String("\n"), QLatin1String("&#xA;"));
    escaped.replace(QLatin1String("\r"), QLatin1String("&#xA;"));
    escaped.replace(QLatin1String(" "), QLatin1String("&#x20;"));
    return escaped;
}

QString StringExtensions::stringByUnescapingEntities(const QString& text)
{
    QString plain = text;
    plain.replace(QLatin1String("&amp;"), QLatin1String("&"));
    plain.replace(QLatin1String("&quot;"), QLatin1String("\""));
    for (const char* apostrophe : {"&#x27;", "&#x39;", "&#x92;", "&#x96;"})
        plain.replace(QLatin1String(apostrophe), QLatin1String("'"));
    plain.replace(QLatin1String("&gt;"), QLatin1String(">"));
    plain.replace(QLatin1String("&lt;"), QLatin1String("<"));
    return plain;
}

QSizeF StringExtensions::sizeWithCTFontConstrainedToSize(const QString& text, const QFont& font,
                                                          const QSizeF& constraint)
{
    const QFontMetricsF metrics(font);
    const QSizeF laidOut = metrics.boundingRect(QRectF(QPointF(0, 0), constraint), Qt::TextWordWrap, text).size();
    // The extra point is added before the comparison, so the leading counts only when it exceeds
    // the laid-out height plus one.
    return QSizeF(laidOut.width(), std::max(laidOut.height() + 1, metrics.leading()));
}

QString StringExtensions::trim(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [&](qsizetype i) { return text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'); };
    while (start < end && blank(start))
        ++start;
    // Testing against start keeps text made of blanks alone in range: both ends meet and the
    // result is empty.
    while (end > start && blank(end - 1))
        --end;
    return text.mid(start, end - start);
}

bool StringExtensions::isEmpty(const QString& text)
{
    return text.isEmpty();
}

bool StringExtensions::isNotEmpty(const QString& text)
{
    return !text.isEmpty();
}

bool StringExtensions::isEmail(const QString& text)
{
    static const QRegularExpression email(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,6}")),
                                          QRegularExpression::CaseInsensitiveOption);
    return email.match(text).hasMatch();
}

bool StringExtensions::isDigits(const QString& text)
{
    // The class names 0 to 9 explicitly, so digits of other scripts fail, and "+" makes the empty
    // text fail, unlike in isDashFormat.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    return digits.match(text).hasMatch();
}

bool StringExtensions::isURL(const QString& text)
{
    return !text.isEmpty() && QUrl(text, QUrl::StrictMode).isValid();
}

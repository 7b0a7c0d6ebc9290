/*
 * Turns counts into label text and steps numbers by one. The three label functions share no
 * changing state and map 0 to empty text. The letter counters work from n - 1, since labels start
 * at 1 and letter offsets at 0.
 */
#include "foundation/NumberExtensions.h"

QString NumberExtensions::romanNumeralValue(quint64 n)
{
    // The limit keeps the thousands digit at 4 or less. A 4 is spelled one + five, and with "mmm"
    // as the five of that row it gives "mmmm".
    if (n >= 5000)
        throw RomanNumeralException(
            QStringLiteral("The number %1 is too big to represent as a roman numeral.").arg(n).toStdString());
    // One, five and ten of each place: ones, tens, hundreds, thousands.
    static const char* const symbols[4][3] = {{"i", "v", "x"}, {"x", "l", "c"}, {"c", "d", "m"}, {"m", "mmm", ""}};
    QString result;
    // Digits come from the ones up, so each part goes in front: 1994 gives "iv", then "xc", "cm"
    // and "m".
    for (int place = 0; place < 4 && n > 0; ++place, n /= 10) {
        const QString one = QLatin1String(symbols[place][0]);
        const QString five = QLatin1String(symbols[place][1]);
        const QString ten = QLatin1String(symbols[place][2]);
        const int d = int(n % 10);
        QString digit;
        if (d == 9)
            digit = one + ten;
        else if (d >= 5)
            digit = five + one.repeated(d - 5);
        else if (d == 4)
            digit = one + five;
        else
            digit = one.repeated(d);
        result.prepend(digit);
    }
    return result;
}

QString NumberExtensions::alphaCounterValue(quint64 n)
{
    if (n == 0)
        return QString();
    // 27 gives offset 26 % 26 = 0 and length 26 / 26 + 1 = 2, so "aa".
    const QChar letter(char16_t(u'a' + (n - 1) % 26));
    return QString(letter).repeated(qsizetype((n - 1) / 26 + 1));
}

QString NumberExtensions::greekCounterValue(quint64 n)
{
    if (n == 0)
        return QString();
    // 18 gives k = 17 and, moved on by one, U+03C3; 25 starts again with two alphas.
    const unsigned k = unsigned((n - 1) % 24);
    // The final sigma (U+03C2) is skipped.
    const QChar letter(char16_t(0x03B1 + k + (k >= 17 ? 1 : 0)));
    return QString(letter).repeated(qsizetype((n - 1) / 24 + 1));
}

qint64 NumberExtensions::numberByAddingOne(qint64 n)
{
    return n + 1;
}

qint64 NumberExtensions::numberBySubstractingOne(qint64 n)
{
    return n - 1;
}

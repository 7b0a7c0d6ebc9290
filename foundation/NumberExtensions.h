#pragma once

#include <QString>

#include <stdexcept>

// Counters for page labels and lists.
namespace NumberExtensions {

// Thrown for numbers too big for a roman numeral (5000 and more).
class RomanNumeralException : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
    static constexpr const char* name = "Roman Numeral Exception";
};

// The lower-case roman numeral (1994 gives "mcmxciv", 4000 "mmmm"); empty for 0. Throws
// RomanNumeralException for 5000 and more.
QString romanNumeralValue(quint64 n);
// a ... z, aa ... zz, aaa ...; empty for 0.
QString alphaCounterValue(quint64 n);
// The 24 Greek small letters alpha to omega, then doubled, ...; empty for 0.
QString greekCounterValue(quint64 n);
qint64 numberByAddingOne(qint64 n);
qint64 numberBySubstractingOne(qint64 n);

} // namespace NumberExtensions

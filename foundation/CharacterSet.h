#pragma once

#include <QChar>
#include <QStringView>

#include <functional>

// A set of UTF-16 code units, given by a membership test.
class CharacterSet {
public:
    explicit CharacterSet(std::function<bool(char16_t)> test) : m_test(std::move(test)) {}
    // Exactly the given characters.
    static CharacterSet withCharacters(QStringView characters);
    // The platform's standard sets: white space is spaces and tab; newlines are U+000A to
    // U+000D, U+0085, U+2028 and U+2029.
    static const CharacterSet& whitespace();
    static const CharacterSet& newlines();
    static const CharacterSet& whitespaceAndNewlines();

    bool contains(QChar c) const { return m_test(c.unicode()); }
    CharacterSet inverted() const;

private:
    std::function<bool(char16_t)> m_test;
};

namespace CharacterSetExtensions {

// Everything but white space and newlines; shared.
const CharacterSet& nonWhitespaceAndNewlineCharacterSet();
// The newline characters, as white space and newlines minus white space; shared.
const CharacterSet& replacement_newlineCharacterSet();

} // namespace CharacterSetExtensions

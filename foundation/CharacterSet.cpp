/*
 * Builds character sets as predicates that contains() calls later. The shared sets are local
 * statics, built on first use and handed out by reference, while withCharacters() and inverted()
 * return independent values.
 */
#include "foundation/CharacterSet.h"

#include <QString>

CharacterSet CharacterSet::withCharacters(QStringView characters)
{
    // The lambda owns a copy of the text, because the view's buffer may be gone when the set is
    // tested.
    return CharacterSet([members = characters.toString()](char16_t c) { return members.contains(QChar(c)); });
}

const CharacterSet& CharacterSet::whitespace()
{
    static const CharacterSet set([](char16_t c) {
        return c == u'\t' || QChar(c).category() == QChar::Separator_Space;
    });
    return set;
}

const CharacterSet& CharacterSet::whitespaceAndNewlines()
{
    static const CharacterSet set([](char16_t c) { return QChar(c).isSpace(); });
    return set;
}

const CharacterSet& CharacterSet::newlines()
{
    static const CharacterSet set([](char16_t c) {
        return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
    });
    return set;
}

CharacterSet CharacterSet::inverted() const
{
    // Copies the test instead of capturing this, so the result can outlive the set it came from.
    return CharacterSet([test = m_test](char16_t c) { return !test(c); });
}

const CharacterSet& CharacterSetExtensions::nonWhitespaceAndNewlineCharacterSet()
{
    static const CharacterSet set = CharacterSet::whitespaceAndNewlines().inverted();
    return set;
}

const CharacterSet& CharacterSetExtensions::replacement_newlineCharacterSet()
{
    static const CharacterSet set([](char16_t c) {
        // U+000A is only in the first set and passes; space and tab are in both and drop out.
        return CharacterSet::whitespaceAndNewlines().contains(QChar(c)) && !CharacterSet::whitespace().contains(QChar(c));
    });
    return set;
}

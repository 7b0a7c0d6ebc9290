/*
 * Reads parts of a text on one pattern: each scan starts at skippedTo, and location_ moves only on
 * success. A failed scan leaves even the skipped characters unread, so the caller can try another
 * kind of part from the same place. Positions count UTF-16 units.
 */
#include "foundation/Scanner.h"

#include <limits>

qsizetype Scanner::skippedTo() const
{
    qsizetype p = location_;
    while (skipped_ && p < text_.size() && skipped_->contains(text_[p]))
        ++p;
    return p;
}

// The pointer must not be null; it is written only on success. Skipping ends before the sign, so
// "- 5" fails, as does a sign alone.
bool Scanner::scanInteger(std::int64_t* value)
{
    qsizetype p = skippedTo();
    bool negative = false;
    if (p < text_.size() && (text_[p] == u'-' || text_[p] == u'+'))
        negative = text_[p++] == u'-';
    const qsizetype digits = p;
    // The magnitude, saturated at the largest one of the sign (one more when negative).
    const std::uint64_t limit = std::uint64_t(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    std::uint64_t v = 0;
    for (; p < text_.size() && text_[p] >= u'0' && text_[p] <= u'9'; ++p) {
        const unsigned digit = text_[p].unicode() - u'0';
        // Tested before multiplying, so v cannot overflow, and once at the limit it stays there.
        // For a positive number, 922337203685477580 followed by 7 still fits exactly; followed by
        // 8 it saturates.
        v = v > (limit - digit) / 10 ? limit : v * 10 + digit;
    }
    if (p == digits)
        return false;
    *value = std::int64_t(negative ? 0 - v : v);
    location_ = p;
    return true;
}

bool Scanner::scanLiteral(QChar c)
{
    const qsizetype p = skippedTo();
    if (p >= text_.size() || text_[p] != c)
        return false;
    location_ = p + 1;
    return true;
}

bool Scanner::scanCharacter(char16_t* character)
{
    if (!peekCharacter(character))
        return false;
    location_ = skippedTo() + 1;
    return true;
}

bool Scanner::peekCharacter(char16_t* character) const
{
    const qsizetype p = skippedTo();
    if (p >= text_.size())
        return false;
    if (character)
        *character = text_[p].unicode();
    return true;
}

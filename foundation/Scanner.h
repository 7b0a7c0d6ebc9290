#pragma once
// A text scanner: reads parts of a string one after another from a scan location, skipping
// the characters to be skipped (white space and newlines unless changed) before each part.

#include "foundation/CharacterSet.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>

class Scanner {
public:
    explicit Scanner(QString text) : text_(std::move(text)) {}

    qsizetype scanLocation() const { return location_; }
    void setScanLocation(qsizetype location) { location_ = std::clamp<qsizetype>(location, 0, text_.size()); }
    // None skips nothing.
    void setCharactersToBeSkipped(std::optional<CharacterSet> set) { skipped_ = std::move(set); }

    // A decimal integer with an optional sign, saturated at the range of 64 bits.
    bool scanInteger(std::int64_t* value);
    // The character c itself.
    bool scanLiteral(QChar c);

    // The next character after the skipped ones, stored when `character` is given; the scan
    // location moves past it. False, with the location left alone, at the end.
    bool scanCharacter(char16_t* character);
    // The same character, without moving the scan location.
    bool peekCharacter(char16_t* character) const;

private:
    // Where the next part starts: the scan location past the characters to be skipped.
    qsizetype skippedTo() const;

    QString text_;
    qsizetype location_ = 0;
    std::optional<CharacterSet> skipped_ = CharacterSet::whitespaceAndNewlines();
};

#pragma once

#include <QFont>

// Font traits; the set functions answer a converted copy and leave the font alone.
namespace FontExtensions {

bool isBold(const QFont& font);
bool isItalic(const QFont& font);
bool isBoldItalic(const QFont& font);
QFont setFontSize(const QFont& font, double size);
QFont setBold(const QFont& font, bool bold);
QFont setItalic(const QFont& font, bool italic);

} // namespace FontExtensions

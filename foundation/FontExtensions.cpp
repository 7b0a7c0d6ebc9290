/*
 * Reads and changes the bold, italic and size traits of fonts, working on copies.
 */
#include "foundation/FontExtensions.h"

bool FontExtensions::isBold(const QFont& font)
{
    return font.bold();
}

bool FontExtensions::isItalic(const QFont& font)
{
    // Oblique counts as italic too.
    return font.style() != QFont::StyleNormal;
}

bool FontExtensions::isBoldItalic(const QFont& font)
{
    return isBold(font) && isItalic(font);
}

QFont FontExtensions::setFontSize(const QFont& font, double size)
{
    QFont resized = font;
    resized.setPointSizeF(size);
    return resized;
}

QFont FontExtensions::setBold(const QFont& font, bool bold)
{
    QFont converted = font;
    // Turning bold off sets the normal weight, so a light font comes back as normal, not light.
    converted.setBold(bold);
    return converted;
}

QFont FontExtensions::setItalic(const QFont& font, bool italic)
{
    QFont converted = font;
    converted.setItalic(italic);
    return converted;
}

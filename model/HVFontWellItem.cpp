/*
 * Joins the stored free-text font and alignment into one item, with the platform's general font at
 * 12 points and alignment 0 as fallbacks.
 */
#include "HVFontWellItem.h"

#include "HVAnnotationKeys.h"
#include "foundation/HVUtilities.h"

#include <QFontDatabase>

QFont HVFontWellItem::systemFont()
{
    QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    system.setPointSizeF(12);
    return system;
}

QFont HVFontWellItem::storedFont()
{
    // The lookup gives an optional, so the system font serves twice: as its default and as the
    // result when nothing comes back.
    return HVUtilities::FontForNameKeySizeKeyWithDefault(HVAnnotationFreeText_FontNameKey,
                                                         HVAnnotationFreeText_FontSizeKey, systemFont())
        .value_or(systemFont());
}

qint64 HVFontWellItem::storedAlignment()
{
    return HVUtilities::IntegerValueForKeyWithDefault(HVAnnotationFreeText_AlignmentKey, 0);
}

HVFontWellItem HVFontWellItem::defaultFontItem()
{
    const QFont font = storedFont();
    return HVFontWellItem(font, storedAlignment());
}

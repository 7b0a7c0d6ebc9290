#include "HVFontWellItem.h"

#include "HVAnnotationKeys.h"
#include "foundation/HVUtilities.h"

#include <QFontDatabase>

HVFontWellItem HVFontWellItem::defaultFontItem()
{
    QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    system.setPointSizeF(12);
    const QFont font = HVUtilities::FontForNameKeySizeKeyWithDefault(HVAnnotationFreeText_FontNameKey,
                                                                     HVAnnotationFreeText_FontSizeKey, system)
                           .value_or(system);
    const qint64 alignment = HVUtilities::IntegerValueForKeyWithDefault(HVAnnotationFreeText_AlignmentKey, 0);
    return HVFontWellItem(font, alignment);
}

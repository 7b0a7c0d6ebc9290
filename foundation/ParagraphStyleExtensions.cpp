/*
 * Hands out two wrap-mode settings, each built once in a function-local static and shared by
 * reference, so callers who want a variation must copy it first.
 */
#include "foundation/ParagraphStyleExtensions.h"

const QTextOption& ParagraphStyleExtensions::defaultClippingParagraphStyle()
{
    static const QTextOption style = [] {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        return option;
    }();
    return style;
}

const QTextOption& ParagraphStyleExtensions::defaultTruncatingTailParagraphStyle()
{
    static const QTextOption style = [] {
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        return option;
    }();
    return style;
}

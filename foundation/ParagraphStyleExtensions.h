#pragma once

#include <QTextOption>

// Shared paragraph styles, made on first use; main thread only.
namespace ParagraphStyleExtensions {

// Lines are clipped, not wrapped.
const QTextOption& defaultClippingParagraphStyle();
// Lines wrap at word boundaries (the tail is not truncated).
const QTextOption& defaultTruncatingTailParagraphStyle();

} // namespace ParagraphStyleExtensions

#pragma once
// Images of the desktop's own icons (a folder, a document, a question mark), found by
// four-character codes: "fldr", "docu" and "ques". Main thread only.

#include "foundation/ScalableImage.h"

#include <QString>

namespace ImageExtensions {

// An image of `size` with the icon of `code` centred in it, drawn at the density it is shown
// at; transparent for an unknown code.
ScalableImage iconWithSizeForToolboxCode(QSizeF size, const QString& code);
ScalableImage smallImageWithIconForToolboxCode(const QString& code); // 32 × 32
ScalableImage tinyImageWithIconForToolboxCode(const QString& code);  // 16 × 16

// Shared images, made on first use.
const ScalableImage& smallFolderImage();
const ScalableImage& tinyFolderImage();
// A faded document with a faded question mark over it.
const ScalableImage& smallMissingFileImage();
const ScalableImage& tinyMissingFileImage();
// Transparent.
const ScalableImage& smallMultipleFilesImage();
const ScalableImage& tinyMultipleFilesImage();

} // namespace ImageExtensions

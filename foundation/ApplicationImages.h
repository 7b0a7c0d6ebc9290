#pragma once
// The application's named images. The built-in ones (the tool and resize cursor images) are
// drawn in code on first use; other subsystems may register further images under a name.
// Main thread only.

#include "ScalableImage.h"

#include <QString>

namespace ImageExtensions {

// The image registered or built in under `name`; null when there is none.
ScalableImage imageNamed(const QString& name);
// Registers `image` under `name`, replacing what was there; a null image removes the name.
void setImageNamed(const QString& name, const ScalableImage& image);

} // namespace ImageExtensions

#pragma once
// Internal to platform/pdf: writing the resources of an appearance stream.

#include "Fz.h"

struct PDFAppearance;

namespace annot {

// Adds the appearance's images, pages, graphics states, shadings and fonts to `resources`
// (a dictionary of `doc`). A resource that fails is left out; the rest are written.
void putAppearanceResources(pdf_document* doc, pdf_obj* resources, const PDFAppearance& appearance);

} // namespace annot

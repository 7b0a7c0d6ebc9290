#pragma once
// Internal to platform/pdf: writing the resources of an appearance stream.

#include "Fz.h"

#include <QByteArray>
#include <QSet>

struct PDFAppearance;

namespace annot {

// Adds the appearance's images, pages, graphics states, shadings and fonts to `resources`
// (a dictionary of `doc`). A resource that fails is left out; the rest are written.
void putAppearanceResources(pdf_document* doc, pdf_obj* resources, const PDFAppearance& appearance);

// The font file with only the glyphs given (and glyph 0) kept, at their own ids, and the
// characters that map to them; the file itself when it is given no glyphs or cannot be
// subset.
QByteArray fontSubset(const QByteArray& fontFile, const QSet<quint32>& glyphs);
// The six capital letters that name a subset of a font ("ABCDEF+Name"), the same for the
// same subset.
QByteArray subsetTag(const QByteArray& subset);

} // namespace annot

#pragma once
// The faces saved text is written in: whether a laid-out run can be written as it is (its
// face can be embedded and has its glyphs), and the installed faces that text it cannot
// write falls back to.

#include <QRawFont>
#include <QString>
#include <utility>

class QGlyphRun;

namespace HVTextFaces {

// One key per face: its family, style name, weight and slant.
QString faceKey(const QRawFont& font);

bool isWritable(const QGlyphRun& run);

// The closest installed face like `font` that can be embedded and has every character of
// the text, with true; else the closest that can be embedded, with false (it draws "?" in
// their place); an invalid font when no face can be embedded. Faces are looked up once
// per font and made once, when a text first needs them.
std::pair<QRawFont, bool> fallbackFaceFor(const QRawFont& font, const QString& text);

} // namespace HVTextFaces

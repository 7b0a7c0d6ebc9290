#pragma once
// Font faces as fontconfig knows them, named by their PostScript names, so that a face
// chosen once (bold, italic, a family reached through an alias) is found again as itself.

#include <QFont>
#include <QString>
#include <optional>

namespace FontFaces {

// The PostScript name of the face fontconfig picks for the font: its family (an alias
// resolved as fontconfig resolves it), style name, weight, slant and width. The family
// itself when fontconfig picks no face.
QString faceNameOfFont(const QFont& font);

// The font of the face with that PostScript name, or with that full name, or the face
// fontconfig picks for a family or alias of that name; nothing when fontconfig knows no
// font by the name. The size is left as Qt's default.
std::optional<QFont> fontOfFaceName(const QString& name);

// A face in a font file: the file, the face's index in it, and the face as a font.
struct FaceFile {
    QString path;
    int index = 0;
    QFont font;
};

// The faces with outlines (TrueType or CFF, no colour bitmaps) that fontconfig would put
// in place of the font, closest first, each adding characters the ones before lack: the
// faces a text can fall back to, glyph by glyph, when the font itself cannot be written.
QList<FaceFile> outlineFacesLike(const QFont& font);

} // namespace FontFaces

#pragma once
// Colours and fonts in the preference store, which holds neither as such.
//
// A colour is stored as data in this byte form (12 bytes, big-endian):
//   bytes 0-2   "HVC"
//   byte  3     format version, 1
//   bytes 4-11  red, green, blue, alpha as unsigned 16-bit values (0 = 0.0, 65535 = 1.0)
//               of the colour's sRGB form
// Reading also accepts an array of numbers: 1 = grey, 2 = grey and alpha, 3 = red, green,
// blue, 4 or more = red, green, blue, alpha (components clamped to 0...1).
//
// A font is stored under two keys: the PostScript name of its face (as fontconfig picks the
// face, so bold, italic and aliased families survive) as a string and its point size as a
// double.
//
// None of these functions stores a default or synchronizes.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class UserDefaults;

namespace UserDefaultsExtensions {

QByteArray archivedColor(const QColor& color);
// The colour of archivedColor's bytes; an invalid colour for any other bytes.
QColor unarchivedColor(const QByteArray& data);

// The colour under the key (data or array of numbers), or an invalid colour.
QColor colorForKey(const UserDefaults& defaults, const QString& key);
// Stores the colour's bytes; an invalid colour removes the key.
void setColorForKey(UserDefaults& defaults, const QColor& color, const QString& key);

// The name a font is stored under: its face's PostScript name.
QString fontName(const QFont& font);
// The installed face of that name (a PostScript name, a full name, or a family or alias
// fontconfig resolves) at that size (the application's default size for 0), or nothing when
// no installed font has that name.
std::optional<QFont> fontWithNameSize(const QString& name, double size);
// The font named under nameKey at the size under sizeKey (0 when absent), or nothing when
// no name is stored or no installed font has it.
std::optional<QFont> fontForNameKeySizeKey(const UserDefaults& defaults, const QString& nameKey,
                                           const QString& sizeKey);

} // namespace UserDefaultsExtensions

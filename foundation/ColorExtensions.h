#pragma once
// Colour helpers: drawing colours, light/dark colour pairs that follow the current appearance,
// the system's shared colours, ordering by hue, text forms, and drawing of selection handles,
// swatches and text-field bezels.

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

class QPainter;
class QWidget;

// A colour that is one colour under the light appearance and another under the dark one,
// chosen anew at every use by the appearance current then. It converts to QColor wherever a
// colour is taken, so every colour operation answers with the effective colour.
class SKDynamicColor {
public:
    SKDynamicColor(QColor aquaColor, QColor darkAquaColor);
    static SKDynamicColor initWithAquaColorDarkAquaColor(QColor aquaColor, QColor darkAquaColor)
    {
        return SKDynamicColor(std::move(aquaColor), std::move(darkAquaColor));
    }

    const QColor& aquaColor() const { return m_aqua; }
    const QColor& darkAquaColor() const { return m_dark; }
    QColor effectiveColor() const;
    operator QColor() const { return effectiveColor(); }

    bool operator==(const SKDynamicColor& other) const { return m_aqua == other.m_aqua && m_dark == other.m_dark; }
    size_t hash() const;
    // "light = …, dark = …"
    QString description() const;

private:
    QColor m_aqua;
    QColor m_dark;
};

// The light and the dark appearance.
enum class Appearance { Aqua, DarkAqua };
QString appearanceName(Appearance appearance); // "NSAppearanceNameAqua", "NSAppearanceNameDarkAqua"

// The appearance colours are chosen by: set by RunWithAppearance and friends for the length of
// a call, otherwise the application's (dark when its window colour is darker than its text).
Appearance currentAppearance();
// The appearance of a widget (set on it or an ancestor with SetHasDarkAppearance or
// SetHasLightAppearance, else read from its palette) or of the application object; none for
// other objects.
std::optional<Appearance> effectiveAppearance(const QObject* object);

// Whether the object's effective appearance (no object: the current one) is the dark one.
bool HasDarkAppearance(const QObject* object = nullptr);
// Give a widget or the application object the dark or the light appearance.
void SetHasDarkAppearance(QObject* object);
void SetHasLightAppearance(QObject* object);
// Runs `block` with the object's effective appearance current, when it has one; otherwise
// just runs it.
void RunWithAppearance(const QObject* object, const std::function<void()>& block);
inline void RunWithEffectiveAppearance(const QObject* object, const std::function<void()>& block)
{
    RunWithAppearance(object, block);
}
// Runs `block` with the light appearance current.
void RunWithAquaAppearance(const std::function<void()>& block);

// Selection handles: a circle 1.75 × radius across, filled in the interior highlight colour at
// alpha 0.8 and stroked in the highlight colour at a width of 0.25 × radius.
void DrawResizeHandle(QPainter& painter, bool active, QPointF center, double radius);
// Handles at the corners and edge midpoints of `rect`.
void DrawResizeHandles(QPainter& painter, bool active, const QRectF& rect, double radius);
// The frame of a bezeled text field in `rect`, drawn in the style of `view`.
void DrawTextFieldBezel(QPainter& painter, const QRectF& rect, QWidget* view);

namespace ColorExtensions {

// The colour in its own colour space (RGB, extended RGB or CMYK; HSV and HSL become RGB);
// none for an invalid colour.
std::optional<QColor> CGColor_HV(const QColor& color);
// The colour of a drawing colour, as RGB; invalid for an invalid one.
QColor colorWithCGColor_HV(const QColor& color);

SKDynamicColor colorWithAquaColorDarkAquaColor(const QColor& aquaColor, const QColor& darkAquaColor);
SKDynamicColor colorWithCalibratedAquaWhiteAlphaDarkAquaWhiteAlpha(double aquaWhite, double aquaAlpha,
    double darkAquaWhite, double darkAquaAlpha);
SKDynamicColor colorWithCalibratedAquaRedGreenBlueAlphaDarkAquaRedGreenBlueAlpha(double red, double green,
    double blue, double alpha, double darkRed, double darkGreen, double darkBlue, double darkAlpha);

// Source lists (the desktop has no graphite tint, so the blue set serves).
QColor keySourceListHighlightColor();
QColor mainSourceListHighlightColor();
QColor disabledSourceListHighlightColor();
SKDynamicColor mainSourceListBackgroundColor();
// The outline and the interior of selection marks, from the application palette.
QColor selectionHighlightColor(bool active);
QColor selectionHighlightInteriorColor(bool active);
SKDynamicColor pdfControlBackgroundColor();

// Hue, saturation, brightness and alpha × 255, truncated, one byte each, most significant
// first; 0 for an invalid colour.
quint32 uint32HSBAValue(const QColor& color);
// −1, 0 or 1 as a's HSBA value is below, equal to or above b's.
int colorCompare(const QColor& a, const QColor& b);

// Fills `rect` rounded by 3 with the colour and edges it in black at alpha 0.3; the rounded
// rectangle stays the painter's clip.
void drawSwatchInRoundedRect(const QColor& color, QPainter& painter, const QRectF& rect);

// "#rrggbb" and "(r, g, b)" of the sRGB components × 255, truncated; null for an invalid colour.
QString hexString(const QColor& color);
QString rgbString(const QColor& color);

// The colour moved `fraction` (0 to 1) of the way towards `other`, as RGB; the alpha stays
// the colour's own.
QColor blendedColorWithFractionOfColor(const QColor& color, double fraction, const QColor& other);

// Whether both colours convert to `spec` and are then equal.
bool isEqualToColorColorSpace(const QColor& a, const QColor& b, QColor::Spec spec);

} // namespace ColorExtensions

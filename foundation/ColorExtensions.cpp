/*
 * Decides whether light or dark colours apply, and supplies colours, text forms and drawing. The
 * current appearance comes from the override, else from the application's property, else from its
 * palette; an object's own appearance comes from properties and palettes alone and disregards the
 * override. SKDynamicColor asks for the current appearance at each conversion, so code painting
 * for one widget has to run inside RunWithAppearance to get that widget's choice. The selection
 * colours read the application palette instead and do not follow the override.
 */
#include "ColorExtensions.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace {

// The dynamic property that holds an Appearance as an int; when absent, the object has no setting
// of its own.
const char* const appearanceProperty = "HVAppearance";

// Set while RunWithAppearance and RunWithAquaAppearance run their block (main thread only).
std::optional<Appearance> appearanceOverride;

Appearance appearanceOfPalette(const QPalette& palette)
{
    // A window lightness of 50 with text at 230 gives DarkAqua; equal lightness gives Aqua.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness()
        ? Appearance::DarkAqua
        : Appearance::Aqua;
}

std::optional<Appearance> storedAppearance(const QObject* object)
{
    const QVariant value = object->property(appearanceProperty);
    // An unset property reads as an invalid variant. Without this test it would convert to 0,
    // which is Aqua, and hide the fallbacks.
    if (!value.isValid())
        return std::nullopt;
    return Appearance(value.toInt());
}

// Makes `appearance` current until destroyed, then puts back what was current before.
class AppearanceScope {
public:
    explicit AppearanceScope(Appearance appearance)
        : m_saved(appearanceOverride)
    {
        appearanceOverride = appearance;
    }
    // Runs even when the block throws, and puts back an outer scope's value, so nested runs unwind
    // in order.
    ~AppearanceScope() { appearanceOverride = m_saved; }
    // A copy would restore the saved value a second time, at the end of its own life.
    AppearanceScope(const AppearanceScope&) = delete;
    AppearanceScope& operator=(const AppearanceScope&) = delete;

private:
    std::optional<Appearance> m_saved;
};

QString colorText(const QColor& c)
{
    if (!c.isValid())
        return QStringLiteral("(invalid)");
    return c.name(QColor::HexArgb);
}

// Truncates instead of rounding to the nearest: 0.5 gives 127.
int times255(double component)
{
    // Components are stored in 16 bits; the tiny bias keeps v / 255 from truncating to v − 1.
    return int(component * 255.0 + 1e-7);
}

// Interpolates the alpha as well, unlike blendedColorWithFractionOfColor(); fraction 0 gives a and
// 1 gives b.
QColor mix(const QColor& a, const QColor& b, double fraction)
{
    const QColor x = a.toRgb(), y = b.toRgb();
    auto m = [fraction](float p, float q) { return float(p * (1 - fraction) + q * fraction); };
    return QColor::fromRgbF(m(x.redF(), y.redF()), m(x.greenF(), y.greenF()), m(x.blueF(), y.blueF()),
                            m(x.alphaF(), y.alphaF()));
}

} // namespace

SKDynamicColor::SKDynamicColor(QColor aquaColor, QColor darkAquaColor)
    : m_aqua(std::move(aquaColor)), m_dark(std::move(darkAquaColor))
{
}

QColor SKDynamicColor::effectiveColor() const
{
    // The null object stands for the current appearance, so an override in force decides here.
    return HasDarkAppearance(nullptr) ? m_dark : m_aqua;
}

size_t SKDynamicColor::hash() const
{
    // The spec is mixed in because QColor's equality also tells apart one colour held in two
    // specs. The factor 31 below makes the order of the pair count.
    const auto h = [](const QColor& c) { return size_t(qHash(c.rgba64().operator quint64())) ^ size_t(c.spec()); };
    return h(m_aqua) + 31 * h(m_dark);
}

QString SKDynamicColor::description() const
{
    return QStringLiteral("light = %1, dark = %2").arg(colorText(m_aqua), colorText(m_dark));
}

QString appearanceName(Appearance appearance)
{
    return appearance == Appearance::DarkAqua ? QStringLiteral("NSAppearanceNameDarkAqua")
                                              : QStringLiteral("NSAppearanceNameAqua");
}

Appearance currentAppearance()
{
    if (appearanceOverride)
        return *appearanceOverride;
    // Without an application object there is no property to read, and the palette alone decides.
    if (qApp) {
        if (const auto set = storedAppearance(qApp))
            return *set;
    }
    return appearanceOfPalette(QGuiApplication::palette());
}

std::optional<Appearance> effectiveAppearance(const QObject* object)
{
    if (!object)
        return std::nullopt;
    if (const auto* widget = qobject_cast<const QWidget*>(object)) {
        // The nearest setting wins: one on the widget hides those of its ancestors, and the
        // application's is asked only after the topmost parent.
        for (const QWidget* w = widget; w; w = w->parentWidget()) {
            if (const auto set = storedAppearance(w))
                return set;
        }
        if (const auto set = qApp ? storedAppearance(qApp) : std::nullopt)
            return set;
        // With no setting anywhere, the widget's own palette decides, which may differ from the
        // application's.
        return appearanceOfPalette(widget->palette());
    }
    if (object == QCoreApplication::instance()) {
        if (const auto set = storedAppearance(object))
            return set;
        return appearanceOfPalette(QGuiApplication::palette());
    }
    return std::nullopt;
}

bool HasDarkAppearance(const QObject* object)
{
    const std::optional<Appearance> appearance = object ? effectiveAppearance(object) : currentAppearance();
    // An empty optional equals neither value, so an object that has no appearance counts as not
    // dark, whatever is current.
    return appearance == Appearance::DarkAqua;
}

namespace {

void setAppearance(QObject* object, Appearance appearance)
{
    // Null and other kinds of object are ignored, in step with the kinds that
    // effectiveAppearance() answers for.
    if (object && (object->isWidgetType() || object == QCoreApplication::instance()))
        object->setProperty(appearanceProperty, int(appearance));
}

} // namespace

void SetHasDarkAppearance(QObject* object) { setAppearance(object, Appearance::DarkAqua); }
void SetHasLightAppearance(QObject* object) { setAppearance(object, Appearance::Aqua); }

void RunWithAppearance(const QObject* object, const std::function<void()>& block)
{
    // The lookup disregards the override, so a nested call for another widget switches to that
    // widget's appearance. For an object without one, the block keeps whatever is current.
    if (const auto appearance = effectiveAppearance(object)) {
        AppearanceScope scope(*appearance);
        block();
    } else {
        block();
    }
}

void RunWithAquaAppearance(const std::function<void()>& block)
{
    AppearanceScope scope(Appearance::Aqua);
    block();
}

void DrawResizeHandle(QPainter& painter, bool active, QPointF c, double r)
{
    // Radius 4 gives a box 7 wide that starts 3.5 before the centre. The pen, 1 wide, straddles
    // its edge, so the drawn disc measures 8 across, twice the radius.
    const QRectF box(c.x() - 0.875 * r, c.y() - 0.875 * r, 1.75 * r, 1.75 * r);
    QColor fill = ColorExtensions::selectionHighlightInteriorColor(active).toRgb();
    fill.setAlphaF(0.8f);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill);
    painter.setPen(QPen(ColorExtensions::selectionHighlightColor(active), 0.25 * r));
    painter.drawEllipse(box);
    painter.restore();
}

void DrawResizeHandles(QPainter& painter, bool active, const QRectF& r, double radius)
{
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // The edge midpoints come before the corners, so corner handles lie on top where a small
    // rectangle makes them overlap.
    const QPointF centres[] = {
        {x, y + h / 2}, {x + w / 2, y + h}, {x + w / 2, y}, {x + w, y + h / 2},
        {x, y + h}, {x, y}, {x + w, y + h}, {x + w, y},
    };
    for (const QPointF& centre : centres)
        DrawResizeHandle(painter, active, centre, radius);
}

void DrawTextFieldBezel(QPainter& painter, const QRectF& rect, QWidget* view)
{
    QStyleOptionFrame option;
    // initFrom() writes the rectangle and the state, so it has to come before the assignments
    // below.
    if (view)
        option.initFrom(view);
    // Rounds outwards to whole units: x 0.5 with width 10 becomes 0 to 11.
    option.rect = rect.toAlignedRect();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    // Added with |= to keep the state bits taken from the view, such as enabled and focused.
    option.state |= QStyle::State_Sunken;
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_FrameLineEdit, &option, &painter, view);
}

namespace ColorExtensions {

std::optional<QColor> CGColor_HV(const QColor& color)
{
    switch (color.spec()) {
    case QColor::Invalid: return std::nullopt;
    case QColor::Rgb:
    case QColor::ExtendedRgb:
    case QColor::Cmyk: return color;
    default: return color.toRgb();
    }
}

QColor colorWithCGColor_HV(const QColor& color)
{
    return color.isValid() ? color.toRgb() : QColor();
}

SKDynamicColor colorWithAquaColorDarkAquaColor(const QColor& aquaColor, const QColor& darkAquaColor)
{
    return SKDynamicColor(aquaColor, darkAquaColor);
}

SKDynamicColor colorWithCalibratedAquaWhiteAlphaDarkAquaWhiteAlpha(double w, double a, double dw, double da)
{
    return SKDynamicColor(QColor::fromRgbF(float(w), float(w), float(w), float(a)),
                          QColor::fromRgbF(float(dw), float(dw), float(dw), float(da)));
}

SKDynamicColor colorWithCalibratedAquaRedGreenBlueAlphaDarkAquaRedGreenBlueAlpha(double r, double g, double b,
    double a, double dr, double dg, double db, double da)
{
    return SKDynamicColor(QColor::fromRgbF(float(r), float(g), float(b), float(a)),
                          QColor::fromRgbF(float(dr), float(dg), float(db), float(da)));
}

QColor keySourceListHighlightColor() { return QColor::fromRgbF(0.251f, 0.487f, 0.78f); }
QColor mainSourceListHighlightColor() { return QColor::fromRgbF(0.556f, 0.615f, 0.748f); }
QColor disabledSourceListHighlightColor() { return QColor::fromRgbF(0.576f, 0.576f, 0.576f); }

SKDynamicColor mainSourceListBackgroundColor()
{
    return colorWithCalibratedAquaRedGreenBlueAlphaDarkAquaRedGreenBlueAlpha(0.839216, 0.866667, 0.898039, 1.0,
                                                                             0.211765, 0.215686, 0.223529, 1.0);
}

QColor selectionHighlightColor(bool active)
{
    const QPalette palette = QGuiApplication::palette();
    return active ? palette.color(QPalette::Active, QPalette::Highlight)
                  : palette.color(QPalette::Disabled, QPalette::Text);
}

QColor selectionHighlightInteriorColor(bool active)
{
    // Light forms of the selection colour, or of grey when inactive.
    const QPalette palette = QGuiApplication::palette();
    // The larger the fraction, the closer to the base: a highlight red of 0 on a base red of 1
    // becomes 0.6.
    return active ? mix(palette.color(QPalette::Active, QPalette::Highlight), palette.color(QPalette::Base), 0.6)
                  : mix(palette.color(QPalette::Mid), palette.color(QPalette::Base), 0.5);
}

SKDynamicColor pdfControlBackgroundColor()
{
    return colorWithCalibratedAquaWhiteAlphaDarkAquaWhiteAlpha(0.95, 0.95, 0.125, 0.95);
}

quint32 uint32HSBAValue(const QColor& color)
{
    if (!color.isValid())
        return 0;
    // Opaque pure green has hue 1/3, which gives 85, and 255 for the rest: 0x55FFFFFF.
    const QColor c = color.toRgb();
    // hsvHueF() returns −1 when there is no hue, so values are clamped from below before they are
    // packed.
    const auto byte = [](double v) { return quint32(times255(std::max(v, 0.0))) & 0xFF; };
    // An achromatic colour has no hue; it counts as 0.
    return byte(c.hsvHueF()) << 24 | byte(c.hsvSaturationF()) << 16 | byte(c.valueF()) << 8 | byte(c.alphaF());
}

int colorCompare(const QColor& a, const QColor& b)
{
    // Hue weighs most and alpha least. Colours whose four bytes agree after truncation compare as
    // 0 even if they are not exactly equal.
    const quint32 x = uint32HSBAValue(a), y = uint32HSBAValue(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

void drawSwatchInRoundedRect(const QColor& color, QPainter& painter, const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, 3.0, 3.0);
    // When the painter already has a clip, intersecting keeps the swatch from painting outside it.
    painter.setClipPath(path, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter.fillRect(rect, color);
    // Stroked twice as wide as shown: the clip keeps only its inner half.
    painter.strokePath(path, QPen(QColor::fromRgbF(0, 0, 0, 0.3f), 2.0));
}

QString hexString(const QColor& color)
{
    if (!color.isValid())
        return {};
    const QColor c = color.toRgb();
    // The alpha is dropped: half-transparent red gives #ff0000, the same as opaque red.
    return QString::asprintf("#%02x%02x%02x", times255(c.redF()), times255(c.greenF()), times255(c.blueF()));
}

QString rgbString(const QColor& color)
{
    if (!color.isValid())
        return {};
    const QColor c = color.toRgb();
    return QString::asprintf("(%u, %u, %u)", unsigned(times255(c.redF())), unsigned(times255(c.greenF())),
                             unsigned(times255(c.blueF())));
}

QColor blendedColorWithFractionOfColor(const QColor& color, double fraction, const QColor& other)
{
    // Both are converted first so that their red, green and blue are comparable. Red 0.2 moved by
    // 0.25 towards 1.0 gives 0.4.
    const QColor b = color.toRgb(), t = other.toRgb();
    return QColor::fromRgbF(b.redF() + (t.redF() - b.redF()) * fraction, b.greenF() + (t.greenF() - b.greenF()) * fraction,
                            b.blueF() + (t.blueF() - b.blueF()) * fraction, b.alphaF());
}

bool isEqualToColorColorSpace(const QColor& a, const QColor& b, QColor::Spec spec)
{
    if (!a.isValid() || !b.isValid() || spec == QColor::Invalid)
        return false;
    // Converting both lets an HSV colour match an RGB one; compared directly, their differing
    // specs would make them unequal.
    return a.convertTo(spec) == b.convertTo(spec);
}

} // namespace ColorExtensions

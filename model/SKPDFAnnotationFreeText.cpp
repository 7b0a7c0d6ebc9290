/*
 * Lays out, measures and draws the text of free text boxes, and creates new boxes from the stored
 * defaults. Measuring and drawing both go through layoutText, so a box sized here breaks its lines
 * where the drawing will. From a layout, laidOutSize takes the extent of the placed lines and
 * lineSum adds up line metrics including leading; the fitting methods build on the former. Boxes
 * are in page space with y growing upward, while a layout runs down from its top, so resizing
 * holds the top edge and moves the bottom. The annotation's own font, colours and border are read
 * anew on each call.
 */
#include "SKPDFAnnotationFreeText.h"

#include "HVAnnotationKeys.h"
#include "HVModelAnnotations.h"
#include "SKPDFAnnotationShapes.h"
#include "foundation/HVUtilities.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>
#include <limits>

namespace {

// Text is laid out in points: on a device of 72 dots per inch a point is a pixel.
QPaintDevice* pointDevice()
{
    // 2835 dots per metre is 72 dots per inch, rounded. The image is static because layouts and
    // font metrics are given a pointer to it and may outlive the call.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

// Stored values other than 1, 2 and 3 mean left. storedAlignment is the way back and yields only
// 0, 1 or 2.
Qt::Alignment qtAlignment(qint64 stored)
{
    switch (stored) {
    case 1:
        return Qt::AlignRight;
    case 2:
        return Qt::AlignHCenter;
    case 3:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft;
    }
}

// Sizes are rounded up to whole points after the single-precision conversion.
double roundedUp(double v)
{
    // The conversion drops tiny excesses from layout arithmetic: 12.00000001 becomes 12 as a float
    // and stays 12, where rounding the double up would give 13.
    return std::ceil(float(v));
}

// The height is the bottom of the last line, not a sum, so it follows the positions layoutText
// gave the lines. Without lines both sides are 0.
QSizeF laidOutSize(const QTextLayout& layout)
{
    double width = 0, height = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        width = std::max(width, line.naturalTextWidth());
        height = line.y() + line.height();
    }
    return QSizeF(width, height);
}

// The widest line and the summed ascent, descent and leading of the lines whose
// laid-out bottom lies within `limit`.
QSizeF lineSum(const QTextLayout& layout, double limit)
{
    double width = 0, height = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // Lines run downward, so once one passes the limit the rest do too.
        if (line.y() + line.height() > limit)
            break;
        width = std::max(width, line.naturalTextWidth());
        height += line.ascent() + line.descent() + line.leading();
    }
    return QSizeF(width, height);
}

} // namespace

SKPDFAnnotationFreeText::SKPDFAnnotationFreeText(const PDFAnnotation::Source& source)
    : PDFAnnotationFreeText(source), HVAnnotation(static_cast<PDFAnnotation&>(*this))
{
}

std::shared_ptr<SKPDFAnnotationFreeText> SKPDFAnnotationFreeText::initWithBounds(const QRectF& bounds)
{
    return HVNewAnnotationWithDefaults<SKPDFAnnotationFreeText>("FreeText", bounds);
}

QFont SKPDFAnnotationFreeText::ReadFont()
{
    return HVFontWellItem::storedFont();
}

qint64 SKPDFAnnotationFreeText::ReadAlignment()
{
    return HVFontWellItem::storedAlignment();
}

QColor SKPDFAnnotationFreeText::ReadFontColor()
{
    return HVUtilities::ColorValueForKeyWithDefault(HVAnnotationFreeText_FontColorKey, QColor::fromRgbF(0, 0, 0, 1));
}

// The default is fully transparent, which setCommonProperty turns into no background at all.
QColor SKPDFAnnotationFreeText::ReadBackgroundColor()
{
    return HVUtilities::ColorValueForKeyWithDefault(HVAnnotationFreeText_BackgroundColorKey,
                                                    QColor::fromRgbF(0, 0, 0, 0));
}

bool SKPDFAnnotationFreeText::SaveBackgroundColor(const QColor& color)
{
    return HVStoreColor(color, HVAnnotationFreeText_BackgroundColorKey);
}

double SKPDFAnnotationFreeText::ReadFreeTextLineWidth()
{
    return HVUtilities::FloatValueForKeyWithDefault(HVAnnotationFreeText_LineWidthKey, 0.0f);
}

// Nothing is returned when the setting yields no list, which is distinct from an empty pattern;
// setCommonProperty treats both as a solid line.
std::optional<QVector<double>> SKPDFAnnotationFreeText::ReadFreeTextDashPattern()
{
    const auto list = HVUtilities::ArrayValueForKeyWithDefault(HVAnnotationFreeText_DashPatternKey, {});
    if (!list)
        return std::nullopt;
    QVector<double> values;
    for (const QVariant& v : *list)
        values << v.toDouble();
    return values;
}

// Without a width, lines break only at the text's own line breaks. With one, they wrap at words,
// or inside a word too long for the line. The layout may stop before the end of a very long text,
// so its lines need not cover all of it.
std::unique_ptr<QTextLayout> SKPDFAnnotationFreeText::layoutText(const QString& text, const QFont& font,
                                                                 qint64 alignment, std::optional<double> width)
{
    QFont unhinted = font;
    // Unhinted glyphs and design metrics keep widths proportional to the size, so line breaks do
    // not depend on the screen's resolution.
    unhinted.setHintingPreference(QFont::PreferNoHinting);
    // Text faces are not made at every size (a face asked for at 65,536 points or more is
    // one that cannot draw): no text is laid out larger than a box's font can be.
    if (unhinted.pointSizeF() > PDFAnnotationFreeText::kMaxFontSize)
        unhinted.setPointSizeF(PDFAnnotationFreeText::kMaxFontSize);
    QString laidOut = text;
    // A QTextLayout holds a single paragraph and breaks at line separators, not at newlines. The
    // replacement is one for one, so positions in the layout are also positions in the caller's
    // text.
    laidOut.replace('\n', QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(laidOut, unhinted, pointDevice());
    QTextOption option(qtAlignment(alignment));
    option.setWrapMode(width ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout->setTextOption(option);
    // Lines are never narrower than the font's widest glyph (a border wider than half the
    // box leaves no width, or none that is a number): one glyph a line would make a line
    // of every character.
    const double narrowest = QFontMetricsF(unhinted, pointDevice()).maxWidth();
    // An infinite or NaN width falls to the narrowest too, as std::max alone would let infinity
    // through.
    const double lineWidth = !width ? std::numeric_limits<float>::max() / 4
                             : std::isfinite(*width) ? std::max(narrowest, *width)
                                                     : narrowest;
    // Lines below the tallest a page can be are never shown, and no box is fitted taller:
    // they are not laid out (a line of a long word costs the rest of the word).
    layout->beginLayout();
    double y = 0;
    while (y < kPDFMaxPageSide) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        // Each line starts where the one above ends, without leading between them.
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

void SKPDFAnnotationFreeText::drawTextInRect(const QString& text, const QFont& font, const QColor& color,
                                             qint64 alignment, const QRectF& rect, HVCanvas& canvas)
{
    if (text.isEmpty() || rect.isEmpty())
        return;
    std::unique_ptr<QTextLayout> layout = layoutText(text, font, alignment, rect.width());
    // Only the lines that fit from the top down are drawn.
    int fitting = 0;
    // With a rectangle 30 high and lines of 14, the bottoms are 14, 28 and 42, so two lines fit.
    // The 0.01 keeps a rounding error from dropping the last line of a box that fits exactly.
    while (fitting < layout->lineCount() &&
           layout->lineAt(fitting).y() + layout->lineAt(fitting).height() <= rect.height() + 0.01)
        ++fitting;
    if (fitting < layout->lineCount()) {
        // The canvas takes a whole layout, so the text is cut after the last fitting line and laid
        // out again. When no line fits the cut is at 0 and nothing is drawn.
        const int end = fitting ? layout->lineAt(fitting - 1).textStart() + layout->lineAt(fitting - 1).textLength() : 0;
        layout = layoutText(text.left(end), font, alignment, rect.width());
    }
    if (layout->lineCount() == 0 || layout->text().isEmpty())
        return;
    // The layout is placed by its top-left corner, which in page space is at y plus height.
    canvas.drawTextLayout(*layout, QPointF(rect.x(), rect.y() + rect.height()), color);
}

QSizeF SKPDFAnnotationFreeText::SizeForStringWithFont(const QString& text, const std::optional<QFont>& font)
{
    const QSizeF size = laidOutSize(*layoutText(text, font.value_or(HVFontWellItem::systemFont()), 0, std::nullopt));
    return QSizeF(roundedUp(size.width()), roundedUp(size.height()));
}

double SKPDFAnnotationFreeText::heightForStringAtWidth(const QString& text, const QFont& font, qint64 alignment,
                                                       double width)
{
    return laidOutSize(*layoutText(text, font, alignment, float(width))).height();
}

double SKPDFAnnotationFreeText::heightForAttributedStringForWidth(const QString& text, const QFont& font,
                                                                  qint64 alignment, double width)
{
    // An unlimited sum counts all lines laid out and includes their leading, so the result can
    // exceed heightForStringAtWidth for the same text.
    return lineSum(*layoutText(text, font, alignment, width), std::numeric_limits<double>::max()).height();
}

double SKPDFAnnotationFreeText::getDisplayHeightWidth(const QString& text, const QFont& font, qint64 alignment,
                                                      double width)
{
    const std::unique_ptr<QTextLayout> layout = layoutText(text, font, alignment, width);
    // The limit is twice the laid-out height, and no line's bottom lies beyond the height itself,
    // so every line is counted.
    return lineSum(*layout, 2 * laidOutSize(*layout).height()).height();
}

QSizeF SKPDFAnnotationFreeText::frameSizeForAttributedString(const QString& text, const QFont& font,
                                                             qint64 alignment)
{
    // This fixed width is also the width returned; it is not the text's own. Only lines longer
    // than that wrap.
    const double width = 99999.9f;
    const double height = lineSum(*layoutText(text, font, alignment, width), std::numeric_limits<double>::max()).height();
    return QSizeF(width, std::ceil(height));
}

qint64 SKPDFAnnotationFreeText::storedAlignment() const
{
    const Qt::Alignment a = alignment();
    return a & Qt::AlignRight ? 1 : a & Qt::AlignHCenter ? 2 : 0;
}

void SKPDFAnnotationFreeText::setStoredAlignment(qint64 value)
{
    const Qt::Alignment a = qtAlignment(value);
    // Justified text is set as left, so a stored 3 reads back as 0.
    setAlignment(a == Qt::AlignJustify ? Qt::AlignLeft : a);
}

QFont SKPDFAnnotationFreeText::textFont() const
{
    const QFont font = this->font();
    // A font without a family name counts as not set.
    return font.family().isEmpty() ? HVFontWellItem::systemFont() : font;
}

QColor SKPDFAnnotationFreeText::textColor() const
{
    const QColor color = fontColor();
    return color.isValid() ? color : QColor::fromRgbF(0, 0, 0, 1);
}

SKPDFAnnotationFreeText::TextAttributes SKPDFAnnotationFreeText::attribute() const
{
    // The colour stays empty when the annotation has none, so a caller can tell that from black;
    // textColor gives black instead.
    TextAttributes attributes{textFont(), std::nullopt, QTextOption(qtAlignment(storedAlignment()))};
    if (fontColor().isValid())
        attributes.foregroundColor = fontColor();
    attributes.paragraphStyle.setWrapMode(QTextOption::WordWrap);
    return attributes;
}

std::unique_ptr<QTextDocument> SKPDFAnnotationFreeText::attributedString() const
{
    const TextAttributes attributes = attribute();
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(attributes.font);
    document->setPlainText(contents());
    document->setDefaultTextOption(attributes.paragraphStyle);
    QTextCharFormat format;
    format.setForeground(textColor());
    QTextCursor cursor(document.get());
    // The text must be in place before this, since the colour is merged into the characters
    // selected.
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(format);
    return document;
}

QSizeF SKPDFAnnotationFreeText::fitSizeForStringWithSize(const QString& text, const QFont& font, qint64 alignment,
                                                         QSizeF size)
{
    // Callers pass the largest double to mean no limit. It is finite, so layoutText would take it
    // as a real line width; it is turned into no width here instead.
    const std::optional<double> width =
        size.width() >= std::numeric_limits<float>::max() / 4 ? std::nullopt : std::optional<double>(size.width());
    const QSizeF laid = laidOutSize(*layoutText(text, font, alignment, width));
    // Only the height is capped by the given size. The width is that of the widest line, which can
    // exceed a very narrow box.
    return QSizeF(roundedUp(laid.width()), roundedUp(std::min(laid.height(), size.height())));
}

QSizeF SKPDFAnnotationFreeText::sizeForContainerSize(QSizeF size) const
{
    return fitSizeForStringWithSize(contents(), textFont(), storedAlignment(), size);
}

QRectF SKPDFAnnotationFreeText::contentBoundsWithSize_older(QSizeF size) const
{
    const QSizeF fitting = lineSum(*layoutText(contents(), textFont(), storedAlignment(), size.width()), size.height());
    return QRectF(QPointF(0, 0), fitting);
}

bool SKPDFAnnotationFreeText::hasBorderWidth() const
{
    return border() && border()->lineWidth() > 0;
}

// The width is kept and the height made to fit the text wrapped inside the border, with the top
// edge held. For y 100, height 50, a border of 2 and text 28 high, the new height is 32 and y
// becomes 118, so the top stays at 150.
QRectF SKPDFAnnotationFreeText::boundsForNewBounds(const QRectF& r) const
{
    const double w = hasBorderWidth() ? border()->lineWidth() : 0;
    const QRectF area = r.adjusted(w, w, -w, -w);
    double height = sizeForContainerSize(QSizeF(area.width(), std::numeric_limits<double>::max())).height();
    height += 2 * w;
    return QRectF(r.x(), r.y() + r.height() - height, r.width(), height);
}

QRectF SKPDFAnnotationFreeText::boundsForWidth(double width) const
{
    QRectF r = bounds();
    r.setWidth(width);
    return boundsForNewBounds(r);
}

QRectF SKPDFAnnotationFreeText::boundsForFitContent() const
{
    const double huge = std::numeric_limits<double>::max();
    // With no limit on the width the text is not wrapped, so the box becomes as wide as its
    // longest line. The left and top edges stay.
    const QSizeF size = sizeForContainerSize(QSizeF(huge, huge));
    const QRectF r = bounds();
    return QRectF(r.x(), r.y() + r.height() - size.height(), size.width(), size.height());
}

void SKPDFAnnotationFreeText::setHVFont(const ::HVFontWellItem& item)
{
    setFont(item.font());
    setStoredAlignment(item.alignment());
}

::HVFontWellItem SKPDFAnnotationFreeText::HVFontWellItem() const
{
    // The leading colons are needed because this method has the type's name and hides it within
    // the class.
    return ::HVFontWellItem(textFont(), storedAlignment());
}

void SKPDFAnnotationFreeText::setCommonProperty()
{
    setNewAnnotationDefaultUserInfo();
    const QColor background = ReadBackgroundColor();
    // An invalid colour stands for no background, so a stored colour that would not be visible is
    // not kept as a fill.
    setColor(HVIsVisible(background) ? background : QColor());
    setBorder(PDFBorder(kPDFBorderStyleSolid, ReadFreeTextLineWidth(),
                        ReadFreeTextDashPattern().value_or(QVector<double>())));
    setFont(ReadFont());
    setFontColor(ReadFontColor());
    setStoredAlignment(ReadAlignment());
}

QList<HVRectObj> SKPDFAnnotationFreeText::allResizeFlagRectsWithScale(double s) const
{
    return {centerLeftRectWithScale(s), centerRightRectWithScale(s)};
}

// The background goes first, then the border, then the text, each over the one before. The result
// is false only without a canvas.
bool SKPDFAnnotationFreeText::drawInContextWithBox(HVCanvas* canvas, PDFDisplayBox) const
{
    if (!canvas)
        return false;
    // Drawn in the page's space once: the wrapper already brought the canvas there.
    canvas->save();
    const QRectF b = bounds();
    const QColor background = color();
    if (HVIsVisible(background)) {
        canvas->save();
        canvas->setFillColor(background);
        QPainterPath area;
        area.addRect(b);
        canvas->fillPath(area);
        canvas->restore();
    }
    QRectF textRect = b;
    const auto border = this->border();
    if (border && float(border->lineWidth()) > 0.1f) {
        const double w = border->lineWidth();
        canvas->save();
        HVApplyBorderDash(*canvas, *this);
        canvas->setLineWidth(w);
        canvas->setStrokeColor(textColor());
        QPainterPath outline;
        // A stroke is centred on its path, so insetting by half the width keeps it inside the
        // bounds. With a width of 4 the path runs 2 inside, the stroke covers 0 to 4, and the text
        // begins at 4.
        outline.addRect(b.adjusted(w / 2, w / 2, -w / 2, -w / 2));
        canvas->strokePath(outline);
        canvas->restore();
        textRect = b.adjusted(w, w, -w, -w);
    }
    drawTextInRect(contents(), textFont(), textColor(), storedAlignment(), textRect, *canvas);
    canvas->restore();
    return true;
}

void SKPDFAnnotationFreeText::drawFormBackgroundWithViewInContext(QWidget*, HVCanvas& canvas) const
{
    if (!HVUtilities::BoolValueForKeyWithDefault(HVSettings_HighlightTextAnnotation, false) || !shouldDisplay())
        return;
    canvas.save();
    // A blue of one tenth opacity laid over the box; being nearly transparent, it needs no
    // multiply blending.
    canvas.setFillColor(QColor::fromRgbF(0, 0, 1, 0.1));
    QPainterPath area;
    area.addRect(bounds());
    canvas.fillPath(area);
    canvas.restore();
}

void SKPDFAnnotationFreeText::drawSelectionHighlightForViewInContext(QWidget* view, HVCanvas& canvas) const
{
    if (!shouldDisplay())
        return;
    canvas.save();
    // A box with neither border nor background shows nothing of its extent, so a thin grey outline
    // is added before the usual selection marks.
    if (!hasBorderWidth() && !HVIsVisible(color())) {
        canvas.setStrokeColor(QColor(Qt::lightGray));
        canvas.setLineWidth(0.5);
        QPainterPath outline;
        outline.addRect(bounds());
        canvas.strokePath(outline);
    }
    HVAnnotation::drawSelectionHighlightForViewInContext(view, canvas);
    canvas.restore();
}

ScalableImage SKPDFAnnotationFreeText::thumbnailImageWithSize(QSizeF) const
{
    // The icon takes the text's colour, or the background's when no text colour is set.
    return HVTintedImageNamed("tb_anno_text", fontColor().isValid() ? fontColor() : color());
}

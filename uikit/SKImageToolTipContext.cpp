/*
 * Builds tool-tip pictures as images with a drawing handler, so that text and pages are drawn at
 * the density of the painter in use. Text goes through textImage and page content through
 * drawPageRegion; the annotation context tries a destination picture first, then an address, then
 * the annotation's own text. Handlers draw in y-up space, so text and bitmaps are turned over by
 * drawUpright. Layout is settled before the handler is made, and the handler holds copies of what
 * it needs.
 */
#include "SKImageToolTipContext.h"

#include "foundation/AttributedStringExtensions.h"
#include "foundation/CharacterSet.h"
#include "foundation/ColorExtensions.h"
#include "foundation/Geometry.h"
#include "foundation/ImageExtensions.h"
#include "foundation/ParagraphStyleExtensions.h"
#include "platform/UserDefaults.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFSelection.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QTextDocument>
#include <QToolTip>
#include <cmath>

namespace {

constexpr double kTextMargin = 2.0;
constexpr double kPageImageSide = 256.0;

// Runs `drawing` in the y-down space of a y-up drawing handler's rectangle.
void drawUpright(QPainter& painter, const QRectF& rect, const std::function<void()>& drawing)
{
    // Sends y to height - y, which takes the rectangle to start at the origin.
    painter.save();
    painter.translate(0, rect.height());
    painter.scale(1, -1);
    drawing();
    painter.restore();
}

QFont labelFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(11);
    font.setBold(true);
    return font;
}

ScalableImage textImage(const std::shared_ptr<QTextDocument>& text)
{
    if (!text)
        return {};
    const QSizeF limit = toolTipImageSize();
    // The width and margin set below go to a clone, leaving the caller's document as it was.
    const std::shared_ptr<QTextDocument> coloured(
        AttributedStringExtensions::attributedStringByAddingControlTextColorAttribute(text)->clone());
    coloured->setDocumentMargin(0);
    coloured->setTextWidth(std::max(0.0, limit.width() - 2 * kTextMargin));
    // Wrapping is done at the full width first, then the picture shrinks to what the lines really
    // use. With a 400-point limit the text gets at most 396.
    const double width = std::min(coloured->idealWidth(), std::max(0.0, limit.width() - 2 * kTextMargin));
    const double height = std::min(coloured->size().height(), std::max(0.0, limit.height() - 2 * kTextMargin));
    // Rounds outwards to whole points so that no glyph edge is lost: text of 120.3 by 15.5 becomes
    // 121 by 16, and the picture 125 by 20.
    const QRectF textRect = QRectF(QRectF(kTextMargin, kTextMargin, width, height).toAlignedRect());
    const QRectF imageRect = textRect.adjusted(-kTextMargin, -kTextMargin, kTextMargin, kTextMargin);
    return ImageExtensions::bitmapImageWithSizeDrawingHandler(
        imageRect.size(), [coloured](QPainter& painter, const QRectF& rect) {
            RunWithEffectiveAppearance(qApp, [&] {
                drawUpright(painter, rect, [&] {
                    const QRectF inner = rect.adjusted(kTextMargin, kTextMargin, -kTextMargin, -kTextMargin);
                    painter.translate(inner.topLeft());
                    // The rectangle passed here clips, so text taller than the limit is cut off at
                    // the bottom margin.
                    coloured->drawContents(&painter, QRectF(QPointF(), inner.size()));
                });
            });
            return true;
        });
}

// The rendered page drawn into the handler's rectangle: `source` is the part of the page's
// displayed crop box (y up, in points) that fills it.
void drawPageRegion(QPainter& painter, const QRectF& rect, const PDFPage& page, const QRectF& source)
{
    // Rendering at the final pixel density avoids a second resampling: a page 612 points wide
    // shown 198 wide at 2 pixels per point is rendered at about 0.65.
    const double scale = ScalableImage::pixelsPerPoint(painter) * rect.width() / source.width();
    const QImage image = page.render(scale, kPDFDisplayBoxCropBox);
    const double pageHeight = page.displaySizeForBox(kPDFDisplayBoxCropBox).height();
    // The bitmap counts from the top, the source from the bottom: on a page 792 high, a region at
    // y 400 and 300 high starts 92 points down.
    const QRectF pixels(source.x() * scale, (pageHeight - source.y() - source.height()) * scale,
                        source.width() * scale, source.height() * scale);
    drawUpright(painter, rect, [&] {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(QPointF(), rect.size()), image, pixels);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    });
}

} // namespace

QSizeF toolTipImageSize()
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // Registered before the reads, so that the fallback values are in place for them.
    defaults.registerDefaults({{"SKToolTipWidth", 400.0}, {"SKToolTipHeight", 300.0}});
    return {defaults.doubleForKey("SKToolTipWidth"), defaults.doubleForKey("SKToolTipHeight")};
}

std::shared_ptr<QTextDocument> ToolTipAttributedString(const QString& text)
{
    auto document = std::make_shared<QTextDocument>();
    QFont font = QToolTip::font();
    font.setPointSizeF(11);
    document->setDefaultFont(font);
    document->setDefaultTextOption(ParagraphStyleExtensions::defaultClippingParagraphStyle());
    document->setPlainText(text);
    return document;
}

ScalableImage SKTextToolTipContext::toolTipImageIsOpaque(bool* isOpaque) const
{
    if (isOpaque)
        *isOpaque = false;
    return textImage(text_);
}

ScalableImage SKDestinationToolTipContext::toolTipImageIsOpaque(bool* isOpaque) const
{
    // Set before the page is looked up, so the flag is true even beside a null image.
    if (isOpaque)
        *isOpaque = true;
    return toolTipImageWithOffset(QPointF(-50, 20));
}

ScalableImage SKDestinationToolTipContext::toolTipImageWithOffset(QPointF offset) const
{
    const PDFPageRef page = destination_.page();
    if (!page)
        return {};
    const QSizeF limit = toolTipImageSize();
    const QRectF box = page->boundsForBox(kPDFDisplayBoxCropBox);
    const QRectF pageRect(QPointF(), page->displaySizeForBox(kPDFDisplayBoxCropBox));
    if (pageRect.isEmpty() || limit.isEmpty())
        return {};
    const QTransform toImage = page->transformForBox(kPDFDisplayBoxCropBox);
    // An open coordinate stands for the page's left or top edge.
    QPointF point = destination_.point();
    if (point.x() == kPDFDestinationUnspecifiedValue)
        point.setX(box.x());
    if (point.y() == kPDFDestinationUnspecifiedValue)
        point.setY(box.y() + box.height());
    // The offset is added after the mapping, so it means the same shift on the picture however the
    // page is turned. A mapped point (100, 700) with offset (-50, 20) and a 400 by 300 limit gives
    // a region from x 50 and from y 420 up to 720.
    point = toImage.map(point) + offset;
    QRectF source(point.x(), point.y() - limit.height(), limit.width(), limit.height());

    // Skip the empty margin above and left of the page's text.
    const PDFSelectionRef text = page->selectionForRect(box);
    if (!text->isEmpty()) {
        const QRectF bounds = text->boundsForPage(page);
        // Mapping can swap the corners, hence the normalizing.
        const QRectF mapped = QRectF(toImage.map(bounds.topLeft()), toImage.map(bounds.bottomRight())).normalized();
        // These are the highest top and the leftmost edge the region may have. Text from y 72 to
        // 720 under a 300-point limit gives a top of 720, so a region reaching 780 moves down by
        // 60. For text lower than the region, say 650 to 720, the top is 950: the region is then
        // not pushed below the text's lower edge. The left edge works the same way, and the region
        // moves only down and right.
        const double top = std::ceil(std::max(mapped.y() + mapped.height(), mapped.y() + limit.height()));
        const double left = std::floor(std::min(mapped.x(), mapped.x() + mapped.width() - limit.width()));
        if (top < source.y() + source.height())
            source.moveTo(source.x(), top - source.height());
        if (source.x() < left)
            source.moveTo(left, source.y());
    }
    // Done before the label is placed, as its position depends on the final width.
    source = ConstrainRectInRect(source, pageRect);

    const QString label = QCoreApplication::translate("SKImageToolTipContext", "Page %1").arg(page->label());
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const double labelWidth = std::floor(metrics.horizontalAdvance(label));
    // An even height gives the capsule a whole radius: 15.6 becomes 14, radius 7.
    const double labelHeight = 2 * std::floor(metrics.height() / 2);
    // Leaves room for the capsule's round end and the margin: in a width of 400, a label 50 wide
    // and 14 high starts at 341, and its capsule ends at 398.
    const QRectF labelRect = QRectF(QRectF(source.width() - labelWidth - labelHeight / 2 - kTextMargin, kTextMargin,
                                           labelWidth, labelHeight)
                                        .toAlignedRect());
    return ImageExtensions::bitmapImageWithSizeDrawingHandler(
        source.size(), [page, source, label, font, labelRect](QPainter& painter, const QRectF& rect) {
            drawPageRegion(painter, rect, *page, source);
            const double radius = labelRect.height() / 2;
            QPainterPath capsule;
            capsule.addRoundedRect(labelRect.adjusted(-radius, 0, radius, 0), radius, radius);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(capsule, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.8f));
            // The label's box is y up, so its top is recomputed for the upright space: 300 - 2 -
            // 14 = 284.
            drawUpright(painter, rect, [&] {
                painter.setFont(font);
                painter.setPen(Qt::white);
                painter.drawText(QRectF(labelRect.x(), rect.height() - labelRect.y() - labelRect.height(),
                                        labelRect.width(), labelRect.height()),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, label);
            });
            return true;
        });
}

ScalableImage SKAnnotationToolTipContext::toolTipImageIsOpaque(bool* isOpaque) const
{
    // Where no picture results, here or for blank contents, the flag keeps the caller's value.
    if (!annotation_)
        return {};
    if (const auto link = std::dynamic_pointer_cast<PDFAnnotationLink>(annotation_)) {
        const PDFDestination destination = link->destination();
        if (destination.isValid()) {
            // No offset here, so the region starts at the link's target itself. A null picture
            // falls through to the address.
            const ScalableImage image = SKDestinationToolTipContext(destination).toolTipImageWithOffset(QPointF());
            if (!image.isNull()) {
                if (isOpaque)
                    *isOpaque = true;
                return image;
            }
        }
        const QString address = link->URL().toString();
        if (!address.isEmpty()) {
            const ScalableImage image = textImage(ToolTipAttributedString(address));
            if (!image.isNull()) {
                if (isOpaque)
                    *isOpaque = true;
                return image;
            }
        }
    }
    const QString contents = annotation_->contents();
    const CharacterSet& space = CharacterSet::whitespaceAndNewlines();
    // Trims by moving two indexes inwards: "  Note" followed by a newline ends at 2 and 6, leaving
    // four characters. Blank text makes them meet.
    qsizetype start = 0;
    qsizetype end = contents.size();
    while (start < end && space.contains(contents.at(start)))
        ++start;
    while (end > start && space.contains(contents.at(end - 1)))
        --end;
    if (start == end)
        return {};
    return SKTextToolTipContext(ToolTipAttributedString(contents.mid(start, end - start))).toolTipImageIsOpaque(isOpaque);
}

ScalableImage SKPageToolTipContext::toolTipImageIsOpaque(bool* isOpaque) const
{
    if (isOpaque)
        *isOpaque = true;
    if (!page_)
        return {};
    const QSizeF size = page_->displaySizeForBox(kPDFDisplayBoxCropBox);
    if (size.isEmpty())
        return {};
    // The longer side becomes 256, so small pages are enlarged: 612 by 792 gives 198 by 256. The
    // check above keeps the divisor above zero.
    const double fit = kPageImageSide / std::max(size.width(), size.height());
    const QSizeF imageSize(std::round(size.width() * fit), std::round(size.height() * fit));
    // A local copy lets the handler hold the page instead of this context.
    const PDFPageRef page = page_;
    return ImageExtensions::bitmapImageWithSizeDrawingHandler(imageSize, [page, size](QPainter& painter, const QRectF& rect) {
        drawPageRegion(painter, rect, *page, QRectF(QPointF(), size));
        return true;
    });
}

// What the system adds to every page: index and labels, thumbnails and pictures of a page
// or part of it, rotation, the upright transform of a box and the reading-order key.

#include "model/SKPDFPage.h"

#include "foundation/ImageExtensions.h"
#include "model/SKPDFDocument.h"
#include "model/TIFFData.h"
#include "platform/pdf/PDFDocument.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QTextDocument>
#include <atomic>
#include <cmath>

namespace {

// One switch for all pages of all documents. It is atomic so that labels can be read on one thread
// while another changes it.
std::atomic<bool> sequentialNumbering{false};

// Draws the box of the page upright into (0, 0, upright width, upright height) of a y-up
// painter, at the painter's density.
void drawPage(QPainter& painter, const PDFPage& page, PDFDisplayBox box, const QSizeF& upright)
{
    const double density = ScalableImage::pixelsPerPoint(painter);
    // Rendered at the painter's own density, then fitted to the upright size in points, so the
    // picture's pixel count does not affect its place.
    const QImage picture = page.render(density, box);
    painter.save();
    painter.translate(0, upright.height());
    painter.scale(1, -1); // the picture's rows run downwards
    painter.drawImage(QRectF(QPointF(0, 0), upright), picture);
    painter.restore();
}

// The page-number badge of a thumbnail, in the thumbnail's page coordinates.
void drawBadge(QPainter& painter, qint64 number, const QSizeF& area)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(48);
    const QString text = QString::number(number);
    const QRectF used = QFontMetricsF(font).boundingRect(QRectF(0, 0, std::max(0.0, area.width() - 20),
                                                                std::max(0.0, area.height() - 20)),
                                                         Qt::TextWordWrap, text);
    QPainterPath badge;
    // With text 60 high the badge spans y from 5 to 70, and the text runs down from 70 to 10.
    badge.addRoundedRect(QRectF(5, 5, used.width(), used.height() + 5), 5, 5);
    painter.fillPath(badge, Qt::darkGray);
    painter.save();
    painter.translate(10, 10 + used.height());
    // Text is laid out downwards, so in this y-up painter it would appear mirrored without the
    // flip.
    painter.scale(1, -1);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, used.width(), used.height()), Qt::TextWordWrap, text);
    painter.restore();
}

} // namespace

int SKPDFPage::pageIndex(const PDFPage& page)
{
    // A negative index is reported as 0, so callers can't tell such a page from the first one by
    // this value.
    return std::max(page.pageIndex(), 0);
}

QString SKPDFPage::sequentialLabel(const PDFPage& page)
{
    return QString::number(index(page));
}

QString SKPDFPage::displayLabel(const PDFPage& page)
{
    if (usesSequentialPageNumbering())
        return sequentialLabel(page);
    // The page's own label is asked for only when it has a place in a document; without one, or
    // with an empty label, the sequential number is used.
    const QString label = page.pageIndex() >= 0 ? page.label() : QString();
    return label.isEmpty() ? sequentialLabel(page) : label;
}

bool SKPDFPage::usesSequentialPageNumbering()
{
    return sequentialNumbering;
}

void SKPDFPage::setUsesSequentialPageNumbering(bool flag)
{
    sequentialNumbering = flag;
}

int SKPDFPage::intrinsicRotation(const PDFPage& page)
{
    const auto* own = dynamic_cast<const SKPDFPage*>(&page);
    // Pages of another class keep no separate intrinsic value, so their current rotation is used.
    return own ? own->intrinsicRotation() : page.rotation();
}

bool SKPDFPage::isEditable(const PDFPage& page)
{
    // Decided by the page's class alone; neither permissions nor the document's state are looked
    // at.
    return dynamic_cast<const SKPDFPage*>(&page) != nullptr;
}

QRectF SKPDFPage::foregroundBox(const PDFPage& page)
{
    const auto* own = dynamic_cast<const SKPDFPage*>(&page);
    return own ? own->foregroundBox() : page.boundsForBox(kPDFDisplayBoxMediaBox);
}

std::vector<PDFAnnotationRef> SKPDFPage::notes(const PDFPage& page)
{
    // Returns all the annotations, unfiltered by type. The cast is needed because annotations() is
    // not const.
    return const_cast<PDFPage&>(page).annotations();
}

QTransform SKPDFPage::affineTransformForBox(const PDFPage& page, PDFDisplayBox box)
{
    const QRectF b = page.boundsForBox(box);
    const double x = b.x(), y = b.y(), w = b.width(), h = b.height();
    // The move brings to the origin the corner that is at the lower left once the page is turned.
    // For a 600 x 800 box at the origin and rotation 90 that is (600, 0); the opposite corner (0,
    // 800) ends at (800, 600), the upright size.
    QPointF move;
    const int rotation = page.rotation();
    switch (rotation) {
    case 0: move = {-x, -y}; break;
    case 90: move = {-(x + w), -y}; break;
    case 180: move = {-(x + w), -(y + h)}; break;
    case 270: move = {-x, -(y + h)}; break;
    default: break;
    }
    // Translate first, then turn by the rotation clockwise (y up).
    return QTransform::fromTranslate(move.x(), move.y()) * QTransform().rotate(-rotation);
}

// Smaller keys come first in reading order. A key is the distance from the top of the page as
// read, in whole points, times the line length, plus the position along the line. On a 600 x 800
// page at the origin, a rectangle at x 50 with its top at 720 gets 80 * 600 + 50 = 48050; one
// beside it at x 300 gets 48300, and one a point lower at x 10 gets 48610.
double SKPDFPage::sortOrderForBounds(const PDFPage& page, const QRectF& r)
{
    const QRectF m = page.boundsForBox(kPDFDisplayBoxMediaBox);
    const double X = m.x(), Y = m.y(), W = m.width(), H = m.height();
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // Null for a page without a document or in one of another class; both read left to right.
    const auto doc = std::dynamic_pointer_cast<SKPDFDocument>(page.document());
    const bool rtl = doc && doc->hasRightToLeftLanguage();
    // The intrinsic rotation decides which page side is the top: left for 90, bottom for 180,
    // right for 270. Rounding to whole points puts rectangles whose edges differ by a fraction on
    // one line. Right to left, the position is measured from the other end of the line to the
    // rectangle's far edge.
    switch (intrinsicRotation(page)) {
    case 90:
        return rtl ? H + Y + std::floor(x) * H - (y + h) : std::floor(x) * H + y;
    case 180:
        return rtl ? std::floor(y) * W + x : W + X + std::floor(y) * W - (x + w);
    case 270:
        return rtl ? (X + W - std::ceil(x + w)) * H + y : H + Y + (X + W - std::ceil(x + w)) * H - (y + h);
    default:
        return rtl ? W + X + (Y + H - std::ceil(y + h)) * W - (x + w) : (Y + H - std::ceil(y + h)) * W + x;
    }
}

QSizeF SKPDFPage::attributedStringSizeForContainerSize(const QTextDocument& text, const QSizeF& size)
{
    // Measured on a clone, because setting margin and width would change the caller's layout. The
    // default margin would otherwise be counted in the size.
    std::unique_ptr<QTextDocument> copy(text.clone());
    copy->setDocumentMargin(0);
    copy->setTextWidth(size.width());
    const QSizeF used(copy->idealWidth(), copy->size().height());
    return QSizeF(std::min(used.width(), size.width()), std::min(used.height(), size.height()));
}

// A positive size is the longer side including the shadow's margin; zero or less keeps the page's
// natural size. The number 0 means no badge. A 600 x 800 page at size 128 and radius 4 leaves 120
// for the page's height, so the thumbnail is 98 x 128 and the scale 0.15.
ScalableImage SKPDFPage::thumbnailWithSizeForBoxShadowBlurRadiusPageIndex(const PDFPage& page, double size,
                                                                          PDFDisplayBox box, double radius,
                                                                          qint64 number)
{
    const QSizeF upright = page.displaySizeForBox(box);
    const double PW = upright.width(), PH = upright.height();
    if (PW <= 0 || PH <= 0)
        return {};
    double width = 0, height = 0, scale = 1;
    if (size > 0) {
        const double inner = size - 2 * radius;
        if (PH > PW) {
            height = size;
            width = std::round(inner * PW / PH + 2 * radius);
        } else {
            width = size;
            height = std::round(inner * PH / PW + 2 * radius);
        }
        // Rounding to whole points makes the two ratios differ slightly; the larger one leaves no
        // uncovered strip along an edge.
        scale = std::max((width - 2 * radius) / PW, (height - 2 * radius) / PH);
    } else {
        width = PW + 2 * radius;
        height = PH + 2 * radius;
    }
    // The sheet is raised by as much as the shadow is dropped, so the blur just fits. With radius
    // 4 the lift is 3: the sheet spans y 7 to 127 of 128, and its shadow, blurred by 4, spans 0 to
    // 128.
    const double lift = std::ceil(0.75 * radius);
    QRectF pageRect(0, 0, width, height);
    if (radius > 0)
        pageRect = pageRect.adjusted(radius, radius, -radius, -radius).translated(0, lift);
    const QSizeF thumbnail(width, height);
    // One bitmap at the screen's density: each drawing renders the page.
    const double density = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // The handler holds the page by reference and the rest by value, so the page must live as long
    // as the handler can be called.
    return ImageExtensions::bitmapImageWithSizeScaleDrawingHandler(
        thumbnail, density, [&page, pageRect, radius, lift, scale, box, upright, number, thumbnail](QPainter& painter, const QRectF&) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            const auto fill = [&](QPainter& p) { p.fillRect(pageRect, Qt::white); };
            if (radius > 0)
                ShadowExtensions::drawWithShadow(
                    painter, ShadowExtensions::Shadow{QColor(0, 0, 0, 128), radius, QPointF(0, -lift)}, fill);
            else
                fill(painter);
            if (scale != 1 || radius > 0) {
                // The move must come before the scaling, since it is in thumbnail points: after a
                // scale of 0.15, a margin of 4 would shrink to 0.6.
                if (radius > 0)
                    painter.translate(pageRect.topLeft());
                painter.scale(scale, scale);
            }
            drawPage(painter, page, box, upright);
            // Drawn last, over the page and still under its scale, so the badge shrinks along with
            // the page.
            if (number != 0)
                drawBadge(painter, number, thumbnail);
            return true;
        });
}

ScalableImage SKPDFPage::thumbnailWithSizeForBoxShadowBlurRadius(const PDFPage& page, double size, PDFDisplayBox box,
                                                                 double radius)
{
    return thumbnailWithSizeForBoxShadowBlurRadiusPageIndex(page, size, box, radius, 0);
}

ScalableImage SKPDFPage::thumbnailWithSizeForBox(const PDFPage& page, double size, PDFDisplayBox box)
{
    // Size 128 gives radius 4; sizes below 16 round to 0 and get no shadow.
    return thumbnailWithSizeForBoxShadowBlurRadius(page, size, box, std::round(size / 32));
}

ScalableImage SKPDFPage::pageImage(const PDFPage& page)
{
    return thumbnailWithSizeForBoxShadowBlurRadius(page, 0, kPDFDisplayBoxCropBox, 0);
}

QByteArray SKPDFPage::TIFFDataForRect(const PDFPage& page, const QRectF& rect)
{
    const bool isCrop = rect == page.boundsForBox(kPDFDisplayBoxCropBox);
    const PDFDisplayBox box = isCrop ? kPDFDisplayBoxCropBox : kPDFDisplayBoxMediaBox;
    const QRectF bounds = page.boundsForBox(box);
    // At one pixel per point, distances in page points can be used below as pixel positions.
    const QImage whole = page.render(1.0, box);
    if (whole.isNull())
        return {};
    // This test must precede the one for empty rectangles, since the zero rectangle, which asks
    // for the whole box, is empty too.
    if (rect == QRectF() || rect == bounds)
        return TIFFData::fromImage(whole);
    if (rect.isEmpty())
        return {};
    // The part's corners in the upright picture (y up), then in the image's rows (y down).
    const QTransform toPicture = affineTransformForBox(page, box);
    // Two opposite corners are enough, because quarter turns keep the sides parallel to the axes.
    // A turn can swap which corner is lower or further left, hence the minimum and maximum.
    const QPointF a = toPicture.map(rect.topLeft()), b = toPicture.map(rect.bottomRight());
    QRectF source(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())), QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    // Turns the upper edge into a row: in a picture 800 high, a part reaching up to y 720 starts
    // at row 80.
    source.moveTop(whole.height() - source.bottom());
    // Rounds outwards, so pixels that the part only partly covers are included.
    return TIFFData::fromImage(whole.copy(source.toAlignedRect()));
}

QByteArray SKPDFPage::PDFDataForRect(const PDFPage& page, const QRectF& rect)
{
    const QByteArray own = page.dataRepresentation();
    if (rect == QRectF() || own.isEmpty()) // the zero rectangle: the whole page
        return own;
    if (rect.isEmpty())
        return {};
    // The boxes are changed in a copy made from the page's data, which leaves the page itself as
    // it was.
    const PDFDocumentRef copy = PDFDocument::openData(own);
    const PDFPageRef cropped = copy ? copy->page(0) : nullptr;
    if (!cropped)
        return {};
    cropped->setBoundsForBox(rect, kPDFDisplayBoxCropBox);
    // The old bounds of these boxes could reach beyond the new crop box, so they are not kept.
    for (PDFDisplayBox other : {kPDFDisplayBoxBleedBox, kPDFDisplayBoxTrimBox, kPDFDisplayBoxArtBox})
        cropped->setBoundsForBox(QRectF(), other);
    return copy->dataRepresentation();
}

QImage SKPDFPage::newBitmapImageRepForBox(const PDFPage& page, PDFDisplayBox box)
{
    PDFRenderOptions options;
    options.antiAlias = false;
    options.interpolateImages = false;
    // One pixel per point, in a format whose bytes are in the order red, green, blue, alpha on
    // every machine, so callers can read them directly.
    return page.render(1.0, box, true, options).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

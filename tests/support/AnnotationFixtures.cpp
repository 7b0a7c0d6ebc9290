/*
 * Puts a fixed set of sample annotations on a page for other tests to use, and reads an
 * annotation's interior colour back. Each one is created, coloured and attached by one helper,
 * then given the details of its kind. Most positions are offsets from the point the caller passes,
 * so the group can be moved as a whole.
 */
#include "tests/support/AnnotationFixtures.h"

#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDestination.h"
#include "platform/pdf/PDFPage.h"

#include <QPainterPath>

namespace fixtures {

namespace {

template <typename Kind>
std::shared_ptr<Kind> add(const PDFPageRef& page, const QString& type, const QRectF& bounds, const QColor& color)
{
    // The type string decides which class is created and Kind which one is expected. The two have
    // to agree, since the cast gives null otherwise.
    auto annotation = std::dynamic_pointer_cast<Kind>(PDFAnnotation::create(type, bounds));
    annotation->setColor(color);
    page->addAnnotation(annotation);
    return annotation;
}

} // namespace

void addEveryKind(const PDFPageRef& page, const QPointF& o, bool textMarkups)
{
    auto square = add<PDFAnnotationSquare>(page, "Square", QRectF(o, QSizeF(80, 60)), Qt::red);
    square->setInteriorColor(QColor(255, 200, 0));
    add<PDFAnnotationCircle>(page, "Circle", QRectF(o + QPointF(100, 0), QSizeF(80, 60)), Qt::blue);
    auto line = add<PDFAnnotationLine>(page, "Line", QRectF(o + QPointF(200, 0), QSizeF(100, 60)), Qt::darkGreen);
    // Line points count from the corner of the annotation's own rectangle, here 100 by 60. The ink
    // path below uses page coordinates instead, which is why it adds the origin to every point.
    line->setStartPoint(QPointF(5, 5));
    line->setEndPoint(QPointF(95, 55));
    line->setEndLineStyle(kPDFLineStyleClosedArrow);
    auto ink = add<PDFAnnotationInk>(page, "Ink", QRectF(o + QPointF(0, 80), QSizeF(120, 80)), Qt::black);
    QPainterPath stroke(o + QPointF(10, 90));
    stroke.cubicTo(o + QPointF(40, 150), o + QPointF(80, 90), o + QPointF(110, 150));
    ink->setPaths({stroke});
    // Unlike the rest, these three ignore the origin: they sit at a fixed height, each 26 wide
    // with gaps of 2, at 72 to 98, 100 to 126 and 128 to 154.
    const double top = 732, bottom = 716;
    const std::pair<PDFMarkupType, double> markups[] = {
        {kPDFMarkupTypeHighlight, 72}, {kPDFMarkupTypeUnderline, 100}, {kPDFMarkupTypeStrikeOut, 128}};
    for (const auto& [type, x] : markups) {
        if (!textMarkups)
            break;
        auto markup = add<PDFAnnotationMarkup>(page, "Highlight", QRectF(x, bottom, 26, top - bottom), Qt::yellow);
        // All three are created as highlights; this call makes the second an underline and the
        // third a strikeout.
        markup->setMarkupType(type);
        // The corners run top left, top right, bottom left, bottom right, row by row and not
        // around the outline.
        markup->setQuadrilateralPoints({{x, top}, {x + 26, top}, {x, bottom}, {x + 26, bottom}});
    }
    auto freeText = add<PDFAnnotationFreeText>(page, "FreeText", QRectF(o + QPointF(140, 80), QSizeF(160, 40)),
                                               QColor(220, 240, 255));
    freeText->setContents("Free text");
    freeText->setFontColor(Qt::darkBlue);
    add<PDFAnnotationText>(page, "Text", QRectF(o + QPointF(140, 140), QSizeF(20, 20)), QColor(255, 200, 50));
    auto named = add<PDFAnnotationStamp>(page, "Stamp", QRectF(o + QPointF(0, 200), QSizeF(140, 50)), Qt::red);
    named->setName("Approved");
    auto picture = add<PDFAnnotationStamp>(page, "Stamp", QRectF(o + QPointF(160, 200), QSizeF(100, 100)), Qt::red);
    picture->setName("CUSTOMIMAGE");
    QImage image(40, 20, QImage::Format_RGB888);
    image.fill(QColor(0, 128, 255));
    // Just the left half is recoloured, so a picture drawn mirrored can be told from a correct
    // one.
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
            image.setPixelColor(x, y, QColor(255, 128, 0));
    picture->setImage(image);
    auto link = add<PDFAnnotationLink>(page, "Link", QRectF(o + QPointF(0, 320), QSizeF(100, 30)), QColor());
    // Page coordinates grow upwards, so y 792 is the top edge of a page 792 points high.
    link->setDestination(PDFDestination(page, QPointF(0, 792)));
}

QColor interiorOf(const PDFAnnotationRef& annotation)
{
    if (auto square = std::dynamic_pointer_cast<PDFAnnotationSquare>(annotation))
        return square->interiorColor();
    if (auto circle = std::dynamic_pointer_cast<PDFAnnotationCircle>(annotation))
        return circle->interiorColor();
    if (auto line = std::dynamic_pointer_cast<PDFAnnotationLine>(annotation))
        return line->interiorColor();
    // Other kinds, and a null annotation, end here with an invalid colour, which isValid tells
    // from a real one.
    return {};
}

} // namespace fixtures

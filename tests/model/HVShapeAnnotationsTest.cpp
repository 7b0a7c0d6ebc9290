// Rectangles, ovals, lines and arrows: defaults, hit tests, handles, fitting and drawing.

#include "model/HVAnnotationKeys.h"
#include "model/HVLineItem.h"
#include "model/SKPDFAnnotationLine.h"
#include "model/SKPDFAnnotationShapes.h"
#include "foundation/HVUtilities.h"
#include "tests/model/ModelAnnotationSupport.h"

#include <gtest/gtest.h>

namespace {

// Rendered colour at a page point of an upright page rendered at scale 1.
QColor shownAt(const PDFPageRef& page, QPointF point)
{
    // Page y grows upwards and image rows grow downwards, so y is taken from the image height: on
    // an image 792 high, page y 101.5 falls in row 690. Both values are cut to whole pixels.
    const QImage image = page->render(1.0);
    const QPointF shown = page->transformForBox(kPDFDisplayBoxCropBox).map(point);
    return image.pixelColor(int(shown.x()), int(image.height() - shown.y()));
}

TEST(ShapeAnnotations, AClearInteriorColourIsWrittenAsNone)
{
    // Fresh preferences read first by a shape: the base's clear interior colour.
    auto square = SKPDFAnnotationSquare::initWithBounds(QRectF(0, 0, 100, 50));
    ASSERT_TRUE(square);
    EXPECT_FALSE(square->interiorColor().isValid());
    // An empty /IC array is how a PDF says that there is no interior colour, while fillColor()
    // reports the same state as transparent.
    EXPECT_TRUE(square->valueForAnnotationKey("/IC").toList().isEmpty());
    EXPECT_EQ(square->fillColor(), QColor(Qt::transparent));
    EXPECT_EQ(square->color(), QColor::fromRgbF(1, 1, 0, 1));
}

TEST(ShapeAnnotations, NewShapesTakeTheDefaultLineStyle)
{
    // The default line style reads the keys first, as the view's set-up does.
    HVLineItem::defaultLineItem();
    // The order matters: with the default line item read first, the shape gets coral, where the
    // test above gets yellow and a clear interior.
    auto circle = SKPDFAnnotationCircle::initWithBounds(QRectF(0, 0, 100, 50));
    // Comparing packed 8-bit values avoids false differences from how the floating-point
    // components are stored.
    const QRgb coral = QColor::fromRgbF(1.0f, 0.38f, 0.36f).rgb();
    EXPECT_EQ(circle->interiorColor().rgb(), coral);
    EXPECT_EQ(circle->color().rgb(), coral);
    EXPECT_EQ(circle->lineWidth(), 2.0);
    EXPECT_TRUE(circle->canFlatten());
}

TEST(ShapeAnnotations, HitTestsOfFilledShapesAndOfOutlineBands)
{
    struct Case {
        const char* shape;
        double width;
        bool filled;
        QPointF point;
        bool hit;
    };
    // On the square of width 2, x 2 and x 97 hit, so the band reaches past the 2-point stroke,
    // while x 100 on the far edge misses. On the circle, x 5 misses at width 1 but hits at width
    // 10. The point (2, 2) misses even the filled circle: measured from the centre (50, 25), 0.92
    // + 0.85 is 1.77, above the 1 that marks the ellipse's edge.
    const Case cases[] = {
        {"Square", 2, false, {2, 25}, true},    {"Square", 2, false, {97, 25}, true},
        {"Square", 2, false, {50, 25}, false},  {"Square", 2, false, {100, 25}, false},
        {"Square", 2, true, {50, 25}, true},    {"Square", 6, false, {5, 25}, true},
        {"Circle", 1, false, {1, 25}, true},    {"Circle", 1, false, {5, 25}, false},
        {"Circle", 1, false, {50, 25}, false},  {"Circle", 10, false, {5, 25}, true},
        {"Circle", 1, true, {50, 25}, true},    {"Circle", 1, true, {2, 2}, false},
    };
    const modeltest::Pages pages = modeltest::twoPages();
    for (const PDFPageRef& page : {pages.upright, pages.rotated})
        for (const Case& c : cases) {
            // The same bounds in page space on both pages: geometry does not follow rotation.
            const QRectF bounds(0, 0, 100, 50);
            // Both branches are converted to the base reference because the conditional operator
            // needs one common type.
            PDFAnnotationRef shape = QLatin1String(c.shape) == "Square"
                                         ? PDFAnnotationRef(SKPDFAnnotationSquare::initWithBounds(bounds))
                                         : PDFAnnotationRef(SKPDFAnnotationCircle::initWithBounds(bounds));
            page->addAnnotation(shape);
            HVAnnotation* model = HVAnnotationOf(shape);
            model->setLineWidth(c.width);
            // Unfilled is given here as a valid colour with zero alpha, so the hit test has to
            // look at alpha and not just at whether a colour is set.
            const QColor fill = c.filled ? QColor(Qt::red) : QColor(0, 0, 0, 0);
            if (auto square = std::dynamic_pointer_cast<SKPDFAnnotationSquare>(shape))
                square->setInteriorColor(fill);
            else
                std::static_pointer_cast<SKPDFAnnotationCircle>(shape)->setInteriorColor(fill);
            EXPECT_EQ(model->hitTest(c.point), c.hit) << c.shape << " " << c.width << " " << c.point.x();
            // Takes the shape off again, so shapes from earlier cases do not pile up on the shared
            // page.
            page->removeAnnotation(shape);
        }
}

TEST(ShapeAnnotations, TheStrokeLiesInsideTheBounds)
{
    auto doc = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    auto square = SKPDFAnnotationSquare::initWithBounds(QRectF(100, 100, 100, 60));
    square->setColor(Qt::blue);
    // Cleared by hand, because a new shape takes its fill from the stored preferences and the
    // white check inside the band would then depend on them.
    square->setInteriorColor(QColor());
    square->setLineWidth(4);
    doc->page(0)->addAnnotation(square);
    // Saving and reopening makes the pixels come from what was written, not from the live
    // annotation.
    auto again = PDFDocument::openData(doc->dataRepresentation());
    const PDFPageRef page = again->page(0);
    EXPECT_EQ(shownAt(page, {101.5, 130}), QColor(Qt::blue)); // the band from 100 to 104
    // Two points past the inner edge of the band at 104; the next check lies 1.5 points outside
    // the bounds. Both must show bare paper.
    EXPECT_EQ(shownAt(page, {106, 130}), QColor(Qt::white));
    EXPECT_EQ(shownAt(page, {98.5, 130}), QColor(Qt::white));
    EXPECT_EQ(shownAt(page, {101.5, 101.5}), QColor(Qt::blue)); // a mitred corner
}

TEST(LineAnnotations, BoundsFittingAndInitialisation)
{
    using L = SKPDFAnnotationLine;
    // The box around the two points, (10, 10) to (110, 60), grows by 2 on each side: 10 - 2 is 8,
    // and 100 + 4 is 104.
    EXPECT_EQ(L::BoundsToFitStartPointEndPointLineWidthStartLineStyleEndLineStyle({10, 10}, {110, 60}, 2,
                                                                                  kPDFLineStyleNone, kPDFLineStyleNone),
              QRectF(8, 8, 104, 54));
    // With an arrow at one end the same box grows by 6 on each side, so the start has the extra
    // room as well: 10 - 6 is 4, and 100 + 12 is 112.
    EXPECT_EQ(L::BoundsToFitStartPointEndPointLineWidthStartLineStyleEndLineStyle(
                  {10, 10}, {110, 60}, 2, kPDFLineStyleNone, kPDFLineStyleOpenArrow),
              QRectF(4, 4, 112, 62));
    // Stored below the smallest width a line accepts, so the new line must come out at 0.5.
    HVUtilities::SaveFloatValueForKey(0.2f, HVAnnotation_LineWidthKey);
    auto line = L::initWithBoundsStartPointEndPoint(QRectF(4, 4, 112, 62), {10, 10}, {110, 60});
    ASSERT_TRUE(line);
    // The points are passed in page coordinates but kept relative to the bounds' origin (4, 4): 10
    // - 4 is 6, 110 - 4 is 106 and 60 - 4 is 56.
    EXPECT_EQ(line->startPoint(), QPointF(6, 6));
    EXPECT_EQ(line->endPoint(), QPointF(106, 56));
    EXPECT_EQ(line->lineWidth(), 0.5);
    EXPECT_EQ(line->endLineStyle(), kPDFLineStyleNone);
    // The file holds the ends in page coordinates, as every reader expects.
    EXPECT_EQ(line->valueForAnnotationKey("/L"), (QVariantList{10.0, 10.0, 110.0, 60.0}));
    // Given the same input as the line above, an arrow differs in its end style alone; its type is
    // still "Line", so type() cannot tell the two apart.
    auto arrow = HVPDFAnnotationArrow::initWithBoundsStartPointEndPoint(QRectF(4, 4, 112, 62), {10, 10}, {110, 60});
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->endLineStyle(), kPDFLineStyleOpenArrow);
    EXPECT_EQ(arrow->startLineStyle(), kPDFLineStyleNone);
    EXPECT_EQ(arrow->type(), "Line");
}

TEST(LineAnnotations, HitTestHandlesAndDisplayRect)
{
    struct Case {
        double width;
        QPointF point;
        bool hit;
    };
    // The line runs along y 100 from x 0 to 100. At width 2 a point 3 away hits and one 5 away
    // misses; at width 12 the one 5 away hits. The last point is level with the line but 5 points
    // before its start.
    const Case cases[] = {{2, {50, 103}, true}, {2, {50, 105}, false}, {12, {50, 105}, true}, {2, {-5, 100}, false}};
    const modeltest::Pages pages = modeltest::twoPages();
    for (const PDFPageRef& page : {pages.upright, pages.rotated})
        for (const Case& c : cases) {
            auto line = SKPDFAnnotationLine::initWithBoundsStartPointEndPoint(QRectF(0, 98, 100, 4), {0, 100},
                                                                              {100, 100});
            page->addAnnotation(line);
            line->setLineWidth(c.width);
            EXPECT_EQ(line->hitTest(c.point), c.hit) << c.width << " " << c.point.y();
            const QList<HVRectObj> handles = line->allResizeFlagRectsWithScale(1);
            ASSERT_EQ(handles.size(), 2);
            // Each handle is a 10-point square centred on its end, the start first: (0, 100) gives
            // a corner at (-5, 95).
            EXPECT_EQ(handles[0].rect(), QRectF(-5, 95, 10, 10));
            EXPECT_EQ(handles[1].rect(), QRectF(95, 95, 10, 10));
            EXPECT_EQ(line->areaOfInterestScaleSelected({98, 98}, 2, true), HVLineEndpointArea);
            // This point is 8 from the end, outside the drawn handle that begins at x 95, and
            // still grabs the end: the area for resizing is larger than the handle. The result is
            // 1 for the start and 2 for the end.
            EXPECT_EQ(line->lineResizeStyle({92, 100}), 2u);
        }
    auto line = SKPDFAnnotationLine::initWithBoundsStartPointEndPoint(QRectF(0, 98, 100, 4), {0, 100}, {100, 100});
    // Grows by 4 at the left and right and by 8 above and below: 98 - 8 is 90, and 4 + 16 is 20.
    EXPECT_EQ(line->displayRectForBoundsLineWidth(QRectF(0, 98, 100, 4), 2), QRectF(-4, 90, 108, 20));
    // On a short line the two squares overlap: the start wins.
    auto shortLine = SKPDFAnnotationLine::initWithBoundsStartPointEndPoint(QRectF(0, 0, 15, 1), {0, 0}, {15, 0});
    EXPECT_EQ(shortLine->lineResizeStyle({7.5, 0}), 1u);
}

TEST(LineAnnotations, EndsAreFilledAndOutlinedAtTheirPoints)
{
    auto doc = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    auto line = SKPDFAnnotationLine::initWithBoundsStartPointEndPoint(QRectF(80, 380, 240, 40), {100, 400}, {300, 400});
    line->setColor(Qt::blue);
    line->setInteriorColor(Qt::red);
    // Wide enough for fill, outline and segment each to cover whole pixels, so that single points
    // can be sampled.
    line->setLineWidth(6);
    line->setStartLineStyle(kPDFLineStyleCircle);
    line->setEndLineStyle(kPDFLineStyleSquare);
    doc->page(0)->addAnnotation(line);
    const PDFDocumentRef again = PDFDocument::openData(doc->dataRepresentation());
    const PDFPageRef page = again->page(0);
    // Each end is a 12-point shape on its point, filled red over the segment and outlined
    // blue with the line's width (3 points each side of its edge).
    EXPECT_EQ(shownAt(page, {100.5, 400.5}), QColor(Qt::red));
    EXPECT_EQ(shownAt(page, {100.5, 407.5}), QColor(Qt::blue));
    EXPECT_EQ(shownAt(page, {300.5, 400.5}), QColor(Qt::red));
    // 7.5 points out both ways is about 10.6 from the centre, beyond the 9 that an outlined circle
    // would reach, so blue here proves a square.
    EXPECT_EQ(shownAt(page, {307.5, 407.5}), QColor(Qt::blue)); // a square's corner
    EXPECT_EQ(shownAt(page, {200.5, 400.5}), QColor(Qt::blue)); // the segment
    // The segment covers 3 points each side of y 400, so 5.5 above it is bare paper.
    EXPECT_EQ(shownAt(page, {200.5, 405.5}), QColor(Qt::white));
}

} // namespace

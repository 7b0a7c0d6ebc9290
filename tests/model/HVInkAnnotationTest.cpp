// Ink: smoothing while drawing, scaling with the bounds, hit test, handles, signatures.

#include "model/HVAnnotationKeys.h"
#include "model/HVSignature.h"
#include "model/SKPDFAnnotationInk.h"
#include "foundation/HVUtilities.h"
#include "tests/model/ModelAnnotationSupport.h"

#include <gtest/gtest.h>

namespace {

// Holds plain values, so the elements listed here do not change when the path itself is drawn on.
struct Element {
    QPainterPath::ElementType type;
    QPointF point;
};

std::vector<Element> elementsOf(const QPainterPath& path)
{
    std::vector<Element> elements;
    for (int i = 0; i < path.elementCount(); ++i)
        elements.push_back({path.elementAt(i).type, path.elementAt(i)});
    return elements;
}

// The tolerance of 0.01 lets expected values be written short, such as 7.333 for 7.3333...
void expectNear(QPointF a, QPointF b, const char* what)
{
    EXPECT_NEAR(a.x(), b.x(), 0.01) << what;
    EXPECT_NEAR(a.y(), b.y(), 0.01) << what;
}

// Points are added one at a time, as while drawing, and the path is checked after each step,
// because a new point also changes the curve before it.
TEST(InkAnnotations, StrokesAreSmoothedIntoCurves)
{
    QPainterPath path;
    SKPDFAnnotationInk::addPointToZaraNotesPath({0, 0}, path);
    EXPECT_EQ(path.elementCount(), 1);
    SKPDFAnnotationInk::addPointToZaraNotesPath({10, 0}, path);
    ASSERT_EQ(path.elementCount(), 2);
    EXPECT_TRUE(path.elementAt(1).isLineTo());
    SKPDFAnnotationInk::addPointToZaraNotesPath({20, 10}, path);
    // Rebuilt: move to (0, 0); curve to (10, 0) with (0, 0), (7.33, -1.33); curve to
    // (20, 10) with (14, 2), (20, 10).
    const std::vector<Element> e = elementsOf(path);
    // One move and three elements for each of two curves: 1 + 2 * 3 = 7.
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(e[0].type, QPainterPath::MoveToElement);
    EXPECT_EQ(e[1].type, QPainterPath::CurveToElement);
    expectNear(e[1].point, {0, 0}, "first control");
    // Both control points beside (10, 0) lie along (20, 10), the direction from its previous to
    // its next point: (10, 0) - (7.333, -1.333) = (2.667, 1.333) and (14, 2) - (10, 0) = (4, 2)
    // both have slope 1/2, so the curves join without a corner.
    expectNear(e[2].point, {7.333, -1.333}, "second control");
    expectNear(e[3].point, {10, 0}, "end");
    expectNear(e[4].point, {14, 2}, "next first control");
    expectNear(e[5].point, {20, 10}, "next second control");
    expectNear(e[6].point, {20, 10}, "next end");
    // A fourth point moves the previous curve's second control point onto the new tangent.
    SKPDFAnnotationInk::addPointToZaraNotesPath({30, 10}, path);
    EXPECT_EQ(path.elementCount(), 10);
    EXPECT_NE(QPointF(path.elementAt(5)), QPointF(20, 10));

    // Points on one straight line give control points on that line.
    QPainterPath straight;
    // The last step is twice as long as the two before it, so uneven spacing is covered too.
    for (QPointF p : {QPointF(0, 0), QPointF(5, 5), QPointF(10, 10), QPointF(20, 20)})
        SKPDFAnnotationInk::addPointToZaraNotesPath(p, straight);
    for (int i = 0; i < straight.elementCount(); ++i)
        EXPECT_NEAR(straight.elementAt(i).x, straight.elementAt(i).y, 1e-9) << i;
}

TEST(InkAnnotations, ScalingFollowsTheWidthAndLeavesEmptyBoundsAlone)
{
    auto ink = SKPDFAnnotationInk::initWithBounds(QRectF(0, 0, 100, 80));
    ASSERT_TRUE(ink);
    QPainterPath stroke(QPointF(10, 20));
    stroke.lineTo(QPointF(90, 60));
    ink->setPaths({stroke});
    ink->setLineWidth(4);
    // The factor is the new width over the old, 50 / 100 = 0.5, and the change of height from 80
    // to 200 plays no part: the line width 4 becomes 2 and (90, 60) becomes (45, 30).
    ink->updateResizedPathToNewBound(QRectF(0, 0, 100, 80), QRectF(0, 0, 50, 200));
    EXPECT_EQ(ink->lineWidth(), 2.0);
    ASSERT_EQ(ink->paths().size(), 1);
    EXPECT_EQ(QPointF(ink->paths()[0].elementAt(1)), QPointF(45, 30));
    // Bounds without a width would scale by infinity: the strokes stay as they are.
    ink->updateResizedPathToNewBound(QRectF(0, 0, 0, 80), QRectF(0, 0, 50, 80));
    EXPECT_EQ(QPointF(ink->paths()[0].elementAt(1)), QPointF(45, 30));
    EXPECT_EQ(ink->lineWidth(), 2.0);
}

TEST(InkAnnotations, HitTestNearTheStrokesOnBothPages)
{
    struct Case {
        double width;
        double offset; // beside the stroke
        bool hit;
    };
    // At width 2 the stroke reaches 1 to each side, so the hit at 3 needs some slack and the miss
    // at 5 limits it. At width 12 half the width, 6, already covers 5. The miss at 30 is still
    // inside the bounds, so the bounds alone do not make a hit.
    const Case cases[] = {{2, 3, true}, {2, 5, false}, {12, 5, true}, {2, 30, false}};
    const modeltest::Pages pages = modeltest::twoPages();
    // Points and handle rectangles are in page space, so the same numbers hold on both pages.
    for (const PDFPageRef& page : {pages.upright, pages.rotated})
        for (const Case& c : cases) {
            auto ink = SKPDFAnnotationInk::initWithBounds(QRectF(100, 100, 100, 100));
            // Path points count from the bounds' origin: (0, 50) is (100, 150) on the page, which
            // puts the stroke at the height where the hit test's offset starts.
            QPainterPath curve(QPointF(0, 50));
            curve.cubicTo(QPointF(30, 50), QPointF(70, 50), QPointF(100, 50)); // a straight curve
            ink->setPaths({curve});
            page->addAnnotation(ink);
            ink->setLineWidth(c.width);
            EXPECT_EQ(ink->hitTest({150, 150 + c.offset}), c.hit) << c.width << " " << c.offset;
            const QList<HVRectObj> handles = ink->allResizeFlagRectsWithScale(1);
            ASSERT_EQ(handles.size(), 4);
            EXPECT_EQ(handles[0].area, HVResizeTopLeftArea);
            // The last handle touches the corner (200, 100) from outside, reaching right to 210
            // and down to 90, since y points up.
            EXPECT_EQ(handles[3].rect(), QRectF(200, 90, 10, 10));
            EXPECT_EQ(ink->areaOfInterestScaleSelected({150, 205}, 1, true), HVMoveArea); // no edge handles
            // The pages are shared by the cases, so each ink is taken off before the next one is
            // added.
            page->removeAnnotation(ink);
        }
}

TEST(InkAnnotations, SignaturesAndDefaults)
{
    // A stored width of 0.2 is raised: new ink starts at 0.5.
    HVUtilities::SaveFloatValueForKey(0.2f, HVAnnotation_LineWidthKey);
    auto ink = SKPDFAnnotationInk::initWithBounds(QRectF(0, 0, 10, 10));
    EXPECT_EQ(ink->lineWidth(), 0.5);
    EXPECT_FALSE(ink->isSignature());
    // The contents string alone marks a signature, and its case counts.
    ink->setContents("HVSignature");
    EXPECT_TRUE(ink->isSignature());
    ink->setContents("hvsignature");
    EXPECT_FALSE(ink->isSignature());
    EXPECT_TRUE(ink->canFlatten());
    // The display rectangle takes in strokes beyond the bounds, rounded outwards.
    QPainterPath beyond(QPointF(-5.5, 2));
    beyond.lineTo(QPointF(4, 12.2));
    ink->setPaths({beyond});
    // The left edge goes from -5.5 to -7 and the top from 12.2 to 14, further than rounding alone
    // (-6 and 13), so room for the line is added around the strokes. The right and lower edges
    // stay those of the bounds, 10 and 0.
    EXPECT_EQ(ink->displayRectForBoundsLineWidth(QRectF(0, 0, 10, 10), 0.5), QRectF(-7, 0, 17, 14));

    // A signature's bounds take in straight strokes, which have no area of their own.
    HVSignature signature;
    EXPECT_TRUE(signature.pathBounds().isEmpty());
    EXPECT_EQ(signature.strokeColor(), QColor(Qt::black));
    QPainterPath flat(QPointF(10, 5));
    flat.lineTo(QPointF(40, 5));
    QPainterPath upright(QPointF(0, 0));
    upright.lineTo(QPointF(0, 20));
    signature.paths() = {flat, upright};
    // The upright stroke gives x 0 and the height 20, the flat one the right edge 40.
    EXPECT_EQ(signature.pathBounds(), QRectF(0, 0, 40, 20));
    EXPECT_EQ(signature.bezierPath().elementCount(), 4);
}

} // namespace

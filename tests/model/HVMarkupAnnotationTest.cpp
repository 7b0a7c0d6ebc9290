// Markups made from text selections: one per page, one quadrilateral per line, and line
// rectangles that follow the points.

#include "model/SKPDFAnnotationMarkup.h"
#include "tests/model/ModelAnnotationSupport.h"

#include <QImage>
#include <QPainter>
#include "model/HVPainterCanvas.h"
#include <gtest/gtest.h>

namespace {

// The page at index 1 is the one with two lines, for the tests that need more than one
// quadrilateral. The rotation applies to all three pages.
PDFDocumentRef threePages(int rotation = 0)
{
    return PDFDocument::openData(fixtures::pdfWithPages({{QSizeF(612, 792), rotation, {"Page one"}},
                                                         {QSizeF(612, 792), rotation, {"Alpha line", "Beta line"}},
                                                         {QSizeF(612, 792), rotation, {"Gamma line"}}}));
}

// The whole text of pages `from` to `to`.
PDFSelection selectionOfPages(const PDFDocumentRef& doc, int from, int to)
{
    PDFSelection selection;
    for (int i = from; i <= to; ++i) {
        const PDFPageRef page = doc->page(i);
        // The result of selectionForRange is dereferenced unchecked, so this helper is for pages
        // that have text.
        selection.addSelection(*page->selectionForRange(0, page->numberOfCharacters()));
    }
    return selection;
}

// The selection covers pages 1 and 2 and leaves out page 0, so the markups must be matched to
// pages by the selection and not by counting from the first page.
TEST(MarkupAnnotations, OneAnnotationPerPageAndOneQuadPerLine)
{
    const PDFDocumentRef doc = threePages();
    const auto markups =
        SKPDFAnnotationMarkup::CreateMarkUpAnnotationsWithSelectionType(selectionOfPages(doc, 1, 2), kPDFMarkupTypeUnderline);
    ASSERT_EQ(markups.size(), 2u);
    EXPECT_EQ(markups[0]->page(), doc->page(1));
    EXPECT_EQ(markups[1]->page(), doc->page(2));
    // Each quadrilateral has four points: two lines give 8, one line gives 4.
    EXPECT_EQ(markups[0]->quadrilateralPoints().size(), 8);
    EXPECT_EQ(markups[1]->quadrilateralPoints().size(), 4);
    EXPECT_EQ(markups[0]->type(), "Underline");
    // rgb() compares 8-bit channels, so small differences in how the fractions are held do not
    // matter.
    EXPECT_EQ(markups[0]->color().rgb(), QColor::fromRgbF(1.0f, 0.38f, 0.36f).rgb());
    // Each line's rectangle is that line's text, in page space; the bounds hold them all.
    const std::vector<QRectF> lines = doc->page(1)->selectionForRange(0, doc->page(1)->numberOfCharacters())
                                          ->lineBoundsForPage(doc->page(1));
    const QVector<QRectF> rects = markups[0]->lineRects();
    ASSERT_EQ(rects.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(rects[i].x(), lines[i].x(), 0.01);
        EXPECT_NEAR(rects[i].y(), lines[i].y(), 0.01);
        EXPECT_NEAR(rects[i].width(), lines[i].width(), 0.01);
        EXPECT_TRUE(markups[0]->bounds().contains(rects[i].center()));
    }
    EXPECT_TRUE(markups[0]->hitTest(rects[1].center()));
    // A markup stays with its text and cannot be moved, so even a selected one shows the plain
    // arrow over its lines.
    EXPECT_EQ(markups[0]->areaOfInterestScaleSelected(rects[1].center(), 1, true), HVArrowCursorArea);
    EXPECT_FALSE(markups[0]->canMoving());
    EXPECT_TRUE(markups[0]->canFlatten());
    // simplified() turns the break between the two lines into a single space.
    EXPECT_EQ(markups[0]->selection()->string().simplified(), "Alpha line Beta line");
    // An empty selection makes nothing.
    EXPECT_TRUE(SKPDFAnnotationMarkup::CreateMarkUpAnnotationsWithSelectionType(PDFSelection(), kPDFMarkupTypeHighlight)
                    .empty());
}

// Seen on the turned page, the order is the same in all four cases: top left, top right, bottom
// left, bottom right. At 90 degrees clockwise the corner (0, 0), lower left in page space, is
// shown at the top left and so comes first.
TEST(MarkupAnnotations, CornerOrderFollowsThePagesRotation)
{
    struct Case {
        int rotation;
        QVector<QPointF> points; // for a line at (100, 200, 50, 10), bounds at its origin
    };
    const Case cases[] = {
        {0, {{0, 10}, {50, 10}, {0, 0}, {50, 0}}},
        {90, {{0, 0}, {0, 10}, {50, 0}, {50, 10}}},
        {180, {{50, 0}, {0, 0}, {50, 10}, {0, 10}}},
        {270, {{50, 10}, {50, 0}, {0, 10}, {0, 0}}},
    };
    for (const Case& c : cases) {
        const PDFDocumentRef doc = threePages(c.rotation);
        const PDFPageRef page = doc->page(2);
        HVPDFPageSelection selection;
        selection.setPage(page);
        const PDFSelectionRef line = page->selectionForRange(0, page->numberOfCharacters());
        selection.addLineSelections(line);
        const QRectF r = line->boundsForPage(page);
        // The selection's bounds are exactly the line's, so the points run from 0 to the line's
        // width and height.
        selection.setBounds(r);
        QVector<QPointF> expected;
        for (QPointF p : c.points)
            expected << QPointF(p.x() / 50 * r.width(), p.y() / 10 * r.height());
        const QVector<QPointF> points = selection.markupPoints();
        ASSERT_EQ(points.size(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(points[i].x(), expected[i].x(), 1e-6) << c.rotation << " " << i;
            EXPECT_NEAR(points[i].y(), expected[i].y(), 1e-6) << c.rotation << " " << i;
        }
    }
}

// The line rectangles are derived from the points, so the points have to outlive the clean-up
// before removal, and setting new ones has to replace the old rectangles.
TEST(MarkupAnnotations, RemovalKeepsThePointsAndRectanglesFollowThem)
{
    const PDFDocumentRef doc = threePages();
    auto markup = SKPDFAnnotationMarkup::CreateMarkUpAnnotationsWithSelectionType(selectionOfPages(doc, 2, 2),
                                                                                  kPDFMarkupTypeHighlight)
                      .front();
    const QVector<QRectF> before = markup->lineRects();
    ASSERT_EQ(before.size(), 1);
    // Removed, then put back by undo: it saves with its points and draws on the same line.
    markup->cleanBeforeRemove();
    doc->page(2)->removeAnnotation(markup);
    doc->page(2)->addAnnotation(markup);
    // Saving and opening again shows what was written to the file, not what the object in memory
    // still holds.
    const PDFDocumentRef again = PDFDocument::openData(doc->dataRepresentation());
    const auto reread = std::dynamic_pointer_cast<SKPDFAnnotationMarkup>(again->page(2)->annotations().front());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->quadrilateralPoints().size(), 4);
    EXPECT_EQ(reread->lineRects().size(), 1);
    // New points give new rectangles.
    markup->setQuadrilateralPoints({{0, 20}, {10, 20}, {0, 0}, {10, 0}, {20, 20}, {30, 20}, {20, 0}, {30, 0}});
    const QVector<QRectF> after = markup->lineRects();
    ASSERT_EQ(after.size(), 2);
    // The second quadrilateral spans x 20 to 30 and y 0 to 20, counted from the bounds' origin,
    // hence the offset (20, 0) and the size 10 by 20.
    EXPECT_EQ(after[1], QRectF(markup->bounds().topLeft() + QPointF(20, 0), QSizeF(10, 20)));
}

TEST(MarkupAnnotations, DrawingAndDisplayRect)
{
    // The two quadrilaterals span x 0 to 40 and 10 to 50, so they overlap from 10 to 40. Their y
    // values count from the bounds, which puts them at 100 to 120 on the page.
    auto highlight = SKPDFAnnotationMarkup::initWithBoundsPointsType(
        QRectF(0, 100, 50, 20), {{0, 20}, {40, 20}, {0, 0}, {40, 0}, {10, 20}, {50, 20}, {10, 0}, {50, 0}},
        kPDFMarkupTypeHighlight);
    ASSERT_TRUE(highlight);
    // Inside the bounds but between two lines: not hit.
    auto twoLines = SKPDFAnnotationMarkup::initWithBoundsPointsType(
        QRectF(0, 0, 50, 30), {{0, 10}, {50, 10}, {0, 0}, {50, 0}, {0, 30}, {50, 30}, {0, 20}, {50, 20}},
        kPDFMarkupTypeStrikeOut);
    // The lines cover y 0 to 10 and 20 to 30. 15 falls in the gap, 25 in the second line.
    EXPECT_FALSE(twoLines->hitTest({25, 15}));
    EXPECT_TRUE(twoLines->hitTest({25, 25}));
    EXPECT_EQ(twoLines->color(), QColor(Qt::red));
    const QRectF shown = highlight->displayRectForBoundsLineWidth(QRectF(0, 100, 50, 20), 0);
    // The rectangle grows by 0.6 at the lower edge only: 99.4 + 20.6 is still 120, the old upper
    // edge.
    EXPECT_NEAR(shown.y(), 99.4, 1e-9);
    EXPECT_NEAR(shown.height(), 20.6, 1e-9);
    // Overlapping line rectangles multiply: the overlap is darker than either alone.
    QImage image(60, 130, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setTransform(QTransform(1, 0, 0, -1, 0, 130)); // page space, y up
    HVPainterCanvas canvas(painter);
    highlight->setColor(QColor(128, 128, 255));
    ASSERT_TRUE(highlight->drawInContextWithBox(&canvas, kPDFDisplayBoxCropBox));
    painter.end();
    // With y flipped, page height 110, the middle of the lines, is image row 20. Column 5 is
    // covered by the first rectangle only, column 25 by both.
    const QColor single = image.pixelColor(5, 130 - 110), overlap = image.pixelColor(25, 130 - 110);
    EXPECT_EQ(single, QColor(128, 128, 255));
    // Multiplying gives 128 * 128 / 255, about 64. Painting one rectangle over the other would
    // leave 128.
    EXPECT_LT(overlap.red(), 70);
    EXPECT_EQ(image.pixelColor(55, 130 - 110), QColor(Qt::white));
}

// Draws the outline once solid and once dashed, and counts coloured pixels along the lower edge to
// tell the two apart.
TEST(MarkupAnnotations, OutlineDrawingFollowsTheBorder)
{
    auto markup = SKPDFAnnotationMarkup::initWithBoundsPointsType(QRectF(10, 10, 80, 40),
                                                                  {{0, 40}, {80, 40}, {0, 0}, {80, 0}},
                                                                  kPDFMarkupTypeUnderline);
    ASSERT_TRUE(markup);
    EXPECT_TRUE(markup->allResizeFlagRects().isEmpty());
    markup->setColor(QColor(0, 0, 255));
    struct Case {
        int style;
        bool gapsOnTheEdge;
    };
    for (const Case c : {Case{kPDFBorderStyleSolid, false}, Case{kPDFBorderStyleDashed, true}}) {
        // Both cases pass a dash pattern, so the solid one also shows that the style decides
        // whether the pattern is used.
        markup->setBorderStyleLineWidthDashPattern(c.style, 4, QVector<double>{6, 6});
        QImage image(100, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setTransform(QTransform(1, 0, 0, -1, 0, 60)); // the detached markup's box is page space
        HVPainterCanvas canvas(painter);
        markup->drawWithBox0(kPDFDisplayBoxCropBox, canvas);
        painter.end();
        // Takes page coordinates: the unit of height from y to y + 1 is image row 59 - y. The line
        // of width 4 around y = 10 covers 8 to 12, so row y = 10 lies well inside it.
        const auto blue = [&](int x, int y) { return image.pixelColor(x, 59 - y) == QColor(0, 0, 255); };
        int onEdge = 0;
        for (int x = 20; x < 80; ++x)
            onEdge += blue(x, 10);
        // The 60 columns from 20 to 79 stay clear of the corners at 10 and 90, where the side
        // edges would add colour. A solid line fills all 60, a dashed one leaves some white.
        EXPECT_EQ(onEdge == 60, !c.gapsOnTheEdge) << c.style;
        // Guards against a dashed line that is hardly drawn at all, which would pass the check for
        // gaps.
        EXPECT_GT(onEdge, 20) << c.style;
        EXPECT_TRUE(blue(10, 10)) << c.style; // the outline starts at the corner with a dash
        EXPECT_EQ(image.pixelColor(50, 59 - 30), QColor(Qt::white)) << c.style; // stroked, not filled
    }
}

} // namespace

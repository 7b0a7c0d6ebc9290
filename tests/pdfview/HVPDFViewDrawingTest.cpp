/*
 * Checks drawing by grabbing the view's viewport as an image and testing pixel colours at places
 * converted from page space, so an error in scale, rotation or crop offset shows up as colour in
 * the wrong spot. Search hits are recognised by yellow and resize handles by blue. A second,
 * smaller test covers setting an annotation's bounds together with its redisplay.
 */
#include "model/HVAnnotation.h"
#include "pdfview/HVPDFView.h"
#include "platform/UserDefaults.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFSelection.h"
#include "tests/support/PdfFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool isHitColoured(QRgb pixel) // pale or full yellow over white, not over black glyphs
{
    // White fails on its blue of 255 and black on its red of 0, while full yellow (255, 255, 0)
    // passes.
    return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) < 200;
}

bool isHandleColoured(QRgb pixel) // the handles' blue
{
    // Allows a deviation of up to 19 a channel, so red may run from 9 to 47.
    return qAbs(qRed(pixel) - 28) < 20 && qAbs(qGreen(pixel) - 115) < 20 && qAbs(qBlue(pixel) - 217) < 20;
}

// The hits of a search and the active annotation's handles, on a page turned by 90 degrees
// with a crop box away from the origin, at 250%: each lands where the page shows it.
TEST(HVPDFViewDrawingTest, HitsAndHandlesLandOnARotatedOffsetPage)
{
    QTemporaryDir preferences;
    UserDefaults::setStorageDirectory(preferences.path());
    const PDFDocumentRef document = PDFDocument::openData(
        fixtures::pdfWithPages({{{612, 792}, 0, {"First"}}, {{612, 792}, 90, {"Hit here", "", "", "", "Hit there"}}}));
    ASSERT_TRUE(document);
    const PDFPageRef page = document->page(1);
    page->setBoundsForBox(QRectF(40, 60, 520, 700), kPDFDisplayBoxCropBox);

    HVPDFView view;
    view.resize(700, 600);
    view.setDocument(document);
    view.layoutDocumentView();
    view.setScaleFactor(2.5);

    const auto hit = std::make_shared<HVSearchItem>(page->selectionForRect(QRectF(60, 700, 120, 30)));
    const auto chosen = std::make_shared<HVSearchItem>(page->selectionForRect(QRectF(60, 652, 120, 16)));
    // An empty selection would leave no pixels to examine below.
    ASSERT_FALSE(hit->selection()->boundsForPage(page).isEmpty());
    ASSERT_FALSE(chosen->selection()->boundsForPage(page).isEmpty());
    view.setSearchItems({hit, chosen});
    // The chosen hit is in both lists and must be drawn in the stronger shade.
    view.setSearchItems_selected({chosen});

    const PDFAnnotationRef square = PDFAnnotation::create("Square", {200, 650, 60, 40});
    page->addAnnotation(square);
    view.activeThisAnnotation(square);
    // A grab holds just the visible part. This rectangle, (60, 630) to (260, 730), takes in both
    // hits and the square.
    view.goToRectOnPage(QRectF(60, 630, 200, 100), page);

    const QImage shot = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect viewport = shot.rect();

    for (const auto& item : {hit, chosen}) {
        const QRect where = view.convertRectFromPage(item->selection()->boundsForPage(page), page).toAlignedRect();
        ASSERT_TRUE(viewport.contains(where));
        int inside = 0, total = 0, around = 0, wrongShade = 0;
        const bool isChosen = item == chosen; // full yellow; the others pale
        // Looks 12 pixels beyond the hit on each side, to catch colour that spilled or landed next
        // to it.
        for (int y = where.top() - 12; y <= where.bottom() + 12; ++y)
            for (int x = where.left() - 12; x <= where.right() + 12; ++x) {
                const bool hitColoured = viewport.contains(x, y) && isHitColoured(shot.pixel(x, y));
                // Pixels from 1 inside the edge to 3 outside it count for neither side, since
                // edges may be blended or rounded.
                if (where.adjusted(1, 1, -1, -1).contains(x, y)) {
                    ++total;
                    inside += hitColoured;
                    // The limits leave a gap: a blue of 100 is too pale for the chosen hit and too
                    // strong for the other.
                    wrongShade += hitColoured && (isChosen ? qBlue(shot.pixel(x, y)) > 60 : qBlue(shot.pixel(x, y)) < 150);
                } else if (!where.adjusted(-3, -3, 3, 3).contains(x, y)) {
                    around += hitColoured;
                }
            }
        // A third is enough, because the glyphs cover part of the hit.
        EXPECT_GT(inside, total / 3);
        EXPECT_EQ(around, 0);
        EXPECT_EQ(wrongShade, 0);
    }
    const HVAnnotation* behaviour = HVAnnotationOf(square);
    ASSERT_TRUE(behaviour);
    const QList<HVRectObj> handles = behaviour->allResizeFlagRectsWithScale(1);
    ASSERT_EQ(handles.size(), 8);
    for (const HVRectObj& handle : handles) {
        // Testing the centres alone makes the result independent of the handles' size at this
        // scale.
        const QPoint centre = view.convertPointFromPage(handle.rect().center(), page).toPoint();
        ASSERT_TRUE(viewport.contains(centre));
        EXPECT_TRUE(isHandleColoured(shot.pixel(centre))) << centre.x() << "," << centre.y();
    }
    // Nothing is drawn where the handles would be without the page's turn.
    view.activeThisAnnotation(nullptr);
    const QImage plain = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const HVRectObj& handle : handles) {
        const QPoint centre = view.convertPointFromPage(handle.rect().center(), page).toPoint();
        // The same points lose their blue once nothing is active, so it came from the handles and
        // not from the square or the page.
        EXPECT_FALSE(isHandleColoured(plain.pixel(centre)));
    }
}

TEST(HVPDFViewDrawingTest, NewBoundsWithRedisplayIgnoreAnEmptyRectangle)
{
    const PDFDocumentRef document = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    HVPDFView view;
    view.setDocument(document);
    const PDFAnnotationRef square = PDFAnnotation::create("Square", {100, 100, 50, 50});
    document->page(0)->addAnnotation(square);
    // An empty rectangle leaves the old bounds in place; the call after it shows that a real one
    // is taken over.
    view.setNeedsDisplayAnnotationWithNewBounds(square, {});
    EXPECT_EQ(square->bounds(), QRectF(100, 100, 50, 50));
    view.setNeedsDisplayAnnotationWithNewBounds(square, {10, 20, 30, 40});
    EXPECT_EQ(square->bounds(), QRectF(10, 20, 30, 40));
}

} // namespace

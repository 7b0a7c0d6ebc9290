/*
 * Exercises dragging and redrawing in a PDFView that is really on screen, driving it with
 * synthetic mouse events and direct calls. The tests read the outcome back from scroll bar
 * positions, from the QDrag the view creates, from the current selection or from grabbed pixels.
 * Page coordinates are converted through the view before they are used as mouse positions. Drags
 * and page images arrive through the event loop, so the waits between steps are part of the tests.
 */
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFSelection.h"
#include "platform/pdf/PDFView.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/ShownView.h"

#include <QDrag>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using Shown = fixtures::ShownView<PDFView>;

TEST(PDFViewDrag, AutoscrollFollowsAPointPastTheEdges)
{
    Shown v(fixtures::pdfWithPageCount(10), {500, 400}, 1.5); // wider and taller than the viewport
    QScrollBar* h = v.view.horizontalScrollBar();
    QScrollBar* vert = v.view.verticalScrollBar();
    // Both bars start away from their ends, so no expected step is cut short. The cases run on
    // from one another: vertically 1000, 1030, 930, 930, 980 and horizontally 100, 100, 80, 120.
    vert->setValue(1000);
    h->setValue(100);
    const double w = v.view.viewport()->width(), hgt = v.view.viewport()->height();
    struct Case {
        QPointF point;
        bool moves;
        QPoint delta;
    } cases[] = {
        {{w / 2, hgt / 2}, false, {0, 0}},        // inside
        {{w / 2, hgt + 30}, true, {0, 30}},       // below by 30
        {{w / 2, -500}, true, {0, -100}},         // far above: at most 100
        {{-20, hgt / 2}, true, {-20, 0}},         // left
        {{w + 40, hgt + 50}, true, {40, 50}},     // past a corner: both ways
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << ", " << c.point.y());
        // Taken anew for each case because the scroll position carries over from the case before.
        const QPoint before(h->value(), vert->value());
        EXPECT_EQ(v.view.autoscroll(c.point), c.moves);
        EXPECT_EQ(QPoint(h->value(), vert->value()) - before, c.delta);
    }
    // With the bar at 0, a point 20 pixels to the left cannot move anything, so the result must
    // tell whether the view scrolled, not whether the point lies outside.
    h->setValue(0);
    EXPECT_FALSE(v.view.autoscroll({-20, hgt / 2})); // at the edge already
}

TEST(PDFViewDrag, DraggingTheSelectionCarriesItsTextWhereCopyingIsAllowed)
{
    const QByteArray plain = fixtures::pdfWithPageCount(1);
    struct Case {
        const char* name;
        QByteArray pdf;
        bool drags;
    } cases[] = {
        {"copying allowed", plain, true},
        {"copying refused", fixtures::encrypted(plain, PDFWriteOptions::Encryption::AES_128, "", "owner", true, false), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown v(c.pdf, {700, 900});
        const PDFPageRef page = v.doc->page(0);
        v.view.setCurrentSelection(page->selectionForRange(0, page->numberOfCharacters()));
        // The press has to land on selected text to count as dragging the selection, so it aims at
        // the centre of the selection's bounds.
        const QPoint inside = v.view.convertPointFromPage(v.view.currentSelection()->boundsForPage(page).center(), page).toPoint();
        QString text, html;
        bool dragged = false;
        // Runs from the timer and again after the move. The first drag found is kept, and its
        // strings are copied out because the QDrag may be gone by the time they are checked.
        auto look = [&] {
            if (auto* drag = v.view.findChild<QDrag*>(); drag && !dragged) {
                dragged = true;
                text = drag->mimeData()->text();
                html = drag->mimeData()->html();
            }
        };
        // Where the platform runs a drag loop, look at the drag from inside it and end it;
        // where the drag ends at once, the finished drag is still there to look at.
        QTimer::singleShot(200, [&] {
            look();
            QTest::mouseRelease(v.view.viewport(), Qt::LeftButton, {}, inside + QPoint(30, 0));
        });
        // The button goes down in place and then moves 30 pixels, well beyond Qt's default drag
        // threshold of 10.
        QTest::mousePress(v.view.viewport(), Qt::LeftButton, {}, inside);
        QTest::mouseMove(v.view.viewport(), inside + QPoint(30, 0));
        look();
        EXPECT_EQ(dragged, c.drags);
        if (c.drags) {
            EXPECT_EQ(text, "Page 1");
            EXPECT_TRUE(html.contains("Page 1"));
        }
        // The timer's lambda refers to locals of this loop pass, so the pass must outlast its 200
        // ms.
        QTest::qWait(250); // the timer has run either way
    }
}

TEST(PDFViewDrag, AClickInsideTheSelectionClearsIt)
{
    Shown v(fixtures::pdfWithPageCount(1), {700, 900});
    const PDFPageRef page = v.doc->page(0);
    v.view.setCurrentSelection(page->selectionForRange(0, page->numberOfCharacters()));
    const QPointF inside = v.view.convertPointFromPage(v.view.currentSelection()->boundsForPage(page).center(), page);
    // Press and release fall on the same point, so no drag can start and the release counts as a
    // plain click.
    QTest::mouseClick(v.view.viewport(), Qt::LeftButton, {}, inside.toPoint());
    EXPECT_FALSE(v.view.currentSelection());
}

namespace {

// The share of red pixels in the view's image over `rect` of `page`.
double redShare(PDFView& view, const PDFPageRef& page, const QRectF& rect)
{
    const QImage shot = view.viewport()->grab().toImage();
    // Two pixels are trimmed from each side so that blended edge pixels do not lower the share.
    const QRect r = view.convertRectFromPage(rect, page).toRect().adjusted(2, 2, -2, -2);
    int red = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            red += qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
        }
    // An area of zero gives 0 instead of a division by zero, since the loops then visit no pixel.
    return double(red) / std::max(1, r.width() * r.height());
}

// Polls for about three seconds while events keep running. It gives up silently, so a caller that
// depends on the outcome has to check it again.
void waitFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 300 && !done(); ++i)
        QTest::qWait(10);
}

} // namespace

TEST(PDFViewDrag, RedisplayingARectangleRedrawsOnlyThatPageFromTheLiveDocument)
{
    Shown v(fixtures::pdfWithPageCount(2), {700, 500}, 0.3);
    const PDFPageRef first = v.doc->page(0), second = v.doc->page(1);
    ASSERT_TRUE(v.view.visiblePageIndexRange().contains(1));
    const QRectF box(100, 100, 300, 300);
    // Both pages rendered: their text shows.
    waitFor([&] { return v.view.viewport()->grab().toImage().pixel(v.view.frameForPage(second).center().toPoint()) != 0; });
    // Lets outstanding renders finish first; one that started after the squares were added would
    // already show red.
    QTest::qWait(300);
    for (const PDFPageRef& page : {first, second}) {
        auto square = std::dynamic_pointer_cast<PDFAnnotationSquare>(PDFAnnotation::create("Square", box));
        ASSERT_TRUE(square);
        square->setColor(Qt::red);
        square->setInteriorColor(Qt::red);
        page->addAnnotation(square);
    }
    v.view.viewport()->repaint();
    EXPECT_LT(redShare(v.view, first, box), 0.1); // nothing asked for a new image yet
    v.view.setNeedsDisplayInRectOfPage(box, first);
    waitFor([&] { return redShare(v.view, first, box) > 0.9; });
    EXPECT_GT(redShare(v.view, first, box), 0.9);
    // An unwanted redraw can only be noticed after it had time to arrive, so this is a fixed wait
    // and not a poll.
    QTest::qWait(200);
    EXPECT_LT(redShare(v.view, second, box), 0.1); // the other page keeps its image
}

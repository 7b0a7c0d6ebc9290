/*
 * Tests PDFView as a whole: moving between pages, layout, coordinate conversion, zoom, rendering,
 * selection, copying and the image cache. Most tests open a generated document in a shown view,
 * act through its methods or synthetic input, and compare frames, signals, clipboard text or
 * grabbed pixels. Rendering and Select All finish later, through the event loop, so those tests
 * poll or wait for a signal. The clipboard is shared by the whole process, so tests that read it
 * put a known text there first.
 */
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFRenderQueue.h"
#include "platform/pdf/PDFSelection.h"
#include "platform/pdf/PDFView.h"
#include "tests/support/PdfFixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A shown view of `data` with a viewport of about the given size.
struct ShownView {
    // The document is declared before the view, so the view is destroyed first.
    explicit ShownView(const QByteArray& data, QSize size = {400, 300})
    {
        doc = PDFDocument::openData(data);
        view.resize(size);
        view.setDocument(doc);
        view.show();
        // An EXPECT, because Google Test's fatal assertions return from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    PDFDocumentRef doc;
    PDFView view;
};

// Allows for rounding when a point is mapped there and back; the two differences together must
// stay below a millionth.
bool near(const QPointF& a, const QPointF& b) { return (a - b).manhattanLength() < 1e-6; }

} // namespace

TEST(PDFView, CurrentPageFollowsScrollingAndGoToPage)
{
    ShownView v(fixtures::pdfWithPageCount(10));
    v.view.setScaleFactor(0.3); // pages shorter than the viewport
    // Created after the scale change, so it counts page changes from scrolling and jumps alone.
    QSignalSpy changed(&v.view, &PDFView::pageChanged);
    EXPECT_EQ(v.view.currentPageIndex(), 0);

    const QRectF third = v.view.frameForPage(v.doc->page(3));
    // Frames are in viewport coordinates, so the current scroll value is added to get an absolute
    // position. The extra 5 pixels carry the view past the page's top edge.
    v.view.verticalScrollBar()->setValue(v.view.verticalScrollBar()->value() + int(third.top()) + 5);
    EXPECT_EQ(v.view.currentPageIndex(), 3);
    // Jumping over pages 1 and 2 is one change, not three.
    EXPECT_EQ(changed.count(), 1);

    v.view.goToPage(v.doc->page(7));
    EXPECT_EQ(v.view.currentPageIndex(), 7);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_NEAR(v.view.frameForPage(v.doc->page(7)).top(), 10, 1); // its top below the gap

    // The last page cannot scroll to the top but stays current while shown.
    v.view.goToPage(v.doc->page(9));
    EXPECT_EQ(v.view.currentPageIndex(), 9);
    EXPECT_TRUE(v.view.visiblePageIndexRange().contains(8));

    v.view.setDisplayMode(PDFView::kPDFDisplaySinglePage);
    v.view.goToPage(v.doc->page(4));
    // A range is a first index and a count, so this is page 4 alone.
    EXPECT_EQ(v.view.displayedPageIndexRange(), (PDFPageRange{4, 1}));
    EXPECT_EQ(v.view.visiblePageIndexRange(), (PDFPageRange{4, 1}));
    v.view.goToNextPage();
    EXPECT_EQ(v.view.currentPageIndex(), 5);
    // A page that is not laid out has an empty frame.
    EXPECT_TRUE(v.view.frameForPage(v.doc->page(4)).isEmpty());
}

// A long document is shown before the sizes of all its pages are read: pages gone to or
// scrolled to are shown at their own sizes at once, and the layout ends up exact, with
// the page shown kept in place.
TEST(PDFView, LongDocumentsAreLaidOutAsTheirPagesAreRead)
{
    // Every third page lies on its side, the last one is small.
    const int count = 10000;
    std::vector<fixtures::PageSpec> pages(static_cast<size_t>(count));
    // The mix of shapes makes a guessed uniform size wrong for many pages, so errors in the layout
    // would show.
    for (int i = 0; i < count; ++i)
        pages[size_t(i)].size = i == count - 1 ? QSizeF(300, 200) : i % 3 == 2 ? QSizeF(792, 612) : QSizeF(612, 792);
    ShownView v(fixtures::pdfWithPages(pages), {800, 600});
    v.view.setScaleFactor(0.5);
    const double margin = 10;
    // At half size the heights are 396, 306 and, for the last page, 100.
    auto heightOf = [&](int i) { return std::round(pages[size_t(i)].size.height() * 0.5); };
    // Works out the exact position independently of the view: topOf(1) is 10 + 396 + 10 = 416. For
    // index count it gives the whole document height, with the margin below the last page.
    auto topOf = [&](int index) {
        double y = margin;
        for (int i = 0; i < index; ++i)
            y += heightOf(i) + margin;
        return y;
    };
    auto hasOwnSize = [&](int i) {
        const QSizeF shown = v.view.frameForPage(v.doc->page(i)).size();
        return shown == (pages[size_t(i)].size * 0.5);
    };

    // Page 5000 lies on its side (5000 % 3 is 2), so its own size differs from that of an upright
    // page.
    v.view.goToPage(v.doc->page(5000));
    EXPECT_EQ(v.view.currentPageIndex(), 5000);
    EXPECT_NEAR(v.view.frameForPage(v.doc->page(5000)).top(), margin, 1);
    for (int i : {5000, 5001, 5002})
        EXPECT_TRUE(hasOwnSize(i)) << i;

    v.view.goToLastPage();
    EXPECT_EQ(v.view.currentPageIndex(), count - 1);
    EXPECT_TRUE(hasOwnSize(count - 1));
    // The last page is only 100 pixels high and cannot reach the top of the viewport, so it rests
    // one margin above the bottom.
    EXPECT_NEAR(v.view.frameForPage(v.doc->page(count - 1)).bottom(), v.view.viewport()->height() - margin, 1);

    // Once every size is read: the exact height, the last page still at the bottom.
    const double height = topOf(count);
    // The heights are whole numbers, so they can be compared exactly.
    EXPECT_TRUE(QTest::qWaitFor([&] { return v.view.documentViewSize().height() == height; }, 20000));
    // The widest page is 792 points, which is 396 pixels at half size.
    EXPECT_EQ(v.view.documentViewSize().width(), margin + 396 + margin);
    EXPECT_EQ(v.view.verticalScrollBar()->maximum(), int(height) - v.view.viewport()->height());
    EXPECT_EQ(v.view.currentPageIndex(), count - 1);
    EXPECT_NEAR(v.view.frameForPage(v.doc->page(count - 1)).bottom(), v.view.viewport()->height() - margin, 1);

    v.view.goToPage(v.doc->page(7001));
    // With all sizes known, the scroll value can be predicted exactly: the page's top less the
    // margin kept above it.
    EXPECT_EQ(v.view.verticalScrollBar()->value(), int(topOf(7001) - margin));
}

TEST(PDFView, DisplayedRangeOfTwoUpModes)
{
    struct Case {
        int pages;
        bool book;
        int current;
        // Without book mode the pairs are 0-1, 2-3 and 4-5, so page 3 gives {2, 2}. As a book,
        // page 0 stands alone and the pairs are 1-2 and 3-4, so page 3 gives {3, 2} and page 5 is
        // left alone.
        PDFPageRange range;
    } cases[] = {
        {6, false, 3, {2, 2}}, {6, true, 3, {3, 2}}, {6, true, 0, {0, 1}}, {5, false, 4, {4, 1}}, {6, true, 5, {5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, book " << c.book << ", current " << c.current);
        ShownView v(fixtures::pdfWithPageCount(c.pages));
        v.view.setDisplayMode(PDFView::kPDFDisplayTwoUp);
        v.view.setDisplaysAsBook(c.book);
        v.view.goToPage(v.doc->page(c.current));
        EXPECT_EQ(v.view.displayedPageIndexRange(), c.range);
        // The continuous mode lays out all pages, whichever one is current.
        v.view.setDisplayMode(PDFView::kPDFDisplayTwoUpContinuous);
        EXPECT_EQ(v.view.displayedPageIndexRange(), (PDFPageRange{0, c.pages}));
    }
}

TEST(PDFView, ConvertsBetweenViewAndRotatedPages)
{
    std::vector<fixtures::PageSpec> specs;
    for (int rotation : {0, 90, 180, 270})
        specs.push_back({{300, 200}, rotation, {"Text"}});
    ShownView v(fixtures::pdfWithPages(specs), {500, 400});
    v.view.setScaleFactor(1.5);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "rotation " << specs[size_t(i)].rotation);
        PDFPageRef page = v.doc->page(i);
        // Brings the page into the viewport, which the check against visibleDocumentRect() below
        // depends on.
        v.view.goToPage(page);
        const QRectF frame = v.view.frameForPage(page);
        // The display size follows the rotation: 450 by 300 pixels upright, 300 by 450 when turned
        // by a quarter.
        const QSizeF shown = page->displaySizeForBox(kPDFDisplayBoxCropBox) * 1.5;
        EXPECT_EQ(frame.size(), shown);

        // Off centre in both directions, so swapped or mirrored axes would give a different place.
        const QPointF point(50, 30);
        const QPointF inView = v.view.convertPointFromPage(point, page);
        EXPECT_TRUE(frame.contains(inView));
        EXPECT_TRUE(near(v.view.convertPointToPage(inView, page), point));
        EXPECT_EQ(v.view.pageForPointNearest(inView, false), page);
        // The displayed top left corner is the frame's.
        const QPointF topLeft = page->transformForBox(kPDFDisplayBoxCropBox).inverted().map(
            QPointF(0, page->displaySizeForBox(kPDFDisplayBoxCropBox).height()));
        EXPECT_TRUE(near(v.view.convertPointFromPage(topLeft, page), frame.topLeft()));
        // Document coordinates differ from the view's by the scroll position only.
        const QPointF docPoint = v.view.convertPointToDocumentView(inView);
        EXPECT_TRUE(near(v.view.convertPointFromDocumentView(docPoint), inView));
        EXPECT_TRUE(v.view.visibleDocumentRect().contains(docPoint));
    }
}

TEST(PDFView, NearestPageBetweenAndBesidePages)
{
    ShownView v(fixtures::pdfWithPageCount(3), {700, 500});
    v.view.setScaleFactor(0.5);
    const QRectF first = v.view.frameForPage(v.doc->page(0));
    const QRectF second = v.view.frameForPage(v.doc->page(1));
    const QPointF gap(first.center().x(), (first.bottom() + second.top()) / 2);
    EXPECT_EQ(v.view.pageForPointNearest(gap, false), nullptr);
    const PDFPageRef nearest = v.view.pageForPointNearest(gap, true);
    // Exactly midway both pages are equally near, so either answer is accepted.
    EXPECT_TRUE(nearest == v.doc->page(0) || nearest == v.doc->page(1));
    // Three pixels below the middle of the 10 pixel gap is 8 from the first page and 2 from the
    // second.
    EXPECT_EQ(v.view.pageForPointNearest(gap + QPointF(0, 3), true), v.doc->page(1));
    EXPECT_EQ(v.view.pageForPointNearest({first.left() - 20, first.center().y()}, true), v.doc->page(0));
    EXPECT_EQ(v.view.pageForPointNearest({first.left() - 20, first.center().y()}, false), nullptr);
}

TEST(PDFView, ScaleIsBoundedAndAutoScaleFitsTheWidth)
{
    ShownView v(fixtures::pdfWithPageCount(3));
    QSignalSpy scaled(&v.view, &PDFView::scaleChanged);
    v.view.setScaleFactor(50);
    EXPECT_EQ(v.view.scaleFactor(), v.view.maxScaleFactor());
    EXPECT_FALSE(v.view.canZoomIn());
    v.view.setScaleFactor(0.001);
    EXPECT_EQ(v.view.scaleFactor(), v.view.minScaleFactor());
    EXPECT_FALSE(v.view.canZoomOut());
    v.view.zoomIn();
    EXPECT_GT(v.view.scaleFactor(), v.view.minScaleFactor());
    // One signal each for the two clamped settings and the zoom step.
    EXPECT_EQ(scaled.count(), 3);

    v.view.setAutoScales(true);
    const int width = v.view.viewport()->width();
    // Ten pixels of gap on each side are left over; the tolerance takes up the spare pixel and
    // rounding.
    EXPECT_NEAR(v.view.frameForPage(v.doc->page(0)).width(), width - 20, 2);
    v.view.resize(600, 300);
    // Gives the view a turn of the event loop to settle at its new size.
    QTest::qWait(0);
    EXPECT_NEAR(v.view.frameForPage(v.doc->page(0)).width(), v.view.viewport()->width() - 20, 2);
    EXPECT_TRUE(v.view.autoScales());

    // Outside continuous modes the whole page fits.
    v.view.setDisplayMode(PDFView::kPDFDisplaySinglePage);
    EXPECT_LE(v.view.frameForPage(v.doc->page(0)).height(), v.view.viewport()->height());
    v.view.setScaleFactor(1);
    // Setting a scale explicitly ends automatic fitting.
    EXPECT_FALSE(v.view.autoScales());
}

TEST(PDFView, ShowsRenderedPagesOnceTheyArrive)
{
    ShownView v(fixtures::pdfWithPageCount(3), {700, 500});
    v.view.setScaleFactor(1);
    const QRect frame = v.view.frameForPage(v.doc->page(0)).toRect();
    // "Page 1" is drawn 72 points from the left, its baseline 72 points below the top.
    const QRect text(frame.left() + 70, frame.top() + 58, 50, 18);
    int dark = 0;
    // Rendering happens in the background, so the view is grabbed repeatedly for about three
    // seconds until enough dark pixels show.
    for (int i = 0; i < 300 && dark < 20; ++i) {
        QTest::qWait(10);
        const QImage shot = v.view.viewport()->grab().toImage();
        // Counted afresh for each grab; otherwise a few stray pixels would add up over many rounds
        // to a false success.
        dark = 0;
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                dark += qGray(shot.pixel(x, y)) < 128;
    }
    EXPECT_GE(dark, 20);
}

TEST(PDFView, MouseSelectsTextAndFollowsLinks)
{
    const QByteArray pages = fixtures::pdfWithPages({{{612, 792}, 0, {"Hello world", "Second line"}}, {}, {}});
    // The link covers a rectangle on page 0 and leads to page 2. The point (350, 425) used below
    // is its centre.
    ShownView v(fixtures::withLink(pages, 0, QRectF(300, 400, 100, 50), 2), {700, 500});
    v.view.setScaleFactor(1);
    PDFPageRef page = v.doc->page(0);
    QWidget* port = v.view.viewport();
    auto at = [&](double x, double y) { return v.view.convertPointFromPage({x, y}, page).toPoint(); };
    QSignalSpy selected(&v.view, &PDFView::selectionChanged);

    // Drag over the first line (baseline 72 points below the top: y = 720).
    QTest::mousePress(port, Qt::LeftButton, {}, at(70, 724));
    QTest::mouseMove(port, at(100, 724));
    QTest::mouseMove(port, at(200, 724));
    QTest::mouseRelease(port, Qt::LeftButton, {}, at(200, 724));
    ASSERT_TRUE(v.view.currentSelection());
    EXPECT_EQ(v.view.currentSelection()->string(), "Hello world");
    EXPECT_GE(selected.count(), 1);

    // A double click takes the word under the pointer.
    QTest::mouseDClick(port, Qt::LeftButton, {}, at(110, 724));
    ASSERT_TRUE(v.view.currentSelection());
    EXPECT_EQ(v.view.currentSelection()->string(), "world");

    // A click on the link goes to its page, unless a handler takes the action.
    bool take = true;
    // The lambda reads take by reference, so changing the variable later switches the same handler
    // from claiming the action to letting the view perform it.
    QObject::connect(&v.view, &PDFView::willPerformAction, [&](auto, bool* handled) { *handled = take; });
    QTest::mouseClick(port, Qt::LeftButton, {}, at(350, 425));
    EXPECT_EQ(v.view.currentPageIndex(), 0);
    take = false;
    QTest::mouseClick(port, Qt::LeftButton, {}, at(350, 425));
    EXPECT_EQ(v.view.currentPageIndex(), 2);
}

TEST(PDFView, CopiesSelectedTextOnlyWhenTheDocumentAllows)
{
    const QByteArray plain = fixtures::pdfWithPages({{{612, 792}, 0, {"Copied words"}}});
    for (bool allows : {true, false}) {
        SCOPED_TRACE(allows ? "copying allowed" : "copying forbidden");
        const QByteArray data =
            fixtures::encrypted(plain, PDFWriteOptions::Encryption::AES_128, "", "owner", true, allows);
        ShownView v(data);
        ASSERT_FALSE(v.doc->isLocked());
        QApplication::clipboard()->setText("before");
        QSignalSpy selected(&v.view, &PDFView::selectionChanged);
        // Select All only starts reading the text here; the selection is set later.
        QTest::keyClick(&v.view, Qt::Key_A, Qt::ControlModifier);
        // The copy asked for too early has to be remembered and carried out once the selection
        // exists.
        QTest::keyClick(&v.view, Qt::Key_C, Qt::ControlModifier); // before the selection is there
        // wait() notices only signals sent after it begins, so one that has already come is
        // checked for first.
        ASSERT_TRUE(selected.count() > 0 || selected.wait(5000));
        EXPECT_EQ(QApplication::clipboard()->text(), allows ? "Copied words" : "before");
    }
}

TEST(PDFView, KeysPageThroughSinglePages)
{
    ShownView v(fixtures::pdfWithPageCount(4));
    v.view.setDisplayMode(PDFView::kPDFDisplaySinglePage);
    v.view.setScaleFactor(0.3); // a page fits: every page key turns the page
    struct Step {
        Qt::Key key;
        int page;
    } steps[] = {{Qt::Key_PageDown, 1}, {Qt::Key_Space, 2}, {Qt::Key_Right, 3}, {Qt::Key_Down, 3},
                 {Qt::Key_Home, 0},     {Qt::Key_End, 3},   {Qt::Key_PageUp, 2}, {Qt::Key_Left, 1}};
    // Each key starts from the page the previous one reached: 0, 1, 2, 3, then Down stays on the
    // last page, then 0, 3, 2, 1.
    for (const Step& step : steps) {
        QTest::keyClick(&v.view, step.key);
        EXPECT_EQ(v.view.currentPageIndex(), step.page) << "after key " << step.key;
    }
}

TEST(PDFView, DraggingPastTheBottomScrollsAndSelectsOnTheNextPage)
{
    ShownView v(fixtures::pdfWithPageCount(3), {700, 500});
    v.view.setScaleFactor(1);
    QWidget* port = v.view.viewport();
    QTest::mousePress(port, Qt::LeftButton, {}, v.view.convertPointFromPage({70, 724}, v.doc->page(0)).toPoint());
    // A single step scrolls by a limited amount, so the move is repeated until the text of the
    // next page has come into view.
    for (int i = 0; i < 12; ++i)
        QTest::mouseMove(port, {300, port->height() + 150});
    // The release is back inside the viewport, on whatever the scrolling brought to its lower
    // edge.
    QTest::mouseRelease(port, Qt::LeftButton, {}, {300, port->height() - 1});
    EXPECT_GT(v.view.verticalScrollBar()->value(), 0);
    ASSERT_TRUE(v.view.currentSelection());
    EXPECT_TRUE(v.view.currentSelection()->string().contains("Page 2"));
}

TEST(PDFView, HighZoomShowsTheVisiblePartAtFullResolution)
{
    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines << QStringLiteral("Line %1 in small print").arg(i);
    ShownView v(fixtures::pdfWithPages({{{300, 300}, 0, lines}}), {600, 400});
    PDFPageRef page = v.doc->page(0);
    v.view.setScaleFactor(16); // 4800 pixels square: too large for one image
    v.view.goToRectOnPage(QRectF(70, 190, 30, 40), page);
    const QRect frame = v.view.frameForPage(page).toRect();
    // The part of the page on screen, in viewport coordinates.
    const QRect shown = frame & v.view.viewport()->rect();
    // The page is rendered directly at the same scale and cut to the visible part. Subtracting the
    // frame's corner turns viewport coordinates into positions in that image, and one common pixel
    // format keeps the comparison fair.
    const QImage reference = page->render(16).copy(shown.translated(-frame.topLeft())).convertToFormat(QImage::Format_RGB32);
    // Starts at the worst value so that the loop runs at least once.
    double differing = 1;
    for (int i = 0; i < 300 && differing > 0.002; ++i) {
        QTest::qWait(10);
        const QImage shot = v.view.viewport()->grab(shown).toImage().convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += std::abs(qGray(shot.pixel(x, y)) - qGray(reference.pixel(x, y))) > 40;
        differing = double(count) / (shot.width() * shot.height());
    }
    // Two pixels in a thousand may differ, which is 480 of 240,000. A small image scaled up would
    // blur the letters and miss far more.
    EXPECT_LE(differing, 0.002);
}

TEST(PDFView, SelectAllReadsTheTextOffTheMainThread)
{
    std::vector<fixtures::PageSpec> specs;
    for (int i = 0; i < 60; ++i)
        specs.push_back({{612, 792}, 0, {QStringLiteral("Page %1 first line").arg(i + 1), "and its second line"}});
    specs.push_back({{612, 792}, 0, {}}); // a page without text adds nothing
    ShownView v(fixtures::pdfWithPages(specs));
    // An edited page is read from the live document: its rotation must show in the text's order.
    v.doc->page(3)->setRotation(90);
    // Watching begins before the call so that the signal cannot be missed.
    QSignalSpy selected(&v.view, &PDFView::selectionChanged);
    v.view.selectAll();
    // The call returns before the pages are read; the selection follows.
    EXPECT_FALSE(v.view.currentSelection());
    // The live page has not had its text read, so the work is not being done on the view's own
    // page objects in the meantime.
    EXPECT_FALSE(v.doc->page(40)->hasString());
    ASSERT_TRUE(selected.wait(5000));
    ASSERT_TRUE(v.view.currentSelection());
    // 60 and not 61, because the page without text is left out.
    EXPECT_EQ(v.view.currentSelection()->pages().size(), 60u);

    // The same text as each page reads for itself in a document opened afresh.
    PDFDocumentRef fresh = PDFDocument::openData(fixtures::pdfWithPages(specs));
    // Turned in the same way, so the expected text has the order the edited page now has.
    fresh->page(3)->setRotation(90);
    QStringList expected;
    for (int i = 0; i < 60; ++i)
        expected << fresh->page(i)->string();
    EXPECT_EQ(v.view.currentSelection()->string(), expected.join('\n'));
    // The last page with text is selected from its first character to its last.
    EXPECT_EQ(v.view.currentSelection()->rangeAtIndexOnPage(0, v.doc->page(59)),
              (PDFTextRange{0, int(fresh->page(59)->string().size())}));
}

TEST(PDFView, ASelectionMadeDuringSelectAllWins)
{
    ShownView v(fixtures::pdfWithPageCount(40), {700, 500});
    v.view.setScaleFactor(1);
    v.view.selectAll();
    // Leaves a copy pending on a selection that has not arrived yet.
    QTest::keyClick(&v.view, Qt::Key_C, Qt::ControlModifier);
    auto mine = v.doc->page(0)->selectionForRange(0, 4);
    // Setting a selection must cancel both the running Select All and the copy waiting for it.
    v.view.setCurrentSelection(mine);
    QApplication::clipboard()->setText("untouched");
    // Leaves time for a late result to arrive and wrongly replace the selection or the clipboard.
    QTest::qWait(300);
    // Compares the pointers: it must be the very same selection, not an equal one.
    EXPECT_EQ(v.view.currentSelection(), mine);
    EXPECT_EQ(QApplication::clipboard()->text(), "untouched"); // the copy went with the Select All
}

TEST(PDFView, DoubleClickJustBelowTheLettersTakesTheWord)
{
    ShownView v(fixtures::pdfWithPages({{{612, 792}, 0, {"Hello world", "Second line"}}}), {700, 500});
    // At this scale the offsets of 1.5 points become 3 pixels, enough to survive rounding to whole
    // mouse positions.
    v.view.setScaleFactor(2);
    PDFPageRef page = v.doc->page(0);
    // Boxes are y up: top() is the lower edge.
    const QRectF first = page->characterBoundsAtIndex(8);  // the "r" of "world"
    // The first line fills indexes 0 to 10, the line break takes 11 and "Second line" starts at
    // 12, so its "n" in "line" is 21.
    const QRectF second = page->characterBoundsAtIndex(21); // the "n" of "line"
    struct Case {
        double x, y;
        const char* word;
    } cases[] = {
        {first.center().x(), first.center().y(), "world"},
        {second.center().x(), second.top() - 1.5, "line"},  // just below the last line's letters
        {first.center().x(), first.bottom() + 1.5, "world"}, // just above the first line's
        {second.center().x(), second.top() - 30, nullptr},  // far from any line: no word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
        // Without this, a double click that selects nothing would leave the word of the previous
        // case to be found.
        v.view.clearSelection();
        QTest::mouseDClick(v.view.viewport(), Qt::LeftButton, {}, v.view.convertPointFromPage({c.x, c.y}, page).toPoint());
        QTest::qWait(QApplication::doubleClickInterval() + 10); // no triple click
        const auto selection = v.view.currentSelection();
        if (c.word) {
            ASSERT_TRUE(selection);
            EXPECT_EQ(selection->string(), c.word);
        } else {
            // Far from the text no word may be taken; no selection, or one of a single character
            // at most, is accepted.
            EXPECT_TRUE(!selection || selection->string().size() <= 1);
        }
    }
}

TEST(PDFView, ImageCacheHoldsAFewScreensOfPages)
{
    ShownView v(fixtures::pdfWithPageCount(40), {500, 400});
    v.view.setScaleFactor(1);
    auto* queue = v.view.findChild<PDFRenderQueue*>();
    ASSERT_TRUE(queue);
    // Images are looked up by page and pixel size, so the size must include the screen's pixel
    // ratio to match what the view asked for.
    const QSize pixels = (v.doc->page(0)->displaySizeForBox(kPDFDisplayBoxCropBox) * v.view.devicePixelRatioF()).toSize();
    // Scroll through every page, each shown until its image has come.
    for (int i = 0; i < 40; ++i) {
        v.view.goToPage(v.doc->page(i));
        bool exact = false;
        for (int t = 0; t < 300 && !exact; ++t) {
            QTest::qWait(5);
            // The returned image is ignored here; the flag says whether it has exactly the wanted
            // size.
            queue->image(v.doc->page(i).get(), pixels, &exact);
        }
        ASSERT_TRUE(exact) << "page " << i;
    }
    // Counts the pages whose images are still held after all 40 have been shown.
    int cached = 0;
    for (int i = 0; i < 40; ++i)
        cached += !queue->image(v.doc->page(i).get(), pixels).isNull();
    // At most two pages are in sight at once: three screens of them, and the few asked for.
    const qint64 page = qint64(pixels.width()) * pixels.height() * 4;
    // Four bytes a pixel, two pages a screen and three screens give room for six page images.
    EXPECT_LE(queue->cacheLimit(), 3 * 2 * page);
    // The six that fit the limit, with an allowance of five more for pages still being asked for.
    EXPECT_LE(cached, 6 + 5);
}

TEST(PDFViewX11, SelectionsAreOfferedAsThePrimarySelection)
{
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard->supportsSelection())
        GTEST_SKIP() << "this platform has no primary selection; CTest runs this test under X11";
    const QByteArray plain = fixtures::pdfWithPages({{{612, 792}, 0, {"Hello world", "Second line"}}, {{612, 792}, 0, {"Next page"}}});
    ShownView v(plain, {700, 500});
    v.view.setScaleFactor(1);
    PDFPageRef page = v.doc->page(0);
    QWidget* port = v.view.viewport();
    auto at = [&](double x, double y) { return v.view.convertPointFromPage({x, y}, page).toPoint(); };
    // Chosen with the mouse: offered once the button is up.
    clipboard->setText("before", QClipboard::Selection);
    QTest::mousePress(port, Qt::LeftButton, {}, at(70, 724));
    QTest::mouseMove(port, at(200, 724));
    // While the button is held the old text stays, so a half-finished drag is not offered.
    EXPECT_EQ(clipboard->text(QClipboard::Selection), "before");
    QTest::mouseRelease(port, Qt::LeftButton, {}, at(200, 724));
    EXPECT_EQ(clipboard->text(QClipboard::Selection), "Hello world");
    QTest::mouseDClick(port, Qt::LeftButton, {}, at(80, 724)); // ends with the button down
    QTest::mouseRelease(port, Qt::LeftButton, {}, at(80, 724));
    EXPECT_EQ(clipboard->text(QClipboard::Selection), "Hello");
    QTest::qWait(QApplication::doubleClickInterval() + 10);
    // Select All, once its selection is there.
    QSignalSpy selected(&v.view, &PDFView::selectionChanged);
    v.view.selectAll();
    ASSERT_TRUE(selected.wait(5000));
    // Lines and pages are both joined by a single line break.
    EXPECT_EQ(clipboard->text(QClipboard::Selection), "Hello world\nSecond line\nNext page");
    // Nothing is offered from a document that forbids copying.
    ShownView locked(fixtures::encrypted(plain, PDFWriteOptions::Encryption::AES_128, "", "owner", true, false));
    // The earlier text is replaced first, so anything offered by the locked view would show.
    clipboard->setText("before", QClipboard::Selection);
    // The selection is set from code, and the ban on copying has to hold for that as well.
    locked.view.setCurrentSelection(locked.doc->page(0)->selectionForRange(0, 5));
    EXPECT_EQ(clipboard->text(QClipboard::Selection), "before");
}

/*
 * Drives a shown HVPDFView with synthetic mouse, key, focus and context-menu events, then checks
 * the annotations on the page, the undo step, the delegate's reports and the cursor. Test points
 * are mostly written in page space. A test first brings a page into view, then converts its points
 * to viewport positions and sends the gesture; the conversion holds just for the scroll position
 * and scale of that moment. Mouse events are followed by a run of the event loop, which also
 * separates undo groups, while key events are not, so a test that needs separate groups runs the
 * loop itself. The fixture's document, delegate, undo manager and view are shared by the steps of
 * one test and built anew for the next.
 */
#include "foundation/HVUtilities.h"
#include "model/HVAnnotation.h"
#include "model/HVAnnotationKeys.h"
#include "model/HVSignature.h"
#include "model/HVStampArtwork.h"
#include "model/HVStampNode.h"
#include "model/SKPDFAnnotationStamp.h"
#include "model/SKPDFAnnotationShapes.h"
#include "pdfview/HVPDFView.h"
#include "platform/Beep.h"
#include "platform/UndoManager.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFSelection.h"
#include "tests/support/PdfFixtures.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Keeps one list per call, so the size of an outer vector is the number of reports and its last
// entry holds the annotations named in the latest one. Two annotations reported together therefore
// count once.
struct CountingDelegate : HVPDFViewDelegate {
    std::vector<HVAnnotationList> added, removed, changed;
    void HVPDFViewDidAddAnnotations(HVPDFView*, const HVAnnotationList& list) override { added.push_back(list); }
    void HVPDFViewDidRemoveAnnotations(HVPDFView*, const HVAnnotationList& list) override { removed.push_back(list); }
    void HVPDFViewDidChangeAnnotations(HVPDFView*, const HVAnnotationList& list) override { changed.push_back(list); }
};

// Records the pages it is told to draw again from the live document.
struct RedrawRecordingView : HVPDFView {
    // Pages in the order of the calls, repeats included. It also collects calls made during setup,
    // so a test clears it just before the action it wants to observe.
    std::vector<PDFPageRef> redrawn;
    void setNeedsDisplayForPage(const PDFPageRef& page) override
    {
        redrawn.push_back(page);
        // The base still gets the call, so recording does not stop the view from repainting.
        HVPDFView::setNeedsDisplayForPage(page);
    }
};

// A signature of one 3-point stroke from (10, 10) to (70, 40).
std::shared_ptr<HVSignature> strokedSignature()
{
    auto signature = std::make_shared<HVSignature>();
    QPainterPath stroke;
    stroke.moveTo(10, 10);
    stroke.lineTo(70, 40);
    // The path's box is 60 wide and 30 high. The signature tests derive their expected heights
    // from this ratio, so a change to the stroke changes their numbers too.
    signature->paths() = {stroke};
    signature->setLineWidth(3);
    return signature;
}

// A view of two text pages, the second turned by 90 degrees, with an undo manager.
class HVPDFViewInputTest : public ::testing::Test {
protected:
    // Runs before each test. A failed ASSERT in here makes gtest skip the test body, so the tests
    // can rely on a loaded document and an exposed window.
    void SetUp() override
    {
        // The width and colour that new annotations take are read from saved settings. Fixing them
        // here gives the tool test known values to compare with: a width of 3.0 and the colour
        // (10, 120, 200).
        HVUtilities::SaveDoubleValueForKey(3.0, HVAnnotation_LineWidthKey);
        HVUtilities::SaveColorValueForKey(QColor(10, 120, 200), HVAnnotation_ColorKey);
        // Page 0 is upright and page 1 is turned. On page 1 a horizontal line in page space runs
        // vertically on the screen, so a gesture there fails if page and view axes are mixed up
        // anywhere.
        document = PDFDocument::openData(fixtures::pdfWithPages(
            {{{612, 792}, 0, {"Hello world of annotations"}}, {{612, 792}, 90, {"Turned page text"}}}));
        ASSERT_TRUE(document);
        view.resize(800, 800);
        // The view is given the addresses of fixture members, which have to outlive it; the order
        // of the member declarations below sees to that.
        view.setHvDelegate(&delegate);
        view.setUndoManager(&undo);
        view.setDocument(document);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view)); // laid out before points are taken
    }
    // Shows `pageIndex` at `scale` with the page rectangle `area` in view.
    PDFPageRef showPage(int pageIndex, double scale, const QRectF& area)
    {
        // The scale comes first because it changes the layout. The scrolling that follows then
        // works with the final size of the page.
        view.setScaleFactor(scale);
        const PDFPageRef page = document->page(pageIndex);
        view.goToRectOnPage(area, page);
        QCoreApplication::processEvents(); // the scroll bars settle, and with them the layout
        return page;
    }
    // The result is a viewport position for the present layout. Convert again after showPage, a
    // new document or anything else that scrolls or zooms, or the event lands on another spot of
    // the page.
    QPointF toView(const PDFPageRef& page, QPointF point) const { return view.convertPointFromPage(point, page); }
    // `buttons` is the state after the event, as Qt defines it: a press carries LeftButton and a
    // release carries NoButton. For a move it decides the meaning: with LeftButton it continues a
    // drag, with NoButton it is plain hovering.
    void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* target = view.viewport();
        // Qt reports no causing button for a move, so just presses and releases name the left one.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, modifiers);
        QCoreApplication::sendEvent(target, &event);
        QCoreApplication::processEvents(); // each event in its own turn, as from the window system
    }
    // A drag in view coordinates through a few intermediate points.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {})
    {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        // The moves land at one, two, three and four quarters of the way. From (400, 500) to (400,
        // 400) they are at y 475, 450, 425 and 400, so the last one already reaches the point of
        // the release.
        for (int i = 1; i <= 4; ++i)
            send(QEvent::MouseMove, from + (to - from) * i / 4.0, Qt::LeftButton, modifiers);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
    }
    // No move is sent between the two events, so the gesture has no extent. Tools that need a drag
    // can be tested for making nothing from it.
    void click(QPointF at)
    {
        send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    // Keys go to the view itself and not to its viewport, and the event loop does not run
    // afterwards. Consecutive calls thus stay in one turn of the loop until the caller processes
    // events. `repeat` marks the event as auto-repeat of a held key.
    void key(QEvent::Type type, int code, Qt::KeyboardModifiers modifiers = {}, bool repeat = false)
    {
        QKeyEvent event(type, code, modifiers, QString(), repeat);
        QCoreApplication::sendEvent(&view, &event);
    }
    // Adds to the page directly instead of through a tool, so the undo stack stays empty. Tests
    // use this to check that canUndo() is false until their own gesture has changed something.
    PDFAnnotationRef addSquare(const PDFPageRef& page, const QRectF& bounds)
    {
        PDFAnnotationRef square = SKPDFAnnotationSquare::initWithBounds(bounds);
        page->addAnnotation(square);
        return square;
    }

    PDFDocumentRef document;
    CountingDelegate delegate;
    UndoManager undo;
    // Declared last and so destroyed first: the undo manager, the delegate and the document are
    // still alive while the view is torn down.
    RedrawRecordingView view;
};

// Allows half a point on each axis separately. Points pass through view coordinates and back, so
// exact equality is not expected of them.
void expectNear(QPointF actual, QPointF expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 0.5) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 0.5) << what;
}

// Runs five tools on the upright page at scale 1 and on the turned page at 2.5. The annotations
// stay on the page from one tool to the next, so the checks compare with counts taken just before
// the drag and look at the last annotation instead of expecting a single one.
TEST_F(HVPDFViewInputTest, EachToolDrawsItsKindWithDefaultsAndTheDraggedGeometry)
{
    // p0 is smaller in both coordinates. In page space y grows upwards, so QRectF's topLeft() is
    // the corner with the smallest x and y, which is p0, and bottomRight() is p1.
    const QPointF p0(150, 300), p1(260, 380);
    const struct {
        unsigned tool;
        const char* type;
    } tools[] = {{HVPDFAnnotationToolSquare, "Square"}, {HVPDFAnnotationToolCircle, "Circle"},
                 {HVPDFAnnotationToolLine, "Line"},     {HVPDFAnnotationToolArrow, "Line"},
                 {HVPDFAnnotationToolInk, "Ink"}};
    const struct {
        int page;
        double scale;
    } layouts[] = {{0, 1.0}, {1, 2.5}};
    view.setSelectedViewMode(HVPDFViewModeAnnotate);
    for (const auto& layout : layouts) {
        for (const auto& t : tools) {
            SCOPED_TRACE(testing::Message() << t.type << " tool " << t.tool << " on page " << layout.page);
            // The margin of 20 points keeps the whole gesture inside the viewport. The two
            // assertions below confirm it, because a point outside the view could not stand for a
            // real mouse position.
            const PDFPageRef page = showPage(layout.page, layout.scale, QRectF(p0, p1).adjusted(-20, -20, 20, 20));
            ASSERT_TRUE(view.visibleContentRect().contains(toView(page, p0)));
            ASSERT_TRUE(view.visibleContentRect().contains(toView(page, p1)));
            const size_t before = page->annotations().size();
            const size_t reports = delegate.added.size();
            view.setSelectedAnnotationTool(t.tool);
            drag(toView(page, p0), toView(page, p1));

            ASSERT_EQ(page->annotations().size(), before + 1);
            const PDFAnnotationRef made = page->annotations().back();
            // The arrow tool also makes a "Line"; what tells the two apart is the style of the
            // end, checked further down.
            EXPECT_EQ(made->type(), QString(t.type));
            EXPECT_EQ(made->color(), QColor(10, 120, 200));
            EXPECT_DOUBLE_EQ(HVAnnotationOf(made)->lineWidth(), 3.0);
            EXPECT_EQ(undo.undoActionName(), "Add Annotation");
            ASSERT_EQ(delegate.added.size(), reports + 1);
            EXPECT_EQ(delegate.added.back(), HVAnnotationList{made});
            const QRectF bounds = made->bounds();
            if (t.tool == HVPDFAnnotationToolSquare || t.tool == HVPDFAnnotationToolCircle) {
                expectNear(bounds.topLeft(), p0, "origin");
                expectNear(bounds.bottomRight(), p1, "far corner");
            } else if (auto line = std::dynamic_pointer_cast<PDFAnnotationLine>(made)) {
                // The start and end points of a line are relative to the origin of its bounds, so
                // that origin has to be added to get back to page space.
                expectNear(bounds.topLeft() + line->startPoint(), p0, "start");
                expectNear(bounds.topLeft() + line->endPoint(), p1, "end");
                EXPECT_EQ(line->endLineStyle(),
                          t.tool == HVPDFAnnotationToolArrow ? kPDFLineStyleOpenArrow : kPDFLineStyleNone);
            } else {
                // The stroke from press to release, with 8 points of margin around it.
                EXPECT_NEAR(bounds.left(), p0.x() - 8, 1.0);
                EXPECT_NEAR(bounds.top(), p0.y() - 8, 1.0);
                EXPECT_NEAR(bounds.right(), p1.x() + 8, 1.0);
                EXPECT_NEAR(bounds.bottom(), p1.y() + 8, 1.0);
                EXPECT_TRUE(view.newPath().isEmpty()); // the pending stroke is consumed
            }
            // After the redo the annotation is on the page again, and it stays there. The next
            // tool therefore starts from a count that is one higher.
            undo.undo();
            EXPECT_EQ(page->annotations().size(), before);
            undo.redo();
            EXPECT_EQ(page->annotations().size(), before + 1);
        }
    }
}

// Four tools get a click without movement and must leave neither an annotation nor an undo step.
// The note and free text tools then place something from the same kind of click.
TEST_F(HVPDFViewInputTest, ClicksMakeOnlyWhatNeedsNoDrag)
{
    view.setSelectedViewMode(HVPDFViewModeAnnotate);
    const PDFPageRef page = showPage(0, 1.0, QRectF(100, 300, 200, 200));
    const QPointF onNote = toView(page, {200, 400});
    for (unsigned tool : {HVPDFAnnotationToolLine, HVPDFAnnotationToolSquare, HVPDFAnnotationToolInk,
                          HVPDFAnnotationToolLink}) {
        view.setSelectedAnnotationTool(tool);
        click(onNote);
        EXPECT_TRUE(page->annotations().empty()) << tool;
    }
    // A drag straight across keeps one coordinate: no area, nothing made.
    view.setSelectedAnnotationTool(HVPDFAnnotationToolSquare);
    // Going from (200, 400) to (300, 400) gives a rectangle 100 wide and 0 high, which is treated
    // like a click with this tool.
    drag(onNote, toView(page, {300, 400}));
    EXPECT_TRUE(page->annotations().empty());
    // Checked once for the four clicks and the flat drag together: a step left behind by any of
    // them would still be on the stack.
    EXPECT_FALSE(undo.canUndo());

    view.setSelectedAnnotationTool(HVPDFAnnotationToolText);
    click(onNote);
    ASSERT_EQ(page->annotations().size(), 1u);
    const PDFAnnotationRef note = page->annotations().back();
    EXPECT_EQ(note->type(), "Text");
    // The click is the centre of the icon and not its corner. At 24 by 24 points the note covers x
    // 188 to 212 and y 388 to 412.
    expectNear(note->bounds().center(), {200, 400}, "note centre");
    EXPECT_EQ(note->bounds().size(), QSizeF(24, 24));
    EXPECT_EQ(view.activeAnnotation(), note);
    EXPECT_EQ(undo.undoActionName(), "Add Annotation");

    // A free text box starts 2 points left of the click, at its height.
    view.setSelectedAnnotationTool(HVPDFAnnotationToolFreeText);
    // Lies clear of the note. On top of it the tool would select the note instead of making a box,
    // as the last click of this test shows.
    const QPointF empty = toView(page, {150, 320});
    click(empty);
    ASSERT_EQ(page->annotations().size(), 2u);
    const PDFAnnotationRef box = page->annotations().back();
    EXPECT_EQ(box->type(), "FreeText");
    const double border = HVAnnotationOf(box)->lineWidth();
    // The border's width is taken off both coordinates in addition to the 2 points on x. With a
    // border of 1, a click at (150, 320) would give an origin of (147, 319).
    expectNear(box->bounds().topLeft(), QPointF(148 - border, 320 - border), "box origin");
    EXPECT_EQ(view.activeAnnotation(), box);
    // On an existing annotation the tool selects it and makes nothing; the box left
    // without text goes away.
    click(onNote);
    EXPECT_EQ(page->annotations(), std::vector<PDFAnnotationRef>{note});
    EXPECT_EQ(view.activeAnnotation(), note);
}

// Lines and ink are their strokes: level, upright, or back at the start's height, they are
// kept, and only the rectangle of the gesture spans no area.
TEST_F(HVPDFViewInputTest, StrokesLevelWithTheirStartAreKept)
{
    view.setSelectedViewMode(HVPDFViewModeAnnotate);
    // On this turned page at 2.5 times the size, a stroke that is level in page space is upright
    // on the screen. Both directions are covered, whichever space a check for an empty rectangle
    // is made in.
    const PDFPageRef page = showPage(1, 2.5, QRectF(150, 350, 100, 100));
    const struct {
        unsigned tool;
        std::vector<QPointF> path; // page space, from press to release
        QRectF within;             // what the annotation's bounds must cover
    } cases[] = {
        {HVPDFAnnotationToolLine, {{160, 400}, {200, 400}, {240, 400}}, {160, 399, 80, 2}},
        {HVPDFAnnotationToolArrow, {{200, 360}, {200, 400}, {200, 440}}, {199, 360, 2, 80}},
        {HVPDFAnnotationToolInk, {{160, 400}, {180, 430}, {200, 440}, {220, 430}, {240, 400}}, {160, 400, 80, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        view.setSelectedAnnotationTool(c.tool);
        const size_t before = page->annotations().size();
        // Sent step by step because drag() can only go straight, and the ink case rises to y 440
        // before it returns to 400. The first move repeats the point of the press.
        send(QEvent::MouseButtonPress, toView(page, c.path.front()), Qt::LeftButton);
        for (QPointF at : c.path)
            send(QEvent::MouseMove, toView(page, at), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, toView(page, c.path.back()), Qt::NoButton);
        ASSERT_EQ(page->annotations().size(), before + 1);
        const QRectF bounds = page->annotations().back()->bounds();
        // The expected rectangle is shrunk by half a point on each side to allow for rounding. For
        // the line, 160 to 240 by 399 to 401 becomes 160.5 to 239.5 by 399.5 to 400.5, so bounds
        // without any height would still fail.
        EXPECT_TRUE(bounds.contains(c.within.adjusted(0.5, 0.5, -0.5, -0.5)))
            << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x" << bounds.height();
        EXPECT_EQ(undo.undoActionName(), "Add Annotation");
    }
}

// A click places the armed signature with its centre at the pointer and a width of 120 points. A
// signature without strokes is refused with one beep and leaves the page as it was.
TEST_F(HVPDFViewInputTest, SignaturesAreCentredAtTheirWidthAndEmptyOnesBeep)
{
    int beeps = 0;
    Beep::setHandler([&beeps] { ++beeps; });
    view.setSelectedViewMode(HVPDFViewModeAnnotate);
    const PDFPageRef page = showPage(1, 2.5, QRectF(150, 350, 100, 100));
    const QPointF at = toView(page, {200, 400});

    auto empty = std::make_shared<HVSignature>();
    view.readyToDrawSignature(empty);
    click(at);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(page->annotations().empty());

    const auto signature = strokedSignature();
    view.readyToDrawSignature(signature);
    click(at);
    // The handler refers to the local counter, so it is removed before the assertion below, which
    // can leave the function early.
    Beep::setHandler({});
    ASSERT_EQ(page->annotations().size(), 1u);
    const PDFAnnotationRef ink = page->annotations().back();
    EXPECT_EQ(ink->contents(), "HVSignature");
    EXPECT_NEAR(ink->bounds().width(), 120, 0.01);
    // The height follows the strokes' own box of 60 by 30, which gives 120 * 30 / 60 = 60.
    // Signatures added without a click are measured with a margin around the strokes and come out
    // taller; see the test of addSignature.
    EXPECT_NEAR(ink->bounds().height(), 120.0 * 30 / 60, 0.5);
    expectNear(ink->bounds().center(), {200, 400}, "signature centre");
}

// Covers the refusals first, then a built-in stamp and a picture stamp. Both are centred on the
// click at one page point per image unit, whatever the zoom, which is 1.5 here.
TEST_F(HVPDFViewInputTest, StampsArePlacedAtTheirImageSizeAndSizelessOnesBeep)
{
    int beeps = 0;
    Beep::setHandler([&beeps] { ++beeps; });
    view.setSelectedViewMode(HVPDFViewModeAnnotate);
    const PDFPageRef page = showPage(1, 1.5, QRectF(150, 350, 200, 200));
    const QPointF at = toView(page, {250, 450});

    // No stamp chosen, and a stamp without an image: nothing to size it by.
    view.setSelectedAnnotationTool(HVPDFAnnotationToolStamp);
    click(at);
    view.readyToDrawStamp(std::make_shared<HVStampNode>());
    click(at);
    // One beep per refused click: the first for the missing stamp, the second for a stamp node
    // that has no image.
    EXPECT_EQ(beeps, 2);
    EXPECT_TRUE(page->annotations().empty());
    EXPECT_FALSE(undo.canUndo());

    auto builtIn = std::make_shared<HVStampNode>();
    builtIn->setTitle("SBApproved");
    builtIn->setImage(HVStampArtwork::StampImageForResource("SBApproved"));
    builtIn->setCursor(QCursor(Qt::PointingHandCursor));
    view.readyToDrawStamp(builtIn);
    // Handing over a stamp also selects the tool, so the caller does not have to choose it
    // separately.
    EXPECT_EQ(view.selectedAnnotationTool(), HVPDFAnnotationToolStamp);
    // The pointer is over the page, as the cursor refresh that follows a click reads it.
    QCursor::setPos(view.viewport()->mapToGlobal(at.toPoint()));
    // The stamp's own cursor is applied in answer to a mouse move, so a hover is needed before the
    // shape can be read.
    send(QEvent::MouseMove, at, Qt::NoButton);
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::PointingHandCursor);
    click(at);
    ASSERT_EQ(page->annotations().size(), 1u);
    const auto stamp = std::dynamic_pointer_cast<SKPDFAnnotationStamp>(page->annotations().back());
    ASSERT_TRUE(stamp);
    // The node's title becomes the stamp's name. Contents stay empty for a built-in stamp, since
    // this node has no custom path; the picture stamp below differs in just that.
    EXPECT_EQ(stamp->name(), "SBApproved");
    EXPECT_TRUE(stamp->contents().isEmpty());
    EXPECT_EQ(stamp->bounds().size(), builtIn->image().size());
    expectNear(stamp->bounds().center(), {250, 450}, "stamp centre");
    EXPECT_EQ(undo.undoActionName(), "Add Annotation");
    ASSERT_EQ(delegate.added.size(), 1u);

    // A picture stamp keeps its file's path as contents and carries the picture itself.
    QImage image(60, 30, QImage::Format_RGB888);
    image.fill(QColor(255, 128, 0));
    auto picture = std::make_shared<HVStampNode>();
    picture->setTitle(HVCustomImageStampName);
    picture->setImage(ScalableImage::fromImage(image));
    picture->setCustomPath("/nowhere/picture.png");
    view.readyToDrawStamp(picture);
    const QPointF elsewhere = toView(page, {200, 380});
    click(elsewhere);
    ASSERT_EQ(page->annotations().size(), 2u);
    const auto placed = std::dynamic_pointer_cast<SKPDFAnnotationStamp>(page->annotations().back());
    EXPECT_EQ(placed->contents(), "/nowhere/picture.png");
    EXPECT_EQ(placed->bounds().size(), QSizeF(60, 30));
    expectNear(placed->bounds().center(), {200, 380}, "picture centre");
    // The embedded picture keeps its 60 by 30 pixels. Nothing exists at the path given above, so
    // the image can only have come from the node.
    EXPECT_EQ(placed->appearanceImage().size(), QSize(60, 30));
    EXPECT_TRUE(HVAnnotationOf(placed)->canFlatten());
    Beep::setHandler({});
    undo.undo(); // each placing came in its own turn of the event loop: one step each
    EXPECT_EQ(page->annotations().size(), 1u);
    undo.undo();
    EXPECT_TRUE(page->annotations().empty());
}

// addSignature needs no click: it puts the signature in the middle of the page's display box,
// makes it active and records its own kind of undo step.
TEST_F(HVPDFViewInputTest, AddedSignaturesAreCentredInTheDisplayedBox)
{
    int beeps = 0;
    Beep::setHandler([&beeps] { ++beeps; });
    const PDFPageRef page = showPage(0, 1.0, QRectF(100, 100, 400, 600));
    // A crop box away from the origin: the middle of the page as shown is its middle.
    page->setBoundsForBox(QRectF(100, 200, 300, 400), kPDFDisplayBoxCropBox);
    view.addSignature(std::make_shared<HVSignature>());
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(page->annotations().empty());

    const auto signature = strokedSignature();
    // Arms the click tool with the same signature first. Adding the signature directly must then
    // drop that pending placement, which the check for the None tool confirms; otherwise the next
    // click would place a second one.
    view.readyToDrawSignature(signature);
    view.addSignature(signature);
    Beep::setHandler({});
    EXPECT_EQ(view.selectedAnnotationTool(), HVPDFAnnotationToolNone);
    ASSERT_EQ(page->annotations().size(), 1u);
    const PDFAnnotationRef ink = page->annotations().back();
    // The strokes' box made integral and grown by 8: 76 x 46.
    EXPECT_NEAR(ink->bounds().width(), 120, 0.01);
    // The margin of 8 counts in the ratio: 120 * 46 / 76 is about 72.6, compared with 60 for the
    // bare strokes.
    EXPECT_NEAR(ink->bounds().height(), 120.0 * 46 / 76, 0.01);
    expectNear(ink->bounds().center(), {250, 400}, "signature centre");
    EXPECT_EQ(HVAnnotationOf(ink)->lineWidth(), 3) << "the width is the signature's, not scaled";
    EXPECT_EQ(view.activeAnnotation(), ink);
    EXPECT_EQ(undo.undoActionName(), "Add Signature");
    undo.undo();
    EXPECT_TRUE(page->annotations().empty());
}

// Markup can come about in two orders: the tool is active and text gets selected, or text is
// already selected and the tool gets chosen. In both the selection supplies the area to mark.
TEST_F(HVPDFViewInputTest, HighlightToolTurnsTheTextSelectionIntoMarkup)
{
    view.setSelectedViewMode(HVPDFViewModeAnnotate);
    view.setSelectedAnnotationTool(HVPDFAnnotationToolHighlight);
    // On this 792-point page the baseline is at y 720. The drag at y 724 runs through the letters,
    // starting just left of the first one at x 72.
    const PDFPageRef page = showPage(0, 1.0, QRectF(60, 690, 300, 40));
    // The text's baseline lies 72 points below the top edge, 72 points from the left.
    drag(toView(page, {70, 724}), toView(page, {250, 724}));
    ASSERT_EQ(page->annotations().size(), 1u);
    const PDFAnnotationRef markup = page->annotations().back();
    EXPECT_EQ(markup->type(), "Highlight");
    EXPECT_TRUE(markup->bounds().intersects(QRectF(72, 715, 100, 12)));
    // The selection is used up by the markup. If it remained, choosing a markup tool again would
    // mark the same text a second time.
    EXPECT_FALSE(view.currentSelection() && !view.currentSelection()->isEmpty());
    EXPECT_EQ(undo.undoActionName(), "Add Annotation");
    // A click on the markup with the tool, selecting no text, selects the markup.
    const QPointF onMarkup = toView(page, markup->bounds().center());
    click(onMarkup);
    EXPECT_EQ(view.activeAnnotation(), markup);
    EXPECT_EQ(page->annotations().size(), 1u);
    undo.undo();
    EXPECT_TRUE(page->annotations().empty());

    // Choosing the tool while text is selected highlights it at once, in the annotate mode only.
    view.setSelectedAnnotationTool(HVPDFAnnotationToolNone);
    view.selectAll(); // selects once the pages' text is read
    // The selection arrives later than the call, so the test waits for it while the event loop
    // runs. Going on at once would test the tool without any selected text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.currentSelection() && !view.currentSelection()->isEmpty(); }));
    // In select mode the underline tool must leave the text alone. Changing to annotate mode with
    // that tool still chosen makes nothing either: the count of one after the strike-out shows
    // that it is the choice of the tool that marks the text.
    view.setSelectedViewMode(HVPDFViewModeSelect);
    view.setSelectedAnnotationTool(HVPDFAnnotationToolUnderline);
    EXPECT_TRUE(page->annotations().empty());
    view.setSelectedViewMode(HVPDFViewModeAnnotate);
    view.setSelectedAnnotationTool(HVPDFAnnotationToolStrikeOut);
    ASSERT_EQ(page->annotations().size(), 1u);
    EXPECT_EQ(page->annotations().back()->type(), "StrikeOut");
}

// Checks two answers for the same pointer position: the area flags that the view computes for a
// mouse event, and the cursor it shows once it receives that event.
TEST_F(HVPDFViewInputTest, AreasAndCursorsOverAnnotationsAndHandles)
{
    const PDFPageRef page = showPage(0, 1.0, QRectF(80, 280, 300, 200));
    const PDFAnnotationRef below = addSquare(page, {100, 300, 200, 100});
    const PDFAnnotationRef above = addSquare(page, {280, 380, 60, 60}); // covers below's top-right handle
    view.activeThisAnnotation(below);
    const HVAnnotation* handles = HVAnnotationOf(below);
    const struct {
        QPointF at;
        Qt::KeyboardModifiers modifiers;
        // 0 stands for a place where no annotation or handle may be reported. The page area is
        // still expected there.
        qint64 bit;
        Qt::CursorShape cursor;
    } cases[] = {
        {{200, 350}, {}, HVMoveArea, Qt::OpenHandCursor},
        {handles->bottomCenterRectWithScale(1).rect().center(), {}, HVResizeUpDownArea, Qt::SizeVerCursor},
        {handles->centerLeftRectWithScale(1).rect().center(), {}, HVResizeLeftRightArea, Qt::SizeHorCursor},
        // The active annotation's handle wins over `above`, which covers it.
        {handles->topRightRectWithScale(1).rect().center(), {}, HVResizeTopRightArea, Qt::BitmapCursor},
        {{200, 350}, Qt::ControlModifier, 0, Qt::ArrowCursor},    // Command hides annotations
        {{500, 600}, {}, 0, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        const QPointF at = toView(page, c.at);
        // Built by hand instead of through send(), because the same event is first passed to
        // areaOfInterestForMouse and then delivered to the viewport.
        QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         c.modifiers);
        const qint64 area = view.areaOfInterestForMouse(&move);
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y() << " area " << std::hex << area);
        EXPECT_TRUE(area & PDFView::kPDFPageArea);
        if (c.bit)
            EXPECT_TRUE(area & c.bit);
        else
            EXPECT_FALSE(area & (PDFView::kPDFAnnotationArea | 0x7F0000));
        QCoreApplication::sendEvent(view.viewport(), &move);
        const Qt::CursorShape shape = view.viewport()->cursor().shape();
        // For a corner handle either a custom bitmap or Qt's own diagonal cursor is accepted. The
        // other cursors have to match exactly.
        if (c.cursor == Qt::BitmapCursor)
            EXPECT_TRUE(shape == Qt::BitmapCursor || shape == Qt::SizeBDiagCursor);
        else
            EXPECT_EQ(shape, c.cursor);
    }
    // The same page coordinates on another page hit no handle of the active annotation.
    const PDFPageRef other = showPage(1, 1.0, QRectF(80, 280, 300, 200));
    // The active annotation is on page 0. Its handle's coordinates, about (300, 400), exist on
    // page 1 as well, so a hit test that compared coordinates without comparing pages would report
    // a handle here.
    const QPointF at = toView(other, handles->topRightRectWithScale(1).rect().center());
    QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    EXPECT_FALSE(view.areaOfInterestForMouse(&move) & 0x7C0000);
    // Guards the table above: the corner handle has to lie inside `above`, or the case in which
    // the handle wins over a covering annotation would prove nothing.
    ASSERT_TRUE(HVAnnotationOf(above)->hitTest(handles->topRightRectWithScale(1).rect().center()));
}

TEST_F(HVPDFViewInputTest, ToolModesChooseTheirCursors)
{
    const PDFPageRef page = showPage(0, 1.0, QRectF(80, 280, 300, 200));
    const QPointF at = toView(page, {200, 350});
    // The shape is updated when the mouse moves, not when the mode or tool is set. Each reading
    // therefore sends a hover first.
    auto cursorAt = [&] {
        send(QEvent::MouseMove, at, Qt::NoButton);
        return view.viewport()->cursor().shape();
    };
    view.setSelectedViewMode(HVPDFViewModeMove);
    EXPECT_EQ(cursorAt(), Qt::OpenHandCursor);
    view.setSelectedViewMode(HVPDFViewModeAnnotate);
    view.setSelectedAnnotationTool(HVPDFAnnotationToolSquare);
    EXPECT_EQ(cursorAt(), Qt::CrossCursor);
    view.setSelectedAnnotationTool(HVPDFAnnotationToolEraser);
    EXPECT_EQ(cursorAt(), Qt::ArrowCursor);
}

// A press moves the active annotation by 2 points, and the real release of that key turns the
// whole series into one undo step and one report. The three presses below take x from 100 to 106.
TEST_F(HVPDFViewInputTest, ArrowKeysNudgeAsOneStepPerSeries)
{
    const PDFPageRef page = showPage(0, 1.0, QRectF(80, 280, 300, 200));
    const PDFAnnotationRef square = addSquare(page, {100, 300, 50, 50});
    view.activeThisAnnotation(square);

    key(QEvent::KeyPress, Qt::Key_Right);
    // A held key can arrive as pairs of release and press that are both marked as repeats. Such a
    // release must not close the series, or holding the key would leave many small undo steps.
    key(QEvent::KeyRelease, Qt::Key_Right, {}, true); // a repeat
    key(QEvent::KeyPress, Qt::Key_Right, {}, true);
    key(QEvent::KeyRelease, Qt::Key_Shift);          // another key does not end the series
    key(QEvent::KeyPress, Qt::Key_Right, {}, true);
    // The square has already moved, but the step is recorded when the series ends and not during
    // it.
    EXPECT_FALSE(undo.canUndo());
    key(QEvent::KeyRelease, Qt::Key_Right);
    EXPECT_EQ(square->bounds().topLeft(), QPointF(106, 300));
    EXPECT_EQ(undo.undoActionName(), "Move Annotation");
    ASSERT_EQ(delegate.changed.size(), 1u);
    undo.undo();
    EXPECT_EQ(square->bounds().topLeft(), QPointF(100, 300));
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    EXPECT_EQ(square->bounds().topLeft(), QPointF(106, 300));

    for (int i = 0; i < 2; ++i) { // two series, each ending its own event's undo group
        key(QEvent::KeyPress, Qt::Key_Up);
        key(QEvent::KeyRelease, Qt::Key_Up);
        // Running the loop closes the undo group. Without it both series could fall into one
        // group, and a single undo would go back to y 300 instead of 302.
        QCoreApplication::processEvents();
    }
    // Up adds to y because page space grows upwards: two series of 2 points take 300 to 304.
    EXPECT_EQ(square->bounds().topLeft(), QPointF(106, 304));
    undo.undo();
    EXPECT_EQ(square->bounds().topLeft(), QPointF(106, 302));
}

// Backspace together with Shift or Control must leave the annotation alone. A plain Delete takes
// it off the page, clears the active annotation, reports once and can be undone.
TEST_F(HVPDFViewInputTest, DeleteRemovesTheActiveAnnotationOnlyWithoutModifiers)
{
    const PDFPageRef page = showPage(0, 1.0, QRectF(80, 280, 300, 200));
    const PDFAnnotationRef square = addSquare(page, {100, 300, 50, 50});
    view.activeThisAnnotation(square);
    for (auto modifiers : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        key(QEvent::KeyPress, Qt::Key_Backspace, modifiers);
        EXPECT_EQ(page->annotations().size(), 1u);
    }
    key(QEvent::KeyPress, Qt::Key_Delete);
    EXPECT_TRUE(page->annotations().empty());
    EXPECT_EQ(view.activeAnnotation(), nullptr);
    EXPECT_EQ(undo.undoActionName(), "Remove Annotation");
    ASSERT_EQ(delegate.removed.size(), 1u);
    undo.undo();
    EXPECT_EQ(page->annotations().size(), 1u);
}

TEST_F(HVPDFViewInputTest, MoveModeDragScrollsTheDocument)
{
    view.setSelectedViewMode(HVPDFViewModeMove);
    showPage(0, 2.0, QRectF(200, 300, 100, 100));
    const int before = view.verticalScrollBar()->value();
    // These are viewport positions, not page points. The content follows the pointer: 100 pixels
    // upwards raise the scroll value by 100, one to one even at scale 2.
    drag({400, 500}, {400, 400});
    EXPECT_EQ(view.verticalScrollBar()->value(), before + 100);
}

} // namespace

namespace {

TEST_F(HVPDFViewInputTest, DraggingMovesTheAnnotationWithinAndAcrossPagesAsOneStep)
{
    // At 0.45 both pages fit into the 800-pixel view: the upright one is about 356 pixels high and
    // the turned one about 275. The drag across the page break thus needs no scrolling.
    const PDFPageRef first = showPage(0, 0.45, QRectF(0, 0, 612, 792));
    const PDFPageRef second = document->page(1);
    const PDFAnnotationRef square = addSquare(first, {100, 300, 50, 50});
    const QPointF centre = toView(first, {125, 325});

    click(centre); // selects it and moves nothing
    EXPECT_EQ(view.activeAnnotation(), square);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(delegate.changed.empty());

    // Moves by (40, 30) in page space. The result is compared exactly, although a pixel is more
    // than two points at this scale, because bounds are rounded to whole points.
    drag(centre, toView(first, {165, 355}));
    EXPECT_EQ(square->bounds(), QRectF(140, 330, 50, 50));
    EXPECT_EQ(undo.undoActionName(), "Move Annotation");
    EXPECT_EQ(delegate.changed.size(), 1u);
    QCoreApplication::processEvents();

    ASSERT_TRUE(view.visibleContentRect().contains(toView(second, {200, 200})));
    // Over the page break, back and over again in one drag: one step, one report.
    const QPointF onFirst = toView(first, {165, 355}), onSecond = toView(second, {200, 200});
    send(QEvent::MouseButtonPress, onFirst, Qt::LeftButton);
    for (QPointF at : {onSecond, onFirst, onSecond})
        send(QEvent::MouseMove, at, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, onSecond, Qt::NoButton);
    EXPECT_EQ(square->page(), second);
    // The square was grabbed at its centre, and the centre stays under the pointer on the new
    // page: 200 less half of the 50-point side is 175.
    EXPECT_NEAR(square->bounds().left(), 175, 1.0);
    EXPECT_NEAR(square->bounds().top(), 175, 1.0);
    EXPECT_EQ(undo.undoActionName(), "Move Annotation");
    // Two reports for two drags. The second drag crossed the page break three times and still adds
    // only one.
    EXPECT_EQ(delegate.changed.size(), 2u);
    // Takes back the second drag as a whole, the change of page included. The next undo takes back
    // the first drag, after which nothing is left on the stack.
    undo.undo();
    EXPECT_EQ(square->page(), first);
    EXPECT_EQ(square->bounds(), QRectF(140, 330, 50, 50));
    EXPECT_EQ(undo.redoActionName(), "Move Annotation");
    undo.undo();
    EXPECT_EQ(square->bounds(), QRectF(100, 300, 50, 50));
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    undo.redo();
    EXPECT_EQ(square->page(), second);
    EXPECT_FALSE(undo.canRedo());
}

} // namespace

namespace {

TEST_F(HVPDFViewInputTest, HandlesResizeByTheirSideAndUndoRestoresTheBounds)
{
    const QRectF start(100, 300, 100, 80);
    const struct {
        // A pointer to the member function that returns the handle's rectangle, so one loop can
        // work through the eight handles.
        HVRectObj (HVAnnotation::*handle)(double) const;
        // Page space grows upwards, so a "top" handle moves the edge with the larger y. For the
        // top left, x goes from 100 to 110, the width from 100 to 90 and the height from 80 to 90,
        // while QRectF's y stays at 300. A bottom handle moves y itself, from 300 to 310.
        QRectF expected; // after dragging the handle by (+10, +10) in page space
    } cases[] = {
        {&HVAnnotation::topLeftRectWithScale, {110, 300, 90, 90}},
        {&HVAnnotation::topRightRectWithScale, {100, 300, 110, 90}},
        {&HVAnnotation::bottomRightRectWithScale, {100, 310, 110, 70}},
        {&HVAnnotation::bottomLeftRectWithScale, {110, 310, 90, 70}},
        {&HVAnnotation::topCenterRectWithScale, {100, 300, 100, 90}},
        {&HVAnnotation::bottomCenterRectWithScale, {100, 310, 100, 70}},
        {&HVAnnotation::centerLeftRectWithScale, {110, 300, 90, 80}},
        {&HVAnnotation::centerRightRectWithScale, {100, 300, 110, 80}},
    };
    const PDFPageRef page = showPage(0, 1.0, QRectF(80, 280, 200, 140));
    const PDFAnnotationRef square = addSquare(page, start);
    view.activeThisAnnotation(square);
    for (const auto& c : cases) {
        // Taken from the present bounds in each round. The undo at the end of a round brings back
        // `start`, so the cases do not build on one another.
        const QPointF grip = (HVAnnotationOf(square)->*c.handle)(1).rect().center();
        SCOPED_TRACE(testing::Message() << "handle at " << grip.x() << "," << grip.y());
        click(toView(page, grip)); // a click on a handle changes nothing
        EXPECT_EQ(square->bounds(), start);
        EXPECT_FALSE(undo.canUndo());
        drag(toView(page, grip), toView(page, grip + QPointF(10, 10)));
        EXPECT_EQ(square->bounds(), c.expected);
        EXPECT_EQ(undo.undoActionName(), "Resize Annotation");
        undo.undo();
        EXPECT_EQ(square->bounds(), start);
        EXPECT_FALSE(undo.canUndo());
    }
}

// Handles and the pointer are both in page space: on a turned page as on an upright one the
// grabbed corner stays under the pointer, dragged outwards or inwards.
TEST_F(HVPDFViewInputTest, GrabbedCornersStayUnderThePointerOnEveryRotation)
{
    // Replaces the fixture's document with one page for each quarter turn. The pages have no text,
    // so a drag cannot select any.
    document = PDFDocument::openData(fixtures::pdfWithPages(
        {{{612, 792}, 0, {}}, {{612, 792}, 90, {}}, {{612, 792}, 180, {}}, {{612, 792}, 270, {}}}));
    ASSERT_TRUE(document);
    view.setDocument(document);
    const QRectF start(200, 300, 100, 80);
    HVRectObj (HVAnnotation::*const corners[])(double) const = {
        &HVAnnotation::topLeftRectWithScale, &HVAnnotation::topRightRectWithScale,
        &HVAnnotation::bottomRightRectWithScale, &HVAnnotation::bottomLeftRectWithScale};
    const double scale = 1.5;
    for (int index = 0; index < 4; ++index) {
        const PDFPageRef page = showPage(index, scale, start.adjusted(-40, -40, 40, 40));
        const PDFAnnotationRef square = addSquare(page, start);
        view.activeThisAnnotation(square);
        for (size_t corner = 0; corner < std::size(corners); ++corner) {
            // Offsets in view pixels, not page points: two diagonal ones in opposite directions
            // and one that mixes the signs. At scale 1.5, (24, 18) is 16 by 12 points, or 12 by 16
            // on a page turned sideways. Both are well below the square's 100 by 80, so no drag
            // turns it inside out.
            for (QPointF by : {QPointF(24, 18), QPointF(-24, -18), QPointF(-24, 18)}) {
                SCOPED_TRACE(testing::Message() << "rotation " << page->rotation() << ", corner " << corner << ", by "
                                                << by.x() << "," << by.y());
                const QPointF grip = toView(page, (HVAnnotationOf(square)->*corners[corner])(1).rect().center());
                drag(grip, grip + by);
                // Read again after the drag, since the handle moves with the bounds. This is where
                // the corner is now, to be compared with where the pointer went.
                const QPointF now = toView(page, (HVAnnotationOf(square)->*corners[corner])(1).rect().center());
                // Within the whole points the bounds are rounded to.
                EXPECT_NEAR(now.x(), grip.x() + by.x(), scale + 0.5);
                EXPECT_NEAR(now.y(), grip.y() + by.y(), scale + 0.5);
                undo.undo();
                EXPECT_EQ(square->bounds(), start);
            }
        }
    }
}

TEST_F(HVPDFViewInputTest, LineEndsFollowTheMouseAndUndoPutsThemBack)
{
    const PDFPageRef page = showPage(0, 1.0, QRectF(80, 280, 240, 160));
    view.setSelectedViewMode(HVPDFViewModeAnnotate);
    view.setSelectedAnnotationTool(HVPDFAnnotationToolLine);
    drag(toView(page, {100, 300}), toView(page, {200, 400}));
    ASSERT_EQ(page->annotations().size(), 1u);
    auto line = std::dynamic_pointer_cast<PDFAnnotationLine>(page->annotations().back());
    ASSERT_TRUE(line);
    QCoreApplication::processEvents();
    view.setSelectedAnnotationTool(HVPDFAnnotationToolNone);
    view.activeThisAnnotation(line);
    // Line ends are stored relative to the bounds, and the bounds change with an edit. Adding the
    // origin makes the pairs comparable before and after.
    auto ends = [&] {
        const QPointF o = line->bounds().topLeft();
        return std::pair{o + line->startPoint(), o + line->endPoint()};
    };
    const auto before = ends();
    // Pressed a little off the end point, the end goes to the mouse itself.
    drag(toView(page, {202, 401}), toView(page, {260, 420}));
    // The press was off the end by (2, 1). Moving the end by the length of the drag would give
    // (258, 419), which is outside the half-point tolerance; the end has to jump to the pointer.
    expectNear(ends().second, {260, 420}, "dragged end");
    expectNear(ends().first, {100, 300}, "fixed end");
    EXPECT_EQ(undo.undoActionName(), "Edit Line");
    undo.undo();
    EXPECT_EQ(ends(), before);
    undo.redo();
    expectNear(ends().second, {260, 420}, "redone end");
}

} // namespace

namespace {

// A drag whose release never came (a menu or another window took the mouse) ends where the
// pointer was last seen: at the next press, a move without the button, focus loss, a
// context menu or a new document. What it moved is one step, and the next gesture is its own.
TEST_F(HVPDFViewInputTest, ADragWhoseReleaseNeverCameEndsAtTheNextEvent)
{
    const PDFPageRef page = showPage(0, 1.0, QRectF(80, 280, 300, 300));
    // The drag below goes (20, 10) in view pixels at scale 1. The view's y grows downwards and the
    // page's upwards, so the square ends at x 120 and y 290.
    const QRectF start(100, 300, 50, 50), moved(120, 290, 50, 50);
    const PDFAnnotationRef square = addSquare(page, start);
    const QPointF centre = toView(page, {125, 325}), elsewhere = toView(page, {300, 500});
    const PDFDocumentRef other = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    const struct {
        const char* name;
        std::function<void()> end;
    } enders[] = {
        {"the next gesture's press", [&] { drag(elsewhere, elsewhere + QPointF(40, 40)); }},
        {"a move without the button", [&] { send(QEvent::MouseMove, elsewhere, Qt::NoButton); }},
        {"focus loss",
         [&] {
             QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
             QCoreApplication::sendEvent(&view, &out);
         }},
        {"a context menu",
         [&] {
             // Queued before the event is sent, because a menu that runs its own event loop blocks
             // the sender until it closes. The timer fires inside that loop and closes the popup,
             // so the test can go on.
             QTimer::singleShot(0, [] {
                 if (QWidget* menu = QApplication::activePopupWidget())
                     menu->close();
             });
             QContextMenuEvent event(QContextMenuEvent::Mouse, elsewhere.toPoint(),
                                     view.viewport()->mapToGlobal(elsewhere.toPoint()));
             QCoreApplication::sendEvent(view.viewport(), &event);
         }},
        {"a new document", // which the rest of the drag leaves alone
         [&] {
             // Exchanges the document with the button still down. The move and release that follow
             // arrive over the new document and must neither add to it nor change the old one.
             view.setDocument(other);
             const QPointF onOther = toView(other->page(0), {300, 400});
             send(QEvent::MouseMove, onOther, Qt::LeftButton);
             send(QEvent::MouseButtonRelease, onOther, Qt::NoButton);
             EXPECT_TRUE(other->page(0)->annotations().empty());
             // The checks after the ender look at the original page, so its document is put back
             // and scrolled to the same place. `centre` and `elsewhere` were computed for that
             // layout.
             view.setDocument(document);
             showPage(0, 1.0, QRectF(80, 280, 300, 300));
         }},
    };
    for (const auto& ender : enders) {
        SCOPED_TRACE(ender.name);
        // Repeated in each round, since the previous one may have left the square inactive, for
        // instance by dragging over the empty page.
        view.activeThisAnnotation(square);
        send(QEvent::MouseButtonPress, centre, Qt::LeftButton);
        send(QEvent::MouseMove, centre + QPointF(20, 10), Qt::LeftButton);
        ender.end();
        EXPECT_EQ(square->page(), page);
        EXPECT_EQ(square->bounds(), moved);
        EXPECT_EQ(undo.undoActionName(), "Move Annotation");
        drag(elsewhere, elsewhere + QPointF(40, 40)); // over empty page: moves nothing
        EXPECT_EQ(square->bounds(), moved);
        undo.undo();
        EXPECT_EQ(square->bounds(), start);
        // Drops the redo entry too, so the next round starts with an empty stack and its step name
        // can only come from its own drag.
        undo.removeAllActions();
    }
}

// An annotation deleted while it is dragged leaves the drag with nothing to do: no step
// and no report for an annotation no longer on its page.
TEST_F(HVPDFViewInputTest, DeletingDuringAMoveOrResizeEndsTheDrag)
{
    const PDFPageRef page = showPage(0, 1.0, QRectF(80, 280, 300, 300));
    const QRectF start(100, 300, 60, 50);
    for (const bool resize : {false, true}) {
        SCOPED_TRACE(resize ? "resize" : "move");
        const PDFAnnotationRef square = addSquare(page, start);
        view.activeThisAnnotation(square);
        // The same sequence serves both passes: grabbing the centre moves the square, grabbing the
        // top right handle resizes it.
        const QPointF grip = toView(page, resize ? HVAnnotationOf(square)->topRightRectWithScale(1).rect().center()
                                                 : start.center());
        send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
        send(QEvent::MouseMove, grip + QPointF(15, 10), Qt::LeftButton);
        // Deletes while the button is still down. The move and the release below then reach a drag
        // whose annotation has left the page.
        key(QEvent::KeyPress, Qt::Key_Delete);
        // Contains what the first move had already done. Undoing the removal has to bring the
        // square back with these bounds and not with `start`, and the later move must not have
        // changed them.
        const QRectF removedAt = square->bounds();
        send(QEvent::MouseMove, grip + QPointF(40, 30), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, grip + QPointF(40, 30), Qt::NoButton);
        EXPECT_TRUE(page->annotations().empty());
        EXPECT_EQ(undo.undoActionName(), "Remove Annotation");
        EXPECT_TRUE(delegate.changed.empty());
        undo.undo();
        EXPECT_EQ(page->annotations(), std::vector<PDFAnnotationRef>{square});
        EXPECT_EQ(square->bounds(), removedAt);
        // Removed directly from the page, without an undo step, so the second pass also begins
        // with an empty page and its check for no annotations holds.
        page->removeAnnotation(square);
        undo.removeAllActions();
    }
}

// Markup made by the tool over a selection across pages lies on each of them, and each is
// drawn again.
TEST_F(HVPDFViewInputTest, MarkupOverASelectionAcrossPagesRedrawsEachPage)
{
    showPage(0, 0.45, QRectF(0, 0, 612, 792));
    view.selectAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.currentSelection() && !view.currentSelection()->isEmpty(); }));
    view.setSelectedViewMode(HVPDFViewModeAnnotate);
    // Discards what was redrawn during scrolling and selecting, so the pages found later were
    // redrawn after the tool was chosen.
    view.redrawn.clear();
    view.setSelectedAnnotationTool(HVPDFAnnotationToolHighlight);
    // Made page by page in slices of the event loop: done once it is the undo step.
    ASSERT_TRUE(QTest::qWaitFor([&] { return undo.canUndo(); }));
    for (int index = 0; index < document->pageCount(); ++index) {
        const PDFPageRef page = document->page(index);
        EXPECT_EQ(page->annotations().size(), 1u) << index;
        // It is enough that the page occurs once; repeated redraws of the same page are allowed.
        EXPECT_NE(std::find(view.redrawn.begin(), view.redrawn.end(), page), view.redrawn.end()) << index;
    }
}

// Past the page's edge, what a gesture makes, a drag and the arrow keys stop at the edge of
// the page as shown, where the mouse still reaches it; the preview stops there too.
TEST_F(HVPDFViewInputTest, CreationMovesAndNudgesStayOnThePage)
{
    const PDFPageRef page = showPage(0, 1.0, QRectF(400, 0, 212, 200));
    const QRectF box = page->boundsForBox(view.displayBox());
    // x 660 is 48 points past the right edge of the 612-point page but still inside the viewport,
    // so a real mouse could get there. The second assertion does the same for the note's click
    // near the corner.
    ASSERT_TRUE(view.visibleContentRect().contains(toView(page, {660, 60})));
    ASSERT_TRUE(view.visibleContentRect().contains(toView(page, {605, 5})));
    view.setSelectedViewMode(HVPDFViewModeAnnotate);
    const struct {
        unsigned tool;
        QPointF from, to; // page space
        // The pointer is held to the page before the shape is made. The square's x stops at 612,
        // which gives 520 to 612, a width of 92. Both ends of the circle's drag stop at 612, so it
        // has no width. A note centred on (605, 5) would start at (593, -7) and is shifted to
        // (588, 0) at its full size.
        QRectF made;      // null: nothing
    } cases[] = {
        {HVPDFAnnotationToolSquare, {520, 150}, {660, 60}, {520, 60, 92, 90}},
        {HVPDFAnnotationToolCircle, {640, 150}, {660, 60}, {}}, // beside the page: no width on it
        {HVPDFAnnotationToolText, {605, 5}, {605, 5}, {588, 0, 24, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        view.setSelectedAnnotationTool(c.tool);
        const size_t before = page->annotations().size();
        drag(toView(page, c.from), toView(page, c.to));
        ASSERT_EQ(page->annotations().size(), before + (c.made.isNull() ? 0 : 1));
        if (!c.made.isNull()) {
            const QRectF bounds = page->annotations().back()->bounds();
            expectNear(bounds.topLeft(), c.made.topLeft(), "origin");
            expectNear(bounds.bottomRight(), c.made.bottomRight(), "far corner");
        }
    }
    for (unsigned tool : {HVPDFAnnotationToolLine, HVPDFAnnotationToolFreeText}) {
        SCOPED_TRACE(tool);
        view.setSelectedAnnotationTool(tool);
        // Each coordinate is limited on its own: (660, 40) becomes (612, 40). Cutting the line
        // where it crosses the edge would give a y of about 69 instead.
        drag(toView(page, {560, 100}), toView(page, {660, 40}));
        const PDFAnnotationRef made = page->annotations().back();
        if (auto line = std::dynamic_pointer_cast<PDFAnnotationLine>(made))
            expectNear(made->bounds().topLeft() + line->endPoint(), {612, 40}, "line end");
        else
            EXPECT_TRUE(box.contains(made->bounds()));
    }
    view.unselectAllAnnotiaions();

    // The preview of a line drawn out of the page ends at its edge.
    view.setSelectedAnnotationTool(HVPDFAnnotationToolLine);
    send(QEvent::MouseButtonPress, toView(page, {560, 120}), Qt::LeftButton);
    send(QEvent::MouseMove, toView(page, {660, 120}), Qt::LeftButton);
    // Grabbed between the move and the release, while the line exists as a preview and not yet as
    // an annotation.
    const QImage shown = view.viewport()->grab().toImage();
    // Starts one pixel past the page's right edge, rounded up, so the edge's own smoothed pixels
    // are not counted. `row` is the height of the line in the view.
    const int edge = int(std::ceil(view.frameForPage(page).right())) + 1, row = int(toView(page, {0, 120}).y());
    int beyond = 0;
    // Looks at nine rows around the line for pixels whose blue exceeds their red by more than 60.
    // The saved colour (10, 120, 200) exceeds it by 190, while a grey background has a difference
    // of 0.
    for (int x = edge; x < shown.width(); ++x)
        for (int y = row - 4; y <= row + 4; ++y)
            beyond += shown.pixelColor(x, y).blue() > shown.pixelColor(x, y).red() + 60;
    EXPECT_EQ(beyond, 0);
    send(QEvent::MouseButtonRelease, toView(page, {660, 120}), Qt::NoButton);

    view.setSelectedViewMode(HVPDFViewModeSelect);
    view.setSelectedAnnotationTool(HVPDFAnnotationToolNone);
    const PDFAnnotationRef square = addSquare(page, {480, 250, 50, 50});
    view.activeThisAnnotation(square);
    ASSERT_TRUE(view.visibleContentRect().contains(toView(page, {665, 275})));
    drag(toView(page, {505, 275}), toView(page, {665, 275}));
    // The drag asks for 160 points to the right, which would put the left side at 640. It stops at
    // 612 - 50 = 562, where the right side meets the page edge.
    EXPECT_EQ(square->bounds(), QRectF(562, 250, 50, 50));
    square->setBounds({300, 250, 50, 50});
    // 200 presses of 2 points would carry x from 300 to 700. The limit of 562 is reached after 131
    // of them, and the rest must leave the square where it is.
    for (int i = 0; i < 200; ++i) {
        key(QEvent::KeyPress, Qt::Key_Right);
        key(QEvent::KeyRelease, Qt::Key_Right);
    }
    EXPECT_EQ(square->bounds(), QRectF(562, 250, 50, 50));
}

} // namespace

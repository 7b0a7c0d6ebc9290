/*
 * Tests typing into free-text boxes directly on the page. An editor widget is laid over the box,
 * the box itself is hidden, and when editing ends the text and the new bounds go back into the
 * annotation as an undo step. The fixture sends mouse events to the viewport and keys to the
 * editor's text widget, then compares the annotation, the delegate's reports and the undo manager.
 * Undo steps close when the event loop turns, so tests that need making a box and typing to be
 * separate steps turn it in between with nextTurn().
 */
#include "model/SKPDFAnnotationFreeText.h"
#include "pdfview/HVFreeTextEditor.h"
#include "pdfview/HVPDFView.h"
#include "platform/UndoManager.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFViewEditorContainer.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/RenderFixtures.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// Keeps the reports in order of arrival. Tests note the size of a list before an action and look
// at what came after it, because setting up a box may report too.
struct RecordingDelegate : HVPDFViewDelegate {
    std::vector<HVAnnotationList> removed, changed;
    void HVPDFViewDidRemoveAnnotations(HVPDFView*, const HVAnnotationList& list) override { removed.push_back(list); }
    void HVPDFViewDidChangeAnnotations(HVPDFView*, const HVAnnotationList& list) override { changed.push_back(list); }
};

// A view of two pages, the second turned by 90 degrees, with an undo manager.
class HVFreeTextEditorTest : public ::testing::Test {
protected:
    // The delegate and undo manager are in place before the document, so nothing done with it goes
    // unrecorded.
    void SetUp() override
    {
        document = PDFDocument::openData(
            fixtures::pdfWithPages({{{612, 792}, 0, {"Plain page"}}, {{612, 792}, 90, {"Turned page"}}}));
        ASSERT_TRUE(document);
        view.resize(900, 900);
        view.setHvDelegate(&delegate);
        view.setUndoManager(&undo);
        view.setDocument(document);
        view.show();
    }
    // `area` is in page coordinates. The zoom is set first, because where the view has to scroll
    // depends on it.
    PDFPageRef showPage(int pageIndex, double scale, const QRectF& area)
    {
        view.setScaleFactor(scale);
        const PDFPageRef page = document->page(pageIndex);
        view.goToRectOnPage(area, page);
        return page;
    }
    // Qt wants the buttons held after the event: left for a press or a double click, none for a
    // release. sendEvent() returns after the event is handled, so its effects can be checked at
    // once.
    void send(QEvent::Type type, QPointF at)
    {
        QWidget* target = view.viewport();
        const bool pressed = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, pressed ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
    void click(QPointF at)
    {
        send(QEvent::MouseButtonPress, at);
        send(QEvent::MouseButtonRelease, at);
    }
    // Qt delivers a double click as press, release, double click, release; the view gets the same
    // sequence here.
    void doubleClick(QPointF at)
    {
        click(at);
        send(QEvent::MouseButtonDblClick, at);
        send(QEvent::MouseButtonRelease, at);
    }
    // One turn of the event loop, which closes the undo step of what happened in it.
    static void nextTurn() { QCoreApplication::processEvents(); }
    // A new box made by a click of the free-text tool at `point` of `page`.
    PDFAnnotationRef makeBox(const PDFPageRef& page, QPointF point)
    {
        // The tool makes a box just in this mode, and both are set back afterwards. The new box's
        // editor stays open through that, so callers can type at once.
        view.setSelectedViewMode(HVPDFViewModeAnnotate);
        view.setSelectedAnnotationTool(HVPDFAnnotationToolFreeText);
        click(view.convertPointFromPage(point, page));
        // Ends the undo step of making the box. Without it the typed text could fall into the same
        // step and one undo would take back both.
        nextTurn();
        view.setSelectedViewMode(HVPDFViewModeSelect);
        view.setSelectedAnnotationTool(HVPDFAnnotationToolNone);
        // A new annotation is added at the end of the page's list. Null means that the click made
        // nothing.
        return page->annotations().empty() ? nullptr : page->annotations().back();
    }
    // Puts the box on the page directly, so it leaves no undo step and tests can expect an empty
    // undo manager after their own step is undone. The view has to be told, as the page changed
    // without it.
    PDFAnnotationRef addBox(const PDFPageRef& page, const QRectF& bounds, const QString& text)
    {
        auto box = SKPDFAnnotationFreeText::initWithBounds(bounds);
        box->setContents(text);
        page->addAnnotation(box);
        view.annotationsChangedOnPage(page);
        return box;
    }
    // Other kinds of editors may share the container, so the type is checked. Null means that no
    // box is being edited, which tests use to see that an editor has closed.
    HVFreeTextEditor* editor()
    {
        for (QWidget* widget : view.editorContainer()->editors())
            if (auto* found = qobject_cast<HVFreeTextEditor*>(widget))
                return found;
        return nullptr;
    }
    // The editor lies on `bounds` of `page`, to the pixel.
    void expectCovers(const PDFPageRef& page, const QRectF& bounds)
    {
        // A failed assertion leaves this helper but not the test that called it; it is here to
        // keep the lines below from using a null editor.
        ASSERT_TRUE(editor());
        const QRectF expected = view.convertRectFromPage(bounds, page);
        const QRect shown = editor()->geometry();
        EXPECT_NEAR(shown.x(), expected.x(), 1);
        EXPECT_NEAR(shown.y(), expected.y(), 1);
        // Adds the width to x because QRect::right() is one pixel less than that, unlike
        // QRectF::right().
        EXPECT_NEAR(shown.x() + shown.width(), expected.right(), 1);
        EXPECT_NEAR(shown.y() + shown.height(), expected.bottom(), 1);
    }
    void type(const QString& text) { QTest::keyClicks(editor()->textView(), text); }
    // The event is built but not sent: the view is just asked what lies at the point, and nothing
    // moves or becomes active.
    qint64 areaAt(QPointF at) const
    {
        const QMouseEvent moved(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                                Qt::NoModifier);
        return view.areaOfInterestForMouse(&moved);
    }

    PDFDocumentRef document;
    RecordingDelegate delegate;
    UndoManager undo;
    // Declared last so that it is destroyed first. A view going away commits an open editor, and
    // at that time the document, delegate and undo manager must still exist.
    HVPDFView view;
};

// A page rectangle's y is its lower edge: y 500 and height 30 give a top of 530. A box that grows
// downwards keeps this value while its y falls.
double top(const QRectF& pageRect) { return pageRect.y() + pageRect.height(); } // y grows upwards

TEST_F(HVFreeTextEditorTest, EditorLiesOnTheBoxAtEveryZoomAndRotationAndGrowsWithTheText)
{
    // The plain and the turned page, each at two zooms, so that an error in rotation or scale
    // cannot cancel out.
    const struct {
        int page;
        double scale;
    } layouts[] = {{0, 1.0}, {0, 2.5}, {1, 1.0}, {1, 2.5}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(testing::Message() << "page " << layout.page << " at " << layout.scale);
        const QPointF at(150, 500);
        // Gives x from 130 to 350 and y from 440 to 560, so there is room in sight below the point
        // for the box to grow by a line.
        const PDFPageRef page = showPage(layout.page, layout.scale, QRectF(at, QSizeF(200, 60)).adjusted(-20, -60, 0, 0));
        const PDFAnnotationRef box = makeBox(page, at);
        ASSERT_TRUE(box);
        ASSERT_TRUE(view.isFreeTextEditing());
        EXPECT_FALSE(box->shouldDisplay()); // the editor shows the text instead
        const QRectF start = box->bounds();
        expectCovers(page, start);
        EXPECT_TRUE(areaAt(editor()->geometry().center()) & HVPDFView::HVFreeTextEditorArea);
        // 40 pixels past the corner is outside the editor. The area is a set of bits, so just the
        // editor's bit is tested.
        EXPECT_FALSE(areaAt(editor()->geometry().bottomRight() + QPoint(40, 40)) & HVPDFView::HVFreeTextEditorArea);

        type("Hello there, page");
        const QRectF oneLine = editor()->boundsForTextView();
        EXPECT_GT(oneLine.width(), start.width()); // a new box widens
        EXPECT_DOUBLE_EQ(oneLine.x(), start.x());
        EXPECT_DOUBLE_EQ(top(oneLine), top(start));
        expectCovers(page, oneLine);

        QTest::keyClick(editor()->textView(), Qt::Key_Return);
        type("second");
        const QRectF twoLines = editor()->boundsForTextView();
        EXPECT_NEAR(twoLines.height(), 2 * oneLine.height(), 3); // downwards, by a line
        // "second" is shorter than the first line, and the box must not shrink to it.
        EXPECT_DOUBLE_EQ(twoLines.width(), oneLine.width());
        EXPECT_DOUBLE_EQ(top(twoLines), top(start));
        expectCovers(page, twoLines);
        // The text runs along the page, turned with it.
        EXPECT_NEAR(editor()->textView()->width(), twoLines.width() * layout.scale, 2);
        // These are the text widget's own width and height, before it is turned. That is why the
        // same formula holds on the turned page, where the rectangle on screen has them swapped.
        EXPECT_NEAR(editor()->textView()->height(), twoLines.height() * layout.scale, 2);

        // Zooming keeps it on the box, its text at the new scale.
        const double size = editor()->textView()->font().pointSizeF();
        // Done while the editor is open, so the editor has to move and rescale without losing its
        // text or page bounds.
        view.setScaleFactor(layout.scale * 2);
        expectCovers(page, twoLines);
        EXPECT_NEAR(editor()->textView()->font().pointSizeF(), 2 * size, 0.01);
        view.setScaleFactor(layout.scale);
        nextTurn();

        // Making the box may have been reported already, so the commit is looked for after this
        // count.
        const size_t reports = delegate.changed.size();
        // Making no annotation active ends the editing and commits the text.
        view.activeThisAnnotation(nullptr);
        EXPECT_FALSE(view.isFreeTextEditing());
        EXPECT_FALSE(editor());
        EXPECT_EQ(box->contents(), "Hello there, page\nsecond");
        EXPECT_EQ(box->bounds(), twoLines);
        EXPECT_TRUE(box->shouldDisplay());
        // An assertion, since the next line reads the entry at this index.
        ASSERT_GT(delegate.changed.size(), reports);
        EXPECT_EQ(delegate.changed[reports], HVAnnotationList{box});
        EXPECT_EQ(undo.undoActionName(), "Change Annotation Text");

        // Text and bounds go back together in one undo, to the empty box at the size it was made.
        undo.undo();
        EXPECT_EQ(box->contents(), "");
        EXPECT_EQ(box->bounds(), start);
        undo.redo();
        EXPECT_EQ(box->contents(), "Hello there, page\nsecond");
        EXPECT_EQ(box->bounds(), twoLines);
        // Leaves an empty page and undo manager for the next layout, whose box is made at the same
        // point.
        page->removeAnnotation(box);
        undo.removeAllActions();
    }
}

TEST_F(HVFreeTextEditorTest, ExistingBoxKeepsItsWidthAndEscapeOrNoChangeRegistersNothing)
{
    const PDFPageRef page = showPage(0, 1.5, QRectF(100, 400, 200, 200));
    const QRectF bounds(120, 500, 120, 30);
    const PDFAnnotationRef box = addBox(page, bounds, "Old text");
    std::static_pointer_cast<SKPDFAnnotationFreeText>(box)->setBorderStyleLineWidthDashPattern(0, 2, std::nullopt);
    std::static_pointer_cast<SKPDFAnnotationFreeText>(box)->setFontColor(QColor(220, 0, 0));
    box->setColor(QColor(0, 200, 0));
    const QPointF inside = view.convertPointFromPage(bounds.center(), page);
    // Left of the box, which starts at x 120, and below it, as it starts at y 500, but still in
    // the area shown.
    const QPointF beside = view.convertPointFromPage({110, 420}, page);

    doubleClick(inside);
    ASSERT_TRUE(view.isFreeTextEditing());
    EXPECT_EQ(editor()->textView()->toPlainText(), "Old text");
    expectCovers(page, bounds);
    // The text lies inside the border, drawn at the view's scale.
    EXPECT_EQ(editor()->textView()->size(), editor()->rect().adjusted(3, 3, -3, -3).size());
    // In the font colour, which the border takes too, on the box's background.
    const QImage shown = editor()->grab().toImage();
    // Pixel 1 lies in the 3-pixel border. Six pixels from the right edge is inside the border,
    // past the end of the short text, so the background shows there.
    EXPECT_EQ(shown.pixelColor(1, shown.height() / 2), QColor(220, 0, 0));
    EXPECT_EQ(shown.pixelColor(shown.width() - 6, shown.height() / 2), QColor(0, 200, 0));
    // Counts reddish pixels inside the border, starting at 4 to leave the border itself out. The
    // limits are loose because the edges of letters are blended with the green background.
    int red = 0;
    for (int x = 4; x < shown.width() - 4; ++x)
        for (int y = 4; y < shown.height() - 4; ++y)
            red += shown.pixelColor(x, y).red() > 150 && shown.pixelColor(x, y).green() < 100;
    EXPECT_GT(red, 20);
    nextTurn();
    // Unlike a new box, which widens with its text, an existing one keeps its width of 120; the
    // long line wraps and the box grows downwards.
    type(" and more words than the width holds");
    const QRectF grown = editor()->boundsForTextView();
    EXPECT_DOUBLE_EQ(grown.width(), bounds.width());
    EXPECT_GT(grown.height(), bounds.height());
    EXPECT_DOUBLE_EQ(top(grown), top(bounds));
    click(beside); // leaving the box commits
    nextTurn();
    EXPECT_FALSE(view.isFreeTextEditing());
    EXPECT_EQ(box->contents(), "Old text and more words than the width holds");
    EXPECT_EQ(box->bounds(), grown);
    EXPECT_EQ(undo.undoActionName(), "Change Annotation Text");
    undo.undo();
    EXPECT_EQ(box->contents(), "Old text");
    EXPECT_EQ(box->bounds(), bounds);
    // The new text and the new height make up a single step, and adding the box left none.
    EXPECT_FALSE(undo.canUndo()); // one step

    // Escape drops the typed text; committing the text unchanged leaves no step either.
    doubleClick(inside);
    type(" dropped");
    // For a box that had text before, Escape closes the editor and leaves the annotation as it
    // was.
    QTest::keyClick(editor()->textView(), Qt::Key_Escape);
    EXPECT_FALSE(view.isFreeTextEditing());
    EXPECT_TRUE(box->shouldDisplay());
    // Opens the editor again and leaves without typing, which goes through the commit and must
    // find nothing to register.
    doubleClick(inside);
    click(beside);
    nextTurn();
    EXPECT_EQ(box->contents(), "Old text");
    EXPECT_EQ(box->bounds(), bounds);
    EXPECT_TRUE(box->shouldDisplay());
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(HVFreeTextEditorTest, TheViewFollowsABoxGrowingPastTheVisibleArea)
{
    // A low viewport, so that forty more lines at zoom 1.5 need far more height than it has.
    view.resize(500, 300);
    for (int pageIndex : {0, 1}) {
        SCOPED_TRACE(pageIndex);
        const PDFPageRef page = showPage(pageIndex, 1.5, QRectF(100, 500, 200, 100));
        const PDFAnnotationRef box = addBox(page, QRectF(100, 560, 200, 20), "First line");
        view.openFreeTextEditor(box, false);
        ASSERT_TRUE(view.isFreeTextEditing());
        const QRect start = editor()->geometry();
        for (int line = 0; line < 40; ++line) {
            QTest::keyClick(editor()->textView(), Qt::Key_Return);
            type(QStringLiteral("line %1").arg(line));
        }
        // The box grew far past the viewport, and its newest part is in sight.
        const QRectF grown = editor()->boundsForTextView();
        // The height is in page units, so it is multiplied by the zoom before it is compared with
        // pixels: the box must be over twice as high as the viewport.
        EXPECT_GT(grown.height() * 1.5, 2 * view.viewport()->height());
        // The lowest 10 units of the box, where the last line is, since y grows upwards. The
        // conversion also turns this strip on the rotated page, where it is not at the bottom of
        // the screen.
        const QRectF newest = view.convertRectFromPage(QRectF(grown.x(), grown.y(), grown.width(), 10), page);
        EXPECT_TRUE(QRectF(view.viewport()->rect()).intersects(newest)) << "start " << start.y() << " newest "
                                                                       << newest.y();
        // Scrolling must have moved the editor with the page.
        expectCovers(page, grown);
        view.activeThisAnnotation(nullptr);
        page->removeAnnotation(box);
    }
}

TEST_F(HVFreeTextEditorTest, TheEditorDrawsTheBoxBorderSolidOrDashedAsTheBoxDoes)
{
    const PDFPageRef page = showPage(0, 2.0, QRectF(100, 400, 200, 200));
    const struct {
        int style;
        std::optional<QVector<double>> pattern;
        bool dashed;
    } cases[] = {{kPDFBorderStyleSolid, std::nullopt, false}, {kPDFBorderStyleDashed, QVector<double>{6, 4}, true}};
    // Both cases use a border of width 3 at zoom 2, which is 6 pixels thick on screen.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dashed);
        const auto box = std::static_pointer_cast<SKPDFAnnotationFreeText>(
            addBox(page, QRectF(120, 500, 160, 40), "Bordered"));
        box->setBorderStyleLineWidthDashPattern(c.style, 3, c.pattern);
        box->setFontColor(QColor(0, 0, 200));
        view.openFreeTextEditor(box, false);
        ASSERT_TRUE(view.isFreeTextEditing());
        const QImage shot = editor()->grab().toImage();
        // Along the middle of the top border: runs of the border colour and gaps between.
        int runs = 0;
        bool inRun = false;
        // Reads pixel row 3, the middle of the 6-pixel top border, and keeps 8 pixels away from
        // both ends, where the side borders would join in.
        for (int x = 8; x < shot.width() - 8; ++x) {
            const QColor pixel = shot.pixelColor(x, 3);
            const bool border = pixel.blue() > 150 && pixel.red() < 100;
            // Counts a run at its first pixel. A solid border is one run. A dash of 6 and a gap of
            // 4 take 20 pixels at zoom 2, so the 304 pixels read from a box 320 wide hold about 15
            // runs; 10 leaves some room.
            runs += border && !inRun;
            inRun = border;
        }
        if (c.dashed)
            EXPECT_GE(runs, 10);
        else
            EXPECT_EQ(runs, 1);
        view.activeThisAnnotation(nullptr);
        page->removeAnnotation(box);
    }
}

TEST_F(HVFreeTextEditorTest, ABoxLeftEmptyIsRemovedWithUndoThatBringsItBackVisible)
{
    const PDFPageRef page = showPage(0, 1.0, QRectF(100, 400, 200, 200));
    // Escape and commit end alike when there is no text: a new box is removed in both cases. A box
    // that had text is emptied first and then committed.
    const struct {
        const char* name;
        bool existing;
        bool escape;
    } cases[] = {{"new box committed", false, false}, {"new box escaped", false, true},
                 {"text deleted", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PDFAnnotationRef box;
        if (c.existing) {
            box = addBox(page, QRectF(120, 500, 120, 30), "abc");
            // The point 150, 515 lies inside the box, which spans x 120 to 240 and y 500 to 530.
            doubleClick(view.convertPointFromPage({150, 515}, page));
            nextTurn();
            // One Backspace for each letter of "abc"; this counts on the cursor being at the end
            // when the editor opens.
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(editor()->textView(), Qt::Key_Backspace);
        } else {
            box = makeBox(page, {150, 500});
        }
        ASSERT_TRUE(view.isFreeTextEditing());
        // Counted before editing ends, so that a removal reported twice would be noticed.
        const size_t removals = delegate.removed.size();
        if (c.escape)
            QTest::keyClick(editor()->textView(), Qt::Key_Escape);
        else
            view.activeThisAnnotation(nullptr);
        nextTurn();
        // A removed annotation no longer knows a page, and the page no longer lists it.
        EXPECT_FALSE(box->page());
        EXPECT_TRUE(page->annotations().empty());
        ASSERT_EQ(delegate.removed.size(), removals + 1); // reported once
        EXPECT_EQ(delegate.removed.back(), HVAnnotationList{box});
        EXPECT_EQ(undo.undoActionName(), "Remove Annotation");
        undo.undo();
        EXPECT_EQ(box->page(), page);
        // The box was hidden while its editor was open. If it were removed in that state, undo
        // would bring back a box that can't be seen.
        EXPECT_TRUE(box->shouldDisplay());
        // The old text comes back, not the empty text it was removed for.
        EXPECT_EQ(box->contents(), c.existing ? "abc" : "");
        page->removeAnnotation(box);
        undo.removeAllActions();
    }
}

// A restyle while typing (the font from the tool strip) or a resize reaches the editor
// without losing what was typed.
TEST_F(HVFreeTextEditorTest, FontChangeOrResizeWhileTypingKeepsTheText)
{
    const PDFPageRef page = showPage(0, 1.0, QRectF(100, 400, 200, 200));
    const PDFAnnotationRef box = makeBox(page, {150, 500});
    // setFont() below names no annotation, so the box has to be the active one to receive the
    // font.
    view.activeThisAnnotation(box);
    type("Keep me");
    const auto freeText = std::static_pointer_cast<SKPDFAnnotationFreeText>(box);
    QFont font = freeText->textFont();
    font.setPointSizeF(24);
    view.setFont(HVFontWellItem(font, 0));
    ASSERT_TRUE(view.isFreeTextEditing());
    EXPECT_EQ(editor()->textView()->toPlainText(), "Keep me");
    // Turns the widget's point size into pixels, which at zoom 1 equal page units. At 96 dots per
    // inch, for example, 18 points are 18 * 96 / 72 = 24 pixels, so the check holds on any screen.
    EXPECT_NEAR(editor()->textView()->font().pointSizeF() * editor()->logicalDpiY() / 72.0, 24, 0.01);
    // So does a resize by a handle: the editor follows the box.
    view.setResizedBounds(box, box->bounds().adjusted(0, 0, 80, 0));
    expectCovers(page, box->bounds());
    EXPECT_EQ(editor()->textView()->toPlainText(), "Keep me");
    view.activeThisAnnotation(nullptr);
    EXPECT_EQ(box->contents(), "Keep me");
    EXPECT_DOUBLE_EQ(freeText->textFont().pointSizeF(), 24);
}

TEST_F(HVFreeTextEditorTest, AViewGoingAwayCommitsTheTypedText)
{
    // A view of its own that the test can destroy. It has no undo manager and no delegate, so the
    // commit must work without them.
    auto other = std::make_unique<HVPDFView>();
    other->resize(600, 600);
    other->setDocument(document);
    other->show();
    const PDFPageRef page = document->page(0);
    const PDFAnnotationRef box = addBox(page, QRectF(100, 600, 100, 20), "Was");
    other->openFreeTextEditor(box, false);
    ASSERT_TRUE(other->isFreeTextEditing());
    auto* open = qobject_cast<HVFreeTextEditor*>(other->editorContainer()->editors().front());
    ASSERT_TRUE(open);
    // Typed at the end of "Was" and not yet committed when the view goes.
    open->textView()->insertPlainText(" kept");
    // The document and this test still hold the box, so its text can be read after the view is
    // gone.
    other.reset();
    EXPECT_EQ(box->contents(), "Was kept");
    EXPECT_TRUE(box->shouldDisplay());
}

// Undo while typing takes back the typed text as a step of its own, so that redo brings it
// back (and the file gets it); a new box with nothing typed goes with the undo of its making.
TEST_F(HVFreeTextEditorTest, UndoWhileTypingTakesBackTheTextAndRedoKeepsIt)
{
    const PDFPageRef page = showPage(0, 1.0, QRectF(100, 400, 200, 200));
    const PDFAnnotationRef box = makeBox(page, {150, 500});
    type("Typed then undone");
    // The window's Undo key reaches the undo manager from inside the editor.
    QShortcut undoKey(QKeySequence::Undo, &view, nullptr, nullptr, Qt::ApplicationShortcut);
    QObject::connect(&undoKey, &QShortcut::activated, &undo, &UndoManager::undo);
    // A text edit has an undo of its own for this key. The checks below tell that the manager's
    // undo ran: the editor is closed and the manager has the text change to redo.
    QTest::keySequence(editor()->textView(), QKeySequence::Undo);
    EXPECT_FALSE(view.isFreeTextEditing());
    // Just the typing is undone; making the box was a step before it.
    EXPECT_EQ(box->page(), page);
    EXPECT_EQ(box->contents(), "");
    EXPECT_EQ(undo.redoActionName(), "Change Annotation Text");
    undo.redo();
    EXPECT_EQ(box->contents(), "Typed then undone");
    // The first undo takes back the text, the second the box. Two redos then bring them back in
    // the opposite order.
    undo.undo();
    undo.undo();
    EXPECT_TRUE(page->annotations().empty());
    undo.redo();
    undo.redo();
    // The same box object must return, since the step that redoes the text refers to it.
    ASSERT_EQ(page->annotations(), std::vector<PDFAnnotationRef>{box});
    EXPECT_EQ(box->contents(), "Typed then undone");
    EXPECT_TRUE(box->shouldDisplay());
    view.activeThisAnnotation(nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath("redone.pdf");
    ASSERT_TRUE(document->writeToFile(path));
    const QString text = fixtures::textWithMutool(path, 0);
    // Null means that the tool gave no text to look at. The test goes on instead of skipping,
    // because the case of an empty box follows.
    if (!text.isNull()) { // mutool reads the file back where it is installed
        EXPECT_TRUE(text.contains("Typed then undone")) << text.toStdString();
    }

    const PDFAnnotationRef empty = makeBox(page, {150, 300});
    ASSERT_TRUE(view.isFreeTextEditing());
    // Nothing was typed, so there is no text step to undo first: one undo removes the box and
    // closes its editor.
    undo.undo();
    EXPECT_FALSE(view.isFreeTextEditing());
    EXPECT_FALSE(empty->page());
    // The first box, made by an earlier step, is left on the page.
    EXPECT_EQ(page->annotations(), std::vector<PDFAnnotationRef>{box});
}

// What the view holds of a document it stops showing ends with it: the typed text goes
// into the old box, the note panels close, and keys act on nothing of the old document.
TEST_F(HVFreeTextEditorTest, ReplacingTheDocumentCommitsItsEditorsAndSelectsNothing)
{
    const PDFPageRef page = showPage(0, 1.0, QRectF(100, 400, 300, 300));
    const PDFAnnotationRef box = addBox(page, QRectF(120, 500, 120, 30), "Was");
    PDFAnnotationRef note = PDFAnnotation::create("Text", QRectF(300, 600, 24, 24));
    page->addAnnotation(note);
    // Opens a note panel beside the box's editor, so the change of document finds both kinds open.
    view.openNoteTextEditor(note);
    view.activeThisAnnotation(box);
    view.openFreeTextEditor(box, false);
    ASSERT_TRUE(view.isFreeTextEditing());
    ASSERT_EQ(view.noteTextEditors().size(), 1u);
    type(" kept");

    const PDFDocumentRef other = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    // The commit caused by the change of document writes into the old box but is not reported, as
    // the delegate would take it for a change to the new document.
    const size_t changes = delegate.changed.size();
    view.setDocument(other);
    EXPECT_EQ(delegate.changed.size(), changes); // the window shows the new document as it is
    EXPECT_EQ(box->contents(), "Was kept");
    EXPECT_TRUE(box->shouldDisplay());
    EXPECT_FALSE(view.isFreeTextEditing());
    EXPECT_TRUE(view.noteTextEditors().empty());
    EXPECT_FALSE(view.activeAnnotation());
    // Sent to the view itself. With no active annotation, Delete and the colour change below have
    // nothing to act on.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &del);
    view.updateAnnotationStrokeColorIfNeed(QColor(1, 2, 3));
    // The box and the note are both still there.
    EXPECT_EQ(page->annotations().size(), 2u);
    EXPECT_NE(box->color(), QColor(1, 2, 3));
}

TEST_F(HVFreeTextEditorTest, SavedFileShowsTheTypedText)
{
    const PDFPageRef page = showPage(0, 1.0, QRectF(100, 400, 200, 200));
    const PDFAnnotationRef box = makeBox(page, {150, 500});
    type("Typed in place");
    // The typed text is in the editor until this commits it; writing the file comes after.
    view.activeThisAnnotation(nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath("typed.pdf");
    ASSERT_TRUE(document->writeToFile(path));
    const QString text = fixtures::textWithMutool(path, 0);
    // The skip comes after the file is written, so making, typing and saving are tested even
    // without mutool.
    if (text.isNull())
        GTEST_SKIP() << "mutool is not installed";
    EXPECT_TRUE(text.contains("Typed in place")) << text.toStdString();
}

} // namespace

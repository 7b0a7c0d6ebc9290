/*
 * Exercises the note panels, the separate note window and the frame they are drawn in, using
 * synthetic mouse and key events on a real view. Most tests put notes on a page, open panels
 * through the view, type, and then end editing by commit, discard, removal or destruction. They
 * compare three results: the note's contents, the view's list of open editors and the change lists
 * the delegate received. Panels are deleted later than they are closed, so checks on remaining
 * widgets need settle() first.
 */
#include "model/SKPDFAnnotationFreeText.h"
#include "model/SKPDFAnnotationNote.h"
#include "pdfview/HVColorWindow.h"
#include "pdfview/HVNoteEditor.h"
#include "pdfview/HVPDFView.h"
#include "pdfview/HVQVTextEditWindow.h"
#include "platform/UndoManager.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFViewEditorContainer.h"
#include "tests/support/PdfFixtures.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Keeps one entry per notification, so the size tells how often the view reported a change and
// each entry tells which annotations it concerned.
struct ChangeCounter : HVPDFViewDelegate {
    std::vector<HVAnnotationList> changed;
    void HVPDFViewDidChangeAnnotations(HVPDFView*, const HVAnnotationList& list) override { changed.push_back(list); }
};

// A view of one Letter page at scale 1 whose document was just read, so it holds no edits.
class HVNoteEditorTest : public ::testing::Test {
protected:
    void SetUp() override { openDocument(fixtures::pdfWithPages({{}})); }
    // Replaces both document and page, so a test can save its notes and load them back as
    // unedited. Annotations obtained before a second call belong to the earlier document and have
    // to be looked up again.
    void openDocument(const QByteArray& data)
    {
        document = PDFDocument::openData(data);
        ASSERT_TRUE(document);
        page = document->page(0);
        view.resize(900, 900);
        view.setHvDelegate(&delegate);
        view.setDocument(document);
        view.setScaleFactor(1.0);
        view.show();
    }
    // A note whose icon's lower left corner is at `origin` on the page.
    PDFAnnotationRef addNote(QPointF origin, const QString& contents = QString())
    {
        PDFAnnotationRef note = SKPDFAnnotationText::initWithBounds(QRectF(origin, QSizeF(24, 24)));
        if (!contents.isEmpty())
            note->setContents(contents);
        // Adding through the page rather than the view sends nothing to the delegate, so tests can
        // expect an empty change list after their setup.
        page->addAnnotation(note);
        return note;
    }
    // Opens the note's panel and lets it finish growing: its animations delete themselves
    // once they have run to their end, however long a busy machine takes for that.
    HVNoteEditor* open(const PDFAnnotationRef& note)
    {
        // The panel is looked up by its annotation afterwards, which also works when the note
        // already had one open.
        view.openNoteTextEditor(note);
        for (HVNoteEditor* editor : view.noteTextEditors())
            if (editor->annotation() == note) {
                // A panel measured while still growing would give a wrong frame. A timeout is
                // recorded as a failure but the editor is still returned, so the test goes on.
                EXPECT_TRUE(QTest::qWaitFor([&] { return editor->findChildren<QPropertyAnimation*>().isEmpty(); }))
                    << "the panel is still growing";
                return editor;
            }
        return nullptr;
    }
    // Types the lines with Return between them.
    static void type(HVNoteEditor* editor, const QString& text)
    {
        // The click gives the text view focus and puts the caret at the end of a short text,
        // because the middle of the viewport lies beyond it. Typing " draft" into "First"
        // therefore gives "First draft".
        QTest::mouseClick(editor->textView()->viewport(), Qt::LeftButton);
        const QStringList lines = text.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(editor->textView(), Qt::Key_Return);
            QTest::keyClicks(editor->textView(), lines[i]);
        }
    }
    // The panel's place in view coordinates.
    static QRect placed(HVNoteEditor* editor) { return editor->view()->geometry(); }
    // Deferred deletions wait for an event loop, which a test body does not run. Sending them here
    // destroys closed panels at once.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    PDFDocumentRef document;
    PDFPageRef page;
    ChangeCounter delegate;
    // Declared last and so destroyed first, while the delegate it points to and the document it
    // shows still exist.
    HVPDFView view;
};

// Returns null when the page has no annotation of type "Text", so callers assert the result before
// using it.
PDFAnnotationRef firstNote(const PDFPageRef& page)
{
    for (const PDFAnnotationRef& annotation : page->annotations())
        if (annotation->type() == QLatin1String("Text"))
            return annotation;
    return nullptr;
}

TEST_F(HVNoteEditorTest, TypedTextSurvivesSaveAndReopenAndCountsAsAChange)
{
    addNote({100, 600});
    // The round trip clears the edited state that adding the note caused; without it the later
    // check for unsaved changes would prove nothing.
    openDocument(document->dataRepresentation());
    const PDFAnnotationRef saved = firstNote(page);
    ASSERT_TRUE(saved);
    ASSERT_FALSE(document->hasUnsavedChanges());

    HVNoteEditor* editor = open(saved);
    ASSERT_TRUE(editor);
    type(editor, "Call the printer\nabout page 3");
    EXPECT_TRUE(saved->contents().isEmpty()) << "the note takes the text only when editing ends";
    view.commitAllNoteTextEditor();
    EXPECT_TRUE(view.noteTextEditors().empty());
    EXPECT_EQ(saved->contents(), "Call the printer\nabout page 3");
    ASSERT_EQ(delegate.changed.size(), 1u) << "the document counts as edited";
    EXPECT_EQ(delegate.changed[0], HVAnnotationList{saved});
    EXPECT_TRUE(document->hasUnsavedChanges());
    settle();
    EXPECT_TRUE(view.editorContainer()->editors().empty()) << "the panel is gone";

    QTemporaryDir dir;
    const QString path = dir.filePath("notes.pdf");
    ASSERT_TRUE(document->writeToFile(path));
    // Loading a second document from the file means the text has to come from the written bytes,
    // not from objects in memory.
    const PDFDocumentRef reopened = PDFDocument::openFile(path);
    ASSERT_TRUE(reopened);
    const PDFAnnotationRef read = firstNote(reopened->page(0));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->contents(), "Call the printer\nabout page 3");
}

TEST_F(HVNoteEditorTest, ANoteLeavingItsPageClosesItsPanelAndKeepsTheTypedText)
{
    UndoManager undo;
    view.setUndoManager(&undo);
    // Each note takes a different path: one is removed through the view, one is missing from the
    // page's new list, and one stays and must keep its panel.
    const PDFAnnotationRef removed = addNote({100, 600}), replaced = addNote({200, 600}), kept = addNote({300, 600});
    HVNoteEditor* editor = open(removed);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(open(replaced));
    ASSERT_TRUE(open(kept));
    type(editor, "Typed before the delete");
    view.removeAnnotations({removed});
    view.setNewAnnotationsToPageCheckChanged({kept}, page, true); // the arranged list without the other
    settle();
    ASSERT_EQ(view.noteTextEditors().size(), 1u);
    EXPECT_EQ(view.noteTextEditors().front()->annotation(), kept);
    EXPECT_EQ(removed->contents(), "Typed before the delete");
    // Undo brings the note back to its page but must not take back the text, which was stored in
    // the note when its panel closed.
    undo.undo();
    EXPECT_EQ(removed->page(), page);
    EXPECT_EQ(removed->contents(), "Typed before the delete");
    // The undo manager is local to this test and dies before the fixture's view, so the view has
    // to let go of it here.
    view.setUndoManager(nullptr);
}

TEST_F(HVNoteEditorTest, CommitWithoutChangeMarksNothing)
{
    // One note with text and one without, since an empty note must not be marked as changed by
    // receiving an empty text either.
    addNote({100, 600}, "Keep this");
    addNote({300, 600});
    openDocument(document->dataRepresentation());
    const std::vector<PDFAnnotationRef> notes = page->annotations();
    ASSERT_EQ(notes.size(), 2u);
    for (const PDFAnnotationRef& note : notes)
        ASSERT_TRUE(open(note));
    // Front and back rely on the editors being listed in the order they were opened.
    EXPECT_EQ(view.noteTextEditors().front()->textView()->toPlainText(), "Keep this");
    EXPECT_TRUE(view.noteTextEditors().back()->textView()->toPlainText().isEmpty());
    view.commitAllNoteTextEditor();
    EXPECT_TRUE(view.noteTextEditors().empty());
    EXPECT_EQ(notes[0]->contents(), "Keep this");
    EXPECT_TRUE(notes[1]->contents().isEmpty());
    EXPECT_TRUE(delegate.changed.empty());
    EXPECT_FALSE(document->hasUnsavedChanges());
}

TEST_F(HVNoteEditorTest, PanelOpensBesideTheNoteAndStaysInsideThePage)
{
    // Apart from the middle, each origin leaves no room for the default place. At the left edge
    // the icon's centre is at x 14, so a centred panel 240 wide would start at -106. At the bottom
    // edge the centre is at y 16, and a panel starting 20 below it would begin at -4, off the
    // page.
    const struct {
        const char* where;
        QPointF origin; // of the 24-point icon, page space
    } cases[] = {
        {"middle", {300, 400}}, {"left edge", {2, 400}},       {"right edge", {590, 400}},
        {"bottom edge", {300, 4}}, {"top edge", {300, 768}}, {"bottom left corner", {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const PDFAnnotationRef note = addNote(c.origin);
        view.goToRectOnPage(note->bounds().adjusted(-200, -200, 200, 200), page);
        HVNoteEditor* editor = open(note);
        ASSERT_TRUE(editor);
        const QRect frame = placed(editor);
        const QRectF pageFrame = view.frameForPage(page);
        const QRectF icon = view.convertRectFromPage(note->bounds(), page);
        EXPECT_EQ(frame.size(), QSize(240, 140));
        // One pixel of slack on the page and on the icon absorbs the rounding of the panel's frame
        // to whole pixels.
        EXPECT_TRUE(pageFrame.adjusted(-1, -1, 1, 1).contains(QRectF(frame))) << "inside the page";
        EXPECT_FALSE(QRectF(frame).intersects(icon.adjusted(1, 1, -1, -1))) << "the icon stays visible";
        if (QLatin1String(c.where) == QLatin1String("middle")) {
            EXPECT_NEAR(frame.center().x(), icon.center().x(), 1) << "centred on the note";
            EXPECT_NEAR(frame.top(), icon.center().y() + 20, 1) << "below it";
        }
        // Closes the panel before the next case, so that each one is placed with no other panel
        // open. The notes themselves stay on the page.
        editor->discardEditing();
    }
}

TEST_F(HVNoteEditorTest, PanelKeepsItsSizeWhenZoomingAndIsDraggedInsideThePage)
{
    const PDFAnnotationRef note = addNote({300, 400});
    view.goToRectOnPage(note->bounds().adjusted(-200, -200, 200, 200), page);
    HVNoteEditor* editor = open(note);
    ASSERT_TRUE(editor);
    // The panel's corner is remembered in page space, because its view coordinates change with
    // zoom and scrolling while its place on the page must not.
    const QPointF corner = view.convertPointToPage(placed(editor).topLeft(), page);

    view.setScaleFactor(2.0);
    // The margin is halved as the scale doubles, so about the same number of pixels around the
    // note is in view: 424 before, 448 now.
    view.goToRectOnPage(note->bounds().adjusted(-100, -100, 100, 100), page);
    EXPECT_EQ(placed(editor).size(), QSize(240, 140));
    const QPointF zoomed = view.convertPointToPage(placed(editor).topLeft(), page);
    EXPECT_NEAR(zoomed.x(), corner.x(), 1);
    EXPECT_NEAR(zoomed.y(), corner.y(), 1);

    // Dragging the band moves the panel by the mouse's movement, but not off the page.
    HVColorWindow* frame = editor->view();
    auto send = [&](QEvent::Type type, QPoint at) {
        // The global position is worked out anew for each event, since the panel itself moves
        // during the drag. On release the left button is no longer among the pressed ones, as in
        // real Qt events.
        QMouseEvent event(type, at, frame->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
        QCoreApplication::sendEvent(frame, &event);
    };
    const QRect before = placed(editor);
    // Row 7 lies in the band at the top. The move to (150, 27) is 30 right and 20 down from here,
    // which is exactly how far the panel must travel.
    send(QEvent::MouseButtonPress, {120, 7});
    send(QEvent::MouseMove, {150, 27});
    EXPECT_EQ(placed(editor).topLeft(), before.topLeft() + QPoint(30, 20));
    // A jump of 5000 pixels to the left would carry the panel far off the page, so it has to stop
    // at the page's left edge.
    send(QEvent::MouseMove, {150 - 5000, 27});
    send(QEvent::MouseButtonRelease, {150 - 5000, 27});
    EXPECT_NEAR(placed(editor).left(), view.frameForPage(page).left(), 1);

    // The view sees the panel under the mouse.
    auto areaAt = [&](QPointF at) {
        const QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, {}, {});
        return view.areaOfInterestForMouse(&move) & HVPDFView::HVNoteEditorArea;
    };
    EXPECT_TRUE(areaAt(QRectF(placed(editor)).center()));
    // The panel reaches 120 pixels to either side of its centre, so a point 300 to the right is
    // clear of it.
    EXPECT_FALSE(areaAt(QRectF(placed(editor)).center() + QPointF(300, 0)));
}

TEST_F(HVNoteEditorTest, OpeningAnOpenNoteKeepsItsPanelAndTypedText)
{
    const PDFAnnotationRef first = addNote({100, 600}, "First"), second = addNote({350, 600});
    HVNoteEditor* editor = open(first);
    ASSERT_TRUE(editor);
    type(editor, " draft");
    QTest::keyClick(editor->textView(), Qt::Key_Escape);
    EXPECT_TRUE(editor->isUp()) << "Escape is no command of the panel";
    EXPECT_EQ(open(first), editor);
    EXPECT_EQ(view.noteTextEditors().size(), 1u);
    EXPECT_EQ(editor->textView()->toPlainText(), "First draft");
    first->setColor(QColor(0, 0, 255));
    view.didModifyAnnotation(first); // as after a change in the inspector
    // Red and green go from 0 to 0.2 and blue stays at 1. The recolouring must leave the
    // uncommitted draft alone.
    EXPECT_EQ(editor->view()->windowColor(), QColor::fromRgbF(0.2, 0.2, 1.0)) << "20 % towards white";
    EXPECT_EQ(editor->textView()->toPlainText(), "First draft");
    // Drops whatever the colour change reported, so the two entries counted at the end come from
    // the two committed notes.
    delegate.changed.clear();
    HVNoteEditor* other = open(second);
    ASSERT_TRUE(other);
    EXPECT_NE(other, editor);
    type(other, "Second");
    view.unselectAllAnnotiaions(); // a change of selection commits every panel
    EXPECT_TRUE(view.noteTextEditors().empty());
    EXPECT_EQ(first->contents(), "First draft");
    EXPECT_EQ(second->contents(), "Second");
    EXPECT_EQ(delegate.changed.size(), 2u);
}

TEST_F(HVNoteEditorTest, DiscardAllEditorClosesEveryOpenEditorAndDropsTheirText)
{
    const PDFAnnotationRef first = addNote({100, 600}, "First"), second = addNote({350, 600});
    type(open(first), " typed");
    type(open(second), "typed");
    auto* window = new HVQVTextEditWindow;
    view.setWin_textEdit(window);
    window->showWindowWithAnnotationAtPosition(first, {50, 50});
    // The guarded pointer turns null when the window is deleted, which shows that discarding
    // destroys the window and does not merely hide it.
    const QPointer<HVQVTextEditWindow> watched = window;
    const auto box = SKPDFAnnotationFreeText::initWithBounds(QRectF(100, 300, 200, 40));
    box->setContents("Box");
    page->addAnnotation(box);
    // A third kind of editor joins the panels and the note window, so a single discard has to deal
    // with all of them.
    view.activeThisAnnotation(box);
    view.openFreeTextEditor(box, false);
    ASSERT_TRUE(view.isFreeTextEditing());
    ASSERT_EQ(view.noteTextEditors().size(), 2u) << "the notes' panels stay open beside it";

    view.discardAllEditor();
    settle();
    EXPECT_FALSE(view.isFreeTextEditing());
    EXPECT_EQ(box->contents(), "Box");
    EXPECT_TRUE(view.noteTextEditors().empty());
    EXPECT_TRUE(view.editorContainer()->editors().empty());
    EXPECT_FALSE(view.win_textEdit());
    EXPECT_FALSE(watched);
    EXPECT_EQ(first->contents(), "First");
    EXPECT_TRUE(second->contents().isEmpty());
    EXPECT_TRUE(delegate.changed.empty());
}

TEST_F(HVNoteEditorTest, NoteWindowShowsTheNoteAndWritesIntoIt)
{
    const PDFAnnotationRef shown = addNote({100, 600}, "Shown"), active = addNote({350, 600}, "Active");
    shown->setUserName("Ada");
    // Makes a different note active than the one shown, so that writing to the active annotation
    // by mistake would be noticed.
    view.activeThisAnnotation(active);
    auto* window = new HVQVTextEditWindow;
    // The window reports edits to the view, which passes them on to the fixture's delegate;
    // without this link no change would be counted.
    window->setDelegate(&view);
    view.setWin_textEdit(window);
    window->showWindowWithAnnotationAtPosition(shown, {200, 40});
    // The requested y was 40, but the window is placed lower, at 100.
    EXPECT_EQ(window->pos().y(), 100);
    EXPECT_EQ(window->tf_author()->text(), "Ada");
    EXPECT_EQ(window->tv_contents()->toPlainText(), "Shown");
    EXPECT_TRUE(delegate.changed.empty()) << "showing is no change";

    window->tv_contents()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->tv_contents(), "!");
    // Unlike the panels, the window writes into the note while typing, with no commit. One key
    // therefore gives one notification.
    EXPECT_EQ(shown->contents(), "Shown!");
    EXPECT_EQ(active->contents(), "Active") << "the active annotation is not the one shown";
    ASSERT_EQ(delegate.changed.size(), 1u);
    EXPECT_EQ(delegate.changed[0], HVAnnotationList{shown});
}

TEST(HVColorWindowTest, BandAndLinesDarkenInTheActiveLook)
{
    const QColor color(200, 100, 50);
    // Scales each channel towards 0. For the colour (200, 100, 50), a fraction of 0.1 gives (180,
    // 90, 45), 0.2 gives (160, 80, 40) and 0.5 gives (100, 50, 25).
    auto towardsBlack = [&](double fraction) {
        return QColor(qRound(200 * (1 - fraction)), qRound(100 * (1 - fraction)), qRound(50 * (1 - fraction)));
    };
    const struct {
        bool active;
        QColor band, line;
    } cases[] = {{false, color, towardsBlack(0.2)}, {true, towardsBlack(0.1), towardsBlack(0.5)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.active ? "active" : "inactive");
        HVColorWindow frame; // never shown, so its window is not active
        frame.resize(240, 140);
        frame.setWindowColor(color);
        frame.setActive(c.active);
        const QImage image = frame.grab().toImage();
        // Allows a difference of one per channel, because the frame's own colour arithmetic may
        // round differently from the values computed here.
        auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
                   std::abs(a.blue() - b.blue()) <= 1;
        };
        // The three samples are the band near the top, the line at the left edge at half height,
        // and the middle of the body, which keeps the plain colour in both looks.
        EXPECT_TRUE(near(image.pixelColor(120, 7), c.band)) << image.pixelColor(120, 7).name().toStdString();
        EXPECT_TRUE(near(image.pixelColor(0, 70), c.line)) << image.pixelColor(0, 70).name().toStdString();
        EXPECT_TRUE(near(image.pixelColor(120, 70), color)) << "the body";
    }
}

TEST(HVQVTextEditWindowTest, DatesAreInTheLocaleFormatWithAnUnambiguousHour)
{
    const QDateTime afternoon(QDate(2020, 3, 5), QTime(14, 7));
    // A default-constructed QLocale holds the current default. It is restored after the loop, so
    // later tests in the same process do not inherit the German one.
    const QLocale previous;
    // The locale's short date and time: month first and a day period in the United States,
    // day first and a 24-hour clock in Germany (the space before the period may be narrow).
    const struct {
        const char* name;
        // The comma is optional because locale data differs on it between Qt versions. The anchors
        // reject extra text such as seconds or a four-digit year.
        const char* pattern;
    } cases[] = {
        {"en_US", "^3/5/20,? 2:07[ \\x{202F}]PM$"},
        {"de_DE", "^05\\.03\\.20,? 14:07$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLocale::setDefault(QLocale(c.name));
        const QString text = HVQVTextEditWindow::getFormatedDate(afternoon);
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.pattern)).match(text).hasMatch()) << text.toStdString();
    }
    QLocale::setDefault(previous);
}

} // namespace

TEST_F(HVNoteEditorTest, ClosingTheViewKeepsTheTextBeingTyped)
{
    const PDFAnnotationRef note = addNote({100, 600});
    // A view of its own, beside the fixture's view of the same document, so that it can be
    // destroyed in the middle of the test. The open() helper works on the fixture's view and
    // cannot be used here.
    auto other = std::make_unique<HVPDFView>();
    other->resize(900, 900);
    other->setDocument(document);
    other->show();
    other->openNoteTextEditor(note);
    QTest::qWait(300);
    ASSERT_EQ(other->noteTextEditors().size(), 1u);
    type(other->noteTextEditors().front(), "Still typing");
    // Nothing has committed the text yet, so destroying the view must itself store it in the note,
    // which outlives the view.
    other.reset();
    EXPECT_EQ(note->contents(), "Still typing");
}

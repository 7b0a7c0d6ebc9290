/*
 * Exercises the editing side of HVPDFView: clipboard, deletion, drawing order, flattening, forms,
 * notes, context menu, saving and form snapshots. A Tab ties a shown view to its document, undo
 * manager and logging delegate; a test puts the view into a state through the active annotation or
 * the text selection, runs a command, then reads the page, the undo stack, the delegate's log and
 * the clipboard. Commands that find nothing to act on are told apart by a beep, which BeepCounter
 * counts. The clipboard, pointer position and beep handler are shared by the whole process, so
 * tests set them just before use. Questions stay open after the command returns and are settled by
 * Tab::answer.
 */
#include "foundation/HVUtilities.h"
#include "model/HVAnnotation.h"
#include "model/HVAnnotationPasteboard.h"
#include "model/SKPDFAnnotationFreeText.h"
#include "model/SKPDFAnnotationNote.h"
#include "model/SKPDFAnnotationShapes.h"
#include "pdfview/HVPDFView.h"
#include "platform/Beep.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDestination.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFOutline.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFSelection.h"
#include "tests/pdfview/LoggingDelegate.h"
#include "tests/support/AnnotationFixtures.h"
#include "tests/support/PdfFixtures.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Every report of the view, as a line of text, also the inspector, outline and bookmark
// requests; the last changed annotations and the selection handed over.
struct CommandDelegate : LoggingDelegate {
    // Holds the list from the latest change report only, since a new report overwrites it.
    HVAnnotationList changed;
    std::shared_ptr<PDFSelection> selection;
    void HVPDFViewDidChangeAnnotations(HVPDFView* view, const HVAnnotationList& list) override
    {
        // The base class writes the log line, so the text log and the kept list describe the same
        // report.
        LoggingDelegate::HVPDFViewDidChangeAnnotations(view, list);
        changed = list;
    }
    void HVPDFViewShowInspector(HVPDFView*, bool show) override { log << QString("inspector %1").arg(show); }
    void HVPDFViewAddOutlineFromSelection(HVPDFView*, const std::shared_ptr<PDFSelection>& s) override
    {
        log << "outline";
        // Kept by shared pointer, so a test can still read the selection after the view has
        // cleared its own.
        selection = s;
    }
    void HVPDFViewAddBookmarkFromSelection(HVPDFView*, const std::shared_ptr<PDFSelection>& s) override
    {
        log << "bookmark";
        selection = s;
    }
};

// Counts beeps for as long as it lives. The handler captures this, so the object must stay where
// it was built, and nested counters must end in reverse order to put the right handler back.
struct BeepCounter {
    int count = 0;
    // Relies on setHandler returning the handler it replaces; the destructor hands that one back,
    // so a later test doesn't call into a dead counter.
    std::function<void()> previous = Beep::setHandler([this] { ++count; });
    ~BeepCounter() { Beep::setHandler(previous); }
};

// A shown view of a document with its undo manager and delegate.
struct Tab {
    explicit Tab(const QByteArray& pdf) : Tab(PDFDocument::openData(pdf)) {}
    // Builds the view completely before a test touches it. The delegate is attached after the
    // document and the scale, so reports from that earlier setup do not reach its log.
    explicit Tab(const PDFDocumentRef& doc) : document(doc)
    {
        view.resize(700, 800);
        view.setDocument(document);
        // At scale 1 a page point and a view pixel have the same size, which keeps the rounding of
        // pointer positions below one point.
        view.setScaleFactor(1);
        view.setUndoManager(&undo);
        view.setHvDelegate(&delegate);
        view.show();
        // Pointer tests map view positions to the screen, which needs a window that is really
        // there.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // Puts the pointer over a page point.
    void pointAt(int page, QPointF point)
    {
        // The point goes from page to view to screen coordinates and is rounded to whole pixels on
        // the way, so positions derived from the pointer can differ from the given point by a
        // fraction.
        const QPointF at = view.convertPointFromPage(point, document->page(page));
        QCursor::setPos(view.viewport()->mapToGlobal(at.toPoint()));
    }
    void select(int page, int start, int length)
    {
        view.setCurrentSelection(document->page(page)->selectionForRange(start, length));
    }
    // Asks for the menu directly instead of popping it up, which would block in a menu loop. The
    // caller owns the result, and its actions are valid only as long as the returned pointer
    // lives.
    std::unique_ptr<QMenu> menu()
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), view.viewport()->mapToGlobal(QPoint(10, 10)));
        return std::unique_ptr<QMenu>(view.menuForEvent(&event));
    }
    // The titles of the menu's items, "-" for a separator; disabled items in brackets.
    QStringList titles()
    {
        // A submenu such as Arrange shows up here by its title alone; its own items are not
        // listed.
        QStringList list;
        const auto m = menu();
        for (const QAction* item : m->actions())
            list << (item->isSeparator() ? "-" : item->isEnabled() ? item->text() : "[" + item->text() + "]");
        return list;
    }
    void trigger(const QString& title)
    {
        // Held until the function returns, so the menu outlives the action while it runs.
        const auto m = menu();
        for (QAction* item : m->actions())
            if (item->text() == title) {
                // The first item with the title wins, so titles need to be unique within one menu.
                item->trigger();
                return;
            }
        ADD_FAILURE() << "no item " << title.toStdString();
    }
    // Answers the open question with the button of that title.
    void answer(const QString& button, QString* message = nullptr, QString* informative = nullptr)
    {
        // Only a visible box counts as the open question; if several were visible, the last one
        // found would be answered.
        QMessageBox* box = nullptr;
        for (QMessageBox* candidate : view.findChildren<QMessageBox*>())
            if (candidate->isVisible())
                box = candidate;
        // A fatal check leaves this helper but not the calling test, which goes on with its next
        // statement.
        ASSERT_TRUE(box) << "no question";
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        QStringList buttons;
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            buttons << b->text();
            if (b->text() == button)
                chosen = b;
        }
        buttons.sort();
        // Together with the check for Cancel this proves that the box offers exactly one other
        // choice.
        EXPECT_EQ(buttons.size(), 2);
        EXPECT_TRUE(buttons.contains("Cancel"));
        // Return and Escape answer the safe way.
        EXPECT_EQ(box->defaultButton()->text(), "Cancel");
        EXPECT_EQ(box->escapeButton()->text(), "Cancel");
        if (message)
            *message = box->text();
        if (informative)
            *informative = box->informativeText();
        ASSERT_TRUE(chosen);
        chosen->click();
        // Carries out pending deletions now. Without it a closed box could linger as a child of
        // the view, and the flatten test, which expects no box at its end, would still find one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Members are destroyed in reverse order, so the view goes first, while the undo manager and
    // delegate it points to still exist. Moving the view up would break that.
    PDFDocumentRef document;
    UndoManager undo;
    CommandDelegate delegate;
    HVPDFView view;
};

// Searches in the page's own order and returns null when nothing matches. The returned reference
// keeps the annotation alive even after it is taken off the page.
PDFAnnotationRef firstOfType(const PDFPageRef& page, const QString& type)
{
    for (const PDFAnnotationRef& a : page->annotations())
        if (a->type() == type)
            return a;
    return nullptr;
}

// Adds straight to the page and not through a command of the view, for tests that need an
// annotation without going through the step they are about to check.
PDFAnnotationRef addSquare(const PDFPageRef& page, const QRectF& bounds)
{
    PDFAnnotationRef square = SKPDFAnnotationSquare::initWithBounds(bounds);
    page->addAnnotation(square);
    return square;
}

// Compares the two axes separately, so a point may be off by the full tolerance in both at once.
void expectNear(QPointF actual, QPointF expected, double tolerance = 0.5)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

class HVPDFViewEditCommandsTest : public ::testing::Test {
protected:
    // Runs before the test body and so before the first view is made. Each test gets its own
    // temporary directory, so preferences saved by one do not change the defaults seen by another.
    void SetUp() override { UserDefaults::setStorageDirectory(preferences.path()); }
    QTemporaryDir preferences;
};

// Three pages: text, a page turned by 90 degrees whose text is "3", and a small page.
QByteArray threePages()
{
    // The texts double as page numbers for the menu tests: "3" names an existing page, while the
    // character at index 11 of "Third page 4" is a 4, one more than the document has.
    return fixtures::pdfWithPages({{{612, 792}, 0, {"Hello world of annotations"}},
                                   {{612, 792}, 90, {"3"}},
                                   {{400, 500}, 0, {"Third page 4"}}});
}

TEST_F(HVPDFViewEditCommandsTest, CutFromOneViewPastesEachCopyableKindIntoAnotherUnderThePointer)
{
    Tab source(threePages());
    Tab target(fixtures::pdfWithPageCount(2));
    fixtures::addEveryKind(source.document->page(0));
    // Text markup is absent because a highlight cannot be cut, as the cut and delete test shows.
    const struct {
        const char* type;
        const char* pastedType;
    } kinds[] = {{"Square", "Square"}, {"Circle", "Circle"}, {"Line", "Line"},
                 {"Ink", "Ink"},       {"FreeText", "FreeText"}, {"Text", "Text"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.type);
        const PDFAnnotationRef original = firstOfType(source.document->page(0), kind.type);
        ASSERT_TRUE(original);
        const QSizeF size = original->bounds().size();
        // Cut appears in the context menu for the active annotation, so it has to be activated
        // first.
        source.view.activeThisAnnotation(original);
        source.trigger("Cut");
        // Off the page but still alive through this reference; its colour and contents are
        // compared with the pasted one further down.
        EXPECT_FALSE(original->page());
        EXPECT_EQ(source.undo.undoActionName(), "Remove Annotation");
        QCoreApplication::processEvents(); // the next cut is a step of its own
        ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(HVPasteboardTypeNote));

        const PDFPageRef page = target.document->page(1);
        target.view.goToPage(page);
        // The fractions make the rounding to whole pixels visible: 300.4 becomes 300 and 400.6
        // becomes 401, the centre expected below within one point.
        target.pointAt(1, {300.4, 400.6});
        // Throws away the reports of scrolling and of earlier rounds, so the log checked at the
        // end of the round belongs to this paste.
        target.delegate.take();
        target.trigger("Paste");
        // Pasting leaves the new annotation active, which is how the test gets hold of it without
        // searching a page that already carries earlier pastes.
        const PDFAnnotationRef pasted = target.view.activeAnnotation();
        ASSERT_TRUE(pasted);
        EXPECT_EQ(pasted->page(), page);
        EXPECT_EQ(pasted->type(), QString(kind.pastedType));
        // rgb() leaves the alpha value out, so this compares the colour but not the opacity.
        EXPECT_EQ(pasted->color().rgb(), original->color().rgb());
        EXPECT_EQ(pasted->contents(), original->contents());
        EXPECT_NEAR(pasted->bounds().width(), size.width(), 1);
        EXPECT_NEAR(pasted->bounds().height(), size.height(), 1);
        expectNear(pasted->bounds().center(), QPointF(300, 401), 1);
        EXPECT_EQ(target.undo.undoActionName(), "Add Annotation");
        // The order counts too: the annotation is reported as added before it is reported as
        // selected.
        EXPECT_EQ(target.delegate.take(), (QStringList{"add 1", "select 1"}));
    }
    // The line came over with its arrow end.
    const auto line = std::dynamic_pointer_cast<PDFAnnotationLine>(firstOfType(target.document->page(1), "Line"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->endLineStyle(), kPDFLineStyleClosedArrow);
    // Each cut is undone in the source.
    for (size_t i = 0; i < std::size(kinds); ++i)
        source.undo.undo();
    // One undo was made per cut. Had two cuts been joined in a step, or one left none, the number
    // of undos would no longer match.
    for (const auto& kind : kinds)
        EXPECT_TRUE(firstOfType(source.document->page(0), kind.type)) << kind.type;
}

TEST_F(HVPDFViewEditCommandsTest, PastePlacesAnnotationsAndTextInsideTheTargetPage)
{
    Tab tab(threePages());
    const PDFPageRef first = tab.document->page(0);
    auto put = [](const HVAnnotationList& annotations) {
        auto* mime = new QMimeData;
        ASSERT_TRUE(HVAnnotationPasteboard::writeAnnotationsToMimeData(annotations, *mime));
        // The clipboard takes ownership of the mime data, hence the plain new without a delete.
        QApplication::clipboard()->setMimeData(mime);
    };
    tab.view.goToPage(first);
    // The pointer is over the page, yet two annotations pasted together are not centred on it;
    // they keep their places relative to their old ones.
    tab.pointAt(0, {300, 400});

    // Two: each 10 right and 10 down from where it was, the second pushed back inside.
    put({SKPDFAnnotationSquare::initWithBounds({100, 100, 50, 50}),
         SKPDFAnnotationSquare::initWithBounds({580, 100, 50, 50})});
    tab.view.paste();
    HVAnnotationList placed = first->annotations();
    ASSERT_EQ(placed.size(), 2u);
    // Page coordinates grow upwards, so down means a smaller y: x is 100 + 10 = 110 and y is 100 -
    // 10 = 90.
    EXPECT_EQ(placed[0]->bounds(), QRectF(110, 90, 50, 50));
    // Shifted by 10 the square would start at 590 and end at 640, past the page width of 612, so
    // its left edge becomes 612 - 50 = 562. The height needs no correction.
    EXPECT_EQ(placed[1]->bounds(), QRectF(562, 90, 50, 50));
    // Of several pasted annotations the last one becomes active.
    EXPECT_EQ(tab.view.activeAnnotation(), placed[1]);

    // One larger than the page becomes the page.
    put({SKPDFAnnotationSquare::initWithBounds({0, 0, 1000, 1000})});
    tab.view.paste();
    // Both sides are cut down to 612 by 792, which leaves the page origin as the only position
    // that fits.
    EXPECT_EQ(tab.view.activeAnnotation()->bounds(), QRectF(0, 0, 612, 792));

    // Text with the pointer away from the pages: a free text at the centre of the view, on
    // the page nearest to it, upright on the turned page.
    tab.view.setDisplayMode(PDFView::kPDFDisplaySinglePage);
    // The sizes are in page coordinates. A box that looks 200 wide and 100 high on a page turned
    // by 90 degrees has its sides swapped there, so it measures 100 by 200.
    const struct {
        int page;
        QSizeF size;
    } texts[] = {{0, {200, 100}}, {1, {100, 200}}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.page);
        const PDFPageRef page = tab.document->page(t.page);
        // In single-page mode this leaves one page in view, so the page nearest to the centre is
        // certain.
        tab.view.goToPage(page);
        QCursor::setPos(tab.view.viewport()->mapToGlobal(QPoint(-40, -40)));
        QApplication::clipboard()->setText("Pasted words");
        tab.view.paste();
        const PDFAnnotationRef box = tab.view.activeAnnotation();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->type(), "FreeText");
        EXPECT_EQ(box->page(), page);
        EXPECT_EQ(box->contents(), "Pasted words");
        EXPECT_EQ(box->bounds().size(), t.size);
        // Computed from what the view shows at this moment rather than from fixed numbers, so it
        // holds for whatever scroll position goToPage has chosen.
        const QPointF centre = tab.view.convertPointToPage(tab.view.visibleContentRect().center(), page);
        expectNear(box->bounds().center(), centre, 1);
    }

    // Created only now, so it counts the paste that follows and none of the successful ones above.
    BeepCounter beeps;
    QApplication::clipboard()->setText(QString());
    const size_t before = first->annotations().size();
    tab.view.paste();
    EXPECT_EQ(beeps.count, 1);
    // The refusal has to leave the page as it was, besides beeping.
    EXPECT_EQ(first->annotations().size(), before);
}

// Uses enough pages for a command to be still at work when it returns, so both halves wait for a
// visible result, with the event loop running, before they check it.
TEST_F(HVPDFViewEditCommandsTest, ALongSelectionIsCopiedAsRichTextAndMarkedUpWhole)
{
    constexpr int kPages = 150;
    Tab tab(fixtures::pdfWithPageCount(kPages));
    auto all = std::make_shared<PDFSelection>();
    for (int i = 0; i < kPages; ++i) {
        const PDFPageRef page = tab.document->page(i);
        all->addSelection(*page->selectionForRange(0, page->numberOfCharacters()));
    }
    tab.view.setCurrentSelection(all);
    // Known plain text without HTML, so the wait below cannot be satisfied by what was on the
    // clipboard earlier.
    QApplication::clipboard()->setText("before");
    tab.view.copyAttributedString();
    // Asks the clipboard again on each poll, because the mime data object is replaced when the
    // content changes and an old pointer would go stale.
    const auto hasHtml = [] { return QApplication::clipboard()->mimeData()->hasHtml(); };
    EXPECT_TRUE(QTest::qWaitFor(hasHtml));
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    EXPECT_EQ(mime->text(), all->string());
    QTextDocument back;
    back.setHtml(mime->html());
    // Reading the HTML back into a document compares the words and line breaks without depending
    // on how the markup is written.
    EXPECT_EQ(back.toPlainText(), all->string());

    // Every page gets its markup; one step and one report hold them all.
    tab.delegate.take();
    // The return value is left unused here; the undo step that appears is the sign that the pages
    // have been marked.
    tab.view.menuAddMarkupWithSelectionColorType(all, QColor(Qt::green), kPDFMarkupTypeUnderline);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab.undo.canUndo(); }));
    // Lets events that are still queued run before the pages and the log are read.
    QCoreApplication::processEvents();
    for (int i = 0; i < kPages; ++i) {
        const auto annotations = tab.document->page(i)->annotations();
        // Fatal, because the next lines index the first element.
        ASSERT_EQ(annotations.size(), 1u) << "page " << i;
        EXPECT_EQ(annotations[0]->type(), "Underline");
        EXPECT_EQ(annotations[0]->color(), QColor(Qt::green));
    }
    EXPECT_EQ(tab.delegate.take(), QStringList{QString("add %1").arg(kPages)});
    EXPECT_EQ(tab.undo.undoActionName(), "Add Annotation");
    tab.undo.undo();
    for (int i = 0; i < kPages; ++i)
        EXPECT_TRUE(tab.document->page(i)->annotations().empty()) << "page " << i;
    // A single undo has emptied the stack, so the markup of 150 pages really was one step.
    EXPECT_FALSE(tab.undo.canUndo());
}

// Selected text wins over the active annotation's words, and the annotation itself travels
// alongside in its own format when its kind can be copied. A highlight cannot, so only the text it
// covers is copied.
TEST_F(HVPDFViewEditCommandsTest, CopyPutsTextFirstThenTheCopyableAnnotation)
{
    const QByteArray styled = fixtures::withStyledLine(
        threePages(), 0, {{"Helvetica", 12, 0x000000, "plain "}, {"Helvetica-Bold", 18, 0xff0000, "loud"}});
    Tab tab(styled);
    const PDFPageRef page = tab.document->page(0);
    // The ranges below depend on this exact string: 0 to 4 is "plain", 5 the space and 6 to 9
    // "loud".
    ASSERT_EQ(page->string(), "plain loud");
    const PDFAnnotationRef note = SKPDFAnnotationText::initWithBounds({300, 300, 24, 24});
    note->setContents("Note words");
    page->addAnnotation(note);
    const auto highlights =
        tab.view.menuAddMarkupWithSelectionColorType(page->selectionForRange(6, 4), QColor(), kPDFMarkupTypeHighlight);
    ASSERT_EQ(highlights.size(), 1u);

    // The cases share one view and run in order, so each setUp settles both the active annotation
    // and the selection instead of relying on the case before it.
    const struct {
        const char* name;
        std::function<void()> setUp;
        QString text;
        bool withAnnotation;
    } cases[] = {
        {"selection, by the copy key",
         [&] {
             tab.view.activeThisAnnotation(nullptr);
             tab.select(0, 0, 5);
         },
         "plain", false},
        {"selection and a note",
         [&] {
             tab.view.activeThisAnnotation(note);
             tab.select(0, 0, 5);
         },
         "plain", true},
        {"a note alone",
         [&] {
             tab.view.clearSelection();
             tab.view.activeThisAnnotation(note);
         },
         "Note words", true},
        {"a highlight alone",
         [&] {
             tab.view.clearSelection();
             tab.view.activeThisAnnotation(highlights[0]);
         },
         "loud", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        // Makes a copy that did nothing show up as "before" in the comparison.
        QApplication::clipboard()->setText("before");
        QKeyEvent copyKey(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
        // Goes through the key handling of the view instead of calling copy(), so the shortcut is
        // covered as well. The event is delivered at once, which is why it can live on the stack.
        QCoreApplication::sendEvent(&tab.view, &copyKey);
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        EXPECT_EQ(mime->text(), c.text);
        EXPECT_EQ(mime->hasFormat(HVPasteboardTypeNote), c.withAnnotation);
        if (c.withAnnotation) {
            // Decodes the clipboard data again, since the presence of the format alone would not
            // show that the note survived.
            const auto back = HVAnnotationPasteboard::readAnnotationsFromMimeData(mime);
            ASSERT_EQ(back.size(), 1u);
            EXPECT_EQ(back[0]->contents(), "Note words");
        }
    }

    // Rich text keeps each run's weight and colour through the clipboard.
    tab.view.activeThisAnnotation(nullptr);
    // Starts in the middle of the first run, eight characters from index 2, to show that a run is
    // trimmed to the selected part and keeps its style.
    tab.select(0, 2, 8);
    tab.trigger("Copy Rich Text");
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    EXPECT_EQ(mime->text(), "ain loud");
    ASSERT_TRUE(mime->hasHtml());
    QTextDocument back;
    back.setHtml(mime->html());
    QStringList runs;
    // Blocks are paragraphs and fragments are stretches of one format, so each fragment stands for
    // one styled run.
    for (QTextBlock block = back.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            runs << QString("%1 %2 %3").arg(it.fragment().text(), f.fontWeight() >= QFont::Bold ? "bold" : "normal",
                                           f.foreground().color().name());
        }
    // The two spaces after "ain" are the run's own trailing space and the one from the format
    // string.
    EXPECT_EQ(runs, (QStringList{"ain  normal #000000", "loud bold #ff0000"}));

    // Rich text of a note is its contents.
    tab.view.clearSelection();
    tab.view.activeThisAnnotation(note);
    tab.view.copyAttributedString();
    back.setHtml(QApplication::clipboard()->mimeData()->html());
    EXPECT_EQ(back.toPlainText(), "Note words");

    // Nothing to copy: a beep, and the clipboard is left alone; so too for text of a document
    // that does not allow copying.
    BeepCounter beeps;
    // The selection is already cleared above; with the active annotation gone too, copy() has
    // nothing left to take.
    tab.view.activeThisAnnotation(nullptr);
    QApplication::clipboard()->setText("before");
    tab.view.copy();
    Tab locked(fixtures::encrypted(styled, PDFWriteOptions::Encryption::AES_128, "", "owner", true, false));
    // Without this the beep could come from some other cause and the permission would not be
    // tested.
    ASSERT_FALSE(locked.document->allowsCopying());
    locked.select(0, 0, 5);
    locked.view.copy();
    // One beep for the empty copy and one for the forbidden one; "before" was set ahead of both,
    // so it shows that neither wrote to the clipboard.
    EXPECT_EQ(beeps.count, 2);
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
}

TEST_F(HVPDFViewEditCommandsTest, CutAndDeleteActOnlyOnAnAnnotationThatAllowsThem)
{
    Tab tab(fixtures::withFormFields(threePages(), 0));
    const PDFPageRef page = tab.document->page(0);
    const PDFAnnotationRef field = firstOfType(page, "Widget");
    ASSERT_TRUE(field);
    // at(0) throws if no markup was made, where an index would read past the end.
    const PDFAnnotationRef highlight =
        tab.view.menuAddMarkupWithSelectionColorType(page->selectionForRange(0, 5), QColor(), 0).at(0);
    const PDFAnnotationRef square = addSquare(page, {100, 100, 50, 50});
    // The highlight was added through the view and left an undo step; clearing it makes the steps
    // found at the end those of the deletions.
    tab.undo.removeAllActions();

    BeepCounter beeps;
    // The order matters: the highlight must refuse the cut before it is deleted, and the square
    // goes last so that the final undo brings it back.
    const struct {
        PDFAnnotationRef active;
        void (HVPDFView::*command)();
        bool acts;
    } cases[] = {
        {nullptr, &HVPDFView::del, false},   {nullptr, &HVPDFView::cut, false},
        {field, &HVPDFView::del, false},     {highlight, &HVPDFView::cut, false},
        {highlight, &HVPDFView::del, true},  {square, &HVPDFView::del, true},
    };
    for (const auto& c : cases) {
        tab.view.activeThisAnnotation(c.active);
        const int before = beeps.count;
        (tab.view.*c.command)();
        SCOPED_TRACE(c.active ? c.active->type().toStdString() : "none");
        EXPECT_EQ(beeps.count - before, c.acts ? 0 : 1);
        // The form field is looked up on the page after the loop instead.
        if (c.active && c.active != field) {
            // A removed annotation has no page, so a missing page must go together with a command
            // that acted.
            EXPECT_EQ(!c.active->page(), c.acts);
        }
    }
    EXPECT_TRUE(firstOfType(page, "Widget"));
    EXPECT_EQ(tab.undo.undoActionName(), "Remove Annotation");
    tab.undo.undo();
    EXPECT_EQ(square->page(), page);
}

TEST_F(HVPDFViewEditCommandsTest, ArrangeMovesTheActiveAnnotationInTheDrawingOrder)
{
    Tab tab(threePages());
    const PDFPageRef page = tab.document->page(0);
    // The order of adding is the drawing order, back to front: a at the bottom, c on top.
    const PDFAnnotationRef a = addSquare(page, {100, 100, 50, 50});
    const PDFAnnotationRef b = addSquare(page, {120, 120, 50, 50});
    const PDFAnnotationRef c = addSquare(page, {140, 140, 50, 50});
    // Starting from a, b, c: a to the front gives b, c, a and a forward by one gives b, a, c; c
    // backward by one gives a, c, b and c to the back gives c, a, b. Moving c up or a down has
    // nowhere to go. A real result has three entries, so an empty list is free to mark the
    // refusal.
    const struct {
        const char* item;
        PDFAnnotationRef active;
        HVAnnotationList order; // empty: a beep and no change
    } cases[] = {
        {"Bring to Front", a, {b, c, a}}, {"Bring to Front", c, {}},   {"Bring Forward", a, {b, a, c}},
        {"Bring Forward", c, {}},         {"Send Backward", c, {a, c, b}}, {"Send Backward", a, {}},
        {"Send to Back", c, {c, a, b}},   {"Send to Back", a, {}},
    };
    BeepCounter beeps;
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << t.item << " of annotation " << (t.active == a ? "a" : "c"));
        // Puts the order back to a, b, c whatever the last case left, and the stack is emptied
        // right after so that canUndo speaks for this case alone.
        tab.view.setNewAnnotationsToPageCheckChanged({a, b, c}, page, false);
        tab.undo.removeAllActions();
        tab.view.activeThisAnnotation(t.active);
        QMenu* arrange = nullptr;
        // Kept in a variable because the submenu found in it is used further down and should not
        // outlive its parent menu.
        const auto menu = tab.menu();
        for (QAction* item : menu->actions())
            if (item->text() == "Arrange")
                arrange = item->menu();
        ASSERT_TRUE(arrange);
        const int before = beeps.count;
        for (QAction* item : arrange->actions())
            if (item->text() == t.item)
                item->trigger();
        if (t.order.empty()) {
            EXPECT_EQ(beeps.count, before + 1);
            // A refused move has to leave both the order and the undo stack untouched, not just
            // beep.
            EXPECT_EQ(page->annotations(), (HVAnnotationList{a, b, c}));
            EXPECT_FALSE(tab.undo.canUndo());
            continue;
        }
        EXPECT_EQ(beeps.count, before);
        EXPECT_EQ(page->annotations(), t.order);
        EXPECT_EQ(tab.undo.undoActionName(), "Set Annotations");
        tab.undo.undo();
        EXPECT_EQ(page->annotations(), (HVAnnotationList{a, b, c}));
    }
}

TEST_F(HVPDFViewEditCommandsTest, FlattenAsksFirstAndItsUndoBringsThePageBackWithItsAnnotation)
{
    // A link on the third page and an outline item lead to the first page.
    Tab tab(fixtures::withLink(threePages(), 2, QRectF(72, 72, 50, 20), 0));
    const PDFPageRef page = tab.document->page(0);
    const PDFAnnotationRef square = addSquare(page, {100, 100, 80, 60});
    // The fixture gives the third page a link; the cast yields null for another kind, which the
    // next line catches.
    const auto link = std::dynamic_pointer_cast<PDFAnnotationLink>(tab.document->page(2)->annotations().front());
    ASSERT_TRUE(link);
    auto root = PDFOutline::create();
    auto item = PDFOutline::create();
    // The destination refers to the page object itself. Flattening swaps that object for a new
    // one, so the outline item and the link both have to be redirected to stay valid.
    item->setDestination(PDFDestination(page, QPointF(0, 792)));
    root->insertChildAtIndex(item, 0);
    tab.document->setOutlineRoot(root);
    tab.view.activeThisAnnotation(square);

    // Returns with the question still open; the page changes only once the answer has been given.
    tab.view.flatten();
    tab.answer("Cancel");
    // Compares the object, not its looks: after Cancel the document still holds the very same
    // page.
    EXPECT_EQ(tab.document->page(0), page);

    tab.view.flatten();
    QString message, informative;
    tab.answer("Flatten", &message, &informative);
    EXPECT_EQ(message, "Flatten this selection, are you sure?");
    EXPECT_EQ(informative, "After flatten the selected annoations, the flatten annoations would draw into PDF "
                           "content layer behind the annoation layer, and the flatten annoations would be "
                           "non-editable.");
    const PDFPageRef flat = tab.document->page(0);
    // Flattening replaces the page object instead of editing it in place, so code holding the old
    // page no longer refers to the document's page.
    EXPECT_NE(flat, page);
    EXPECT_TRUE(flat->annotations().empty());
    EXPECT_EQ(tab.document->pageCount(), 3);
    EXPECT_EQ(tab.undo.undoActionName(), "Flatten");
    // Looks at the last report only, as others may come before it.
    EXPECT_EQ(tab.delegate.take().back(), "pages");
    EXPECT_EQ(link->destination().page(), flat);
    EXPECT_EQ(item->destination().page(), flat);

    tab.undo.undo();
    // Undo puts the original page object back, not a copy, so references to it and to its square
    // are good again, and the link and outline item return to it too.
    EXPECT_EQ(tab.document->page(0), page);
    EXPECT_EQ(page->annotations(), HVAnnotationList{square});
    EXPECT_EQ(link->destination().page(), page);
    EXPECT_EQ(item->destination().page(), page);
    tab.undo.redo();
    EXPECT_TRUE(tab.document->page(0)->annotations().empty());

    BeepCounter beeps;
    tab.view.activeThisAnnotation(nullptr);
    tab.view.flatten();
    EXPECT_EQ(beeps.count, 1);
    // No question may be opened when there is nothing to flatten. The two boxes from above are
    // gone because answer() deletes them.
    EXPECT_TRUE(tab.view.findChildren<QMessageBox*>().isEmpty());
}

TEST_F(HVPDFViewEditCommandsTest, ClearAllFormsEmptiesEveryFieldAndCannotBeUndone)
{
    QTemporaryDir dir;
    // The document is written to a file because the question quotes the file name.
    const QString path = fixtures::writeFile(
        dir.path(), "form.pdf", fixtures::withChoiceAndRadioFields(fixtures::withFormFields(threePages(), 0), 0));
    Tab tab(PDFDocument::openFile(path));
    const PDFPageRef page = tab.document->page(0);
    std::shared_ptr<PDFAnnotationButtonWidget> box;
    for (const PDFAnnotationRef& a : page->annotations())
        if (auto field = std::dynamic_pointer_cast<PDFAnnotationButtonWidget>(a); field && field->fieldName() == "agree")
            box = field;
    ASSERT_TRUE(box);
    // Gives the box a state other than the cleared one, so that Cancel and a real clearing can be
    // told apart.
    box->setState(1);

    tab.view.clearAllForms();
    tab.answer("Cancel");
    EXPECT_EQ(box->state(), 1);

    tab.view.clearAllForms();
    QString message, informative;
    tab.answer("Clear All Forms", &message, &informative);
    EXPECT_EQ(message, "Clear all forms for this document \"form.pdf\", are you sure?");
    EXPECT_EQ(informative, "Clear all forms, you may can't be undo.");
    // Collects name and value of each field in page order, asking for the three widget classes in
    // turn. "size" appears twice because two buttons carry the same field name.
    QStringList values;
    for (const PDFAnnotationRef& a : page->annotations()) {
        if (auto text = std::dynamic_pointer_cast<PDFAnnotationTextWidget>(a))
            values << text->fieldName() + "=" + text->stringValue();
        else if (auto choice = std::dynamic_pointer_cast<PDFAnnotationChoiceWidget>(a))
            values << choice->fieldName() + "=" + choice->stringValue();
        else if (auto button = std::dynamic_pointer_cast<PDFAnnotationButtonWidget>(a))
            values << button->fieldName() + "=" + QString::number(button->state());
    }
    EXPECT_EQ(values, (QStringList{"name=", "agree=0", "colour=", "size=0", "size=0"}));
    // The log has been running since the tab was built, so a single entry also shows that the
    // cancelled question reported nothing. The five fields come in one report.
    EXPECT_EQ(tab.delegate.take(), QStringList{"change"});
    EXPECT_EQ(tab.delegate.changed.size(), 5u);
    EXPECT_FALSE(tab.undo.canUndo());
}

TEST_F(HVPDFViewEditCommandsTest, ClearAllAnnotationsKeepsLinksPopupsAndFieldsAndUndoesInOneStep)
{
    Tab tab(fixtures::withFormFields(fixtures::withLink(threePages(), 2, {10, 10, 50, 20}, 0), 0));
    fixtures::addEveryKind(tab.document->page(0), QPointF(72, 120), false);
    const PDFAnnotationRef square = addSquare(tab.document->page(2), {100, 100, 40, 40});
    // Gathers the types found on all pages. Sorting makes lists comparable whatever the page
    // order, and dropping duplicates means that numbers of annotations are not compared.
    auto kinds = [&] {
        QStringList list;
        for (int i = 0; i < tab.document->pageCount(); ++i)
            for (const PDFAnnotationRef& a : tab.document->page(i)->annotations())
                list << a->type();
        list.sort();
        list.removeDuplicates();
        return list;
    };
    const QStringList all = kinds();

    tab.view.clearAllAnnotations();
    QString message, informative;
    tab.answer("Remove All Annotations", &message, &informative);
    // The document was opened from memory and has no file name, so the quotes are empty.
    EXPECT_EQ(message, "Remove all annotations for this document \"\", are you sure?");
    EXPECT_EQ(informative, "Remove all annotations, you may can't be undo.");
    EXPECT_EQ(kinds(), (QStringList{"Link", "Widget"}));
    EXPECT_EQ(tab.undo.undoActionName(), "Remove Annotation");
    tab.undo.undo();
    EXPECT_EQ(kinds(), all);
    // The list of types would not notice a copy or a wrong page, so the square is checked as the
    // same object on its old page.
    EXPECT_EQ(square->page(), tab.document->page(2));
}

// What the context menu holds, and what each item does.
TEST_F(HVPDFViewEditCommandsTest, ContextMenuItemsFollowTheActiveAnnotationAndTheSelection)
{
    Tab tab(threePages());
    const PDFPageRef page = tab.document->page(0);
    fixtures::addEveryKind(page);
    const PDFAnnotationRef square = firstOfType(page, "Square");
    const PDFAnnotationRef highlight = firstOfType(page, "Highlight");
    // Whether speaking can start depends on the machine, so the expected title is chosen at run
    // time. Nothing is being spoken, so the stop item is disabled.
    const QStringList speech = {"-", HVPDFView::canSpeak() ? "Start Speaking" : "[Start Speaking]",
                                "[Stop Speaking]"};
    // The menus are compared whole, separators included. Paste depends on the clipboard, Cut and
    // Arrange are missing for a highlight, and a selected number becomes a page jump only when
    // that page exists: with three pages "3" gives Go to Page, whereas "4" falls back to Search on
    // Web.
    const struct {
        const char* name;
        std::function<void()> setUp;
        bool clipboardFull;
        QStringList items;
    } cases[] = {
        {"a square",
         [&] { tab.view.activeThisAnnotation(square); },
         true,
         {"Cut", "Copy", "-", "Paste", "Delete", "-", "Flatten", "-", "Arrange", "-", "Properties..."}},
        {"a highlight, empty clipboard",
         [&] { tab.view.activeThisAnnotation(highlight); },
         false,
         {"Copy", "-", "Delete", "-", "Flatten", "-", "Properties..."}},
        {"a text selection",
         [&] { tab.select(0, 0, 5); },
         true,
         QStringList{"Search on Web", "-", "New Bookmark", "New Outline from Selection"} + speech +
             QStringList{"-", "Copy", "Copy Rich Text", "Paste", "-", "New Note from Selection", "-", "Highlight",
                         "Strikethrough", "Underline", "-"}},
        {"a selection of a page number",
         [&] { tab.select(1, 0, 1); },
         false,
         QStringList{"Go to Page \"3\"", "-", "New Bookmark", "New Outline from Selection"} + speech +
             QStringList{"-", "Copy", "Copy Rich Text", "-", "New Note from Selection", "-", "Highlight",
                         "Strikethrough", "Underline", "-"}},
        {"a selection of a number past the last page",
         [&] { tab.select(2, 11, 1); },
         false,
         QStringList{"Search on Web", "-", "New Bookmark", "New Outline from Selection"} + speech +
             QStringList{"-", "Copy", "Copy Rich Text", "-", "New Note from Selection", "-", "Highlight",
                         "Strikethrough", "Underline", "-"}},
        {"an empty spot", [] {}, true, {"-", "Paste", "-", "Add Note"}},
        {"an empty spot, empty clipboard", [] {}, false, {"-", "Add Note"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the last case left behind; the two cases for an empty spot have no setup of
        // their own and depend on it.
        tab.view.activeThisAnnotation(nullptr);
        tab.view.clearSelection();
        if (c.clipboardFull)
            QApplication::clipboard()->setText("something");
        else
            QApplication::clipboard()->clear();
        c.setUp();
        EXPECT_EQ(tab.titles(), c.items);
    }
    // The active annotation's menu clears the text selection.
    tab.select(0, 0, 5);
    tab.view.activeThisAnnotation(square);
    // Called for its side effect; the returned menu is dropped at once.
    tab.menu();
    EXPECT_FALSE(tab.view.currentSelection());
    // In the move mode the menu is the engine's.
    tab.view.setSelectedViewMode(HVPDFViewModeMove);
    EXPECT_EQ(tab.titles(), (QStringList{"[Copy]", "-", "Zoom In", "Zoom Out"}));
}

TEST_F(HVPDFViewEditCommandsTest, ContextMenuItemsAct)
{
    Tab tab(threePages());
    const PDFPageRef page = tab.document->page(0);
    fixtures::addEveryKind(page);
    const PDFAnnotationRef square = firstOfType(page, "Square");
    // A text browser stands in for the browser: its setSource slot receives the URL.
    QTextBrowser browser;
    QDesktopServices::setUrlHandler("https", &browser, "setSource");
    // The %@ is replaced by the selected text in percent encoding: "Hello world" becomes
    // Hello%20world, while the rest of the address, with its own &, stays as it is.
    HVUtilities::SaveStringValueForKey("https://example.org/find?q=%@&from=menu", HVPDFView_WebSearchURLKey);
    // The order matters: Delete takes the square off the page, so the cases that activate it come
    // first. Copy appears twice, once for an annotation and once for text.
    const struct {
        const char* item;
        std::function<void()> setUp;
        std::function<void()> check;
    } cases[] = {
        {"Properties...", [&] { tab.view.activeThisAnnotation(square); },
         [&] { EXPECT_EQ(tab.delegate.take().value(0), "inspector 1"); }},
        {"Copy", [&] { tab.view.activeThisAnnotation(square); },
         [&] { EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(HVPasteboardTypeNote)); }},
        {"Delete", [&] { tab.view.activeThisAnnotation(square); }, [&] { EXPECT_FALSE(square->page()); }},
        {"Search on Web", [&] { tab.select(0, 0, 11); },
         [&] { EXPECT_EQ(browser.source().toString(QUrl::FullyEncoded), "https://example.org/find?q=Hello%20world&from=menu"); }},
        {"New Bookmark", [&] { tab.select(0, 0, 5); },
         [&] {
             // value(0) gives an empty string for an empty log, so a missing report fails the
             // comparison instead of reading out of range.
             EXPECT_EQ(tab.delegate.take().value(0), "bookmark");
             EXPECT_EQ(tab.delegate.selection->string(), "Hello");
             EXPECT_FALSE(tab.view.currentSelection());
         }},
        {"New Outline from Selection", [&] { tab.select(0, 0, 5); },
         [&] {
             EXPECT_EQ(tab.delegate.take().value(0), "outline");
             EXPECT_FALSE(tab.view.currentSelection());
         }},
        {"Go to Page \"3\"", [&] { tab.select(1, 0, 1); },
         [&] {
             // The selected number counts pages from one and the index from zero, so "3" leads to
             // index 2.
             EXPECT_EQ(tab.view.currentPageIndex(), 2);
             EXPECT_FALSE(tab.view.currentSelection());
         }},
        {"Copy", [&] { tab.select(0, 6, 5); }, [&] { EXPECT_EQ(QApplication::clipboard()->text(), "world"); }},
        {"Highlight", [&] { tab.select(0, 0, 5); },
         [&] {
             // New markup is added at the end of the page's list, so the last entry is the one
             // just made.
             const auto made = std::dynamic_pointer_cast<PDFAnnotationMarkup>(page->annotations().back());
             ASSERT_TRUE(made);
             EXPECT_EQ(made->markupType(), kPDFMarkupTypeHighlight);
             EXPECT_EQ(tab.undo.undoActionName(), "Add Annotation");
         }},
        {"Strikethrough", [&] { tab.select(0, 0, 5); },
         [&] {
             const auto made = std::dynamic_pointer_cast<PDFAnnotationMarkup>(page->annotations().back());
             ASSERT_TRUE(made);
             EXPECT_EQ(made->markupType(), kPDFMarkupTypeStrikeOut);
         }},
        {"Underline", [&] { tab.select(0, 0, 5); },
         [&] {
             const auto made = std::dynamic_pointer_cast<PDFAnnotationMarkup>(page->annotations().back());
             ASSERT_TRUE(made);
             EXPECT_EQ(made->markupType(), kPDFMarkupTypeUnderline);
         }},
        {"Add Note",
         [&] {
             tab.view.goToPage(page);
             tab.pointAt(0, {400, 300});
         },
         [&] {
             const PDFAnnotationRef note = tab.view.activeAnnotation();
             ASSERT_TRUE(note);
             EXPECT_EQ(note->type(), "Text");
             // The note is 24 by 24 and its lower left corner lies 10 left of and 12 below the
             // pointer: 400 - 10 = 390 and 300 - 12 = 288.
             EXPECT_EQ(note->bounds(), QRectF(390, 288, 24, 24));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        tab.view.activeThisAnnotation(nullptr);
        tab.view.clearSelection();
        c.setUp();
        // Drops the reports of the setup, such as the activation of the square, so the first entry
        // checked comes from the menu item.
        tab.delegate.take();
        tab.trigger(c.item);
        c.check();
    }
    // The handler points to a local object, so it is withdrawn before the browser is destroyed. A
    // fatal check inside a case only leaves its lambda, so this line is still reached.
    QDesktopServices::unsetUrlHandler("https");
}

TEST_F(HVPDFViewEditCommandsTest, NotesAreAddedBesideTheSelectionOrAtThePointerWithUndo)
{
    Tab tab(threePages());
    const PDFPageRef page = tab.document->page(0);
    // New notes take their border from the view's line options, so unusual values are set first to
    // be recognisable on the note.
    HVLineItem dashed = tab.view.lineOption();
    dashed.setDashPatten({3, 2});
    dashed.setLineWidth(1.5);
    tab.view.setLineOption(dashed);

    tab.select(0, 0, 5);
    const QRectF b = tab.view.currentSelection()->boundsForPage(page);
    tab.view.annotationAddNote();
    const PDFAnnotationRef note = tab.view.activeAnnotation();
    ASSERT_TRUE(note);
    EXPECT_EQ(note->page(), page);
    // In page coordinates bottom() is the larger y, the upper edge of the text, and topLeft() is
    // the note's lower left corner. The note is 24 wide, so 29 leaves a gap of 5: text starting at
    // 72 gets a note from 43 to 67. Twelve is half its height, which centres it on the text's
    // upper edge.
    expectNear(note->bounds().topLeft(), QPointF(b.left() - 29, b.bottom() - 12), 0.01);
    EXPECT_EQ(note->bounds().size(), QSizeF(24, 24));
    // The colour comes from the setting for notes and not from the line options changed above.
    EXPECT_EQ(note->color(), SKPDFAnnotationText::ReadColor_Text());
    const HVAnnotation* behaviour = HVAnnotationOf(note);
    EXPECT_EQ(behaviour->borderStyle(), kPDFBorderStyleDashed);
    EXPECT_DOUBLE_EQ(behaviour->lineWidth(), 1.5);
    EXPECT_EQ(behaviour->dashPattern(), (QVector<double>{3, 2}));
    EXPECT_EQ(tab.undo.undoActionName(), "Add Annotation");
    EXPECT_EQ(tab.delegate.take(), (QStringList{"add 1", "select 1"}));
    tab.undo.undo();
    EXPECT_FALSE(note->page());

    // A pop-up is attached 12 left of and 12 below the annotation's origin, and taken off.
    const PDFAnnotationRef square = addSquare(page, {200, 200, 50, 50});
    tab.view.activeThisAnnotation(square);
    tab.view.annotationAddPopoverNote();
    ASSERT_TRUE(square->popup());
    // With half of 24 taken off both coordinates, 200 - 12 = 188, the pop-up is centred on the
    // square's lower left corner.
    EXPECT_EQ(square->popup()->bounds(), QRectF(188, 188, 24, 24));
    tab.view.annotationRemovePopoverNote();
    EXPECT_FALSE(square->popup());
}

TEST_F(HVPDFViewEditCommandsTest, SelectionCommandsWithoutASelectionBeep)
{
    Tab tab(threePages());
    BeepCounter beeps;
    // Pointers to member functions let one loop run all commands; an added command raises the
    // expected number of beeps by itself.
    void (HVPDFView::*commands[])() = {
        &HVPDFView::annotationHighlightText, &HVPDFView::annotationStrikethroughText,
        &HVPDFView::annotationUnderlineText, &HVPDFView::outlineAddWithSelection,
        &HVPDFView::bookmarkAddWithSelection, &HVPDFView::goToSelectionStringPageValue,
        &HVPDFView::searchSelectionOnWeb,
    };
    for (auto command : commands)
        (tab.view.*command)();
    EXPECT_EQ(beeps.count, int(std::size(commands)));
    // A refused command must not reach the delegate or the undo stack either.
    EXPECT_TRUE(tab.delegate.take().isEmpty());
    EXPECT_FALSE(tab.undo.canUndo());
}

TEST_F(HVPDFViewEditCommandsTest, MenuValidationFollowsTheActiveAnnotationAndTheSelection)
{
    Tab tab(threePages());
    const PDFPageRef page = tab.document->page(0);
    const PDFAnnotationRef square = addSquare(page, {100, 100, 50, 50});
    const PDFAnnotationRef highlight =
        tab.view.menuAddMarkupWithSelectionColorType(page->selectionForRange(0, 5), QColor(), 0).at(0);
    using C = HVPDFView::Command;
    const bool voice = HVPDFView::canSpeak();
    // Text can be copied but not cut, a square can be both, and a highlight only copied. Speaking
    // needs selected text, so an active annotation alone does not enable it.
    const struct {
        const char* name;
        PDFAnnotationRef active;
        bool selection;
        bool cut, copy, rich, speak, other;
    } cases[] = {
        {"nothing", nullptr, false, false, false, false, false, true},
        {"a selection", nullptr, true, false, true, true, voice, true},
        {"a square", square, false, true, true, true, false, true},
        {"a highlight", highlight, false, false, true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tab.view.activeThisAnnotation(c.active);
        // Set or cleared in every round, so a selection from the previous case cannot enable an
        // item.
        if (c.selection)
            tab.select(0, 0, 5);
        else
            tab.view.clearSelection();
        EXPECT_EQ(tab.view.validateMenuItem(C::Cut), c.cut);
        EXPECT_EQ(tab.view.validateMenuItem(C::Copy), c.copy);
        EXPECT_EQ(tab.view.validateMenuItem(C::CopyAttributedString), c.rich);
        EXPECT_EQ(tab.view.validateMenuItem(C::StartSpeaking), c.speak);
        EXPECT_FALSE(tab.view.validateMenuItem(C::StopSpeaking));
        EXPECT_EQ(tab.view.validateMenuItem(C::Other), c.other);
    }
    // Without a speech engine, speaking beeps. (With one the test speaks nothing: the system's
    // speech service, started for it, may stay behind without a sound device.)
    if (!voice) {
        BeepCounter beeps;
        tab.select(0, 0, 5);
        tab.view.annotationStarkSpeaking();
        tab.view.annotationStopSpeaking();
        // The single beep is for starting; stopping when nothing is spoken stays silent.
        EXPECT_EQ(beeps.count, 1);
        EXPECT_FALSE(HVPDFView::isSpeaking());
    }
}

TEST_F(HVPDFViewEditCommandsTest, SaveAsShowsTheWrittenFileAndDropsTheOldUndoSteps)
{
    QTemporaryDir dir;
    Tab tab(threePages());
    const PDFPageRef page = tab.document->page(0);
    const PDFAnnotationRef square = addSquare(page, {100, 100, 50, 50});
    square->setShouldPrint(false); // shown, printed or not, also while active
    // Goes through the view so that there is an undo step to keep or to drop.
    tab.view.addAnnotationsToPage({SKPDFAnnotationSquare::initWithBounds({300, 300, 40, 40})}, page);
    tab.view.activeThisAnnotation(square);
    // Checked while the square is active and again in the written file: switching printing off
    // must not hide it on screen in either.
    ASSERT_TRUE(square->shouldDisplay());
    ASSERT_TRUE(tab.undo.canUndo());

    // A failed write keeps the document and its undo steps.
    QString error;
    // The parent folder does not exist, so the write cannot succeed.
    EXPECT_FALSE(tab.view.saveDocumentToPath(dir.filePath("missing/folder/out.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(tab.view.document(), tab.document);
    EXPECT_TRUE(tab.undo.canUndo());

    // Sets the square active again, whatever the failed attempt did to it, so the successful save
    // also starts with an active annotation.
    tab.view.activeThisAnnotation(square);
    const QString path = dir.filePath("out.pdf");
    ASSERT_TRUE(tab.view.saveDocumentToPath(path, &error)) << error.toStdString();
    const PDFDocumentRef shown = tab.view.document();
    // The view goes on with a document opened from the new file, while tab.document still refers
    // to the old one. Annotations held from before belong to the old document, and so did the undo
    // steps.
    ASSERT_NE(shown, tab.document);
    EXPECT_EQ(shown->filePath(), path);
    EXPECT_FALSE(tab.view.activeAnnotation());
    EXPECT_FALSE(tab.undo.canUndo());
    const auto annotations = shown->page(0)->annotations();
    ASSERT_EQ(annotations.size(), 2u);
    // The square was added first and the order is kept in the file, so it is entry 0.
    EXPECT_TRUE(annotations[0]->shouldDisplay());

    // An encrypted document comes back unlocked with the password that opened it.
    Tab locked(fixtures::encrypted(threePages(), PDFWriteOptions::Encryption::AES_128, "user", "owner"));
    ASSERT_TRUE(locked.document->unlockWithPassword("user"));
    // The view was given the document while it was still locked; setting it again after unlocking
    // lets the view take it up in its readable state.
    locked.view.setDocument(locked.document);
    ASSERT_TRUE(locked.view.saveDocumentToPath(dir.filePath("locked.pdf"), &error)) << error.toStdString();
    EXPECT_TRUE(locked.view.document()->isEncrypted());
    EXPECT_FALSE(locked.view.document()->isLocked());
}

TEST_F(HVPDFViewEditCommandsTest, SaveAsAsksForTheFileOnTheWindow)
{
    QTemporaryDir dir;
    Tab tab(threePages());
    tab.view.saveDocumentAs();
    // The command returns with the panel open as a child of the view, so the test can find it and
    // fill it in.
    QFileDialog* panel = tab.view.findChild<QFileDialog*>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
    panel->selectFile(dir.filePath("chosen"));
    // accept() is a protected slot of QFileDialog, so it is called by name through the
    // meta-object.
    QMetaObject::invokeMethod(panel, "accept");
    // The name was typed without an extension, and the command added ".pdf".
    EXPECT_EQ(tab.view.document()->filePath(), dir.filePath("chosen.pdf"));
}

TEST_F(HVPDFViewEditCommandsTest, FormSnapshotKeepsAndRestoresTheFieldValues)
{
    Tab tab(fixtures::withFormFields(threePages(), 1));
    // The fields of page 1, taken once: the view's drawing and restoring keep them.
    std::shared_ptr<PDFAnnotationTextWidget> name;
    std::shared_ptr<PDFAnnotationButtonWidget> agree;
    for (const PDFAnnotationRef& a : tab.document->page(1)->annotations()) {
        if (auto text = std::dynamic_pointer_cast<PDFAnnotationTextWidget>(a); text && text->fieldName() == "name")
            name = text;
        if (auto box = std::dynamic_pointer_cast<PDFAnnotationButtonWidget>(a); box && box->fieldName() == "agree")
            agree = box;
    }
    ASSERT_TRUE(name && agree);
    // An entry is field name, kind and value, each ended by a tab. The box is off at this point
    // and leaves no entry at all; switched on, it adds "agree", "Button" and "ON" after the text
    // field.
    EXPECT_EQ(tab.view.widgetsToCache(), "name\tText\tAnn\t");
    agree->setState(1);
    const QString entries = "name\tText\tAnn\tagree\tButton\tON\t";
    EXPECT_EQ(tab.view.widgetsToCache(), entries);
    EXPECT_EQ(tab.view.annotWithFieldname("agree"), agree);
    EXPECT_FALSE(tab.view.annotWithFieldname("nobody"));

    // The snapshot is stored as an annotation on the current page. Moving to the third page shows
    // that it does not depend on the page that holds the fields.
    tab.view.goToPage(tab.document->page(2));
    tab.view.cachePDFWidgets();
    const PDFAnnotationRef archive = tab.view.findWidgetArchive();
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->page(), tab.document->page(2));
    EXPECT_EQ(archive->contents(), entries);
    // Neither shown nor printed and without any extent, so the stored values leave no trace on the
    // page.
    EXPECT_FALSE(archive->shouldDisplay());
    EXPECT_FALSE(archive->shouldPrint());
    EXPECT_EQ(archive->bounds().size(), QSizeF(0, 0));

    // Both values are changed away from the snapshot, so the restore has to write them and cannot
    // pass by doing nothing.
    name->setStringValue("Bob");
    agree->setState(0);
    tab.view.restorePDFWidgets();
    EXPECT_EQ(name->stringValue(), "Ann");
    EXPECT_EQ(agree->state(), 1);

    // Caching again replaces the snapshot; with nothing to keep there is none.
    name->setStringValue(QString());
    agree->setState(0);
    tab.view.cachePDFWidgets();
    EXPECT_FALSE(tab.view.findWidgetArchive());
    // The earlier snapshot has been taken off its page as well; otherwise a later restore could
    // bring back outdated values.
    EXPECT_FALSE(archive->page());

    // Index, count and expected next index. The index wraps at the end, so 2 of 3 leads to 0, and
    // a count of zero has to give 0, which a plain remainder could not handle.
    const int next[][3] = {{0, 3, 1}, {1, 3, 2}, {2, 3, 0}, {0, 0, 0}};
    for (const auto& n : next)
        EXPECT_EQ(HVPDFView::nextAnnotIndexWithinCount(n[0], n[1]), n[2]);
}

} // namespace

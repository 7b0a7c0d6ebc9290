// Annotations drawn, resized, restyled, moved to another page and deleted with the mouse
// and keys, on a page turned by 90 degrees at 250%; every step undone and redone; then the
// file is saved, opens again with the same annotations, and mutool draws each of them.

#include "model/HVAnnotation.h"
#include "pdfview/HVPDFView.h"
#include "platform/UndoManager.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/pdfview/LoggingDelegate.h"
#include "tests/support/AnnotationFixtures.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/RenderFixtures.h"

#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What the steps change of one annotation.
struct Look {
    // Page index, or -1 while the annotation is on no page, as after an undone drawing or a
    // deletion.
    int page;
    QString type;
    QRectF bounds;
    QRgb color, interior;
    QPointF start, end; // a line's ends in page space
    // Compares member by member. Qt compares QRectF and QPointF approximately, so tiny
    // floating-point differences after an undo don't count as a change.
    bool operator==(const Look&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, so it has to
// stay in the namespace of Look. Colours are written in hex, and the stream is set back to decimal
// afterwards.
void PrintTo(const Look& l, std::ostream* os)
{
    *os << l.type.toStdString() << " page " << l.page << " bounds " << l.bounds.x() << "," << l.bounds.y() << " "
        << l.bounds.width() << "x" << l.bounds.height() << " colour " << std::hex << l.color << " interior "
        << l.interior << std::dec << " ends " << l.start.x() << "," << l.start.y() << " " << l.end.x() << ","
        << l.end.y();
}

// Takes a snapshot by value, so a later edit of the annotation leaves earlier snapshots as they
// were. The ends stay null points for anything that isn't a line.
Look lookOf(const PDFAnnotationRef& a)
{
    const PDFPageRef page = a->page();
    Look look{page ? page->pageIndex() : -1, a->type(), a->bounds(), a->color().rgba(), fixtures::interiorOf(a).rgba(), {}, {}};
    if (auto line = std::dynamic_pointer_cast<PDFAnnotationLine>(a)) {
        // Line ends are stored relative to the corner of the bounds with the smallest x and y.
        // Adding that corner gives page space, which lets ends be compared even when the bounds
        // have changed.
        look.start = a->bounds().topLeft() + line->startPoint();
        look.end = a->bounds().topLeft() + line->endPoint();
    }
    return look;
}

// The rectangle of page-space `rect` in a rendering of the page's crop box at `dpi`.
QRect pixelsOf(const PDFPageRef& page, const QRectF& rect, int dpi)
{
    const QRectF shown = page->transformForBox(kPDFDisplayBoxCropBox).mapRect(rect);
    // Page space has y going up and image rows go down, so the rectangle is flipped within the
    // page height. At 72 dpi s is 1: on a page shown 612 high, a box from y 100 to 150 starts at
    // row 612 - 150 = 462.
    const double height = page->displaySizeForBox(kPDFDisplayBoxCropBox).height(), s = dpi / 72.0;
    return QRectF(shown.left() * s, (height - shown.bottom()) * s, shown.width() * s, shown.height() * s)
        .toAlignedRect();
}

int differingPixels(const QImage& a, const QImage& b, const QRect& area)
{
    // The area is clipped to `a` alone, so `b` has to cover the same pixels. QRect's bottom() and
    // right() are the last row and column inside it, hence the <= in both loops.
    int count = 0;
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), a.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), a.width() - 1); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// A 800 x 800 view at 250% showing the end of a plain page above the start of a page
// turned by 90 degrees, with an undo manager and a logging delegate.
class HVPDFViewRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = PDFDocument::openData(
            fixtures::pdfWithPages({{{612, 792}, 0, {"First page"}}, {{612, 792}, 90, {"Turned page"}}}));
        ASSERT_TRUE(document);
        view.resize(800, 800);
        view.setHvDelegate(&delegate);
        view.setUndoManager(&undo);
        view.setDocument(document);
        view.setScaleFactor(2.5);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QScrollBar* across = view.horizontalScrollBar();
        across->setValue(across->maximum() / 2);
        QScrollBar* down = view.verticalScrollBar();
        // Scrolls by the distance that brings the turned page's top to y = 200: a top at 1980
        // moves the bar by 1780. The gestures rely on it, since points from y = 260 down must hit
        // the turned page and y = 100 the plain one. The tolerance of 2 below covers the cut to
        // whole pixels.
        down->setValue(down->value() + int(view.frameForPage(turned()).top()) - 200);
        ASSERT_NEAR(view.frameForPage(turned()).top(), 200, 2);
        view.setSelectedViewMode(HVPDFViewModeAnnotate);
    }
    PDFPageRef plain() const { return document->page(0); }
    PDFPageRef turned() const { return document->page(1); }
    // A scroll area gets its mouse events through the viewport, so the gestures are sent there,
    // while the Delete key goes to the view itself.
    QWidget* viewport() { return view.viewport(); }
    // Mouse gestures in view coordinates, each event in its own turn of the event loop,
    // as they come from the window system.
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
        QCoreApplication::processEvents();
        // Four moves, the last exactly on `to`, so the release adds no jump. From (120, 260) to
        // (270, 360) the first lands on (158, 285), as QPoint rounds 37.5 up.
        for (int i = 1; i <= 4; ++i) {
            QTest::mouseMove(viewport(), from + (to - from) * i / 4);
            QCoreApplication::processEvents();
        }
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
    }
    void click(QPoint at)
    {
        QTest::mousePress(viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    void draw(unsigned tool, QPoint from, QPoint to)
    {
        view.setSelectedAnnotationTool(tool);
        drag(from, to);
        // The tool is put away so that the next press can select or drag an annotation and doesn't
        // draw another.
        view.setSelectedAnnotationTool(HVPDFAnnotationToolNone);
        // Keeps the annotation only if the last report is an add, and takes it from the end of the
        // turned page's list, so drawings have to be made on that page. A gesture that draws
        // nothing leaves `made` as it was, which the step loop notices.
        if (!delegate.log.isEmpty() && delegate.log.back() == "add 1")
            made.push_back(turned()->annotations().back());
    }
    QPoint onPage(const PDFPageRef& page, QPointF point) const
    {
        return view.convertPointFromPage(point, page).toPoint();
    }
    QPointF toPage(const PDFPageRef& page, QPoint at) const { return view.convertPointToPage(at, page); }
    std::vector<Look> looks() const
    {
        std::vector<Look> all;
        for (const PDFAnnotationRef& a : made)
            all.push_back(lookOf(a));
        return all;
    }
    // The looks after a step; annotations drawn in later steps are off their pages.
    void expectLooks(const std::vector<Look>& expected) const
    {
        // `made` keeps all the drawn annotations, while `expected` may come from a time when fewer
        // existed. Undoing the third step expects two looks, so the line, arrow and ink drawn from
        // then on must report page -1.
        std::vector<Look> now = looks();
        for (size_t k = expected.size(); k < now.size(); ++k)
            EXPECT_EQ(now[k].page, -1) << now[k].type.toStdString();
        // The minimum stops resize() from padding a short list with blank looks; a missing
        // annotation then shows up as a difference in length.
        now.resize(std::min(now.size(), expected.size()));
        EXPECT_EQ(now, expected);
    }

    // Members are destroyed in reverse order, so the view goes before the undo manager and
    // delegate whose addresses it was given. Keep it declared after them. The references in `made`
    // keep removed annotations alive, and since redo doesn't refill the list, it has to bring back
    // the same objects.
    PDFDocumentRef document;
    LoggingDelegate delegate;
    UndoManager undo;
    HVPDFView view;
    HVAnnotationList made; // square, circle, line, arrow, ink
};

TEST_F(HVPDFViewRoundTripTest, DrawnAndEditedAnnotationsUndoRedoAndSaveAsShown)
{
    // Indexes into `made`, so the order must match that of the five drawing steps.
    enum { Square, Circle, Line, Arrow, Ink };
    // Worked out at each call from the current page and bounds, so it follows an annotation that
    // earlier steps have moved. The ink is drawn as a straight drag, so its centre lies on the
    // stroke.
    auto centre = [&](int which) { return onPage(made[which]->page(), made[which]->bounds().center()); };
    const QColor blue(0, 90, 200), yellow(250, 220, 60);
    // Filled in by a step's act and read by its check, both of which capture by reference.
    QPointF lineEnd, squareCorner;
    const QPoint onPlainPage(400, 100);
    const struct Step {
        const char* name;
        std::function<void()> act;
        QStringList reports;
        std::function<void()> check; // of what the step did, beyond its undo and redo
    } steps[] = {
        {"Add Annotation", [&] { draw(HVPDFAnnotationToolSquare, {120, 260}, {270, 360}); }, {"select 0", "add 1"}, {}},
        {"Add Annotation", [&] { draw(HVPDFAnnotationToolCircle, {320, 260}, {470, 360}); }, {"select 0", "add 1"}, {}},
        {"Add Annotation", [&] { draw(HVPDFAnnotationToolLine, {120, 440}, {270, 520}); }, {"select 0", "add 1"}, {}},
        {"Add Annotation", [&] { draw(HVPDFAnnotationToolArrow, {320, 440}, {470, 520}); }, {"select 0", "add 1"}, {}},
        {"Add Annotation", [&] { draw(HVPDFAnnotationToolInk, {520, 260}, {680, 400}); }, {"select 0", "add 1"},
         [&] { ASSERT_EQ(made.size(), 5u); }},
        // The top-right handle of the square; on a turned page any handle grows the box by
        // the drag in page space.
        {"Resize Annotation",
         [&] {
             click(centre(Square));
             // Read before the drag, because the expected corner is the old box plus the drag.
             const QRectF before = made[Square]->bounds();
             const QPointF grip = HVAnnotationOf(made[Square])->topRightRectWithScale(view.scaleFactor()).rect().center();
             const QPoint from = onPage(turned(), grip), to = from + QPoint(25, 30);
             drag(from, to);
             // Taking the difference of two converted points cancels the rounding of the grip to a
             // whole pixel. The turn swaps the axes: moving down the screen changes page x, and
             // moving right changes page y.
             const QPointF d = toPage(turned(), to) - toPage(turned(), from);
             squareCorner = before.topLeft() + QPointF(before.width() + d.x(), before.height() + d.y());
         },
         {"select 1", "select 1", "change"}, // the press on the handle selects it again
         [&] {
             EXPECT_NEAR(made[Square]->bounds().right(), squareCorner.x(), 1);
             EXPECT_NEAR(made[Square]->bounds().bottom(), squareCorner.y(), 1);
         }},
        {"Edit Line",
         [&] {
             click(centre(Line));
             const QPoint end = onPage(turned(), lookOf(made[Line]).end), to = end + QPoint(60, 40);
             drag(end, to);
             // A line end is expected where the mouse was released, so this is a position, not an
             // offset added to the old end as for the square.
             lineEnd = toPage(turned(), to);
         },
         {"select 1", "select 1", "change"},
         [&] {
             EXPECT_NEAR(lookOf(made[Line]).end.x(), lineEnd.x(), 0.5);
             EXPECT_NEAR(lookOf(made[Line]).end.y(), lineEnd.y(), 0.5);
         }},
        {"Change Color",
         [&] {
             // This selection also serves the fill colour step, which has no click of its own and
             // so expects no "select 1".
             click(centre(Square));
             view.updateAnnotationStrokeColorIfNeed(blue);
         },
         {"select 1", "change"}, [&] { EXPECT_EQ(made[Square]->color().rgb(), blue.rgb()); }},
        {"Change Fill Color", [&] { view.updateAnnotationFillColorIfNeed(yellow); }, {"change"},
         [&] { EXPECT_EQ(fixtures::interiorOf(made[Square]).rgb(), yellow.rgb()); }},
        // Up onto the plain page, pressed and released on the middle of the ellipse.
        {"Move Annotation", [&] { drag(centre(Circle), onPlainPage); }, {"select 1", "change"},
         [&] {
             EXPECT_EQ(made[Circle]->page(), plain());
             EXPECT_NEAR(made[Circle]->bounds().center().x(), toPage(plain(), onPlainPage).x(), 1);
             EXPECT_NEAR(made[Circle]->bounds().center().y(), toPage(plain(), onPlainPage).y(), 1);
         }},
        {"Move Annotation", [&] { drag(centre(Ink), centre(Ink) + QPoint(-40, 120)); }, {"select 1", "change"},
         [&] { EXPECT_EQ(made[Ink]->page(), turned()); }},
        {"Remove Annotation",
         [&] {
             // The click supplies "select 1"; the key then clears the selection before the removal
             // is reported. `made` still holds the arrow, so its missing page can be checked.
             click(centre(Arrow));
             QTest::keyClick(&view, Qt::Key_Delete);
         },
         {"select 1", "select 0", "remove 1"}, [&] { EXPECT_FALSE(made[Arrow]->page()); }},
    };

    // Starts with one entry, the empty list from before any step. From then on after[i] is the
    // state before steps[i] and after[i + 1] the state following it, which both the undo and the
    // redo loop rely on.
    std::vector<std::vector<Look>> after{looks()};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "step " << after.size() << " " << step.name);
        // Drops reports left from the setup or a previous check. The exact comparison below needs
        // a fresh log, and so does draw(), which looks at the last entry.
        delegate.take();
        step.act();
        QCoreApplication::processEvents(); // the next step comes in another turn
        EXPECT_EQ(undo.undoActionName(), step.name);
        EXPECT_EQ(delegate.take(), step.reports);
        if (step.check)
            step.check();
        after.push_back(looks());
        // Also guards the indexing of `made`: a drawing that failed adds no look, so the snapshots
        // match and the test stops here, before later steps use an annotation that isn't there.
        ASSERT_NE(after.back(), after[after.size() - 2]) << "the step changed nothing";
    }
    view.activeThisAnnotation(nullptr);
    delegate.take();

    // Undone one by one back to the empty page, then redone; each inverse reports.
    for (size_t i = std::size(steps); i-- > 0;) {
        const QString name = steps[i].name;
        SCOPED_TRACE(testing::Message() << "undo of step " << i + 1 << " " << name.toStdString());
        undo.undo();
        expectLooks(after[i]);
        // During an undo the manager records the opposite action, so undoing an add leaves "Remove
        // Annotation" to be redone. Changes keep their name, being their own inverse. After the
        // redo the original name is back, as the next loop checks.
        const QString inverse = name == "Add Annotation"      ? "Remove Annotation"
                                : name == "Remove Annotation" ? "Add Annotation"
                                                              : name;
        EXPECT_EQ(undo.redoActionName(), inverse);
        // Only the presence of the matching report is checked here, so selection reports may come
        // along with it, unlike in the steps themselves.
        const QStringList reports = delegate.take();
        EXPECT_TRUE(reports.contains(name == "Add Annotation"      ? "remove 1"
                                     : name == "Remove Annotation" ? "add 1"
                                                                   : "change"))
            << reports.join(", ").toStdString();
    }
    // One undo per step must empty the stack. A gesture that had registered two separate undo
    // entries would leave some behind.
    EXPECT_FALSE(undo.canUndo());
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(testing::Message() << "redo of step " << i + 1 << " " << steps[i].name);
        undo.redo();
        expectLooks(after[i + 1]);
        EXPECT_EQ(undo.undoActionName(), steps[i].name);
    }
    EXPECT_FALSE(undo.canRedo());

    QTemporaryDir dir;
    const QString path = dir.filePath("drawn.pdf");
    ASSERT_TRUE(document->writeToFile(path));
    const PDFDocumentRef reopened = PDFDocument::openFile(path);
    ASSERT_TRUE(reopened);
    // Collected page by page, whereas `made` is in drawing order: the circle now lies on page 0
    // and comes first. The search below therefore matches by content and not by index.
    std::vector<Look> saved;
    for (int index : {0, 1})
        for (const PDFAnnotationRef& a : reopened->page(index)->annotations())
            saved.push_back(lookOf(a));
    std::vector<Look> shown = after.back();
    // The deleted arrow has page -1 and can't be in the file, so four of the five looks remain.
    std::erase_if(shown, [](const Look& l) { return l.page < 0; });
    ASSERT_EQ(saved.size(), shown.size());
    for (const Look& expected : shown) {
        SCOPED_TRACE(expected.type.toStdString());
        // Type, page and both colours must match exactly, the centre within 1 unit on each axis.
        // Size is left to the checks below, so a wrong size is reported as such and not as a
        // missing annotation.
        const auto found = std::find_if(saved.begin(), saved.end(), [&](const Look& l) {
            return l.type == expected.type && l.page == expected.page && l.interior == expected.interior &&
                   l.color == expected.color && std::abs(l.bounds.center().x() - expected.bounds.center().x()) < 1 &&
                   std::abs(l.bounds.center().y() - expected.bounds.center().y()) < 1;
        });
        ASSERT_NE(found, saved.end());
        EXPECT_NEAR(found->bounds.width(), expected.bounds.width(), 1);
        EXPECT_NEAR(found->bounds.height(), expected.bounds.height(), 1);
        if (expected.type == "Line") {
            // The length of a line between the two points is their distance, which bounds the
            // error in x and y together.
            EXPECT_NEAR(QLineF(found->start, expected.start).length(), 0, 0.5);
            EXPECT_NEAR(QLineF(found->end, expected.end).length(), 0, 0.5);
        }
    }

    // mutool draws the saved pages as the engine does, and each annotation where it lies.
    constexpr int dpi = 72;
    for (int index : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "page " << index);
        const PDFPageRef page = reopened->page(index);
        const QImage mutool = fixtures::renderWithMutool(path, index, dpi);
        ASSERT_FALSE(mutool.isNull());
        // In RGB32 pixels read back as opaque, so alpha can't make two otherwise equal colours
        // differ.
        const QImage engine = page->render(dpi / 72.0).convertToFormat(QImage::Format_RGB32);
        // The same page without its annotations, the background against which each one has to
        // stand out in mutool's image.
        const QImage bare = page->render(dpi / 72.0, kPDFDisplayBoxCropBox, false).convertToFormat(QImage::Format_RGB32);
        EXPECT_LT(fixtures::differingPixelShare(engine, mutool, 24, 4), 0.002);
        for (const PDFAnnotationRef& a : page->annotations())
            EXPECT_GT(differingPixels(mutool, bare, pixelsOf(page, a->bounds(), dpi)), 20) << a->type().toStdString();
        // Images are written only if the variable names a directory. The result of save() is
        // ignored, so keeping them has no effect on whether the test passes.
        if (const QByteArray keep = qgetenv("HV_KEEP_RENDERS"); !keep.isEmpty())
            mutool.save(QString::fromLocal8Bit(keep) + "/drawn-page" + QString::number(index) + "-mutool.png");
    }
}

} // namespace

/*
 * Drives the sidebar's thumbnail list: row heights, rendering of page images, page edits with
 * their undo, drags in and out, and lists with no pages or very many. A test opens a document
 * through the fixture, selects rows, calls the sidebar's commands directly and compares page
 * texts, written pages or images with what it expects. Images arrive some time after they are
 * asked for, so tests that look at pixels call settle() first. Edits that are undone afterwards
 * run inside the fixture's step(), so that one undo takes back the whole edit.
 */
#include "model/HVSharedManager.h"
#include "model/PDFOutlineExtensions.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFRenderQueue.h"
#include "tests/panels/SidebarFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMimeData>

namespace {

using fixtures::SidebarFixture;
using fixtures::WrittenPage;

class ThumbnailsPaneTest : public SidebarFixture {
public:
    // Waits until no thumbnail image is being made.
    void settle()
    {
        // Rows ask for their images when they are painted: paint the shown rows now, so a
        // loaded machine cannot end the wait before the first paint has asked for anything.
        QCoreApplication::processEvents();
        // repaint() paints before it returns, where update() would just queue a paint, so the
        // requests for images are in before the loop first reads the count.
        sidebar->thumbnailView()->viewport()->repaint();
        QElapsedTimer clock;
        clock.start();
        // Waits 20 ms before the first look at the count. After 10 seconds it gives up without
        // failing, so a render that hangs shows up in the caller's own checks.
        do {
            QTest::qWait(20);
        } while ((sidebar->pendingThumbnailRenders() > 0) && clock.elapsed() < 10000);
        // The count can reach zero while events are still queued; this lets them be handled before
        // the caller looks at the images.
        QTest::qWait(50);
    }
    // Samples every second pixel both ways and stops at the first one darker than 250 of 255, so
    // near-white tints count as white. A null image has no height, so the loops don't run and the
    // answer is false, as it is for a placeholder.
    bool hasPageImage(int row) const
    {
        const QImage image = sidebar->thumbnails()[size_t(row)]->currentImage();
        // A rendered page shows its text: something that is not white.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                if (qGray(image.pixel(x, y)) < 250)
                    return true;
        return false;
    }
    // Replaces the selection. An empty list leaves nothing selected, which the test of beeping
    // commands needs.
    void selectRows(std::initializer_list<int> rows)
    {
        auto* selection = sidebar->thumbnailView()->selectionModel();
        selection->clearSelection();
        // Select without Clear adds to the selection, so rows that are not neighbours, such as 1
        // and 3, end up selected together.
        for (int row : rows)
            selection->select(sidebar->thumbnailView()->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Drops a drag of `rows` made by `from` into this sidebar's list before `row`.
    bool drop(HVQVLeftViewController* from, const QList<int>& rows, int row)
    {
        // The drag data belongs to the caller; the model just reads it, and it is freed when
        // drop() returns.
        std::unique_ptr<QMimeData> data(from->mimeDataForThumbnailRows(rows));
        auto* model = sidebar->thumbnailView()->model();
        // Asks first, as a list view does, so a refused drop never reaches dropMimeData(). The
        // invalid parent with column 0 means a place between top-level rows. `row` counts
        // positions before the move: rows 1 and 2 of five dropped at 5 give pages 1, 4, 5, 2, 3.
        return model->canDropMimeData(data.get(), Qt::MoveAction, row, 0, {}) &&
               model->dropMimeData(data.get(), Qt::MoveAction, row, 0, {});
    }
};

TEST_F(ThumbnailsPaneTest, RowHeightsFollowTheImageTheColumnAndTheRoundedSize)
{
    // The last two arguments of the call below, 17 and 256, are the plain row's height and the
    // rounded size. For 400 x 300 in a column of 200 the scale is 200 / 400, so the height is 300
    // * 0.5 = 150. An image of 190 x 300 fits the width, is not scaled, and its 300 is cut to 256.
    struct Case {
        QSizeF size;
        double width, expected;
    } cases[] = {
        {{100, 10}, 200, 17},     // lower than a plain row: the plain row
        {{190, 250}, 200, 250},   // narrower than the column: its height, at most the rounded size
        {{190, 300}, 200, 256},   // taller than the rounded size
        {{400, 300}, 200, 150},   // wider than the column: scaled down to the column
        {{0, 0}, 200, 17},        // no image
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(HVQVLeftViewController::thumbnailRowHeight(c.size, c.width, 17, 256), c.expected)
            << c.size.width() << "x" << c.size.height();
}

TEST_F(ThumbnailsPaneTest, PageImagesAreRenderedOnlyForTheRowsShown)
{
    open(fixtures::pdfWithPageCount(60));
    // A thumbnail exists for each page from the start; it is the image that waits until the row is
    // shown.
    EXPECT_EQ(sidebar->thumbnails().size(), 60u);
    EXPECT_DOUBLE_EQ(sidebar->thumbnailCacheSize(), 256);
    EXPECT_DOUBLE_EQ(sidebar->roundedThumbnailSize(), 256);
    settle();
    // rowAt() gives -1 when no row lies under the last pixel of the viewport. The assertion below
    // rules that out and also makes sure that more than one row is shown.
    const int lastShown = sidebar->thumbnailView()->rowAt(sidebar->thumbnailView()->viewport()->height() - 1);
    ASSERT_GT(lastShown, 0);
    EXPECT_TRUE(hasPageImage(0));
    EXPECT_TRUE(hasPageImage(lastShown));
    // The row straight after the last shown one is left unchecked; two rows further on there must
    // still be a placeholder.
    EXPECT_FALSE(hasPageImage(lastShown + 2));
    EXPECT_FALSE(hasPageImage(59));
    // Every placeholder is the one shared image.
    EXPECT_EQ(sidebar->thumbnails()[58]->currentImage().cacheKey(), sidebar->thumbnails()[59]->currentImage().cacheKey());

    sidebar->scrollThumbnailToRow(59, false);
    settle();
    EXPECT_TRUE(hasPageImage(59));
    // Scrolling adds images for the new rows, and the number kept must stay within the limit
    // afterwards.
    EXPECT_LE(sidebar->thumbnailImagesKept(), HVQVLeftViewController::kKeptThumbnailImages);
}

TEST_F(ThumbnailsPaneTest, ALockedDocumentShowsPlaceholdersOnly)
{
    // The file needs a password to open and none is given, so the document stays locked.
    open(fixtures::encrypted(fixtures::pdfWithPageCount(3), PDFWriteOptions::Encryption::AES_128, "user", "owner"));
    ASSERT_TRUE(document->isLocked());
    sidebar->loadData();
    settle();
    // The loop also passes with no rows at all: the test demands that no page image is shown, not
    // that there are rows.
    for (size_t row = 0; row < sidebar->thumbnails().size(); ++row)
        EXPECT_FALSE(hasPageImage(int(row)));
}

TEST_F(ThumbnailsPaneTest, EveryPageEditIsUndoneAndRedoneInTheSavedFile)
{
    // `edit` gets the running test, so that a captureless lambda can reach its helpers and
    // sidebar. `edited` lists the expected pages in their new order as {page number in the opened
    // file, rotation in degrees}: turning rows 1 and 3 right gives 90 for pages 2 and 4.
    struct Case {
        const char* name;
        std::function<void(ThumbnailsPaneTest&)> edit;
        QString undoName;
        std::vector<WrittenPage> edited;
    } cases[] = {
        {"rotate right", [](ThumbnailsPaneTest& t) { t.selectRows({1, 3}); t.sidebar->thumbnails_rotateRight(); },
         "Rotate Page", pagesOf({{1, 0}, {2, 90}, {3, 0}, {4, 90}, {5, 0}})},
        {"rotate left", [](ThumbnailsPaneTest& t) { t.selectRows({0}); t.sidebar->thumbnails_rotateLeft(); },
         "Rotate Page", pagesOf({{1, 270}, {2, 0}, {3, 0}, {4, 0}, {5, 0}})},
        {"delete", [](ThumbnailsPaneTest& t) { t.selectRows({2, 3}); t.sidebar->thumbnails_delete(); },
         "Add/Remove Page", pagesOf({{1, 0}, {2, 0}, {5, 0}})},
        {"cut and paste", [](ThumbnailsPaneTest& t) {
             // Cutting page 1 leaves 2, 3, 4, 5, so row 2 is now page 4. Pasting goes in front of
             // the selected row, which gives 2, 3, 1, 4, 5.
             t.selectRows({0}); t.sidebar->thumbnails_cut();
             t.selectRows({2}); t.sidebar->thumbnails_paste(); },
         "Add/Remove Page", pagesOf({{2, 0}, {3, 0}, {1, 0}, {4, 0}, {5, 0}})},
        {"copy and paste", [](ThumbnailsPaneTest& t) {
             // Copying leaves the rows in place, so row 3 is still page 4 and the copies of pages
             // 1 and 2 land in front of it.
             t.selectRows({0, 1}); t.sidebar->thumbnails_copy();
             t.selectRows({3}); t.sidebar->thumbnails_paste(); },
         "Add/Remove Page", pagesOf({{1, 0}, {2, 0}, {3, 0}, {1, 0}, {2, 0}, {4, 0}, {5, 0}})},
        {"move up", [](ThumbnailsPaneTest& t) { t.selectRows({3}); t.sidebar->thumbnails_moveUp(); },
         "Move Up/Down Page", pagesOf({{1, 0}, {2, 0}, {4, 0}, {3, 0}, {5, 0}})},
        {"move down", [](ThumbnailsPaneTest& t) { t.selectRows({0}); t.sidebar->thumbnails_moveDown(); },
         "Move Up/Down Page", pagesOf({{2, 0}, {1, 0}, {3, 0}, {4, 0}, {5, 0}})},
        {"drag rows down", [](ThumbnailsPaneTest& t) { EXPECT_TRUE(t.drop(t.sidebar, {1, 2}, 5)); },
         "Move Page", pagesOf({{1, 0}, {4, 0}, {5, 0}, {2, 0}, {3, 0}})},
        {"drag a row to the top", [](ThumbnailsPaneTest& t) { EXPECT_TRUE(t.drop(t.sidebar, {4}, 0)); },
         "Move Page", pagesOf({{5, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}})},
    };
    // The check comes before the loop, so that without qpdf the whole test is skipped, not failed
    // case by case.
    if (fixtures::commandOutput("qpdf", {"--version"}).isEmpty())
        GTEST_SKIP() << "qpdf is not installed";
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case, so that the expected orders can all start from pages 1
        // to 5.
        reopen(fixtures::pdfWithPageCount(5));
        const auto original = pagesOf({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
        // The cut and paste case makes two edits in this one step, and the single undo below has
        // to take both back.
        step([&] { c.edit(*this); });
        EXPECT_EQ(undo.undoActionName(), c.undoName);
        EXPECT_EQ(writtenPages(), c.edited);
        EXPECT_EQ(int(sidebar->thumbnails().size()), document->pageCount());
        undo.undo();
        EXPECT_EQ(writtenPages(), original);
        // The undone step keeps its name on the redo side, so the menu text stays the same in both
        // directions.
        EXPECT_EQ(undo.redoActionName(), c.undoName);
        undo.redo();
        EXPECT_EQ(writtenPages(), c.edited);
    }
}

TEST_F(ThumbnailsPaneTest, UndoingADeletePutsBackTheSamePagesWithTheirAnnotationsAndOutline)
{
    open(fixtures::pdfWithPageCount(5));
    // Row 2 is one of the two pages deleted below. Its annotation and the outline item refer to
    // this page object, so a copy put back by undo would leave them pointing at a page outside the
    // document.
    const PDFPageRef page = document->page(2);
    const PDFAnnotationRef note = PDFAnnotation::create("Square", QRectF(100, 100, 50, 50));
    page->addAnnotation(note);
    auto* sk = SKPDFDocument::from(document);
    const PDFOutlineRef item = PDFOutline::create();
    item->setLabel("Three");
    item->setDestination(PDFDestination(page, QPointF(0, 792)));
    sk->documentOutlineRoot()->insertChildAtIndex(item, 0);

    step([&] { sidebar->deletePDFPagesAtIndexes({1, 2}); });
    EXPECT_EQ(document->pageCount(), 3);
    undo.undo();
    ASSERT_EQ(document->pageCount(), 5);
    // The page itself is compared, not its text: the checks that follow depend on its being the
    // same object.
    EXPECT_EQ(document->page(2), page);
    EXPECT_EQ(note->page(), page);
    EXPECT_EQ(PDFOutlineExtensions::page(*item), page);
    EXPECT_EQ(pageTexts(), QStringList({"Page 1", "Page 2", "Page 3", "Page 4", "Page 5"}));
}

TEST_F(ThumbnailsPaneTest, MovingTheFirstRowUpOrTheLastDownChangesNothing)
{
    open(fixtures::pdfWithPageCount(3));
    view->goToPage(document->page(0));
    selectRows({0});
    EXPECT_FALSE(sidebar->validateThumbnailCommand(HVQVLeftViewController::ThumbnailCommand::MoveUp));
    EXPECT_TRUE(sidebar->validateThumbnailCommand(HVQVLeftViewController::ThumbnailCommand::MoveDown));
    // Called although validation just refused it: the command must hold the limit by itself,
    // without leaving an undo step.
    sidebar->thumbnails_moveUp();
    selectRows({2});
    EXPECT_FALSE(sidebar->validateThumbnailCommand(HVQVLeftViewController::ThumbnailCommand::MoveDown));
    sidebar->thumbnails_moveDown();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(pageTexts(), QStringList({"Page 1", "Page 2", "Page 3"}));
    // Commands without the selection they need beep.
    selectRows({});
    sidebar->thumbnails_rotateLeft();
    sidebar->thumbnails_moveDown();
    sidebar->thumbnails_copy();
    // The count covers the whole test, so the two moves tried at the ends of the list added no
    // beep.
    EXPECT_EQ(beeps, 3);
}

TEST_F(ThumbnailsPaneTest, PagesDroppedFromAnotherDocumentsListAreCopiedIn)
{
    open(fixtures::pdfWithPageCount(4));
    HVQVLeftViewController otherSidebar;
    HVPDFView otherView;
    const PDFDocumentRef otherDocument =
        PDFDocument::openData(fixtures::pdfWithPages({{{612, 792}, 0, {"Other A"}}, {{612, 792}, 0, {"Other B"}}}));
    otherView.resize(300, 300);
    otherView.setDocument(otherDocument);
    otherSidebar.setPdfView(&otherView);
    otherSidebar.loadData();

    // The drop asks for a move, yet pages from another document are copied: the other document
    // still has its two pages afterwards.
    step([&] { EXPECT_TRUE(drop(&otherSidebar, {0, 1}, 2)); });
    EXPECT_EQ(pageTexts(), QStringList({"Page 1", "Page 2", "Other A", "Other B", "Page 3", "Page 4"}));
    EXPECT_EQ(otherDocument->pageCount(), 2);
    EXPECT_EQ(sidebar->thumbnails().size(), 6u);
    EXPECT_EQ(undo.undoActionName(), "Add/Remove Page");
    undo.undo();
    EXPECT_EQ(pageTexts(), QStringList({"Page 1", "Page 2", "Page 3", "Page 4"}));

    // Pasting pages copied in the other list does the same.
    otherSidebar.thumbnailView()->selectRow(1);
    // Row 1 is "Other B", so one page is copied, and it lands in front of the selected row 0.
    otherSidebar.thumbnails_copy();
    selectRows({0});
    sidebar->thumbnails_paste();
    EXPECT_EQ(pageTexts(), QStringList({"Other B", "Page 1", "Page 2", "Page 3", "Page 4"}));
    // The shared manager outlives this test and would otherwise keep the copied pages for a later
    // paste.
    HVSharedManager::sharedManager().setCopidPDFPages({});
    HVSharedManager::sharedManager().setCopidPDFDocuments({});
}

TEST_F(ThumbnailsPaneTest, APageDraggedOutIsWrittenAsAFileThatOtherToolsOpen)
{
    // The second file has an empty open password, so it opens without being asked for one, but its
    // last argument withholds printing. Such a page is written as an image instead of a PDF.
    struct Case {
        const char* name;
        QByteArray pdf;
        QString extension;
    } cases[] = {
        {"printable", fixtures::pdfWithPageCount(3), "pdf"},
        {"printing withheld",
         fixtures::encrypted(fixtures::pdfWithPageCount(3), PDFWriteOptions::Encryption::AES_128, "", "owner", false),
         "tiff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reopen(c.pdf);
        // Rows count from 0 and file names from 1, so row 1 becomes "Page 2".
        std::unique_ptr<QMimeData> data(sidebar->mimeDataForThumbnailRows({1}));
        ASSERT_TRUE(data);
        ASSERT_EQ(data->urls().size(), 1);
        const QString path = data->urls().first().toLocalFile();
        EXPECT_EQ(QFileInfo(path).fileName(), "PDF - Page 2." + c.extension);
        if (c.extension == "pdf") {
            const QString info = fixtures::commandOutput("pdfinfo", {path});
            EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1"))) << info.toStdString();
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray head = file.read(4);
            // A TIFF file starts with its byte order, II or MM, and then the number 42 in that
            // order. The length 4 is given because the text holds a zero byte, at which QByteArray
            // would otherwise stop.
            EXPECT_TRUE(head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4));
        }
        // A name taken already gets a number.
        const QString again = sidebar->writeDraggedPageFile(1, QFileInfo(path).absolutePath());
        // The first file lies in this same directory, so the plain name is taken and the number
        // goes before the extension.
        EXPECT_EQ(QFileInfo(again).fileName(), "PDF - Page 2-1." + c.extension);
    }
}

TEST_F(ThumbnailsPaneTest, DocumentsWithoutPagesOrWithManyPagesNeitherFailNorWalkEveryPage)
{
    open(fixtures::pdfWithPageCount(1));
    // With no view there is no document to list: loading gives an empty list and the commands
    // below must return without touching anything.
    sidebar->setPdfView(nullptr);
    sidebar->loadData();
    EXPECT_TRUE(sidebar->thumbnails().empty());
    sidebar->thumbnails_delete();
    sidebar->thumbnails_paste();
    EXPECT_FALSE(sidebar->validateThumbnailCommand(HVQVLeftViewController::ThumbnailCommand::Cut));

    // A document with no pages is a different case from no view: the list has a document but no
    // row to act on.
    const PDFDocumentRef empty = PDFDocument::newDocument();
    view->setDocument(empty);
    sidebar->setPdfView(view);
    sidebar->loadData();
    EXPECT_TRUE(sidebar->thumbnails().empty());
    sidebar->thumbnails_moveUp();

    const PDFDocumentRef many = PDFDocument::openData(fixtures::pdfWithPageCount(10000));
    view->setDocument(many);
    sidebar->loadData();
    EXPECT_EQ(sidebar->thumbnails().size(), 10000u);
    // A short fixed wait, not settle(), which would let the queue drain and hide how many renders
    // were asked for. All 10000 rows exist, but few of them have been painted.
    QTest::qWait(100);
    EXPECT_LT(sidebar->pendingThumbnailRenders(), 20);
}

} // namespace

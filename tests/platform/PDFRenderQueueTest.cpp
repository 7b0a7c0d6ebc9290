/*
 * Checks what PDFRenderQueue delivers against a direct PDFPage::render() of the same page. The
 * tests give the queue a document, send a list of requests and then poll image() or partImage()
 * while the event loop runs, because rendering happens on worker threads. When a page changes
 * after the queue has it, the order is edit, invalidate(), request(): without the middle step the
 * earlier image could still pass for a current one. Where the saving of work matters,
 * displayListsMade() or the pageRendered signal is counted as well as the pixels.
 */
#include "platform/pdf/Fz.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFRenderQueue.h"
#include "tests/support/PdfFixtures.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The share of pixels that differ visibly between two images of the same size.
double differingShare(const QImage& a, const QImage& b)
{
    // Both go to one format first, so that the pixels compare alike whatever format each image
    // came in.
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    // A wrong size counts as wholly different, so it fails any upper limit a caller sets.
    if (x.size() != y.size())
        return 1.0;
    int differing = 0;
    // Differences of up to 40 grey levels pass as rendering noise. Colours are told apart by their
    // grey alone: pure blue has qGray 39 and pure red 87, so a change between them is 48 and
    // counts.
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            differing += std::abs(qGray(x.pixel(col, row)) - qGray(y.pixel(col, row))) > 40;
    // Two null images would give 0/0, which is not a number and fails every comparison; callers
    // assert first that their image is there.
    return double(differing) / (x.width() * x.height());
}

// Waits until `page` has an exact image of `size`.
QImage waitForImage(PDFRenderQueue& queue, const PDFPageRef& page, const QSize& size)
{
    bool exact = false;
    // At most 500 waits of 10 ms, about 5 s. The wait must be qWait(), which runs the event loop,
    // and not a plain sleep, or results queued for this thread would not arrive.
    for (int i = 0; i < 500 && !exact; ++i) {
        QTest::qWait(10);
        // The image returned here is ignored: it may be an older one standing in, and just the
        // flag tells.
        queue.image(page.get(), size, &exact);
    }
    return exact ? queue.image(page.get(), size) : QImage();
}

// The part image of the page at `size` once it is in (null after 5 s), its region in `region`.
QImage waitForPartImage(PDFRenderQueue& queue, const PDFPageRef& page, const QSize& size, QRect* region)
{
    QImage image;
    // There is no exact flag to watch here: a part image counts as arrived as soon as it is not
    // null.
    for (int i = 0; i < 500 && image.isNull(); ++i) {
        QTest::qWait(10);
        image = queue.partImage(page.get(), size, region);
    }
    return image;
}

QSize sizeAt(const PDFPageRef& page, double scale)
{
    return (page->displaySizeForBox(kPDFDisplayBoxCropBox) * scale).toSize();
}

} // namespace

TEST(PDFRenderQueue, RendersRequestedPagesFromFileOrData)
{
    QTemporaryDir dir;
    const QByteArray data = fixtures::pdfWithPages({{{612, 792}, 0, {"First page"}}, {{400, 300}, 90, {"Second"}}});
    const QString path = fixtures::writeFile(dir.path(), "pages.pdf", data);
    // The same two pages, the second one rotated, must come out alike whether the document has a
    // path on disk or just bytes in memory.
    for (PDFDocumentRef doc : {PDFDocument::openFile(path), PDFDocument::openData(data)}) {
        ASSERT_TRUE(doc);
        SCOPED_TRACE(doc->filePath().isEmpty() ? "from data" : "from a file");
        PDFRenderQueue queue;
        queue.setDocument(doc);
        std::vector<PDFRenderQueue::Request> requests;
        for (int i = 0; i < 2; ++i)
            requests.push_back({doc->page(i), sizeAt(doc->page(i), 1.0)});
        queue.request(requests);
        for (const auto& r : requests) {
            const QImage image = waitForImage(queue, r.page, r.pixelSize);
            ASSERT_FALSE(image.isNull());
            // Half a percent of a 612 x 792 page is about 2423 pixels, which leaves room for small
            // differences at glyph edges.
            EXPECT_LT(differingShare(image, r.page->render(1.0)), 0.005);
        }
    }
}

TEST(PDFRenderQueue, EditedPageShowsTheEditNotTheFile)
{
    QTemporaryDir dir;
    const QString path = fixtures::writeFile(dir.path(), "edit.pdf", fixtures::pdfWithPages({{{612, 792}, 0, {"Text"}}}));
    PDFDocumentRef doc = PDFDocument::openFile(path);
    ASSERT_TRUE(doc);
    PDFPageRef page = doc->page(0);
    PDFRenderQueue queue;
    queue.setDocument(doc);
    // An image from before the edit is needed first, or there would be nothing to stand in later.
    queue.request({{page, sizeAt(page, 0.5)}});
    const QImage before = waitForImage(queue, page, sizeAt(page, 0.5));
    ASSERT_FALSE(before.isNull());

    // The file still holds the old page: the edit can only come from the live document.
    page->setRotation(90);
    queue.invalidate(page.get());
    // Starts as true so that the check below proves that image() cleared it.
    bool exact = true;
    EXPECT_FALSE(queue.image(page.get(), sizeAt(page, 0.5), &exact).isNull()); // the old image stands in
    EXPECT_FALSE(exact);
    queue.request({{page, sizeAt(page, 0.5)}});
    const QImage after = waitForImage(queue, page, sizeAt(page, 0.5));
    ASSERT_FALSE(after.isNull());
    EXPECT_EQ(after.size(), sizeAt(page, 0.5));
    EXPECT_LT(differingShare(after, page->render(0.5)), 0.005);
}

TEST(PDFRenderQueue, ProtectedFileIsRenderedWithTheDocumentsPassword)
{
    QTemporaryDir dir;
    const QByteArray locked = fixtures::encrypted(fixtures::pdfWithPages({{{300, 300}, 0, {"Secret"}}}),
                                                  PDFWriteOptions::Encryption::AES_128, "user", "owner");
    PDFDocumentRef doc = PDFDocument::openFile(fixtures::writeFile(dir.path(), "locked.pdf", locked));
    // The file must really be locked here, or the rest would pass without any password being used.
    ASSERT_TRUE(doc && doc->isLocked());
    ASSERT_TRUE(doc->unlockWithPassword("user"));
    PDFRenderQueue queue;
    // The queue is given just the unlocked document; no call here hands it the password.
    queue.setDocument(doc);
    PDFPageRef page = doc->page(0);
    queue.request({{page, sizeAt(page, 1.0)}});
    const QImage image = waitForImage(queue, page, sizeAt(page, 1.0));
    ASSERT_FALSE(image.isNull());
    EXPECT_LT(differingShare(image, page->render(1.0)), 0.005);
    // The comparison above would also hold if both renders came out empty, so the image is held
    // against plain white too.
    QImage blank(image.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_GT(differingShare(image, blank), 0.0); // not blank
}

TEST(PDFRenderQueue, FileSavedOverIsNotReadForTheOldPages)
{
    QTemporaryDir dir;
    // The two pages carry different text, so that a page fetched from the wrong place in the file
    // can be told from the right one.
    const QString path = fixtures::writeFile(
        dir.path(), "saved.pdf", fixtures::pdfWithPages({{{612, 792}, 0, {"First"}}, {{612, 792}, 0, {"Second", "Two"}}}));
    PDFDocumentRef doc = PDFDocument::openFile(path);
    ASSERT_TRUE(doc);
    doc->exchangePageAtIndexWithPageAtIndex(0, 1);
    ASSERT_TRUE(doc->writeToFile(path)); // the file's first page is now the old second one
    PDFRenderQueue queue;
    queue.setDocument(doc);
    for (int i = 0; i < 2; ++i) {
        PDFPageRef page = doc->page(i);
        queue.request({{page, sizeAt(page, 0.5)}});
        const QImage image = waitForImage(queue, page, sizeAt(page, 0.5));
        ASSERT_FALSE(image.isNull());
        // No difference at all is allowed. A few words at half scale cover little of the 306 x 396
        // pixels, and a swapped page could stay under the 0.005 used elsewhere, which is some 605
        // pixels.
        EXPECT_EQ(differingShare(image, page->render(0.5)), 0.0) << "page " << i;
    }
}

TEST(PDFRenderQueue, CacheStaysWithinItsBoundButKeepsThePagesAskedFor)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(3));
    PDFRenderQueue queue;
    queue.setCacheLimit(1); // below one image
    queue.setDocument(doc);
    const QSize size = sizeAt(doc->page(0), 0.2);
    // Both images are kept although neither fits the limit, because both belong to the latest
    // request.
    queue.request({{doc->page(0), size}, {doc->page(1), size}});
    ASSERT_FALSE(waitForImage(queue, doc->page(0), size).isNull());
    ASSERT_FALSE(waitForImage(queue, doc->page(1), size).isNull());
    // The new list replaces the old one, so pages 0 and 1 lose their protection and the limit
    // applies to them.
    queue.request({{doc->page(2), size}});
    ASSERT_FALSE(waitForImage(queue, doc->page(2), size).isNull());
    EXPECT_TRUE(queue.image(doc->page(0).get(), size).isNull());
    EXPECT_TRUE(queue.image(doc->page(1).get(), size).isNull());
}

TEST(PDFRenderQueue, EditedPageDrawnInBandsBySeveralWorkersIsOneWholeImage)
{
    // Many long lines put text over much of the page, so that a missing or shifted band would
    // change a lot of pixels.
    QStringList lines;
    for (int i = 0; i < 42; ++i)
        lines << QStringLiteral("Line %1 reaching well across the width of the page").arg(i + 1);
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPages({{{612, 792}, 0, lines}}));
    PDFPageRef page = doc->page(0);
    page->setRotation(180); // drawn from the live document from now on
    PDFRenderQueue queue;
    queue.setDocument(doc);
    // Several sizes, so that the band edges fall at different places in the text.
    for (double scale : {1.0, 1.5, 2.5}) {
        SCOPED_TRACE(scale);
        queue.request({{page, sizeAt(page, scale)}});
        const QImage image = waitForImage(queue, page, sizeAt(page, scale));
        ASSERT_FALSE(image.isNull());
        EXPECT_LT(differingShare(image, page->render(scale)), 0.002);
    }
}

TEST(PDFRenderQueue, RendersAPartOfAPage)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPages({{{200, 200}, 90, {"A part", "of a page"}}}));
    PDFPageRef page = doc->page(0);
    PDFRenderQueue queue;
    queue.setDocument(doc);
    // The page is 200 x 200, so this is scale 10, the one used for the reference below.
    const QSize whole(2000, 2000);
    // The part is given in pixels of the whole image, not in page units: columns 1000 to 1499 and
    // rows 650 to 1049.
    const QRect part(1000, 650, 500, 400); // the first line, turned by the rotation
    queue.request({{page, whole, part}});
    QRect region;
    const QImage image = waitForPartImage(queue, page, whole, &region);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(region, part);
    EXPECT_TRUE(queue.image(page.get(), whole).isNull()); // parts are not whole images
    const QImage reference = page->render(10).copy(part);
    EXPECT_LT(differingShare(image, reference), 0.002);
    // Guards the check above against an empty region. A blank part would differ from the reference
    // in more than 2000 of the 200000 pixels, while fewer than 400 are allowed.
    QImage blank(part.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_GT(differingShare(reference, blank), 0.01); // text is there
}

TEST(PDFRenderQueue, WorkNoLongerAskedForIsAbortedAndNeverShown)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(12));
    PDFRenderQueue queue;
    queue.setDocument(doc);
    std::vector<const PDFPage*> rendered;
    // Connected before the first request, so that no signal can be missed.
    QObject::connect(&queue, &PDFRenderQueue::pageRendered, [&](const PDFPage* page) { rendered.push_back(page); });
    // Large enough that the eleven renders cannot all be done before the next request replaces
    // them.
    const QSize big(3000, 3900);
    std::vector<PDFRenderQueue::Request> first;
    // Page 0 is left out, so that its signal can come from the second request alone.
    for (int i = 1; i < 12; ++i)
        first.push_back({doc->page(i), big});
    queue.request(first);
    // Scrolled away at once: the workers stop what they took, and the rest is never begun.
    const QSize small = sizeAt(doc->page(0), 0.2);
    queue.request({{doc->page(0), small}});
    ASSERT_FALSE(waitForImage(queue, doc->page(0), small).isNull());
    // Gives results of the dropped work time to arrive, if there are any, before the signals are
    // compared.
    QTest::qWait(100);
    EXPECT_EQ(rendered, std::vector<const PDFPage*>{doc->page(0).get()});
    for (int i = 1; i < 12; ++i)
        EXPECT_TRUE(queue.image(doc->page(i).get(), big).isNull()) << "page " << i;
}

TEST(PDFRenderQueue, BurstOfEditsWaitsForTheRenderUnderWayAndEndsExact)
{
    QStringList lines;
    for (int i = 0; i < 50; ++i)
        lines << QStringLiteral("Line %1, long enough to take the workers a while at this size.").arg(i + 1);
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPages({{{612, 792}, 0, lines}}));
    PDFPageRef page = doc->page(0);
    PDFRenderQueue queue;
    queue.setDocument(doc);
    const QSize size = sizeAt(page, 4.0);
    queue.request({{page, size}});
    // The first image is waited for before the counter is connected, so that `shown` counts just
    // the renders of the burst.
    ASSERT_FALSE(waitForImage(queue, page, size).isNull());
    int shown = 0;
    QObject::connect(&queue, &PDFRenderQueue::pageRendered, [&] { ++shown; });

    // Edits coming faster than the page renders (turned upside down and back, so the size
    // stays): each would otherwise make a display list and abort the render before it.
    constexpr int kEdits = 41;
    QElapsedTimer burst;
    burst.start();
    for (int i = 0; i < kEdits; ++i) {
        page->setRotation(page->rotation() == 0 ? 180 : 0);
        queue.invalidate(page.get());
        queue.request({{page, size}});
        // Lets finished renders arrive between the edits, yet is meant to be shorter than one
        // render at this size.
        QTest::qWait(2);
    }
    const qint64 burstMs = burst.elapsed();
    const QImage image = waitForImage(queue, page, size);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(page->rotation(), 180);
    EXPECT_LT(differingShare(image, page->render(4.0)), 0.005);
    // A list per render that landed during the burst (each shown as it came), not per edit.
    EXPECT_GT(shown, 0);
    // kEdits / 2 is 20 in whole numbers, so at most 19 lists may be made for the 41 edits.
    EXPECT_LT(queue.displayListsMade(), kEdits / 2) << "burst of " << burstMs << " ms, " << shown << " shown";
}

TEST(PDFRenderQueue, RenderUnderWayWhenAntiAliasingIsTurnedOffIsNotTakenAsCurrent)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPages({{{612, 792}, 0, {"Some text", "in grey edges"}}}));
    PDFPageRef page = doc->page(0);
    PDFRenderQueue queue;
    queue.setDocument(doc);
    const QSize size = sizeAt(page, 4.0);
    queue.request({{page, size}});
    // Long enough for a worker to begin, short enough that the render at scale 4 should still be
    // under way when the setting changes.
    QTest::qWait(5); // a worker has taken it
    queue.setAntiAlias(false);
    queue.request({{page, size}});
    // A null image stays null through the conversion, so the check after it still catches a
    // timeout.
    const QImage image = waitForImage(queue, page, size).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    int grey = 0, black = 0;
    for (int row = 0; row < image.height(); ++row)
        for (int col = 0; col < image.width(); ++col) {
            // Levels 41 to 214 count as grey. An edge pixel half covered by black text on white
            // lies near 127 and would be caught.
            const int g = qGray(image.pixel(col, row));
            grey += g > 40 && g < 215;
            black += g <= 40;
        }
    // A blank page has no grey either, so some black must be there for the next check to mean
    // anything.
    EXPECT_GT(black, 0);
    EXPECT_EQ(grey, 0); // no anti-aliased edge
}

TEST(PDFRenderQueue, WholeImageAndPartOfAnEditedPageShareOneDisplayList)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPages({{{200, 200}, 0, {"A part", "of a page"}}}));
    PDFPageRef page = doc->page(0);
    PDFRenderQueue queue;
    queue.setDocument(doc);
    page->setRotation(90);
    queue.invalidate(page.get());
    // On a 200 x 200 page these are scales 10 and 2, hence render(10) and render(2) below.
    const QSize whole(2000, 2000), small(400, 400);
    const QRect part(1000, 650, 500, 400);
    queue.request({{page, whole, part}, {page, small}});
    ASSERT_FALSE(waitForImage(queue, page, small).isNull());
    QRect region;
    const QImage image = waitForPartImage(queue, page, whole, &region);
    ASSERT_FALSE(image.isNull());
    // Read after both images are in, so the count covers both renders. The list does not depend on
    // the scale or the region, and one serves both.
    EXPECT_EQ(queue.displayListsMade(), 1);
    EXPECT_LT(differingShare(queue.image(page.get(), small), page->render(2)), 0.005);
    EXPECT_LT(differingShare(image, page->render(10).copy(part)), 0.002);
}

TEST(PDFRenderQueue, EditOfOneAnnotationAmongManyRecordsItAloneAndShowsThePageAsItIs)
{
    // A page of text under 48 squares, drawn live; each edit below is shown as a full
    // render of the page shows it, with only the lists of what changed recorded again.
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPages({{{300, 300}, 0, {"Text under", "the squares"}}}));
    PDFPageRef page = doc->page(0);
    std::vector<PDFAnnotationRef> squares;
    auto square = [](QRectF bounds) {
        PDFAnnotationRef made = PDFAnnotation::create("Square", bounds);
        made->setColor(Qt::blue);
        return made;
    };
    // Eight columns 35 apart and six rows 45 apart: squares of 25 do not touch, and the last one
    // ends at (280, 260), inside the page.
    for (int i = 0; i < 48; ++i) {
        squares.push_back(square(QRectF(10 + (i % 8) * 35, 10 + (i / 8) * 45, 25, 25)));
        page->addAnnotation(squares.back());
    }
    // Column 4, row 2, at (150, 100), with neighbours on all sides.
    const PDFAnnotationRef target = squares[20];
    struct Edit {
        const char* name;
        std::function<void()> apply;
        int recorded; // lists recorded again
    };
    // The edits build on one another, so their order matters. One square is removed and one added
    // before the turns, which leaves 48 squares; with the page content that makes the 49 lists a
    // turn records again. A removal records nothing, since the remaining lists still hold.
    const std::vector<Edit> edits = {
        {"moved", [&] { target->setBounds(target->bounds().translated(6, -4)); }, 1},
        {"recoloured", [&] { target->setColor(Qt::red); }, 1},
        {"appearance rewritten in place", // as MuPDF redraws a widget whose field changed elsewhere
         [&] {
             // Changes the appearance stream itself and goes past the setters of PDFAnnotation, so
             // the queue has to notice the change from the PDF object.
             fz_context* c = fz::ctx();
             // The rectangle runs from -1000 to 2000 both ways, far beyond the square; the form's
             // own bounding box clips it.
             fz_buffer* green = fz::newBuffer(c, "0 1 0 rg -1000 -1000 3000 3000 re f");
             pdf_obj* form = target->object();
             ASSERT_TRUE(fz::attempt([&] {
                 form = pdf_dict_getp(c, form, "AP/N");
                 pdf_update_stream(c, pdf_get_bound_document(c, form), form, green, 0);
             }));
             // The document holds its own reference to the data by now; this one belongs to the
             // test.
             fz_drop_buffer(c, green);
         },
         1},
        {"hidden", [&] { target->setShouldDisplay(false); }, 1},
        {"shown", [&] { target->setShouldDisplay(true); }, 1},
        {"removed", [&] { page->removeAnnotation(squares[5]); }, 0},
        {"added", [&] { page->addAnnotation(square(QRectF(120, 120, 60, 40))); }, 1},
        {"turned upside down", [&] { page->setRotation(180); }, 49}, // and the content
        {"turned a quarter", [&] { page->setRotation(270); }, 49},
        {"moved when turned", [&] { target->setBounds(target->bounds().translated(-30, 0)); }, 1},
    };
    PDFRenderQueue queue;
    queue.setDocument(doc);
    auto shown = [&] {
        // Worked out anew for every edit. The page is square, so a quarter turn keeps 600 x 600
        // and images can still be compared pixel by pixel.
        const QSize size = sizeAt(page, 2.0);
        queue.invalidate(page.get());
        queue.request({{page, size}});
        return waitForImage(queue, page, size);
    };
    // This first render makes all the lists, so that the counts in the loop show just what an edit
    // adds.
    QImage before = shown();
    ASSERT_FALSE(before.isNull());
    EXPECT_LT(differingShare(before, page->render(2.0)), 0.002);
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        // The counter keeps running over the queue's life, so its value before the edit is
        // subtracted afterwards.
        const int lists = queue.displayListsMade();
        edit.apply();
        const QImage after = shown();
        ASSERT_FALSE(after.isNull());
        EXPECT_EQ(differingShare(after, page->render(2.0)), 0.0);
        EXPECT_GT(differingShare(after, before), 0.0); // the edit shows
        EXPECT_EQ(queue.displayListsMade() - lists, edit.recorded);
        // Each edit is compared with the state just before it, not with the first image.
        before = after;
    }
}

#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFRenderPool.h"
#include "platform/pdf/PDFRenderQueue.h"
#include "tests/support/PdfFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The process's threads that are render workers, by the name they carry.
int renderThreads()
{
    int count = 0;
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        count += comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == PDFRenderPool::kThreadName;
    }
    return count;
}

// Waits until the workers have ended and their threads are gone.
bool waitForNoWorkers()
{
    for (int i = 0; i < 500 && (PDFRenderQueue::workerCount() > 0 || renderThreads() > 0); ++i)
        QTest::qWait(10);
    return PDFRenderQueue::workerCount() == 0 && renderThreads() == 0;
}

} // namespace

TEST(PDFRenderPool, ViewsShareOnePoolWhoseWorkersEndWhenIdle)
{
    ASSERT_TRUE(waitForNoWorkers());

    // Three documents shown at once, each asking for many pages.
    std::vector<PDFDocumentRef> docs;
    std::vector<std::unique_ptr<PDFRenderQueue>> queues;
    int rendered = 0;
    int mostThreads = 0;
    for (int d = 0; d < 3; ++d) {
        docs.push_back(PDFDocument::openData(fixtures::pdfWithPageCount(16)));
        queues.push_back(std::make_unique<PDFRenderQueue>());
        queues.back()->setDocument(docs.back());
        QObject::connect(queues.back().get(), &PDFRenderQueue::pageRendered, [&] {
            ++rendered;
            mostThreads = std::max(mostThreads, renderThreads());
        });
        std::vector<PDFRenderQueue::Request> requests;
        for (int i = 0; i < 16; ++i)
            requests.push_back({docs.back()->page(i), QSize(612, 792)});
        queues.back()->request(requests);
        mostThreads = std::max(mostThreads, renderThreads());
    }
    for (int i = 0; i < 1000 && rendered < 48; ++i)
        QTest::qWait(10);
    EXPECT_EQ(rendered, 48);
    EXPECT_GT(mostThreads, 0);
    EXPECT_LE(mostThreads, PDFRenderPool::maxWorkers());

    // Without work the threads end, and with them the workers' copies and stores.
    EXPECT_TRUE(waitForNoWorkers());
    // Work that comes afterwards starts workers again.
    PDFPageRef page = docs[0]->page(0);
    queues[0]->request({{page, QSize(306, 396)}});
    bool exact = false;
    for (int i = 0; i < 500 && !exact; ++i) {
        QTest::qWait(10);
        queues[0]->image(page.get(), QSize(306, 396), &exact);
    }
    EXPECT_TRUE(exact);
}

TEST(PDFRenderPool, AQueueGoneWhileItsPagesRenderGetsNothingMore)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(8));
    for (int round = 0; round < 5; ++round) {
        auto queue = std::make_unique<PDFRenderQueue>();
        queue->setDocument(doc);
        std::vector<PDFRenderQueue::Request> requests;
        for (int i = 0; i < 8; ++i)
            requests.push_back({doc->page(i), QSize(1224, 1584)});
        queue->request(requests);
        QTest::qWait(round * 5);
        queue.reset(); // returns once its running work has stopped; queued results die with it
    }
    QTest::qWait(50); // a result posted to a deleted queue would crash here
}

// A worker loads the pages of its copy of the file again at every redraw: each load lets
// go of the page's dictionary with the page, whichever page and however often, or the
// copy's memory would grow with every page drawn. The first pages are found by a walk of
// the page tree, later ones through its map.
TEST(PDFRenderPool, WorkersLetGoOfThePagesTheyLoad)
{
    QTemporaryDir dir;
    PDFDocumentRef doc = PDFDocument::openFile(fixtures::writeFile(dir.path(), "doc.pdf", fixtures::pdfWithPageCount(100)));
    ASSERT_TRUE(doc);
    PDFRenderPool::Worker worker(size_t(16) << 20);
    pdf_document* copy = worker.document(PDFRenderSource::of(*doc));
    ASSERT_TRUE(copy);
    fz_context* c = worker.own();
    for (const int index : {0, 2, 2, 1, 0, 70, 99, 70, 2}) {
        SCOPED_TRACE(index);
        const int number = pdf_to_num(fz::ctx(), doc->page(index)->object()); // the same in the copy
        pdf_obj* dict = nullptr;
        fz::run(c, [&] { dict = pdf_load_object(c, copy, number); });
        const int held = pdf_obj_refs(c, dict);
        fz_page* page = nullptr;
        fz::run(c, [&] { page = worker.loadPage(index); });
        EXPECT_EQ(fz::objectNumber(c, reinterpret_cast<pdf_page*>(page)->obj), number);
        fz_drop_page(c, page);
        EXPECT_EQ(pdf_obj_refs(c, dict), held);
        pdf_drop_obj(c, dict);
    }
}

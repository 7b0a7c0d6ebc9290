/*
 * Makes PDF files of text pages on demand, drives a render queue in rounds, and measures resident
 * memory, visible text and the main thread's busy time. The render loop waits by running the
 * application's events; in a TimedApplication these pass through notify, which adds up their time
 * until resetTimes clears it.
 */
#include "BenchSupport.h"

#include "model/HVModelClasses.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFRenderQueue.h"
#include "tests/support/PdfFixtures.h"

#include <QFile>
#include <QWidget>
#include <QTemporaryDir>
#include <map>

namespace bench {

const QString& textPagesPath(int pages)
{
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    QString& path = paths[pages];
    // An empty entry means this page count has not been asked for yet. The returned reference
    // outlives later calls, since a std::map does not move its entries on insertion.
    if (path.isEmpty()) {
        QStringList lines;
        for (int i = 0; i < 40; ++i)
            lines << QStringLiteral("Line %1 of a page of text, long enough to fill most of its width.").arg(i + 1);
        std::vector<fixtures::PageSpec> specs(size_t(pages), fixtures::PageSpec{{612, 792}, 0, lines});
        path = fixtures::writeFile(dir.path(), QStringLiteral("pages%1.pdf").arg(pages), fixtures::pdfWithPages(specs));
    }
    return path;
}

double residentMegabytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS: 2048 kB" leaves 2048 after the label and trim, and gives 2.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return -1;
}

ModelClasses::ModelClasses() { InstallModelClasses(); }

// The maker is set by a static call, so two of these must not overlap: the first to end clears it
// for the other.
ModelClasses::~ModelClasses() { PDFDocument::setMaker({}); }

void renderThroughQueue(benchmark::State& state, int pages, QSize size)
{
    PDFDocumentRef doc = PDFDocument::openFile(thousandPagesPath());
    PDFRenderQueue queue;
    queue.setDocument(doc);
    int done = 0;
    QObject::connect(&queue, &PDFRenderQueue::pageRendered, [&] { ++done; });
    int round = 0;
    int workers = 0;
    for (auto _ : state) {
        const QSize sized = size + QSize(round % 2, round % 2);
        ++round;
        std::vector<PDFRenderQueue::Request> requests;
        for (int i = 0; i < pages; ++i)
            requests.push_back({doc->page(i), sized});
        // Cleared before the request, so that the wait below counts this round's signals alone.
        done = 0;
        queue.request(requests);
        while (done < pages) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            workers = std::max(workers, PDFRenderQueue::workerCount());
        }
    }
    state.counters["workers"] = workers;
}

bool showsText(QWidget* viewport)
{
    const QImage image = viewport->grab().toImage();
    for (int y = 0; y < image.height() / 3; y += 2)
        for (int x = 0; x < image.width() / 2; x += 2)
            if (qGray(image.pixel(x, y)) < 96)
                return true;
    return false;
}

bool TimedApplication::notify(QObject* receiver, QEvent* event)
{
    // Only the outermost call is timed: a 10 ms event that sends a 4 ms one adds 10, not 14.
    if (depth_++ > 0) {
        const bool handled = QApplication::notify(receiver, event);
        --depth_;
        return handled;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool handled = QApplication::notify(receiver, event);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    --depth_;
    busy_ += took;
    longest_ = std::max(longest_, took);
    return handled;
}

void TimedApplication::resetTimes()
{
    // The depth stays as it is: a reset made while an event is being handled still gets that
    // event's whole time added when it ends.
    longest_ = busy_ = std::chrono::duration<double>(0);
}

} // namespace bench

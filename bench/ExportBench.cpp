// Exporting a copy of the 1,000-page file, annotated, with an open and an owner password
// (printing and copying withheld), beside qpdf encrypting the same file the same way. The
// export takes its snapshot on the main thread ("snapshot_ms", what the window waits for)
// and writes, reads back and renames the copy on a thread of its own.
#include "BenchSupport.h"

#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFDocumentSnapshot.h"
#include "platform/pdf/PDFPage.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <thread>

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The fixture with a rectangle on every page, saved once per run.
const QString& annotatedPath()
{
    static const QString path = [] {
        auto doc = PDFDocument::openFile(bench::thousandPagesPath());
        for (int i = 0; i < doc->pageCount(); ++i)
            doc->page(i)->addAnnotation(PDFAnnotation::create("Square", QRectF(72, 72, 200, 100)));
        const QString saved = folder().filePath("annotated.pdf");
        doc->writeToFile(saved);
        return saved;
    }();
    return path;
}

void ExportWithPasswords(benchmark::State& state)
{
    auto doc = PDFDocument::openFile(annotatedPath());
    doc->page(0)->setRotation(90); // an edit since the file was read
    PDFWriteOptions options;
    options.encryption = PDFWriteOptions::Encryption::AES_256;
    options.userPassword = "open";
    options.ownerPassword = "owner";
    options.allowsPrinting = false;
    options.allowsCopying = false;
    const QString copy = folder().filePath("exported.pdf");
    std::atomic<bool> cancel{false};
    double snapshotMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto snapshot = doc->snapshot(folder().path());
        snapshotMs += timer.nsecsElapsed() / 1e6;
        bool written = false;
        std::thread([&] { written = snapshot->writeToFile(copy, options, {}, cancel, nullptr); }).join();
        if (!written)
            state.SkipWithError("the export failed");
    }
    state.counters["snapshot_ms"] = snapshotMs / double(state.iterations());
}

void QpdfEncrypt(benchmark::State& state)
{
    const QStringList arguments{"--encrypt", "open", "owner", "256", "--print=none", "--extract=n", "--",
                                annotatedPath(), folder().filePath("qpdf.pdf")};
    for (auto _ : state) {
        QProcess qpdf;
        qpdf.start("qpdf", arguments);
        if (!qpdf.waitForFinished(60000) || qpdf.exitCode() != 0)
            state.SkipWithError("qpdf failed or is not installed");
    }
}

} // namespace

BENCHMARK(ExportWithPasswords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QpdfEncrypt)->Unit(benchmark::kMillisecond)->UseRealTime();

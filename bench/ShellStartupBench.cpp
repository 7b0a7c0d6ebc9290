// From opening a 1,000-page (and a 10,000-page) file through the application's road (the delegate's filters,
// the document's reading, the window and its view) to the first page's text on screen,
// beside MuPDF opening the file and drawing its first page; and the keyring lookup that a
// protected file adds to it.
#include "BenchSupport.h"

#include "tests/support/PdfFixtures.h"

#include "foundation/HVUtilities.h"
#include "pdfview/HVPDFView.h"
#include "shell/AppDelegate.h"
#include "shell/HVSettingsKeys.h"
#include "shell/MainDocument.h"
#include "shell/MainDocumentController.h"
#include "shell/MainWindowController.h"
#include "uikit/DrawnImages.h"

extern "C" {
#include <mupdf/fitz.h>
}

#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

namespace {

// The file of the run's page count: the 1,000-page fixture, or one of plain pages.
QString fileWithPages(int pages)
{
    if (pages == bench::kPages)
        return bench::thousandPagesPath();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("%1.pdf").arg(pages));
    if (!QFile::exists(path)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(fixtures::pdfWithPageCount(pages));
    }
    return path;
}

void StartUp_FirstText(benchmark::State& state)
{
    bench::ModelClasses classes;
    ImageExtensions::registerDrawnImages();
    const QString path = fileWithPages(int(state.range(0)));
    double opening = 0, filtering = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        MainDocumentController controller;
        AppDelegate delegate;
        delegate.applicationWillFinishLaunching();
        QElapsedTimer part;
        part.start();
        delegate.filterBrokenPDFFilesShowAlert({QUrl::fromLocalFile(path)}, false);
        filtering += part.nsecsElapsed() / 1e6;
        delegate.applicationOpenFiles({path});
        opening += timer.nsecsElapsed() / 1e6;
        HVPDFView* view = delegate.windowControllers().front()->selectedPDFView();
        while (!bench::showsText(view->viewport()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    // Until the event loop runs (the filters, the reading, the window), and the damaged-file
    // test's share of it.
    state.counters["before_event_loop_ms"] = opening / state.iterations();
    state.counters["broken_file_test_ms"] = filtering / state.iterations();
}
BENCHMARK(StartUp_FirstText)->Arg(bench::kPages)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// MuPDF opens the file and draws its first page at the size the window shows it.
void StartUp_FirstText_MuPDF(benchmark::State& state)
{
    const QByteArray path = fileWithPages(int(state.range(0))).toLocal8Bit();
    for (auto _ : state) {
        fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        fz_register_document_handlers(ctx);
        fz_document* doc = fz_open_document(ctx, path.constData());
        fz_page* page = fz_load_page(ctx, doc, 0);
        fz_pixmap* pix = fz_new_pixmap_from_page(ctx, page, fz_scale(1.5f, 1.5f), fz_device_rgb(ctx), 0);
        benchmark::DoNotOptimize(fz_pixmap_samples(ctx, pix));
        fz_drop_pixmap(ctx, pix);
        fz_drop_page(ctx, page);
        fz_drop_document(ctx, doc);
        fz_drop_context(ctx);
    }
}
BENCHMARK(StartUp_FirstText_MuPDF)->Arg(bench::kPages)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);

// The keyring's part of opening a protected file whose password it holds: the lookup
// alone, and the whole reading of the file with it.
void StartUp_KeyringLookup(benchmark::State& state)
{
    bench::ModelClasses classes;
    QTemporaryDir dir;
    QFile file(bench::thousandPagesPath());
    file.open(QIODevice::ReadOnly);
    const QString path = dir.filePath("locked.pdf");
    {
        auto plain = PDFDocument::openFile(bench::thousandPagesPath());
        PDFWriteOptions options;
        options.encryption = PDFWriteOptions::Encryption::AES_128;
        options.userPassword = options.ownerPassword = QStringLiteral("secret");
        plain->writeToFile(path, options);
    }
    HVUtilities::SaveIntegerValueForKey(1, HVSettings_SavePassword);
    MainDocumentController controller;
    Error error;
    auto document = controller.makeDocumentWithContentsOfURL(QUrl::fromLocalFile(path), &error);
    document->pdfDocument()->unlockWithPassword(QStringLiteral("secret"));
    document->doSavePasswordInKeychain(QStringLiteral("secret"));
    const QString id = document->fileIDStringForDocument(document->pdfDocument());
    double lookup = 0, reading = 0;
    bool unlocked = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QString password;
        document->getPDFPasswordForFileID(&password, nullptr, id);
        lookup += timer.nsecsElapsed() / 1e6;
        timer.restart();
        auto again = controller.makeDocumentWithContentsOfURL(QUrl::fromLocalFile(path), &error);
        unlocked = unlocked && again && !again->pdfDocument()->isLocked();
        reading += timer.nsecsElapsed() / 1e6;
    }
    state.counters["lookup_ms"] = lookup / state.iterations();
    state.counters["read_with_keyring_ms"] = reading / state.iterations();
    state.counters["unlocked"] = unlocked;
    HVUtilities::SaveIntegerValueForKey(0, HVSettings_SavePassword);
}
BENCHMARK(StartUp_KeyringLookup)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

// The document model against MuPDF called directly, in one run: loading a manual's whole
// outline with every destination resolved to its page index, moving a page of a 5,000-page
// document and back, and reading every page label of a 1,000-page document.
#include "BenchSupport.h"
#include "model/PDFOutlineExtensions.h"
#include "model/SKPDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// One folder for the whole run; it is removed with its contents when the static is destroyed at
// exit.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A 1,000-page manual: 50 chapters of 20 sections, one outline item per page.
const QString& manualPath()
{
    // The lambda runs on the first call alone, so the file is built and written once and both
    // outline benchmarks read the same one.
    static const QString path = [] {
        const PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(1000));
        const PDFOutlineRef root = PDFOutline::create();
        doc->setOutlineRoot(root);
        for (int chapter = 0; chapter < 50; ++chapter) {
            const PDFOutlineRef item = PDFOutline::create();
            item->setLabel(QStringLiteral("Chapter %1").arg(chapter + 1));
            // Chapter index 1 points at page index 20 and its sections 1 to 19 at 21 to 39, so the
            // 50 × 20 items cover indexes 0 to 999 once each.
            item->setDestination(PDFDestination(doc->page(chapter * 20), QPointF(0, 792)));
            root->insertChildAtIndex(item, chapter);
            for (int section = 1; section < 20; ++section) {
                const PDFOutlineRef sub = PDFOutline::create();
                sub->setLabel(QStringLiteral("Section %1.%2").arg(chapter + 1).arg(section));
                sub->setDestination(PDFDestination(doc->page(chapter * 20 + section), QPointF(72, 700)));
                item->insertChildAtIndex(sub, section - 1);
            }
        }
        const QString file = folder().filePath("manual.pdf");
        doc->writeToFile(file);
        return file;
    }();
    return path;
}

// Loops over siblings and recurses into children, so the stack grows with the nesting only. A null
// item sums to 0, which ends the recursion at a leaf. The sum makes the walk read the page number
// of every item.
long walkMuPDF(fz_outline* item)
{
    long sum = 0;
    for (; item; item = item->next)
        sum += item->page.page + walkMuPDF(item->down);
    return sum;
}

void OutlineWithPages_MuPDF(benchmark::State& state)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    // fz_open_document picks a handler by the file's type, so the handlers must be registered
    // before the loop opens anything.
    fz_register_document_handlers(ctx);
    const QByteArray path = manualPath().toLocal8Bit();
    for (auto _ : state) {
        fz_document* doc = fz_open_document(ctx, path.constData());
        fz_outline* outline = fz_load_outline(ctx, doc);
        benchmark::DoNotOptimize(walkMuPDF(outline));
        fz_drop_outline(ctx, outline);
        fz_drop_document(ctx, doc);
    }
    fz_drop_context(ctx);
}

// Adds up the page indexes of everything below the item, which must not be null; the item's own
// page is left out. A child without a page counts as 0, but its children are still walked.
long walkModel(const PDFOutlineRef& item)
{
    long sum = 0;
    for (int i = 0; i < item->numberOfChildren(); ++i) {
        const PDFOutlineRef child = item->childAtIndex(i);
        const PDFPageRef page = PDFOutlineExtensions::page(*child);
        sum += (page ? page->pageIndex() : 0) + walkModel(child);
    }
    return sum;
}

void OutlineWithPages_Model(benchmark::State& state)
{
    bench::ModelClasses model;
    for (auto _ : state) {
        // Opened anew in each iteration, as in the MuPDF benchmark, so that the time covers
        // opening the file and loading the outline as well as the walk.
        const PDFDocumentRef doc = PDFDocument::openFile(manualPath());
        benchmark::DoNotOptimize(walkModel(doc->outlineRoot()));
    }
}

// Moving one page to the end and back, as the thumbnails pane moves pages.
void MovePageAndBack_MuPDF(benchmark::State& state)
{
    // No handlers are registered here, because pdf_open_document_with_stream goes straight to the
    // PDF code.
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    const QByteArray data = fixtures::pdfWithPageCount(int(state.range(0)));
    fz_buffer* buffer = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(data.constData()),
                                                       size_t(data.size()));
    pdf_document* doc = pdf_open_document_with_stream(ctx, fz_open_buffer(ctx, buffer));
    // Also the index that appends once a page is out: with 1,000 pages last is 999, and after the
    // deletion 999 pages remain, so inserting at 999 puts the page at the end.
    const int last = pdf_count_pages(ctx, doc) - 1;
    for (auto _ : state) {
        // The lookup lends its reference. The extra one keeps the page object alive between its
        // deletion from the page tree and its insertion, and is dropped after that.
        pdf_obj* page = pdf_keep_obj(ctx, pdf_lookup_page_obj(ctx, doc, 0));
        pdf_delete_page(ctx, doc, 0);
        pdf_insert_page(ctx, doc, last, page);
        pdf_drop_obj(ctx, page);
        // The second half undoes the first, so each iteration starts from the same page order.
        page = pdf_keep_obj(ctx, pdf_lookup_page_obj(ctx, doc, last));
        pdf_delete_page(ctx, doc, last);
        pdf_insert_page(ctx, doc, 0, page);
        pdf_drop_obj(ctx, page);
    }
    pdf_drop_document(ctx, doc);
    fz_drop_buffer(ctx, buffer);
    fz_drop_context(ctx);
}

void MovePageAndBack_Model(benchmark::State& state)
{
    // Must come before the document is opened: the cast below gives null for anything but an
    // SKPDFDocument. Being declared first, it is also destroyed after the document.
    bench::ModelClasses model;
    const auto doc = std::dynamic_pointer_cast<SKPDFDocument>(PDFDocument::openData(fixtures::pdfWithPageCount(int(state.range(0)))));
    const int last = doc->pageCount() - 1;
    for (auto _ : state) {
        // The vector holds the pages while they are out of the document. As above, last is taken
        // from the full page count and so means the end once one page has been removed.
        std::vector<PDFPageRef> pages = doc->pagesAtIndexes({0});
        doc->removePages(pages);
        doc->insertPagesAtIndexes(pages, {last});
        pages = doc->pagesAtIndexes({last});
        doc->removePages(pages);
        doc->insertPagesAtIndexes(pages, {0});
    }
    state.SetComplexityN(state.range(0));
}

const QByteArray& labelledPDF()
{
    // Three label ranges split over two leaves of a number tree. Page indexes 0 to 9 read i to x,
    // 10 to 899 read 1 to 890, and 900 to 999 read A-1 to A-100, as numbering restarts at 1 in
    // each range. The Limits give the lowest and highest key in a leaf, not the pages covered, so
    // the last range runs on past 900.
    static const QByteArray pdf = fixtures::withCatalogEntry(
        fixtures::pdfWithPageCount(1000), "PageLabels",
        "<< /Kids [<< /Limits [0 9] /Nums [0 << /S /r >>] >> << /Limits [10 900] /Nums [10 << /S /D >> 900 << /P (A-) /S /D >>] >>] >>");
    return pdf;
}

void PageLabels_MuPDF(benchmark::State& state)
{
    // MuPDF 1.21 has no page labels: a lookup of each page's range in the number tree.
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    const QByteArray& data = labelledPDF();
    fz_buffer* buffer = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(data.constData()),
                                                       size_t(data.size()));
    pdf_document* doc = pdf_open_document_with_stream(ctx, fz_open_buffer(ctx, buffer));
    const int count = pdf_count_pages(ctx, doc);
    for (auto _ : state) {
        pdf_obj* tree = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/PageLabels");
        pdf_obj* kids = pdf_dict_get(ctx, tree, PDF_NAME(Kids));
        long found = 0;
        // Counts the ranges that start at or before each page, without stopping at the one that
        // applies, and makes no label text. Page index 5 adds 1, 10 adds 2 and 950 adds 3, so a
        // pass finds 10 + 1,780 + 300 = 2,090.
        for (int page = 0; page < count; ++page)
            for (int k = 0; k < pdf_array_len(ctx, kids); ++k) {
                pdf_obj* nums = pdf_dict_get(ctx, pdf_array_get(ctx, kids, k), PDF_NAME(Nums));
                // Nums alternates first page index and label dictionary, hence the step of 2; the
                // bound skips a key that has no value after it.
                for (int i = 0; i + 1 < pdf_array_len(ctx, nums); i += 2)
                    if (pdf_to_int(ctx, pdf_array_get(ctx, nums, i)) <= page)
                        found += pdf_is_dict(ctx, pdf_array_get(ctx, nums, i + 1));
            }
        benchmark::DoNotOptimize(found);
    }
    pdf_drop_document(ctx, doc);
    fz_drop_buffer(ctx, buffer);
    fz_drop_context(ctx);
}

void PageLabels_Model(benchmark::State& state)
{
    bench::ModelClasses model;
    // Opened outside the loop, so that the time covers asking for the labels and not parsing the
    // file; every iteration asks the same document.
    const auto doc = std::dynamic_pointer_cast<SKPDFDocument>(PDFDocument::openData(labelledPDF()));
    for (auto _ : state)
        benchmark::DoNotOptimize(doc->pageLabels());
}

} // namespace

BENCHMARK(OutlineWithPages_MuPDF)->Unit(benchmark::kMillisecond);
BENCHMARK(OutlineWithPages_Model)->Unit(benchmark::kMillisecond);
// The argument is the document's page count, which the benchmark reads as range(0); both sides
// take the same two sizes so that their growth can be compared.
BENCHMARK(MovePageAndBack_MuPDF)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(MovePageAndBack_Model)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(PageLabels_MuPDF)->Unit(benchmark::kMillisecond);
BENCHMARK(PageLabels_Model)->Unit(benchmark::kMillisecond);

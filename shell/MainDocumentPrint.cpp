// Printing through Qt Print Support: each page is rendered by the engine on the render
// workers at the printer's resolution (at most 600 dots per inch) and painted onto the
// paper, turned and scaled as the print options say.

#include "shell/MainDocument.h"

#include "shell/PrintAccessoryController.h"

#include "platform/pdf/PDFRenderQueue.h"

#include <QEventLoop>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

namespace {

// Printers often report 1200 dots per inch or more; at this cap the image has fewer pixels than
// the paper and the painter stretches it.
constexpr double maximumResolution = 600;
// About 67.1 million pixels, which at four bytes each is 256 MiB for one page image.
constexpr qint64 maximumPixels = 64 * 1024 * 1024;

// The page's image at `size`, rendered on the workers; null when none came in time.
QImage renderedPage(PDFRenderQueue& queue, const PDFPageRef& page, const QSize& size)
{
    bool exact = false;
    // An image already finished at exactly this size is returned without entering the event loop.
    QImage image = queue.image(page.get(), size, &exact);
    if (!image.isNull() && exact)
        return image;
    // The slot is connected before the request goes out, so a quick result cannot slip by unseen.
    // With the loop as context, both the connection and the timer end when this function returns.
    QEventLoop loop;
    QObject::connect(&queue, &PDFRenderQueue::pageRendered, &loop, [&](const PDFPage* rendered) {
        if (rendered == page.get())
            loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    queue.request({PDFRenderQueue::Request(page, size)});
    // User input is held back while waiting, but signals, timers and paint events still run, so
    // other code can be entered from here.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The queue is asked again because the loop also ends on the timeout, or when the same page
    // was rendered at another size; in both cases `exact` can be false and the result is null.
    image = queue.image(page.get(), size, &exact);
    return exact ? image : QImage();
}

} // namespace

void MainDocument::setupPrinter(QPrinter& printer) const
{
    if (!pdfDocument_ || pdfDocument_->pageCount() == 0)
        return;
    // Only the first page decides the paper's orientation, and a square page counts as portrait.
    // Pages that differ are turned one by one in printToPrinter.
    const QSizeF size = pdfDocument_->page(0)->displaySizeForBox(kPDFDisplayBoxMediaBox);
    printer.setPageOrientation(size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(displayName());
}

PrintInfo MainDocument::printInfo() const
{
    PrintInfo info;
    info.dictionary.insert(PDFPrintAutoRotateKey, true);
    info.dictionary.insert(PDFPrintScalingModeKey, 0);
    if (pdfDocument_ && pdfDocument_->isEncrypted())
        info.dictionary.insert(PrintProtectedKey, false);
    return info;
}

void MainDocument::printDocument()
{
    if (!pdfDocument_ || !pdfDocument_->allowsPrinting()) {
        presentError(Error{DocumentErrorDomain, DocumentWriteError, NoPrintPermissionReason, nullptr});
        return;
    }
    // Printer and options are shared with the slot below because open() returns at once; the
    // dialog and its accessory hold plain pointers to them.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    setupPrinter(*printer);
    auto info = std::make_shared<PrintInfo>(printInfo());
    auto* dialog = new QPrintDialog(printer.get(), windowForSheet());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies
                       | QAbstractPrintDialog::PrintShowPageSize);
    dialog->setMinMax(1, pdfDocument_->pageCount());
    auto* accessory = new PrintAccessoryController(dialog);
    accessory->setRepresentedObject(info.get());
    dialog->setOptionTabs({accessory->view()});
    dialog->setWindowModality(windowForSheet() ? Qt::WindowModal : Qt::ApplicationModal);
    QPointer<MainDocument> self(this);
    connect(dialog, &QDialog::accepted, this, [this, self, printer, info] {
        Error error;
        if (self && !printToPrinter(*printer, *info, &error))
            presentError(error);
    });
    dialog->open();
}

bool MainDocument::printToPrinter(QPrinter& printer, const PrintInfo& info, Error* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = Error{DocumentErrorDomain, DocumentWriteError, text, nullptr};
        return false;
    };
    if (!pdfDocument_ || !pdfDocument_->allowsPrinting())
        return fail(NoPrintPermissionReason);
    const int count = pdfDocument_->pageCount();
    // Printer pages count from 1, and 0 means no range was chosen. Pages 3 to 99 of a 10-page
    // document become indexes 2 to 9; starting at page 12 gives 11 > 9 and fails below.
    const int first = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int last = printer.toPage() > 0 ? std::min(printer.toPage(), count) - 1 : count - 1;
    if (first > last)
        return fail(tr("The document has no pages to print."));
    QPainter painter;
    if (!painter.begin(&printer))
        return fail(tr("The printer could not be started."));

    const bool autoRotate = info.dictionary.value(PDFPrintAutoRotateKey).toBool();
    const qint64 scaling = info.dictionary.value(PDFPrintScalingModeKey).toLongLong();
    const double deviceResolution = printer.resolution();
    const double renderResolution = std::min(deviceResolution, maximumResolution);
    const QRectF paper(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    PDFRenderQueue queue;
    queue.setDocument(pdfDocument_);
    // A printer that makes copies itself gets the pages once; otherwise the whole range is
    // repeated here, so the copies come out collated.
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    bool firstSheet = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (int index = first; index <= last; ++index) {
            // begin() has already opened the first sheet, so a new one is asked for only from the
            // second on.
            if (!firstSheet && !printer.newPage())
                return fail(tr("The printer stopped."));
            firstSheet = false;
            const PDFPageRef page = pdfDocument_->page(index);
            const QSizeF points = page->displaySizeForBox(kPDFDisplayBoxCropBox);
            // The sheet is already begun here, so a page with an empty crop box leaves it blank.
            if (points.isEmpty())
                continue;
            const bool turn = autoRotate && (points.width() > points.height()) != (paper.width() > paper.height());
            // Points are 1/72 inch: a 612 x 792 page at 600 dots per inch covers 5100 x 6600
            // device pixels.
            QSizeF onPaper = (turn ? points.transposed() : points) * (deviceResolution / 72.0);
            const double fit = std::min(paper.width() / onPaper.width(), paper.height() / onPaper.height());
            // Mode 1 fits the page to the paper, enlarging or shrinking; mode 2 only shrinks;
            // other values keep the actual size.
            if (scaling == 1 || (scaling == 2 && fit < 1))
                onPaper *= fit;
            // The image is rendered at the page's size on paper, at no more than the
            // render resolution and the pixel bound.
            double pixelScale = onPaper.width() / (turn ? points.height() : points.width()) * renderResolution
                / deviceResolution;
            const double pixels = points.width() * points.height() * pixelScale * pixelScale;
            // The scale applies to width and height alike, so the square root is taken: four times
            // too many pixels halves it.
            if (pixels > maximumPixels)
                pixelScale *= std::sqrt(maximumPixels / pixels);
            // A very thin page could round to zero pixels on one side.
            const QSize size = (points * pixelScale).toSize().expandedTo(QSize(1, 1));
            queue.setCacheLimit(qint64(size.width()) * size.height() * 4 * 2);
            const QImage image = renderedPage(queue, page, size);
            if (image.isNull())
                return fail(tr("Page %1 could not be rendered for printing.").arg(index + 1));
            const QRectF target(paper.center() - QPointF(onPaper.width(), onPaper.height()) / 2, onPaper);
            painter.save();
            painter.translate(target.center());
            if (turn)
                painter.rotate(90);
            // The painter's origin is now the middle of the target and its axes may be turned, so
            // the image is drawn around zero with the sides swapped back to the page's own shape.
            const QSizeF drawn = turn ? onPaper.transposed() : onPaper;
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(QPointF(-drawn.width() / 2, -drawn.height() / 2), drawn), image);
            painter.restore();
        }
    }
    return painter.end() || fail(tr("The printer could not finish the document."));
}

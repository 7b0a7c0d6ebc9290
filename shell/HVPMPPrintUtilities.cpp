/*
 * Looks up printers through Qt and prints PDF files on them without a dialog. The query functions
 * resolve an identifier with printerWithID and return nullopt when there is no such printer.
 * SendToPrinter turns a job into printer settings, a page range and a page layout, then leaves the
 * drawing to printPDFFile, which opens the file as a MainDocument and uses that document's own
 * printing. QuickPrintTest is a ready-made job sent the same way.
 */
#include "HVPMPPrintUtilities.h"

#include "shell/MainDocument.h"
#include "shell/MainDocumentController.h"
#include "shell/PrintAccessoryController.h"

#include "foundation/HVUtilities.h"
#include "foundation/TemporaryFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace {

constexpr qint64 kErrorCode = 400;

// Domain and code are the same for each error made here, so only the reason text tells failures
// apart.
Error printError(const QString& reason)
{
    return Error{HVPMPPrintUtilitiesErrorDomain, kErrorCode, reason, nullptr};
}

// The printer of that identifier; null for none (an empty, unknown or odd name).
QPrinterInfo printerWithID(const QString& printerID)
{
    return printerID.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(printerID);
}

// Each side is rounded on its own: 594.6 and 595.4 match as 595, but 595.4 and 595.6 do not (595
// and 596).
bool sameWhole(double a, double b)
{
    return std::lround(a) == std::lround(b);
}

// Caps at the largest int before the cast; a larger unsigned value could otherwise turn into a
// negative page.
int pageNumber(unsigned page)
{
    return int(std::min<unsigned>(page, unsigned(std::numeric_limits<int>::max())));
}

// Prints the pages of the printer's range of the PDF file as the document's own printing
// does (turned to fit the paper, at their own size); false with the reason when it cannot.
bool printPDFFile(const QUrl& file, QPrinter& printer, Error* error)
{
    const std::shared_ptr<MainDocument> document =
        MainDocumentController::sharedDocumentController().makeDocumentWithContentsOfURL(file, error);
    return document && document->printToPrinter(printer, document->printInfo(), error);
}

} // namespace

QString HVPMPPaper::paperSizeString() const
{
    // No decimals are kept, so 595.28 by 841.89 gives "595x842px".
    return QString::asprintf("%0.0fx%0.0fpx", paperSize.width(), paperSize.height());
}

QString HVPMPPaper::paperMarginString() const
{
    return QString::asprintf("%0.0f, %0.0f, %0.0f, %0.0f", margins.bottom(), margins.left(), margins.right(),
                             margins.top());
}

namespace HVPMPPrintUtilities {

bool PrintToPDFFileWithPrinterName(const QString& path, const QString& printerName)
{
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    const auto named = std::find_if(printers.begin(), printers.end(), [&](const QPrinterInfo& printer) {
        return printer.description() == printerName || printer.printerName() == printerName;
    });
    // The empty name is refused separately because a printer with an empty description would match
    // it.
    if (printerName.isEmpty() || named == printers.end())
        return false;
    QPrinter printer(*named, QPrinter::HighResolution);
    printer.setDocName(path);
    return printPDFFile(QUrl::fromLocalFile(path), printer, nullptr);
}

bool PrinterInfo()
{
    return QPrinter().isValid();
}

std::optional<QList<HVPMPPaper>> GetAllPaperSizes(const QString& printerID)
{
    const QPrinterInfo info = printerWithID(printerID);
    // A list that is returned therefore holds at least one paper.
    if (info.isNull() || info.supportedPageSizes().isEmpty())
        return std::nullopt;
    QPrinter printer(info);
    QList<HVPMPPaper> papers;
    for (const QPageSize& size : info.supportedPageSizes()) {
        // The minimum margins depend on the page size, so each size is set on the printer before
        // they are read.
        printer.setPageSize(size);
        papers.append({size.key(), size.size(QPageSize::Point), size.name(),
                       printer.pageLayout().minimumMargins()});
    }
    return papers;
}

// Height comes before width in the parameters, and the sides are not swapped to find a match:
// width 842 and height 595 miss a 595 by 842 paper. The first match in list order wins.
std::optional<HVPMPPaper> FindMatchPaper(const QList<HVPMPPaper>& papers, const QMarginsF& margins, double height,
                                         double width, bool skipMargin)
{
    for (const HVPMPPaper& paper : papers) {
        if (!sameWhole(paper.paperSize.width(), width) || !sameWhole(paper.paperSize.height(), height))
            continue;
        if (skipMargin
            || (sameWhole(paper.margins.left(), margins.left()) && sameWhole(paper.margins.top(), margins.top())
                && sameWhole(paper.margins.right(), margins.right())
                && sameWhole(paper.margins.bottom(), margins.bottom())))
            return paper;
    }
    return std::nullopt;
}

std::optional<QList<HVPMPPrinter>> GetMacConnectedPrinters()
{
    QList<HVPMPPrinter> printers;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        printers.append({info.description().isEmpty() ? info.printerName() : info.description(), info.printerName()});
    if (printers.isEmpty())
        return std::nullopt;
    return printers;
}

bool IsPrinterExist(const QString& printerID)
{
    return !printerWithID(printerID).isNull();
}

std::optional<int> GetPrinterState(const QString& printerID)
{
    const QPrinterInfo info = printerWithID(printerID);
    if (info.isNull())
        return std::nullopt;
    // The number is Qt's printer state: 0 idle, 1 active, 2 aborted, 3 error.
    return int(info.state());
}

std::optional<QString> GetPrinterName(const QString& printerID)
{
    const QPrinterInfo info = printerWithID(printerID);
    if (info.isNull())
        return std::nullopt;
    return info.description().isEmpty() ? info.printerName() : info.description();
}

std::optional<QUrl> GetPrinterPPD(const QString& printerID)
{
    // Only a printer that exists names a file: its name is the print system's own then.
    if (!IsPrinterExist(printerID) || printerID.contains(u'/'))
        return std::nullopt;
    const QString path = QStringLiteral("/etc/cups/ppd/") + printerID + QStringLiteral(".ppd");
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

// Works in order: find the printer, apply the settings, check output and file type, choose the
// paper, print. Each failure returns at once, so nothing is printed before the paper has been
// accepted; nullopt means success.
std::optional<Error> SendToPrinter(const QString& printerID, const HVPMPPrintJob& job)
{
    const QPrinterInfo info = printerWithID(printerID);
    if (info.isNull())
        return printError(QStringLiteral("Can't find this printer"));
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid())
        return printError(QStringLiteral("PMSessionDefaultPrintSettings returned error  "));

    printer.setCollateCopies(job.collate);
    // 0 copies become 1, and 5000 become 999.
    printer.setCopyCount(int(std::clamp<unsigned>(job.copies, 1, 999)));
    printer.setDuplex(job.duplexSetting == 2   ? QPrinter::DuplexLongSide
                      : job.duplexSetting == 3 ? QPrinter::DuplexShortSide
                                               : QPrinter::DuplexNone);
    // The pages asked for, kept within the lowest and highest page.
    const int lowest = std::max(pageNumber(job.minPage), 1);
    // Raised to at least lowest because std::clamp needs ordered bounds. With minPage 1 and
    // maxPage 10, a request for 3 to 50 prints 3 to 10, and one for 12 to 15 prints page 10 alone.
    const int highest = std::max(pageNumber(job.maxPage), lowest);
    const int first = std::clamp(pageNumber(job.first), lowest, highest);
    printer.setFromTo(first, std::clamp(pageNumber(job.last), first, highest));
    printer.setDocName(job.jobName);
    printer.setColorMode(job.colorMode ? QPrinter::Color : QPrinter::GrayScale);
    // Only the width is used. A default QSizeF has width -1, so a job that sets no resolution
    // keeps the printer's own.
    if (job.resolution.width() > 1.0)
        printer.setResolution(int(std::min(job.resolution.width(), 2400.0)));
    // Any other format would write a file instead of reaching the printer.
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return printError(QStringLiteral(
            "Either got an error from PMSessionGetDestinationType or the print destination wasn't kPMDestinationPrinter"));
    // Files reach the printer as pages drawn by the engine, so only PDF files can be printed.
    if (!job.mimeType.isEmpty() && job.mimeType != MimeTypeForExtension(QStringLiteral("pdf")))
        return printError(QStringLiteral("Can't create Host"));

    std::optional<HVPMPPaper> paper;
    if (const auto papers = GetAllPaperSizes(printerID)) {
        // A paper with the job's margins is preferred; only when there is none does the size alone
        // decide.
        paper = FindMatchPaper(*papers, job.margins, job.height, job.width, false);
        if (!paper)
            paper = FindMatchPaper(*papers, job.margins, job.height, job.width, true);
    }
    // Without a match the job's own size is used, and ExactMatch keeps Qt from replacing it with a
    // standard size that is merely close.
    const QPageSize size = paper ? QPageSize(paper->paperSize, QPageSize::Point, paper->paperName)
                                 : QPageSize(QSizeF(job.width, job.height), QPageSize::Point,
                                             QStringLiteral("Custom Paper"), QPageSize::ExactMatch);
    // A matched paper brings its own margins, even when it was found by size alone; the job's
    // margins then no longer count.
    QPageLayout layout(size, printer.pageLayout().orientation(), paper ? paper->margins : job.margins,
                       QPageLayout::Point);
    // Other values, 0 included, leave the printer's orientation as it is.
    if (job.orientation == 1 || job.orientation == 2)
        layout.setOrientation(job.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (!size.isValid() || !printer.setPageLayout(layout))
        return printError(QStringLiteral("The paper size or margins are not valid for this printer."));

    Error failure;
    if (!printPDFFile(job.fileURL, printer, &failure))
        return printError(QStringLiteral("PMPrinterPrintWithFile returned error ") + failure.localizedDescription);
    return std::nullopt;
}

QString MimeTypeForExtension(const QString& extension)
{
    static const QHash<QString, QString> types{
        {"txt", "text/plain"},       {"rtf", "text/rtf"},     {"html", "text/html"},
        {"ps", "application/postscript"}, {"pdf", "application/pdf"}, {"urf", "image/urf"},
        {"png", "image/png"},        {"jpg", "image/jpeg"},   {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},        {"tiff", "image/tiff"}};
    // "PDF" finds application/pdf, but ".pdf" with its dot finds nothing and gives an empty
    // string.
    return types.value(extension.toLower());
}

std::optional<Error> QuickPrintTest()
{
    // The test page goes to the printer as a file, copied out of the resources.
    const QString file = TemporaryFolder::newFilePath(QStringLiteral("auto-fit-"), QStringLiteral(".pdf"));
    QFile::copy(QStringLiteral(":/auto-fit.pdf"), file);
    HVPMPPrintJob job;
    job.mimeType = MimeTypeForExtension(QFileInfo(file).suffix());
    // A4 upright in points, which agrees with orientation 1, portrait.
    job.height = 842;
    job.width = 595;
    job.orientation = 1;
    // first and minPage stay at 1, so the range is open at its end; this is the largest value
    // pageNumber lets through.
    job.last = job.maxPage = unsigned(std::numeric_limits<int>::max());
    job.jobName = QStringLiteral("auto-fit.pdf");
    job.fileURL = QUrl::fromLocalFile(file);
    return SendToPrinter(
        HVUtilities::StringValueForKeyWithDefault(HVSettings_QuickPrintPrinterName, HVSettings_QuickPrintPrinterNameDefault),
        job);
}

} // namespace HVPMPPrintUtilities

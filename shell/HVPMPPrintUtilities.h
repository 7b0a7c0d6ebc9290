#pragma once
// Printing files to a named printer without a print dialog, through Qt Print Support, and
// what the printers offer: their papers and state. Printer names come from outside (the user,
// the preferences): an unknown or odd one fails with a message, never more. Main thread only.

#include "foundation/Error.h"

#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <optional>

inline const QString HVPMPPrintUtilitiesErrorDomain = QStringLiteral("HVPMPPrintUtilitiesErrorDomain");
// The printer the quick test print goes to.
inline const QString HVSettings_QuickPrintPrinterName = QStringLiteral("HVSettings_QuickPrintPrinterName");
inline const QString HVSettings_QuickPrintPrinterNameDefault = QStringLiteral("Officejet_Pro_8600");

// One paper of a printer, its size and margins in points.
struct HVPMPPaper {
    QString paperID;
    QSizeF paperSize;
    QString paperName;
    QMarginsF margins;
    // "595x842px".
    QString paperSizeString() const;
    // The margins as "bottom, left, right, top".
    QString paperMarginString() const;
};

struct HVPMPPrinter {
    QString name;
    QString id;
};

// What a print job asks for, as the caller gives it. Pages are printed at their own size.
struct HVPMPPrintJob {
    QString mimeType;
    QMarginsF margins; // left, top, right, bottom in points
    double height = 0, width = 0;
    bool collate = false, colorMode = false;
    unsigned copies = 1;
    QSizeF resolution;
    unsigned duplexSetting = 1; // 1 one-sided, 2 long edge, 3 short edge
    unsigned orientation = 0;   // 0 as the paper is, 1 portrait, 2 landscape
    unsigned first = 1, last = 1, minPage = 1, maxPage = 1;
    QString jobName;
    QUrl fileURL;
};

namespace HVPMPPrintUtilities {

// Prints every page of the PDF file on the printer of that name; true when all were printed.
bool PrintToPDFFileWithPrinterName(const QString& path, const QString& printerName);
// Whether a print job with the default settings can be set up.
bool PrinterInfo();
std::optional<QList<HVPMPPaper>> GetAllPaperSizes(const QString& printerID);
// The first paper of the list of that size (and, unless skipped, those margins), each rounded
// to whole points.
std::optional<HVPMPPaper> FindMatchPaper(const QList<HVPMPPaper>& papers, const QMarginsF& margins, double height,
                                         double width, bool skipMargin);
std::optional<QList<HVPMPPrinter>> GetMacConnectedPrinters();
bool IsPrinterExist(const QString& printerID);
std::optional<int> GetPrinterState(const QString& printerID);
std::optional<QString> GetPrinterName(const QString& printerID);
// The printer's PPD file, where the print system keeps one.
std::optional<QUrl> GetPrinterPPD(const QString& printerID);
// Prints the job's file on the printer; the error when it cannot.
std::optional<Error> SendToPrinter(const QString& printerID, const HVPMPPrintJob& job);
// The MIME type of the files of the extension that printers take; empty when none.
QString MimeTypeForExtension(const QString& extension);
// Sends the built-in test page to the printer of HVSettings_QuickPrintPrinterName.
std::optional<Error> QuickPrintTest();

} // namespace HVPMPPrintUtilities

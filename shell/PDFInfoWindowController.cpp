/*
 * Shows the facts of the main window's document in two tables, both filled from one map that is
 * rebuilt whole on each update. An update starts when the panel is first shown and again when the
 * focus window changes, the main document's file URL changes or its PDF is unlocked. Each update
 * reads the document into the map, moves the unlock connection to the new PDF and then writes the
 * rows, which look their values up in that map. The connections are made on the first showing and
 * stay while the panel is hidden.
 */
#include "PDFInfoWindowController.h"

#include "shell/AppDelegate.h"
#include "shell/Document.h"
#include "shell/DocumentFileURLNotice.h"
#include "shell/MainDocument.h"
#include "shell/MainWindowController.h"

#include "foundation/HVUtilities.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"

#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWindow>
#include <QHeaderView>
#include <QLocale>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <sys/stat.h>

namespace {

const QString kFrameKey = QStringLiteral("HVInfoWindow");
// Holds the keywords joined into one string, apart from PDFDocumentKeywordsAttribute, whose list
// valueForKey could not turn into text once it had several entries.
const QString kKeywordsString = QStringLiteral("KeywordsString");

// Null without an app delegate, without a main window or when the selected tab is empty;
// infoForDocument accepts that null.
const Document* mainWindowDocument()
{
    AppDelegate* app = AppDelegate::sharedInstance();
    MainWindowController* window = app ? app->mainWindowController() : nullptr;
    return window ? window->document() : nullptr;
}

QTableWidget* makeTable(QWidget* parent)
{
    auto* table = new QTableWidget(0, 2, parent);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(false);
    table->setTextElideMode(Qt::ElideRight);
    table->setWordWrap(false);
    return table;
}

// The file's space on disk and its length, in bytes; both its length when the file system
// gives no block count.
std::pair<quint64, quint64> fileSizes(const QString& path)
{
    struct stat status {};
    // st_blocks counts units of 512 bytes whatever the file system's own block size, so a 100-byte
    // file occupying 8 blocks gives 4096 and 100.
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        return {quint64(status.st_blocks) * 512, quint64(status.st_size)};
    // Reached when stat fails. The lower bound of 0 keeps a negative size from wrapping to a huge
    // unsigned number.
    const quint64 size = quint64(std::max<qint64>(QFileInfo(path).size(), 0));
    return {size, size};
}

} // namespace

PDFInfoWindowController& PDFInfoWindowController::sharedInstance()
{
    // Created on the first call, which needs a running QApplication, and never deleted, so no
    // widget is destroyed during static destruction after the application object has gone.
    static PDFInfoWindowController* panel = new PDFInfoWindowController;
    return *panel;
}

PDFInfoWindowController::PDFInfoWindowController()
    : QWidget(nullptr, Qt::Tool)
    , tabView_(new QTabWidget(this))
    , summaryTableView_(makeTable(this))
    , attributesTableView_(makeTable(this))
    , summaryKeys_{"FileName", "FileSize", "PageSize", "PageCount", "Version", "", "Encrypted", "AllowsPrinting",
                   "AllowsCopying"}
    , attributesKeys_{PDFDocumentTitleAttribute, PDFDocumentAuthorAttribute, PDFDocumentSubjectAttribute,
                      PDFDocumentCreatorAttribute, PDFDocumentProducerAttribute,
                      PDFDocumentCreationDateAttribute, PDFDocumentModificationDateAttribute, kKeywordsString}
    , labels_{{"FileName", tr("File name:")},
              {"FileSize", tr("File size:")},
              {"PageSize", tr("Page size:")},
              {"PageCount", tr("Page count:")},
              {"Version", tr("PDF Version:")},
              {"Encrypted", tr("Encrypted:")},
              {"AllowsPrinting", tr("Allows printing:")},
              {"AllowsCopying", tr("Allows copying:")},
              {PDFDocumentTitleAttribute, tr("Title:")},
              {PDFDocumentAuthorAttribute, tr("Author:")},
              {PDFDocumentSubjectAttribute, tr("Subject:")},
              {PDFDocumentCreatorAttribute, tr("Content Creator:")},
              {PDFDocumentProducerAttribute, tr("PDF Producer:")},
              {PDFDocumentCreationDateAttribute, tr("Creation date:")},
              {PDFDocumentModificationDateAttribute, tr("Modification date:")},
              {kKeywordsString, tr("Keywords:")}}
{
    setWindowTitle(tr("Document Info"));
    tabView_->addTab(summaryTableView_, tr("Summary"));
    tabView_->addTab(attributesTableView_, tr("Attributes"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(tabView_);
    // The viewport, not the table, receives the resize that matters here: its height is what
    // fitKeywordsRow shares out.
    attributesTableView_->viewport()->installEventFilter(this);
    resize(380, 340);
}

void PDFInfoWindowController::showWindow()
{
    // Later calls don't reread the document; the connections made in windowDidLoad keep the tables
    // current.
    if (!loaded_)
        windowDidLoad();
    show();
    raise();
}

void PDFInfoWindowController::windowDidLoad()
{
    loaded_ = true;
    // The rows must exist before the label columns can be measured below. The labels don't depend
    // on the document, so measuring once is enough.
    updateForDocument(mainWindowDocument());
    // The label column as wide as the widest label of both tables.
    int width = 0;
    for (QTableWidget* table : {summaryTableView_, attributesTableView_}) {
        table->resizeColumnToContents(0);
        width = std::max(width, table->columnWidth(0));
    }
    for (QTableWidget* table : {summaryTableView_, attributesTableView_})
        table->setColumnWidth(0, width);
    // The frame is stored as "x y width height", for example "100 80 380 340". With nothing stored
    // the split gives a single empty part, and the constructor's size stays. Width and height are
    // held to at least 100, which also covers text that toInt reads as 0.
    const QStringList frame = HVUtilities::StringValueForKeyWithDefault(kFrameKey, QString()).split(u' ');
    if (frame.size() == 4)
        setGeometry(frame[0].toInt(), frame[1].toInt(), std::max(frame[2].toInt(), 100), std::max(frame[3].toInt(), 100));

    // The main window is the active document window, else the one last active.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { updateForDocument(mainWindowDocument()); });
    connect(&DocumentFileURLNotice::center(), &DocumentFileURLNotice::SKDocumentFileURLDidChange, this,
            [this](MainDocument* document) {
                // The notice can concern a document of another window or tab, which must not
                // replace the one shown.
                if (document == mainWindowDocument())
                    updateForDocument(document);
            });
}

void PDFInfoWindowController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // geometry() leaves out the window decoration, as setGeometry does on loading, so the panel
    // doesn't creep by the title bar's height between runs.
    const QRect frame = geometry();
    HVUtilities::SaveStringValueForKey(
        QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()), kFrameKey);
}

void PDFInfoWindowController::updateForDocument(const Document* document)
{
    // The map comes first because reloadTable reads it through valueForKey; the keywords row is
    // fitted last because it needs the row count.
    info_ = infoForDocument(document);
    followUnlockOf(document);
    reloadTable(summaryTableView_, summaryKeys_);
    reloadTable(attributesTableView_, attributesKeys_);
    fitKeywordsRow();
}

// An unlock of the shown PDF document refreshes the panel while it is the main window's.
void PDFInfoWindowController::followUnlockOf(const Document* document)
{
    // Drops the previous document's connection, so at most one is held; before the first update
    // there is none and this does nothing.
    disconnect(unlock_);
    const PDFDocumentRef pdf = document && document->isPDFDocument() ? document->pdfDocument() : nullptr;
    if (!pdf)
        return;
    // The raw pointer is only compared, never followed, and the connection takes no share in the
    // PDF's ownership.
    unlock_ = connect(pdf.get(), &PDFDocument::didUnlock, this, [this, raw = pdf.get()] {
        const Document* main = mainWindowDocument();
        if (main && main->isPDFDocument() && main->pdfDocument().get() == raw)
            updateForDocument(main);
    });
}

QVariantMap PDFInfoWindowController::infoForDocument(const Document* document)
{
    QVariantMap info;
    const PDFDocumentRef pdf = document && document->isPDFDocument() ? document->pdfDocument() : nullptr;
    if (pdf) {
        // Replaces the whole map, so it has to precede the keys added below.
        info = pdf->documentAttributes();
        info["Version"] = QStringLiteral("%1.%2").arg(pdf->majorVersion()).arg(pdf->minorVersion());
        info["PageCount"] = pdf->pageCount();
        // A PDF without pages gets no "PageSize" entry, and its row shows a dash.
        if (pdf->pageCount() > 0) {
            const PDFPageRef page = pdf->page(0);
            const QSizeF crop = page->boundsForBox(kPDFDisplayBoxCropBox).size();
            info["PageSize"] = pageSizeText(crop, page->boundsForBox(kPDFDisplayBoxMediaBox).size());
            // Width and height go into the map as plain numbers; neither table has a row for them.
            info["PageWidth"] = crop.width();
            info["PageHeight"] = crop.height();
        }
        info[kKeywordsString] = info.value(PDFDocumentKeywordsAttribute).toStringList().join(u'\n');
        info["Encrypted"] = pdf->isEncrypted();
        info["AllowsPrinting"] = pdf->allowsPrinting();
        info["AllowsCopying"] = pdf->allowsCopying();
    }
    const QUrl url = document ? document->fileURL() : QUrl();
    if (document)
        info["FileName"] = url.fileName();
    quint64 physical = 0, logical = 0;
    if (url.isLocalFile())
        std::tie(physical, logical) = fileSizes(url.toLocalFile());
    // Without a local file this is an empty string, which is still a valid value: the row stays
    // blank instead of showing the dash of a missing key.
    info["FileSize"] = url.isLocalFile() ? fileSizeText(physical, logical) : QString();
    info["PhysicalSize"] = physical;
    info["LogicalSize"] = logical;
    return info;
}

QString PDFInfoWindowController::pageSizeText(QSizeF cropBox, QSizeF mediaBox)
{
    const bool metric = QLocale().measurementSystem() == QLocale::MetricSystem;
    const QString unit = metric ? tr("cm") : tr("in");
    // PDF sizes are in points, 72 to the inch: the factors are 2.54/72 and 1/72. A page of 595 x
    // 842 points reads "21.0 x 29.7 cm", one of 612 x 792 "8.5 x 11.0 in".
    const double factor = metric ? 0.035277778 : 0.013888889;
    const auto text = [&](QSizeF size) {
        return QString::asprintf("%.1f x %.1f ", size.width() * factor, size.height() * factor) + unit;
    };
    // The media box is added in brackets only when it differs from the crop box.
    if (cropBox == mediaBox)
        return text(cropBox);
    return text(cropBox) + QStringLiteral("  (") + text(mediaBox) + u')';
}

// The scaled figure is the space on disk and the bracketed one the exact length, so 4096 and 100
// give "4.0 kB (100 bytes)".
QString PDFInfoWindowController::fileSizeText(quint64 physicalSize, quint64 logicalSize)
{
    QString size;
    if (physicalSize < 1024) {
        size = QString::number(physicalSize) + u' ' + tr("bytes");
    } else if (physicalSize < 1024 * 1024) {
        size = QString::asprintf("%.1f ", float(physicalSize) / 1024.0f) + tr("kB");
    } else {
        const QString units[] = {tr("MB"), tr("GB"), tr("TB"), tr("PB"), tr("EB")};
        int unit = 0;
        // The shift leaves the size in the unit below the candidate, and the division by 1024
        // gives the candidate's figure. For 5368709120 bytes, MB would give 5120, so the loop
        // moves on to GB, which gives 5.0. The bound of 4 keeps the index inside the array.
        while (unit < 4 && (physicalSize >> (10 * (unit + 1))) / 1024.0f >= 1024.0f)
            ++unit;
        size = QString::asprintf("%.1f ", float(physicalSize >> (10 * (unit + 1))) / 1024.0f) + units[unit];
    }
    return size + QStringLiteral(" (%1 %2)").arg(QLocale().toString(logicalSize), tr("bytes"));
}

QString PDFInfoWindowController::labelForKey(const QString& key) const
{
    return labels_.contains(key) ? labels_.value(key).toString() : key + u':';
}

QString PDFInfoWindowController::valueForKey(const QString& key) const
{
    const QVariant value = info_.value(key);
    // Covers every key the map lacks, such as all PDF entries when there is no PDF document.
    if (!value.isValid())
        return QStringLiteral("-");
    // Only the date is shown; the time of day is dropped.
    if (value.typeId() == QMetaType::QDateTime)
        return QLocale().toString(value.toDateTime().date(), QLocale::ShortFormat);
    // Tested before the general conversion, which would print "true" or "false".
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? tr("Yes") : tr("No");
    return value.toString();
}

void PDFInfoWindowController::reloadTable(QTableWidget* table, const QStringList& keys)
{
    table->setRowCount(int(keys.size()));
    for (int row = 0; row < keys.size(); ++row) {
        // setItem hands the new item to the table, which deletes the one it replaces, so repeated
        // reloads don't pile items up.
        const QString& key = keys[row];
        // The empty key is a gap between the groups of the summary.
        table->setItem(row, 0, new QTableWidgetItem(key.isEmpty() ? QString() : labelForKey(key)));
        table->setItem(row, 1, new QTableWidgetItem(key.isEmpty() ? QString() : valueForKey(key)));
        // Top alignment keeps the "Keywords:" label level with the first keyword in its tall row.
        table->item(row, 0)->setTextAlignment(Qt::AlignRight | Qt::AlignTop);
        table->item(row, 1)->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
}

bool PDFInfoWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == attributesTableView_->viewport() && event->type() == QEvent::Resize)
        fitKeywordsRow();
    // The resize is only observed; it still reaches the viewport.
    return QWidget::eventFilter(watched, event);
}

// The keywords, the last attribute, take the rest of the table's height.
void PDFInfoWindowController::fitKeywordsRow()
{
    QTableWidget* table = attributesTableView_;
    const int rows = table->rowCount();
    // A resize can arrive before the first update has made any rows.
    if (rows == 0)
        return;
    const int rowHeight = table->verticalHeader()->defaultSectionSize();
    // The other rows are counted at the default height. With 8 rows of 30 and a viewport of 300,
    // the last gets 300 - 210 = 90; at 200 the remainder is -10, and it keeps 30.
    table->setRowHeight(rows - 1, std::max(rowHeight, table->viewport()->height() - rowHeight * (rows - 1)));
}

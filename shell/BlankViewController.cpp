/*
 * Builds the start page's widgets and turns each way of choosing files on it into one call to the
 * delegate. reloadData fills recentFiles_, and the table's rows follow that list index by index,
 * so a double-clicked row is looked up there. Double click, dialog and drop all meet in openFiles.
 * The constructor leaves the list empty; it takes a call to reloadData to fill it.
 */
#include "BlankViewController.h"

#include "shell/AppDelegate.h"
#include "shell/HVSettingsKeys.h"
#include "shell/MainDocumentController.h"

#include "foundation/ApplicationImages.h"
#include "foundation/HVUtilities.h"
#include "uikit/HVImageButton.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// In logical pixels: drawLogo at scale 2 makes an image of 300 by 80 real pixels.
constexpr QSizeF kLogoSize(150, 40);

// The logo: a page with a folded corner on a rounded badge, and the program's name.
QImage drawLogo(const QColor& badge, double scale)
{
    QImage image((kLogoSize * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in logical units, so the coordinates below hold for
    // both scales.
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, so it is cleared before anything is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(badge);
    painter.drawRoundedRect(QRectF(0, 0, 40, 40), 9, 9);
    QPainterPath page;
    page.moveTo(12, 8);
    page.lineTo(23, 8);
    page.lineTo(29, 14);
    page.lineTo(29, 32);
    page.lineTo(12, 32);
    page.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(page);
    painter.setBrush(badge.lighter(150));
    // The fold lies inside the page's outline, along the cut from (23, 8) to (29, 14), so it has
    // to be painted after the page.
    painter.drawPolygon(QPolygonF{QPointF(23, 8), QPointF(23, 14), QPointF(29, 14)});
    QFont font;
    font.setBold(true);
    // A size in pixels, not points, keeps the name in proportion to the 40-unit badge whatever the
    // screen's resolution.
    font.setPixelSize(22);
    painter.setFont(font);
    painter.setPen(badge);
    painter.drawText(QRectF(48, 0, kLogoSize.width() - 48, 40), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("hvpdf"));
    return image;
}

// The logo button's images, drawn once under their names unless others were registered.
ScalableImage logoImage(const QString& name, const QColor& badge)
{
    ScalableImage image = ImageExtensions::imageNamed(name);
    if (image.isNull()) {
        // Holds one rendering for normal and one for doubled pixel density.
        image = ScalableImage(kLogoSize, {drawLogo(badge, 1), drawLogo(badge, 2)});
        ImageExtensions::setImageNamed(name, image);
    }
    return image;
}

} // namespace

BlankViewController::BlankViewController(QWidget* parent)
    : QWidget(parent)
    , btn_companyicon(new HVImageButton(this))
    , tv_recent(new QTableWidget(0, 1, this))
    , dropView_(new HVDragDropView(this))
{
    const QColor badge(200, 130, 10);
    // The three states differ only in colour: darker while pressed, lighter under the mouse.
    btn_companyicon->setNormalImage(logoImage(QStringLiteral("btn-wren"), badge));
    btn_companyicon->setMouseDownImage(logoImage(QStringLiteral("btn-wren-down"), badge.darker(125)));
    btn_companyicon->setMouseInImage(logoImage(QStringLiteral("btn-wren-hover"), badge.lighter(115)));
    btn_companyicon->setFixedSize(kLogoSize.toSize());
    btn_companyicon->setCursor(Qt::PointingHandCursor);
    btn_companyicon->setToolTip(tr("Visit Our Website"));
    btn_companyicon->update();
    connect(btn_companyicon, &HVImageButton::clicked, this, &BlankViewController::supportVistOurWebsite);

    tv_recent->horizontalHeader()->hide();
    tv_recent->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tv_recent->verticalHeader()->hide();
    // The fixed mode keeps rows at kRowHeight, since neither their content nor dragging can resize
    // them.
    tv_recent->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tv_recent->verticalHeader()->setDefaultSectionSize(kRowHeight);
    tv_recent->setSelectionBehavior(QAbstractItemView::SelectRows);
    tv_recent->setSelectionMode(QAbstractItemView::SingleSelection);
    tv_recent->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv_recent->setShowGrid(false);
    tv_recent->setFrameShape(QFrame::NoFrame);
    tv_recent->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(tv_recent, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { respondToRecentFileDoubleClick(row); });

    // Drops come back through HVDragDropViewOpenFileURLs.
    dropView_->setDelegate(this);
    dropView_->setMinimumHeight(90);
    auto* dropLabel = new QLabel(tr("Drop PDF files here"), dropView_);
    dropLabel->setAlignment(Qt::AlignCenter);
    dropLabel->setForegroundRole(QPalette::PlaceholderText);
    auto* dropLayout = new QVBoxLayout(dropView_);
    dropLayout->addWidget(dropLabel);

    auto* heading = new QLabel(tr("Recent Files"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* clearButton = new QPushButton(tr("Clear"), this);
    connect(clearButton, &QPushButton::clicked, this, &BlankViewController::clearRecentFiles);
    auto* openButton = new QPushButton(tr("Open Files…"), this);
    openButton->setDefault(true);
    connect(openButton, &QPushButton::clicked, this, &BlankViewController::openFilesBrowse);

    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(heading);
    headingRow->addStretch();
    headingRow->addWidget(clearButton);
    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    column->addWidget(btn_companyicon, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    column->addLayout(headingRow);
    // The table alone has a stretch factor, so it takes the height left over by the other widgets.
    column->addWidget(tv_recent, 1);
    column->addWidget(dropView_);
    column->addWidget(openButton, 0, Qt::AlignHCenter);
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(24, 24, 24, 24);
    // Stretches of 1, 4 and 1 give the column two thirds of the width: of 900 pixels within the
    // margins, about 600.
    page->addStretch(1);
    page->addLayout(column, 4);
    page->addStretch(1);
}

BlankViewController::~BlankViewController() = default;

void BlankViewController::reloadData()
{
    recentFiles_ = MainDocumentController::sharedDocumentController().recentDocumentURLs();
    // Passing false asks only which files are open; true would switch tabs each time the list is
    // rebuilt. Without an AppDelegate the full recent list is shown.
    if (AppDelegate* app = AppDelegate::sharedInstance())
        recentFiles_ = app->filterOpenedFilesSelect(recentFiles_, false);
    // Rows keep their cells: a cell given another file drops the earlier file's preview.
    tv_recent->setRowCount(int(recentFiles_.size()));
    // Rows added by setRowCount have no cell widget yet and get one here; surplus rows have
    // already gone together with theirs.
    for (int row = 0; row < tv_recent->rowCount(); ++row) {
        auto* cell = qobject_cast<RecentTableCellView*>(tv_recent->cellWidget(row, 0));
        if (!cell) {
            cell = new RecentTableCellView;
            cell->setDelegate(this);
            // The table takes ownership of the cell.
            tv_recent->setCellWidget(row, 0, cell);
        }
        cell->setItemData(recentFiles_[row]);
    }
}

void BlankViewController::clearRecentFiles()
{
    MainDocumentController::sharedDocumentController().clearRecentDocuments();
    // The page works on its own copy of the list, so clearing the shared one does not empty the
    // table by itself.
    reloadData();
}

void BlankViewController::respondToRecentFileDoubleClick(int row)
{
    // The braces build a new one-file list, which stays intact even if recentFiles_ is replaced
    // while the delegate opens the file.
    if (row >= 0 && row < recentFiles_.size())
        openFiles({recentFiles_[row]});
    // Done for a row out of range too, so that no row stays highlighted.
    tv_recent->clearSelection();
}

void BlankViewController::openFilesBrowse()
{
    auto* panel = new QFileDialog(window());
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setNameFilter(tr("PDF files (*.pdf *.ai)"));
    panel->setWindowModality(Qt::WindowModal);
    // The page is the connection's context, so a page destroyed while the dialog is open is not
    // called back.
    connect(panel, &QFileDialog::filesSelected, this, [this](const QStringList& paths) {
        QList<QUrl> files;
        for (const QString& path : paths)
            files.append(QUrl::fromLocalFile(path));
        openFiles(files);
    });
    panel->open();
}

void BlankViewController::supportVistOurWebsite()
{
    // The address can be overridden in the settings; the built-in one is the fallback.
    QDesktopServices::openUrl(
        QUrl(HVUtilities::StringValueForKeyWithDefault(HVSettings_WebsiteURL, HVSettings_WebsiteURLDefault)));
}

void BlankViewController::HVDragDropViewOpenFileURLs(HVDragDropView*, const QList<QUrl>& urls)
{
    openFiles(urls);
}

// The single way out to the delegate. An empty choice, or a page without a delegate, ends here
// quietly.
void BlankViewController::openFiles(const QList<QUrl>& files)
{
    if (delegate_ && !files.isEmpty())
        delegate_->BlankViewControllerOpenFiles(this, files);
}

void BlankViewController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A page that is shown again starts without a highlighted row.
    tv_recent->clearSelection();
}

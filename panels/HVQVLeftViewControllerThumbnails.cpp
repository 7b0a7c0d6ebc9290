// The thumbnails pane: one row per page. A row's image is asked for when the row is painted
// while its thumbnail is dirty; the page is then rendered by the application's render
// workers (never on the main thread) and the images that come back are shown one per turn
// of the event loop. Only a bounded number of thumbnails keep an image of their own; the
// others show the shared placeholder and render again when they are shown.

#include "HVQVLeftViewController.h"

#include "model/HVSharedManager.h"
#include "model/SKPDFDocument.h"
#include "pdfview/HVPDFView.h"
#include "platform/pdf/PDFRenderQueue.h"
#include "uikit/SKScroller.h"
#include "uikit/SelectedRows.h"

#include <QLayout>
#include <QStackedWidget>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

// Builds the table, its callbacks and the renderer. The model must be set before the selection
// model is connected, and the callbacks are filled in before the view receives them.
void HVQVLeftViewController::buildThumbnailsPane()
{
    QWidget* item = tabView_->widget(HVQVLeftViewTabThumbnails);
    thumbnailView_ = new SKThumbnailTableView(item);
    thumbnailView_->setObjectName(QStringLiteral("thumbnailView"));
    // The scroller is kept as a member because image requests ask it whether the user is
    // scrolling.
    thumbnailScroller_ = new SKScroller(Qt::Vertical, thumbnailView_);
    thumbnailView_->setVerticalScrollBar(thumbnailScroller_);
    thumbnailModel_ = new SKThumbnailListModel(this);
    thumbnailView_->setModel(thumbnailModel_);
    thumbnailView_->setItemDelegate(new SKThumbnailCellPainter(this, thumbnailView_));
    thumbnailView_->setTypeSelectHelper(std::make_shared<SKTypeSelectHelper>(SKFullStringMatch));
    item->layout()->addWidget(thumbnailView_);

    auto isThumbnails = [this](SKTableView* table) { return table == thumbnailView_; };
    thumbnailTableDelegate_.tableViewDeleteRowsWithIndexes = [this](SKTableView*, const QList<int>& rows) {
        // The set puts the rows in ascending order and removes repeats before the pages are
        // deleted.
        deletePDFPagesAtIndexes(std::set<int>(rows.begin(), rows.end()));
    };
    thumbnailTableDelegate_.tableViewCanDeleteRowsWithIndexes = [](SKTableView*, const QList<int>&) { return true; };
    thumbnailTableDelegate_.tableViewCopyRowsWithIndexes = [this, isThumbnails](SKTableView* table,
                                                                                  const QList<int>& rows) {
        if (!isThumbnails(table) || !pdfView_)
            return;
        auto* document = SKPDFDocument::from(pdfView_->document());
        if (!document)
            return;
        // The copied pages and the document they come from are stored together, so a later copy
        // replaces both.
        HVSharedManager::sharedManager().setCopidPDFPages(
            document->pagesAtIndexes(std::set<int>(rows.begin(), rows.end())));
        HVSharedManager::sharedManager().setCopidPDFDocuments({pdfView_->document()});
    };
    thumbnailTableDelegate_.tableViewCanCopyRowsWithIndexes = [isThumbnails](SKTableView* table,
                                                                             const QList<int>& rows) {
        return isThumbnails(table) && !rows.isEmpty();
    };
    thumbnailTableDelegate_.tableViewPasteFromPasteboard = [this](SKTableView*, QClipboard*) { thumbnails_paste(); };
    thumbnailTableDelegate_.tableViewCanPasteFromPasteboard = [isThumbnails](SKTableView* table, QClipboard*) {
        // Pasting is offered while the shared manager holds copied pages; the clipboard argument
        // is not consulted.
        return isThumbnails(table) && !HVSharedManager::sharedManager().copidPDFPages().empty();
    };
    thumbnailTableDelegate_.tableViewMoveLeft = [](SKTableView*) {};
    thumbnailTableDelegate_.tableViewMoveRight = [](SKTableView*) {};
    thumbnailTableDelegate_.tableViewTypeSelectHelperSelectionStrings =
        [this, isThumbnails](SKTableView* table, SKTypeSelectHelper*) {
            // There is one label per row in row order, as resetThumbnails builds the rows from
            // this same list, so the position of a matching label is its row.
            return isThumbnails(table) ? pageLabels_ : QStringList();
        };
    thumbnailTableDelegate_.tableViewTypeSelectHelperDidFailToFindMatchForSearchString =
        [](SKTableView*, SKTypeSelectHelper*, const QString&) {};
    thumbnailTableDelegate_.tableViewTypeSelectHelperUpdateSearchString =
        [](SKTableView*, SKTypeSelectHelper*, const QString&) {};
    // The view is given the address of a member, so the callbacks must live as long as the view
    // may use them.
    thumbnailView_->setDelegate(&thumbnailTableDelegate_);

    connect(thumbnailView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HVQVLeftViewController::thumbnailSelectionDidChange);
    // A row's height follows from the column width, so a new width means measuring the rows again.
    connect(thumbnailView_, &SKThumbnailTableView::columnWidthChanged, this, [this] { thumbnailsChanged(); });

    renderer_ = new PDFRenderQueue(this);
    // The thumbnails keep the images they show; the renderer's own cache needs little room.
    renderer_->setCacheLimit(16ll << 20);
    connect(renderer_, &PDFRenderQueue::pageRendered, this, &HVQVLeftViewController::thumbnailPageRendered);

    thumbnailView_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(thumbnailView_, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        // The menu lives on the stack and exec() blocks until it closes. Building it on each
        // request lets every command be validated against the present state.
        QMenu menu(thumbnailView_);
        const auto add = [&](const QString& title, ThumbnailCommand command, void (HVQVLeftViewController::*run)()) {
            QAction* action = menu.addAction(title, this, run);
            action->setEnabled(validateThumbnailCommand(command));
        };
        add(tr("Rotate Left"), ThumbnailCommand::RotateLeft, &HVQVLeftViewController::thumbnails_rotateLeft);
        add(tr("Rotate Right"), ThumbnailCommand::RotateRight, &HVQVLeftViewController::thumbnails_rotateRight);
        menu.addSeparator();
        add(tr("Cut"), ThumbnailCommand::Cut, &HVQVLeftViewController::thumbnails_cut);
        add(tr("Copy"), ThumbnailCommand::Copy, &HVQVLeftViewController::thumbnails_copy);
        add(tr("Paste"), ThumbnailCommand::Paste, &HVQVLeftViewController::thumbnails_paste);
        add(tr("Delete"), ThumbnailCommand::Delete, &HVQVLeftViewController::thumbnails_delete);
        menu.addSeparator();
        add(tr("Move Up"), ThumbnailCommand::MoveUp, &HVQVLeftViewController::thumbnails_moveUp);
        add(tr("Move Down"), ThumbnailCommand::MoveDown, &HVQVLeftViewController::thumbnails_moveDown);
        // A scroll area reports the point in viewport coordinates, hence the mapping through the
        // viewport rather than the table.
        menu.exec(thumbnailView_->viewport()->mapToGlobal(point));
    });
}

// Fits an image into the column and returns the row height it needs, at least rowHeight. An image
// of 200 by 256 in a column 100 wide gives 100 * 256 / 200 = 128; in a column 300 wide the height
// is the limit and the result is 256.
double HVQVLeftViewController::thumbnailRowHeight(QSizeF size, double columnWidth, double rowHeight,
                                                  double roundedSize)
{
    const double w = size.width(), h = size.height();
    // Images lower than a text line, and empty ones, take the minimum height. This also keeps zero
    // out of the divisions below.
    if (h < rowHeight || w <= 0)
        return rowHeight;
    const double c = std::min(h, roundedSize);
    // The image is narrower in proportion than the space, so its height decides and the column
    // width does not matter.
    if (w / h < columnWidth / c)
        return c;
    return std::max(rowHeight, std::min(columnWidth, w) * h / w);
}

// Scales the page so that its longer side fills the thumbnail, less the shadow on both sides, in
// device pixels. With a side of 240 and a pixel ratio of 2, a page of 612 by 792 gives 371 by 480.
QSize HVQVLeftViewController::thumbnailPixelSize(const PDFPageRef& page) const
{
    const QSizeF shown = page->displaySizeForBox(pdfView_ ? pdfView_->displayBox() : kPDFDisplayBoxCropBox);
    if (shown.width() <= 0 || shown.height() <= 0)
        return {};
    const double side = thumbnailCacheSize_ - 2 * SKThumbnail::kShadowBlurRadius;
    const double scale = side / std::max(shown.width(), shown.height()) * thumbnailView_->devicePixelRatioF();
    // At least one pixel is kept each way, so a very long, thin page does not round to an empty
    // image.
    return {std::max(1, int(std::lround(shown.width() * scale))), std::max(1, int(std::lround(shown.height() * scale)))};
}

// A white image as large as the first page's thumbnail stands in for every row. It is null when
// there is no document, no page or no usable page size.
QImage HVQVLeftViewController::placeholderImage() const
{
    const PDFDocumentRef document = pdfView_ ? pdfView_->document() : nullptr;
    const PDFPageRef first = document && document->pageCount() > 0 ? document->page(0) : nullptr;
    const QSize pixels = first ? thumbnailPixelSize(first) : QSize();
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // The pixel ratio gives the image a logical size that can be compared with rendered images,
    // which receive the same ratio on delivery.
    image.setDevicePixelRatio(thumbnailView_->devicePixelRatioF());
    return image;
}

// Rebuilds all rows for the view's document. Row number and page index are the same from here on,
// and the other methods depend on that.
void HVQVLeftViewController::resetThumbnails()
{
    // requestedRows_ holds plain pointers to thumbnails, so it is emptied before the thumbnails
    // are released. Pages that arrived for the old rows are dropped as well.
    requestedRows_.clear();
    arrivedPages_.clear();
    keptImages_.clear();
    renderer_->request({});
    renderer_->setDocument(pdfView_ ? pdfView_->document() : nullptr);
    renderer_->setDisplayBox(pdfView_ ? pdfView_->displayBox() : kPDFDisplayBoxCropBox);
    // The list changes between beginReset and endReset, so that views do not read rows while they
    // are being replaced.
    thumbnailModel_->beginReset();
    thumbnails_.clear();
    if (!pageLabels_.isEmpty()) {
        // The first rebuild makes the images at the full size at once.
        thumbnailCacheSize_ = thumbnailCacheSize_ <= 0 ? 256 : std::clamp(float(thumbnailCacheSize_), 32.0f, 256.0f);
        // placeholderImage derives its size from thumbnailCacheSize_, which therefore has to be
        // set first.
        placeholder_ = placeholderImage();
        thumbnails_.reserve(size_t(pageLabels_.size()));
        for (const QString& label : pageLabels_) {
            auto thumbnail = std::make_shared<SKThumbnail>(placeholder_, label);
            thumbnail->setDelegate(this);
            thumbnails_.push_back(std::move(thumbnail));
        }
    }
    thumbnailModel_->endReset();
    resetThumbnailSizeIfNeeded();
    // Comes last because the heights depend on the placeholder and on the rounded size that the
    // call above sets.
    thumbnailsChanged();
}

void HVQVLeftViewController::thumbnailsChanged()
{
    // The smallest row height is one line of text plus 4.
    const double rowHeight = QFontMetricsF(thumbnailView_->font()).height() + 4;
    const double width = thumbnailView_->viewport()->width();
    QHeaderView* rows = thumbnailView_->verticalHeader();
    // The placeholder's height becomes the default, so rows without an image of their own need no
    // separate size.
    rows->setDefaultSectionSize(
        int(std::ceil(thumbnailRowHeight(SKThumbnail(placeholder_, {}).size(), width, rowHeight, roundedThumbnailSize_))));
    // Rows showing an image of another size than the placeholder's have their own height.
    for (const auto& kept : keptImages_)
        if (const auto thumbnail = kept.lock(); thumbnail && rowOfThumbnail(thumbnail.get()) >= 0)
            rows->resizeSection(rowOfThumbnail(thumbnail.get()),
                                int(std::ceil(thumbnailRowHeight(thumbnail->size(), width, rowHeight, roundedThumbnailSize_))));
}

void HVQVLeftViewController::updateThumbnailAtPageIndex(int index)
{
    if (index < 0)
        return;
    // A page beyond the last row means the list is behind the document, so everything is loaded
    // again instead of one row.
    if (index >= int(thumbnails_.size())) {
        loadData();
        return;
    }
    markThumbnailDirty(thumbnails_[size_t(index)]);
    // The renderer's held image must go before the row is repainted. requestShownThumbnailImages
    // takes an image of the exact size when there is one, and would otherwise show the old page
    // again.
    if (pdfView_ && pdfView_->document())
        if (const PDFPageRef page = pdfView_->document()->page(index))
            renderer_->invalidate(page.get());
    thumbnailModel_->rowsChanged(index, index);
}

// Nothing is rendered here: the thumbnails are marked, and each asks for its image when its row is
// next painted.
void HVQVLeftViewController::allThumbnailsNeedUpdate(bool scrollToCurrentPage)
{
    for (const auto& thumbnail : thumbnails_)
        markThumbnailDirty(thumbnail);
    if (scrollToCurrentPage)
        scrollThumbnailToCurrentPage(false);
    else
        thumbnailView_->viewport()->update();
}

void HVQVLeftViewController::resetThumbnailSizeIfNeeded()
{
    roundedThumbnailSize_ = 256;
    // The tolerance keeps tiny floating-point differences from marking all thumbnails dirty. A
    // size of 128 goes to 256 and marks them; 256 changes nothing.
    if (std::abs(thumbnailCacheSize_ - 256) > 0.1) {
        thumbnailCacheSize_ = 256;
        if (!thumbnails_.empty())
            allThumbnailsNeedUpdate(false);
    }
}

void HVQVLeftViewController::reloadThumbnailsIfNeed()
{
    // Refreshes the current page while the thumbnails tab is selected, and does nothing on other
    // tabs.
    if (selectedTabIdentifier() == QLatin1String("Thumbnails") && pdfView_)
        updateThumbnailAtPageIndex(pdfView_->currentPageIndex());
}

void HVQVLeftViewController::scrollThumbnailToRow(int row, bool animate)
{
    if (row < 0 || row >= int(thumbnails_.size()))
        return;
    // While this counter is above zero, thumbnailSelectionDidChange returns early, so selecting
    // the row does not send the page view anywhere. The range check returns before the increment,
    // which keeps the counter balanced.
    ++updatingThumbnailSelection_;
    thumbnailView_->selectionModel()->setCurrentIndex(thumbnailModel_->index(row, 0),
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QScrollBar* bar = thumbnailView_->verticalScrollBar();
    // rowViewportPosition is relative to what is visible; adding the bar's value gives the
    // position in the whole table. This holds while the bar counts in pixels.
    const int top = thumbnailView_->rowViewportPosition(row) + bar->value();
    // Centres the row: a top of 3000, a row of 200 and a viewport of 600 give 3000 + (200 - 600) /
    // 2 = 2800. Rows near the start are held at 0.
    const int target = std::max(0, top + (thumbnailView_->rowHeight(row) - thumbnailView_->viewport()->height()) / 2);
    if (animate && isVisible()) {
        auto* animation = new QPropertyAnimation(bar, "value", this);
        animation->setDuration(150);
        animation->setEndValue(target);
        // The animation goes on after the counter has dropped again. That is fine because it moves
        // just the bar; the selection was made above. It deletes itself when it stops.
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        bar->setValue(target);
    }
    --updatingThumbnailSelection_;
}

void HVQVLeftViewController::scrollThumbnailToCurrentPage(bool animate)
{
    if (pdfView_)
        scrollThumbnailToRow(pdfView_->currentPageIndex(), animate);
}

void HVQVLeftViewController::removeAllObjectsFromThumbnails()
{
    // An empty list would give the range 0 to -1 below, which is not a valid removal.
    if (thumbnails_.empty())
        return;
    requestedRows_.clear();
    arrivedPages_.clear();
    keptImages_.clear();
    renderer_->request({});
    thumbnailModel_->beginRemove(0, int(thumbnails_.size()) - 1);
    thumbnails_.clear();
    thumbnailModel_->endRemove();
}

// Turns the plain pointer received from a thumbnail into the owning one, or null if it has no row
// any more.
std::shared_ptr<SKThumbnail> HVQVLeftViewController::thumbnailOf(const SKThumbnail* thumbnail) const
{
    const int row = rowOfThumbnail(thumbnail);
    return row >= 0 ? thumbnails_[size_t(row)] : nullptr;
}

// Compares addresses without following the pointer, so it can also be asked about a thumbnail that
// is gone, and then returns -1.
int HVQVLeftViewController::rowOfThumbnail(const SKThumbnail* thumbnail) const
{
    for (size_t i = 0; i < thumbnails_.size(); ++i)
        if (thumbnails_[i].get() == thumbnail)
            return int(i);
    return -1;
}

void HVQVLeftViewController::markThumbnailDirty(const std::shared_ptr<SKThumbnail>& thumbnail)
{
    // Forgetting the request makes deliverOneThumbnailImage skip an image that arrives for the old
    // state; the dirty mark makes the row ask again.
    requestedRows_.erase(thumbnail.get());
    thumbnail->setDirty(true);
}

// Answers whether an image will be made. The request waits for the next turn of the event loop, so
// no work is started inside painting.
bool HVQVLeftViewController::SKThumbnailGenerateImageForThumbnailIfNeed(SKThumbnail* thumbnail)
{
    const PDFDocumentRef document = pdfView_ ? pdfView_->document() : nullptr;
    // No image is started while the scroller is moving, so rows that merely pass by cost no
    // rendering. A missing or locked document is refused too.
    if (thumbnailScroller_->isScrolling() || !document || document->isLocked())
        return false;
    // The rows may be rebuilt before the timer fires, so the closure holds a weak pointer and does
    // nothing once the thumbnail is gone.
    QTimer::singleShot(0, this, [this, weak = std::weak_ptr<SKThumbnail>(thumbnailOf(thumbnail))] {
        if (const auto thumbnail = weak.lock())
            makeImageForThumbnail(thumbnail);
    });
    return true;
}

void HVQVLeftViewController::makeImageForThumbnail(const std::shared_ptr<SKThumbnail>& thumbnail)
{
    // A thumbnail can still be alive but no longer in the list, so its row is checked again before
    // its address is recorded.
    if (rowOfThumbnail(thumbnail.get()) < 0)
        return;
    thumbnailCacheSize_ = std::clamp(float(thumbnailCacheSize_), 32.0f, 256.0f);
    requestedRows_.insert(thumbnail.get());
    requestShownThumbnailImages();
}

// Asks the renderer for the pages of the requested rows that are shown; rows scrolled out
// of view since are dropped and will ask again when they are painted.
void HVQVLeftViewController::requestShownThumbnailImages()
{
    const PDFDocumentRef document = pdfView_ ? pdfView_->document() : nullptr;
    if (!document)
        return;
    // rowAt gives -1 where there is no row, which is raised to 0 here. Below, -1 means that the
    // rows end above the bottom of the viewport, so the last row is used.
    const int first = std::max(0, thumbnailView_->rowAt(0));
    int last = thumbnailView_->rowAt(thumbnailView_->viewport()->height() - 1);
    if (last < 0)
        last = int(thumbnails_.size()) - 1;
    std::vector<PDFRenderQueue::Request> requests;
    for (int row = first; row <= last && row < int(thumbnails_.size()); ++row)
        if (requestedRows_.count(thumbnails_[size_t(row)].get()))
            if (const PDFPageRef page = document->page(row)) {
                // An image the renderer holds already comes back at once, as a rendered one does.
                bool exact = false;
                // The returned image is not used; the call serves to learn whether one of the
                // exact size is held. If so, the page joins the same delivery queue as a newly
                // rendered one.
                renderer_->image(page.get(), thumbnailPixelSize(page), &exact);
                if (exact)
                    thumbnailPageRendered(page.get());
                else
                    requests.emplace_back(page, thumbnailPixelSize(page));
            }
    for (auto it = requestedRows_.begin(); it != requestedRows_.end();) {
        const int row = rowOfThumbnail(*it);
        // A thumbnail that has left the list has row -1, which is below first, so its entry is
        // erased without being used as an index.
        if (row < first || row > last) {
            // The row is marked dirty again; otherwise it would keep the placeholder, as its
            // request is being dropped.
            if (row >= 0)
                thumbnails_[size_t(row)]->setDirty(true);
            it = requestedRows_.erase(it);
        } else {
            ++it;
        }
    }
    // The list covers every shown row still waiting for an image, not just the one that led to
    // this call.
    renderer_->request(requests);
}

void HVQVLeftViewController::thumbnailPageRendered(const PDFPage* page)
{
    arrivedPages_.push_back(page);
    // The flag allows one pending timer at a time. Pages arriving meanwhile just join the queue,
    // and a page queued twice is skipped the second time because its request is gone.
    if (!deliveryScheduled_) {
        deliveryScheduled_ = true;
        QTimer::singleShot(0, this, &HVQVLeftViewController::deliverOneThumbnailImage);
    }
}

void HVQVLeftViewController::deliverOneThumbnailImage()
{
    // Cleared before anything else, so pages that arrive from now on can schedule a new turn.
    deliveryScheduled_ = false;
    const PDFDocumentRef document = pdfView_ ? pdfView_->document() : nullptr;
    // Pages that cannot be shown are passed over within the same turn: those with no row, those
    // nobody waits for any more, and those without an image of the present size.
    while (!arrivedPages_.empty() && document) {
        const PDFPage* page = arrivedPages_.front();
        arrivedPages_.pop_front();
        const int row = document->indexForPage(page);
        if (row < 0 || row >= int(thumbnails_.size()))
            continue;
        const auto& thumbnail = thumbnails_[size_t(row)];
        if (!requestedRows_.count(thumbnail.get()))
            continue;
        const PDFPageRef shared = document->page(row);
        bool exact = false;
        QImage image = renderer_->image(page, thumbnailPixelSize(shared), &exact);
        if (image.isNull() || !exact)
            continue;
        requestedRows_.erase(thumbnail.get());
        // Must precede setImage, so that the size compared below is in logical units like the old
        // one.
        image.setDevicePixelRatio(thumbnailView_->devicePixelRatioF());
        // Read before the image is replaced, as the thumbnail reports the size of what it shows.
        const QSizeF oldSize = thumbnail->size();
        thumbnail->setImage(image);
        keepThumbnailImage(thumbnail);
        const QSizeF newSize = thumbnail->size();
        // Differences of up to one unit come from rounding and leave the row height alone; a page
        // of another shape gets a height of its own.
        if (std::abs(newSize.width() - oldSize.width()) > 1 || std::abs(newSize.height() - oldSize.height()) > 1) {
            const double rowHeight = QFontMetricsF(thumbnailView_->font()).height() + 4;
            thumbnailView_->verticalHeader()->resizeSection(
                row, int(std::ceil(thumbnailRowHeight(newSize, thumbnailView_->viewport()->width(), rowHeight,
                                                      roundedThumbnailSize_))));
        }
        thumbnailModel_->rowsChanged(row, row);
        break; // one image per turn
    }
    // Each further image takes its own turn, so three waiting pages need three turns and input can
    // be handled in between.
    if (!arrivedPages_.empty()) {
        deliveryScheduled_ = true;
        QTimer::singleShot(0, this, &HVQVLeftViewController::deliverOneThumbnailImage);
    }
}

// The oldest image kept beyond the bound goes back to the placeholder.
void HVQVLeftViewController::keepThumbnailImage(const std::shared_ptr<SKThumbnail>& thumbnail)
{
    // A thumbnail rendered again is added a second time, so the list may hold it more than once;
    // its latest entry decides its age.
    keptImages_.push_back(thumbnail);
    while (int(keptImages_.size()) > kKeptThumbnailImages) {
        const auto old = keptImages_.front().lock();
        keptImages_.pop_front();
        // An expired entry has no image to give back, and the thumbnail just delivered must keep
        // its own.
        if (!old || old == thumbnail)
            continue;
        const bool keptAgain = std::any_of(keptImages_.begin(), keptImages_.end(),
                                           [&](const auto& kept) { return kept.lock() == old; });
        // With entries A, B, A, dropping the first A must not take its image, because the later
        // entry still counts.
        if (keptAgain)
            continue;
        old->setImage(placeholder_);
        // Marked dirty so that the image is rendered again when the row is next painted.
        old->setDirty(true);
        // The row returns to the default height, which thumbnailsChanged derived from the
        // placeholder now shown.
        if (const int row = rowOfThumbnail(old.get()); row >= 0)
            thumbnailView_->verticalHeader()->resizeSection(row, thumbnailView_->verticalHeader()->defaultSectionSize());
    }
}

void HVQVLeftViewController::thumbnailSelectionDidChange()
{
    if (updatingThumbnailSelection_ || !pdfView_ || !pdfView_->document())
        return;
    const QList<int> rows = selectedRows(thumbnailView_->selectionModel());
    // One selected row moves the page view. Selecting several, for instance to delete or copy
    // them, leaves it where it is.
    if (rows.size() != 1)
        return;
    pdfView_->unselectAllAnnotiaions();
    if (const PDFPageRef page = pdfView_->document()->page(rows.first()))
        pdfView_->goToPage(page);
}

/*
 * Shows a document's pages in a scrolling viewport. The layout places the pages, from their sizes
 * and the scale, in document coordinates; documentOrigin and pageToView lead from there to the
 * viewport and to a page's own space. Scrolling ends in scrollContentsBy, which repaints and works
 * out the current page. Painting uses whatever images the render queue has and then asks for those
 * wanted, and each one's arrival repaints its page. settingPage_, relayingOut_ and fitting_ mark
 * scrolling and resizing done by the view itself, so that it does not change the current page or
 * start the same work again.
 */
#include "PDFView.h"

#include "PDFDocument.h"
#include "PDFPage.h"
#include "PDFPageTextReader.h"
#include "PDFRenderQueue.h"
#include "PDFSelection.h"
#include "PDFViewEditorContainer.h"
#include "PDFViewLayout.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// Pages of more pixels are rendered in two images: the visible part at full size, in
// steps of a grid, and the whole page at fewer pixels.
constexpr double kMaxWholePagePixels = 16e6;
constexpr double kStandInPixels = 4e6;
constexpr int kPartGrid = 256;
// Pages of more pixels are not rendered ahead.
constexpr double kMaxPrefetchPixels = 8e6;
// The square root of two, so two steps double or halve the scale.
constexpr double kZoomStep = 1.4142135623730951;
// The image cache holds this many screens of pages at the current scale.
constexpr qint64 kScreensCached = 3;

} // namespace

PDFView::PDFView(QWidget* parent)
    : QAbstractScrollArea(parent), layout_(std::make_unique<PDFViewLayout>()), renderer_(new PDFRenderQueue(this)),
      textReader_(new PDFPageTextReader(this))
{
    // Single-shot with no delay: sizeMorePages runs once from the event loop, and the timer must
    // be started again for another run.
    sizingTimer_ = new QTimer(this);
    sizingTimer_->setSingleShot(true);
    sizingTimer_->setInterval(0);
    connect(sizingTimer_, &QTimer::timeout, this, &PDFView::sizeMorePages);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Qt then leaves the old pixels in place, so paintEvent has to fill the whole area it is
    // given.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    connect(renderer_, &PDFRenderQueue::pageRendered, this, &PDFView::pageRendered);
    connect(textReader_, &PDFPageTextReader::finished, this, &PDFView::allTextRead);
}

PDFView::~PDFView() = default;

// MARK: - Document

void PDFView::setDocument(const PDFDocumentRef& document)
{
    // Without this the old document would go on laying out this view, and setting the same
    // document again would connect it twice.
    if (document_)
        disconnect(document_.get(), nullptr, this, nullptr);
    document_ = document;
    renderer_->setDocument(document);
    renderer_->setAntiAlias(shouldAntiAlias_);
    renderer_->setDisplayBox(displayBox_);
    endFormFieldEditing(false);
    textReader_->cancel();
    copyWhenRead_ = false;
    selection_.reset();
    mouse_ = {};
    goneTo_ = -1;
    connectDocument();
    // With the current page at -1, layoutDocumentView sees a change as soon as the new document
    // has a page, and emits pageChanged even when the index was 0 before and is 0 again.
    const bool hadPage = currentPage_ >= 0;
    currentPage_ = -1;
    layoutDocumentView(); // tells of the new current page
    scrollDocumentTo({0, 0});
    emit documentChanged();
    // From a document with pages to one without, the layout sees -1 before and after and stays
    // silent, so the change is told here.
    if (hadPage && currentPage_ < 0)
        emit pageChanged();
}

void PDFView::connectDocument()
{
    if (!document_)
        return;
    connect(document_.get(), &PDFDocument::pagesChanged, this, &PDFView::layoutDocumentView);
    connect(document_.get(), &PDFDocument::didUnlock, this, [this] {
        const bool wasEmpty = currentPage_ < 0;
        layoutDocumentView();
        if (wasEmpty)
            emit pageChanged();
    });
}

void PDFView::layoutDocumentView()
{
    const int count = document_ ? document_->pageCount() : 0;
    resetPageSizes();
    const int previous = currentPage_;
    // Set before the layout, which is given the current page. No pages give -1; the first pages
    // turn -1 into 0; with index 9 current and 8 pages left it becomes 7.
    currentPage_ = count == 0 ? -1 : std::clamp(currentPage_, 0, count - 1);
    if (goneTo_ >= count)
        goneTo_ = -1;
    relayoutAndFit(true);
    if (previous != currentPage_)
        emit pageChanged();
}

// MARK: - Layout

void PDFView::setDisplayMode(int mode)
{
    mode = std::clamp(mode, 0, 3);
    if (mode == displayMode_)
        return;
    displayMode_ = mode;
    relayoutAndFit(false);
    // The old scroll position means little in another arrangement, so the current page is what
    // carries over.
    if (currentPage_ >= 0)
        scrollToPageTop(currentPage_);
    emit displayModeChanged();
}

void PDFView::setDisplaysPageBreaks(bool breaks)
{
    if (breaks == displaysPageBreaks_)
        return;
    displaysPageBreaks_ = breaks;
    relayoutAndFit(true);
}

void PDFView::setDisplaysAsBook(bool book)
{
    if (book == displaysAsBook_)
        return;
    displaysAsBook_ = book;
    relayoutAndFit(true);
}

void PDFView::setDisplayBox(PDFDisplayBox box)
{
    if (box == displayBox_)
        return;
    displayBox_ = box;
    renderer_->setDisplayBox(box);
    // A page's size depends on the box shown, so the sizes are read anew and not just laid out
    // again.
    layoutDocumentView();
    emit displayBoxChanged();
}

void PDFView::setBackgroundColor(const QColor& color)
{
    backgroundColor_ = color;
    viewport()->update();
}

void PDFView::setShouldAntiAlias(bool antiAlias)
{
    shouldAntiAlias_ = antiAlias;
    renderer_->setAntiAlias(antiAlias);
    viewport()->update();
}

void PDFView::relayout(bool keepAnchor)
{
    // The page under the top centre keeps the same part of it at the top left; the
    // scrolling done here does not change the current page.
    const bool wasSetting = settingPage_;
    // The earlier values are put back at the end, not false: relayout can run within a scroll
    // whose caller has set settingPage_ itself, as in goToRectOnPage, and that caller still needs
    // it.
    const bool wasRelayingOut = relayingOut_;
    settingPage_ = relayingOut_ = true;
    int anchor = -1;
    QPointF fraction;
    if (keepAnchor && layout_->pageCount() > 0) {
        const QRectF visible = visibleDocumentRect();
        anchor = layout_->pageAtPoint({visible.center().x(), visible.top()}, true);
        const QRectF r = layout_->rectForPage(anchor);
        // Kept as a fraction of the page so that it outlives a change of scale. A page at 1000 and
        // 800 high, seen from 1200, gives 0.25; at twice the scale it lies at 2000, is 1600 high,
        // and the view goes to 2400. The fraction is negative when the view starts before the
        // page.
        if (!r.isEmpty())
            fraction = {(visible.left() - r.left()) / r.width(), (visible.top() - r.top()) / r.height()};
    }
    PDFViewLayout::Options options;
    options.displayMode = displayMode_;
    options.asBook = displaysAsBook_;
    options.pageBreaks = displaysPageBreaks_;
    options.scale = scaleFactor_;
    // Laid out again while the pages it shows turn out to have other sizes than assumed.
    for (int pass = 0; pass < 4; ++pass) {
        // Four passes at most, so sizes that keep bringing other pages into view cannot hold up
        // the caller.
        layout_->layout(pageSizes_, options, currentPage_);
        // Comes before the scrolling, because a scroll bar cuts a value to the range it has at
        // that moment.
        updateScrollBars();
        if (anchor >= 0 && layout_->isShown(anchor)) {
            const QRectF r = layout_->rectForPage(anchor);
            scrollDocumentTo({r.left() + fraction.x() * r.width(), r.top() + fraction.y() * r.height()});
        }
        if (!sizeShownPages())
            break;
    }
    settingPage_ = wasSetting;
    relayingOut_ = wasRelayingOut;
    viewport()->update();
    if (editors_)
        editors_->updateEditorGeometries();
}

void PDFView::relayoutAndFit(bool keepAnchor)
{
    // The fit is worked out from the layout, so the layout comes first. applyScale is used because
    // setScaleFactor would turn auto scaling off.
    relayout(keepAnchor);
    if (autoScales_)
        applyScale(fittingScale());
}

void PDFView::updateScrollBars()
{
    const QSize view = viewport()->size();
    const QSizeF doc = layout_->size();
    // Rounded up so that the last fraction of a pixel can be reached: 1000.3 wide in a view of 600
    // gives a range up to 401.
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(doc.width())) - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(doc.height())) - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

// MARK: - Scale

void PDFView::setScaleFactor(double scale)
{
    if (!std::isfinite(scale))
        return; // a stored or computed scale gone bad would stay in every zoom after it
    // A scale chosen outright ends the automatic fitting; the fitting code calls applyScale
    // directly and so leaves it on.
    autoScales_ = false;
    applyScale(scale);
}

void PDFView::applyScale(double scale)
{
    scale = std::clamp(scale, minScaleFactor(), maxScaleFactor());
    // An unchanged scale costs no layout and sends no signal, which matters as each resize in auto
    // scaling comes through here.
    if (std::abs(scale - scaleFactor_) < 1e-9)
        return;
    scaleFactor_ = scale;
    relayout(true);
    emit scaleChanged();
}

double PDFView::fittingScale() const
{
    return layout_->fittingScale(QSizeF(viewport()->size()), !isContinuous());
}

void PDFView::setAutoScales(bool autoScales)
{
    autoScales_ = autoScales;
    // Without pages there is nothing to fit; relayoutAndFit does it when a layout is made.
    if (autoScales && layout_->pageCount() > 0)
        applyScale(fittingScale());
}

void PDFView::zoomIn()
{
    setScaleFactor(scaleFactor_ * kZoomStep);
}

void PDFView::zoomOut()
{
    setScaleFactor(scaleFactor_ / kZoomStep);
}

// MARK: - Navigation

PDFPageRef PDFView::currentPage() const
{
    return document_ && currentPage_ >= 0 ? document_->page(currentPage_) : nullptr;
}

void PDFView::setCurrentPageIndex(int index)
{
    if (index == currentPage_)
        return;
    currentPage_ = index;
    emit pageChanged();
}

void PDFView::updateCurrentPageFromScroll()
{
    // Outside the continuous modes scrolling moves within the pages shown and leaves the current
    // page alone.
    if (settingPage_ || !isContinuous() || layout_->pageCount() == 0)
        return;
    const QRectF visible = visibleDocumentRect();
    // A page that was gone to stays current while some of it is visible. Near the document's end
    // it may not reach the top of the view, and the page above it would otherwise take over at
    // once.
    if (goneTo_ >= 0 && layout_->rectForPage(goneTo_).intersects(visible))
        return;
    goneTo_ = -1;
    setCurrentPageIndex(layout_->pageAtPoint({visible.center().x(), visible.top()}, true));
}

void PDFView::scrollDocumentTo(const QPointF& topLeft)
{
    // The scroll bars cut the values to their range, so callers may aim beyond the document's
    // edges.
    horizontalScrollBar()->setValue(int(std::round(topLeft.x())));
    verticalScrollBar()->setValue(int(std::round(topLeft.y())));
}

void PDFView::scrollToPageTop(int index)
{
    const QRectF r = layout_->rectForPage(index);
    if (r.isEmpty())
        return;
    const QRectF visible = visibleDocumentRect();
    double x = visible.left();
    // The view moves sideways only when the page sticks out of it; otherwise the reader's
    // horizontal position is kept.
    if (r.left() < visible.left() || r.right() > visible.right())
        x = r.left() - layout_->margin();
    settingPage_ = true;
    scrollDocumentTo({x, r.top() - layout_->margin()});
    settingPage_ = false;
}

void PDFView::goToPage(const PDFPageRef& page)
{
    const int index = indexOfPage(page);
    if (index < 0)
        return;
    goneTo_ = index;
    if (!isContinuous() && !displayedPageIndexRange().contains(index)) {
        // The layout shows the row of currentPage_, so the target is put there for the relayout.
        // The old index is then restored, or setCurrentPageIndex below would see no change and not
        // emit pageChanged.
        const int previous = currentPage_;
        currentPage_ = index;
        relayoutAndFit(false);
        currentPage_ = previous;
    }
    scrollToPageTop(index);
    setCurrentPageIndex(index);
}

void PDFView::goToRectOnPage(const QRectF& rect, const PDFPageRef& page)
{
    const int index = indexOfPage(page);
    if (index < 0)
        return;
    // A page already laid out is not scrolled to its top first; the view moves only as far as the
    // rectangle needs.
    if (!displayedPageIndexRange().contains(index))
        goToPage(page);
    goneTo_ = index;
    settingPage_ = true;
    scrollDocumentRectToVisible(convertRectToDocumentView(convertRectFromPage(rect, page)));
    settingPage_ = false;
    setCurrentPageIndex(index);
}

void PDFView::goToDestination(const PDFDestination& destination)
{
    PDFPageRef page = destination.page();
    const int index = indexOfPage(page);
    if (index < 0)
        return;
    const double zoom = destination.zoom();
    // The zoom comes before the point, which is converted to document coordinates at the scale in
    // force. It also ends auto scaling.
    if (zoom != kPDFDestinationUnspecifiedValue && zoom > 0)
        setScaleFactor(zoom);
    goToPage(page);
    const QPointF point = destination.point();
    const bool hasX = point.x() != kPDFDestinationUnspecifiedValue;
    const bool hasY = point.y() != kPDFDestinationUnspecifiedValue;
    // With neither coordinate given, the top of the page, where goToPage left the view, is the
    // destination.
    if (!hasX && !hasY)
        return;
    // A missing coordinate is filled with the box's left or top edge, the top being the maximum
    // since y points up. On an upright page that axis then keeps the position goToPage gave it.
    const QRectF box = page->boundsForBox(displayBox_);
    const QPointF target = convertPointToDocumentView(
        convertPointFromPage({hasX ? point.x() : box.left(), hasY ? point.y() : maxY(box)}, page));
    const QRectF visible = visibleDocumentRect();
    // A rotated page turns the point's axes: place whichever coordinates are given.
    settingPage_ = true;
    scrollDocumentTo({hasX || page->rotation() % 180 ? target.x() : visible.left(),
                      hasY || page->rotation() % 180 ? target.y() : visible.top()});
    settingPage_ = false;
    goneTo_ = index;
    setCurrentPageIndex(index);
}

PDFDestination PDFView::currentDestination() const
{
    PDFPageRef page = currentPage();
    if (!page)
        return {};
    // The destination is the viewport's top left corner in the page's own space, which may lie
    // outside the page.
    return PDFDestination(page, convertPointToPage({0, 0}, page));
}

bool PDFView::canGoToFirstPage() const
{
    // Rows count, not pages: with pages 0 and 1 side by side in the first row, page 1 has nowhere
    // further back to go.
    return currentPage_ > 0 && layout_->rowOfPage(currentPage_) > 0;
}

bool PDFView::canGoToLastPage() const
{
    return currentPage_ >= 0 && layout_->rowOfPage(currentPage_) < int(layout_->rows().size()) - 1;
}

bool PDFView::canGoToNextPage() const { return canGoToLastPage(); }
bool PDFView::canGoToPreviousPage() const { return canGoToFirstPage(); }

void PDFView::goToRow(int row, bool showBottom)
{
    const auto& rows = layout_->rows();
    // Rows out of range are ignored, so going on from the last row or back from the first does
    // nothing.
    if (row < 0 || row >= int(rows.size()) || !document_)
        return;
    goToPage(document_->page(rows[size_t(row)].front()));
    if (showBottom) {
        settingPage_ = true;
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        settingPage_ = false;
    }
}

void PDFView::goToFirstPage() { goToRow(0, false); }
void PDFView::goToLastPage() { goToRow(int(layout_->rows().size()) - 1, false); }
void PDFView::goToNextPage() { goToRow(layout_->rowOfPage(currentPage_) + 1, false); }
void PDFView::goToPreviousPage() { goToRow(layout_->rowOfPage(currentPage_) - 1, false); }

// MARK: - Geometry

QPointF PDFView::documentOrigin() const
{
    const QSizeF doc = layout_->size();
    const QSize view = viewport()->size();
    // Where the document's own origin lies in the viewport, each axis by itself. A document
    // narrower than the view is centred on a whole pixel: 600 in 801 starts at 100. A wider one
    // starts left of the view by the amount scrolled.
    const double x = doc.width() < view.width() ? std::floor((view.width() - doc.width()) / 2)
                                                : -horizontalScrollBar()->value();
    const double y = doc.height() < view.height() ? std::floor((view.height() - doc.height()) / 2)
                                                  : -verticalScrollBar()->value();
    return {x, y};
}

int PDFView::indexOfPage(const PDFPageRef& page) const
{
    return document_ && page ? document_->indexForPage(page.get()) : -1;
}

QTransform PDFView::pageToView(int index) const
{
    const QRectF r = layout_->rectForPage(index);
    // A page without a place in the layout gets the identity, so the conversions built on this
    // return their input unchanged.
    if (r.isEmpty() || !document_)
        return {};
    PDFPageRef page = document_->page(index);
    const QSizeF size = pageSizes_[size_t(index)];
    const QPointF origin = documentOrigin() + r.topLeft();
    const double sx = r.width() / size.width(), sy = r.height() / size.height();
    // Page space has y up and the view y down, hence the negative scale and the shift by the
    // frame's height. For a page 800 high at scale 2 with its frame at 10, y 0 lands on 1610 and y
    // 800 on 10.
    return page->transformForBox(displayBox_) * QTransform(sx, 0, 0, -sy, origin.x(), origin.y() + r.height());
}

QPointF PDFView::convertPointToPage(const QPointF& point, const PDFPageRef& page) const
{
    return pageToView(indexOfPage(page)).inverted().map(point);
}

QPointF PDFView::convertPointFromPage(const QPointF& point, const PDFPageRef& page) const
{
    return pageToView(indexOfPage(page)).map(point);
}

QRectF PDFView::convertRectToPage(const QRectF& rect, const PDFPageRef& page) const
{
    // Normalised first, since a rectangle dragged up or to the left has negative sizes. On a
    // rotated page the result is the box around the turned rectangle.
    return pageToView(indexOfPage(page)).inverted().mapRect(rect.normalized());
}

QRectF PDFView::convertRectFromPage(const QRectF& rect, const PDFPageRef& page) const
{
    return pageToView(indexOfPage(page)).mapRect(rect.normalized());
}

PDFPageRef PDFView::pageForPointNearest(const QPointF& point, bool nearest) const
{
    const int index = layout_->pageAtPoint(convertPointToDocumentView(point), nearest);
    return index >= 0 && document_ ? document_->page(index) : nullptr;
}

QPointF PDFView::convertPointToDocumentView(const QPointF& point) const { return point - documentOrigin(); }
QPointF PDFView::convertPointFromDocumentView(const QPointF& point) const { return point + documentOrigin(); }
QRectF PDFView::convertRectToDocumentView(const QRectF& rect) const { return rect.translated(-documentOrigin()); }
QRectF PDFView::convertRectFromDocumentView(const QRectF& rect) const { return rect.translated(documentOrigin()); }
QSizeF PDFView::documentViewSize() const { return layout_->size(); }

QRectF PDFView::visibleDocumentRect() const
{
    // For a centred document this starts below zero: with 100 pixels free on the left, the visible
    // rectangle begins at -100.
    return QRectF(-documentOrigin(), QSizeF(viewport()->size()));
}

void PDFView::scrollDocumentRectToVisible(const QRectF& rect)
{
    const QRectF visible = visibleDocumentRect();
    QPointF topLeft = visible.topLeft();
    // Moves no further than needed. A rectangle larger than the view is shown from its left and
    // top; one from 700 to 750 in a view of 0 to 600 scrolls to 150, which brings its far edge
    // just into sight.
    if (rect.left() < visible.left() || rect.width() > visible.width())
        topLeft.setX(rect.left());
    else if (rect.right() > visible.right())
        topLeft.setX(rect.right() - visible.width());
    if (rect.top() < visible.top() || rect.height() > visible.height())
        topLeft.setY(rect.top());
    else if (rect.bottom() > visible.bottom())
        topLeft.setY(rect.bottom() - visible.height());
    scrollDocumentTo(topLeft);
}

QRectF PDFView::frameForPage(const PDFPageRef& page) const
{
    const QRectF r = layout_->rectForPage(indexOfPage(page));
    return r.isEmpty() ? QRectF() : r.translated(documentOrigin());
}

PDFPageRange PDFView::displayedPageIndexRange() const
{
    const int count = int(pageSizes_.size());
    // In the continuous modes all pages are laid out; otherwise only the current page's row is,
    // and its first page and length describe it.
    if (count == 0 || currentPage_ < 0 || isContinuous())
        return {0, count};
    const auto& row = layout_->rows()[size_t(layout_->rowOfPage(currentPage_))];
    return {row.front(), int(row.size())};
}

std::vector<PDFPageRef> PDFView::displayedPages() const
{
    std::vector<PDFPageRef> pages;
    const PDFPageRange range = displayedPageIndexRange();
    for (int i = range.location; i < range.location + range.length; ++i)
        pages.push_back(document_->page(i));
    return pages;
}

PDFPageRange PDFView::visiblePageIndexRange() const
{
    const std::vector<int> pages = layout_->pagesIntersecting(visibleDocumentRect());
    if (pages.empty())
        return {};
    // Spans from the first visible page to the last, so it also takes in any page between them
    // that is out of sight.
    return {pages.front(), pages.back() - pages.front() + 1};
}

std::vector<PDFPageRef> PDFView::visiblePages() const
{
    std::vector<PDFPageRef> pages;
    for (int i : layout_->pagesIntersecting(visibleDocumentRect()))
        pages.push_back(document_->page(i));
    return pages;
}

// MARK: - Redisplay

void PDFView::requiresDisplay()
{
    viewport()->update();
}

void PDFView::setNeedsDisplayInRectOfPage(const QRectF& rect, const PDFPageRef& page)
{
    if (!displayedPageIndexRange().contains(indexOfPage(page)))
        return;
    // What the engine draws there (annotations, form fields) comes from the page's image:
    // that page, and only it, is drawn again from the live document.
    renderer_->invalidate(page.get());
    // A point is added on each side and the result rounded outwards, so that what is drawn on the
    // rectangle's edge is repainted too.
    const QRect r = convertRectFromPage(rect.adjusted(-1, -1, 1, 1), page).toAlignedRect() & viewport()->rect();
    if (!r.isEmpty())
        viewport()->update(r);
}

void PDFView::setNeedsDisplayForPage(const PDFPageRef& page)
{
    if (!page)
        return;
    renderer_->invalidate(page.get());
    // Only the page's frame shows its content; its new image repaints it again on arrival.
    const QRect frame = frameForPage(page).toAlignedRect().adjusted(-1, -1, 1, 1) & viewport()->rect();
    if (!frame.isEmpty())
        viewport()->update(frame);
}

void PDFView::annotationsChangedOnPage(const PDFPageRef& page)
{
    setNeedsDisplayForPage(page);
}

void PDFView::pageRendered(const PDFPage* page)
{
    if (!document_)
        return;
    const int index = document_->indexForPage(page);
    const QRectF frame = layout_->rectForPage(index).translated(documentOrigin());
    // The repaint fetches the image from the queue. A page rendered ahead lies out of sight and
    // needs none.
    if (frame.intersects(QRectF(viewport()->rect())))
        viewport()->update(frame.toAlignedRect());
}

// MARK: - Drawing

QSize PDFView::renderSizeFor(int index) const
{
    const QSizeF points = pageSizes_[size_t(index)];
    const double dpr = devicePixelRatioF();
    // Rounded to whole view pixels before the device ratio is applied: 612 points at 1.3 give 796,
    // and 1592 at a ratio of 2. The minimum of 1 keeps a tiny page from an empty image.
    return QSize(int(std::max(1.0, std::round(points.width() * scaleFactor_)) * dpr),
                 int(std::max(1.0, std::round(points.height() * scaleFactor_)) * dpr));
}

namespace {

double area(const QSize& size)
{
    // Multiplied as double, because the pixel count of a page at a high zoom can exceed an int.
    return double(size.width()) * size.height();
}

// The size of a page's whole image: its own pixels, or fewer for a page so large that
// its visible part is rendered separately, over the whole image scaled up.
QSize wholeImageSize(const QSize& pixels)
{
    if (area(pixels) <= kMaxWholePagePixels)
        return pixels;
    // The root is taken because the factor applies to both sides. 8000 by 10000 pixels, 80
    // million, shrink by 0.2236 to about 1789 by 2236, close to 4 million. A very thin page keeps
    // at least one pixel each way.
    return (QSizeF(pixels) * std::sqrt(kStandInPixels / area(pixels))).toSize().expandedTo({1, 1});
}

} // namespace

QRect PDFView::visiblePartOfPage(int index, const QSize& pixels) const
{
    // The visible part of the frame in the page image's pixels, grown by a grid step and
    // snapped to the grid, so that small scrolls need no new part.
    const QRectF frame = layout_->rectForPage(index).translated(documentOrigin());
    const QRectF visible = frame.intersected(QRectF(viewport()->rect()));
    if (visible.isEmpty())
        return {};
    const double sx = pixels.width() / frame.width(), sy = pixels.height() / frame.height();
    // Both go one grid step past the nearest line: 600 goes down to 256, and 1500 goes up to 1792.
    auto down = [](double v) { return int(std::floor(v / kPartGrid) - 1) * kPartGrid; };
    auto up = [](double v) { return int(std::ceil(v / kPartGrid) + 1) * kPartGrid; };
    // The corner given to QRect belongs to the rectangle, hence the -1. The step beyond the edges
    // can leave the page, so the result is cut to it.
    const QRect part(QPoint(down((visible.left() - frame.left()) * sx), down((visible.top() - frame.top()) * sy)),
                     QPoint(up((visible.right() - frame.left()) * sx) - 1, up((visible.bottom() - frame.top()) * sy) - 1));
    return part & QRect(QPoint(0, 0), pixels);
}

void PDFView::requestVisibleRenders()
{
    if (!document_ || pageSizes_.empty())
        return;
    const std::vector<int> visible = layout_->pagesIntersecting(visibleDocumentRect());
    std::vector<PDFRenderQueue::Request> requests;
    for (int index : visible) {
        PDFPageRef page = document_->page(index);
        const QSize pixels = renderSizeFor(index);
        const QSize whole = wholeImageSize(pixels);
        // For a page too large for one image the sharp visible part is asked for first, its
        // coarser whole image after it.
        if (page && whole != pixels)
            requests.push_back({page, pixels, visiblePartOfPage(index, pixels)});
        if (page)
            requests.push_back({page, whole, {}});
    }
    // Taken before the prefetch is added, since only the visible pages' images count towards a
    // screen below.
    const size_t visibleRequests = requests.size();
    // A little prefetch, the pages just below and just above, unless images are huge.
    const PDFPageRange shown = displayedPageIndexRange();
    const int first = visible.empty() ? shown.location : visible.front();
    const int last = visible.empty() ? shown.location + shown.length - 1 : visible.back();
    // In order of priority: the two pages after the visible ones, then the one before.
    for (int index : {last + 1, last + 2, first - 1}) {
        if (index < 0 || index >= int(pageSizes_.size()) || std::count(visible.begin(), visible.end(), index))
            continue;
        const QSize pixels = renderSizeFor(index);
        // This limit lies below the one for whole images, so a prefetched image has just the size
        // paintEvent will look for.
        if (area(pixels) <= kMaxPrefetchPixels)
            if (PDFPageRef page = document_->page(index))
                requests.push_back({page, pixels, {}});
    }
    // The cache holds a few screens of pages at this scale (the pages asked for are kept
    // beyond it): a screen is the images of the visible pages, or the viewport's pixels.
    const double dpr = devicePixelRatioF();
    double screen = viewport()->width() * viewport()->height() * dpr * dpr;
    double inSight = 0;
    for (size_t i = 0; i < visibleRequests; ++i)
        inSight += area(requests[i].region.isEmpty() ? requests[i].pixelSize : requests[i].region.size());
    // Four bytes per pixel. A view of 1000 by 800 at a device ratio of 2 has 3.2 million pixels,
    // so three screens come to 38.4 million bytes, or more when the visible images are larger than
    // the view.
    renderer_->setCacheLimit(kScreensCached * qint64(std::max(screen, inSight)) * 4);
    renderer_->request(requests);
}

void PDFView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), backgroundColor_);
    if (!document_)
        return;
    const QPointF origin = documentOrigin();
    // The layout works in document coordinates, so the area to repaint is moved there to find its
    // pages.
    const QRectF dirty = QRectF(event->rect()).translated(-origin);
    for (int index : layout_->pagesIntersecting(dirty)) {
        PDFPageRef page = document_->page(index);
        if (!page)
            continue;
        const QRectF frame = layout_->rectForPage(index).translated(origin);
        if (displaysPageBreaks_) {
            painter.fillRect(frame.translated(2, 3), QColor(0, 0, 0, 50)); // shadow
            painter.fillRect(frame.adjusted(-1, -1, 1, 1), QColor(0, 0, 0, 90)); // frame
        }
        const QSize pixels = renderSizeFor(index);
        const QSize whole = wholeImageSize(pixels);
        bool exact = false;
        const QImage image = renderer_->image(page.get(), whole, &exact);
        if (image.isNull()) {
            // Until the first image arrives the page is blank paper, and the selection is still
            // drawn over it.
            painter.fillRect(frame, Qt::white);
        } else {
            // An image of another scale stands in, scaled, until the new one arrives.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, !exact || whole != pixels);
            painter.drawImage(frame, image);
        }
        QRect region;
        // The part is drawn over the whole image, which shows through wherever the part does not
        // reach, as after a longer scroll.
        const QImage part = whole != pixels ? renderer_->partImage(page.get(), pixels, &region) : QImage();
        if (!part.isNull()) {
            // The region is in the page image's device pixels and is scaled back to the frame's
            // view pixels.
            const double sx = frame.width() / pixels.width(), sy = frame.height() / pixels.height();
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(QRectF(frame.left() + region.x() * sx, frame.top() + region.y() * sy,
                                     region.width() * sx, region.height() * sy),
                              part);
        }
        painter.save();
        // The clip is in view coordinates, so it must be set before the transform that lets
        // drawPage work in page space.
        painter.setClipRect(frame);
        painter.setTransform(pageToView(index));
        drawPage(painter, page);
        painter.restore();
    }
    // Asked for after each paint, so the requests follow what is now in sight, and several scrolls
    // merged into one repaint make one list.
    requestVisibleRenders();
}

void PDFView::drawPage(QPainter& painter, const PDFPageRef& page)
{
    drawSelectionForPage(painter, page);
}

void PDFView::drawSelectionForPage(QPainter& painter, const PDFPageRef& page)
{
    if (!selection_ || selection_->isEmpty())
        return;
    const QColor color = selection_->color().isValid() ? selection_->color() : defaultSelectionColor();
    painter.save();
    // Multiplying tints the white paper and leaves black text black, although the selection is
    // painted on top of the finished page image.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    for (const QRectF& line : selection_->lineBoundsForPage(page))
        painter.fillRect(line, color);
    painter.restore();
}

QColor PDFView::defaultSelectionColor()
{
    return QColor(166, 202, 255);
}

void PDFView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    // A new scale can show or hide a scroll bar, which resizes the viewport and leads back here;
    // fitting_ stops that from going round.
    if (autoScales_ && !fitting_ && layout_->pageCount() > 0) {
        fitting_ = true;
        applyScale(fittingScale());
        fitting_ = false;
    }
    updateCurrentPageFromScroll();
    if (editors_)
        editors_->updateEditorGeometries();
}

void PDFView::scrollContentsBy(int, int)
{
    // Scrolling can reveal pages whose real sizes differ from those assumed, which moves the
    // others. relayout scrolls too, and its own passes deal with this, so relayingOut_ keeps it
    // from being started again inside itself.
    if (!relayingOut_ && sizeShownPages())
        relayout(true);
    viewport()->update();
    updateCurrentPageFromScroll();
    // Editors are placed by the view's geometry, so they have to follow each scroll.
    if (editors_)
        editors_->updateEditorGeometries();
}

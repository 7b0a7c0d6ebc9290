// The view's page sizes, read lazily: a page's size comes from its dictionary, which MuPDF
// reads from the file on first use, and doing that for 10,000 pages takes longer than the
// whole start-up may. The first pages and the pages shown are read at once, the others a
// slice per event-loop turn; a page not read yet has the size of the last one read before
// it, and the layout is corrected (keeping what is shown in place) as sizes are read.

#include "PDFView.h"

#include "PDFDocument.h"
#include "PDFPage.h"
#include "PDFViewLayout.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

// Pages read when the document is laid out anew: all of a short document.
constexpr int kPagesSizedAtOnce = 100;
// How long a slice of the reading may keep the event loop waiting.
constexpr qint64 kSliceNanoseconds = 4'000'000;
// US Letter, as readers assume for a page without a box.
const QSizeF kLetter(612, 792);

} // namespace

void PDFView::resetPageSizes()
{
    const int count = document_ ? document_->pageCount() : 0;
    pageSizes_.assign(size_t(count), kLetter);
    pageSized_.assign(size_t(count), false);
    pagesToSize_ = count;
    nextPageToSize_ = 0;
    for (int i = 0; i < std::min(count, kPagesSizedAtOnce); ++i)
        sizePage(i);
    nextPageToSize_ = std::min(count, kPagesSizedAtOnce);
    estimateUnsizedPages();
    if (pagesToSize_ > 0)
        sizingTimer_->start();
    else
        sizingTimer_->stop();
}

bool PDFView::sizePage(int index)
{
    if (pageSized_[size_t(index)])
        return false;
    const PDFPageRef page = document_->page(index);
    const QSizeF size = page ? page->displaySizeForBox(displayBox_) : kLetter;
    pageSized_[size_t(index)] = true;
    --pagesToSize_;
    const bool differs = size != pageSizes_[size_t(index)];
    pageSizes_[size_t(index)] = size;
    return differs;
}

void PDFView::estimateUnsizedPages()
{
    if (pagesToSize_ == 0)
        return;
    // Pages before the first one read take its size, the others the last size read before them.
    const auto first = std::find(pageSized_.begin(), pageSized_.end(), true);
    QSizeF last = first == pageSized_.end() ? kLetter : pageSizes_[size_t(first - pageSized_.begin())];
    for (size_t i = 0; i < pageSizes_.size(); ++i) {
        if (pageSized_[i])
            last = pageSizes_[i];
        else
            pageSizes_[i] = last;
    }
}

bool PDFView::sizeShownPages()
{
    if (pagesToSize_ == 0 || !document_)
        return false;
    // The pages in sight and those just past them, which are rendered ahead.
    const std::vector<int> visible = layout_->pagesIntersecting(visibleDocumentRect());
    const std::vector<int> shown = visible.empty() ? layout_->shownPages() : visible;
    if (shown.empty())
        return false;
    bool changed = false;
    const int count = int(pageSizes_.size());
    for (int index = std::max(0, shown.front() - 1); index <= std::min(count - 1, shown.back() + 2); ++index)
        changed = sizePage(index) || changed;
    if (changed)
        estimateUnsizedPages();
    return changed;
}

void PDFView::sizeMorePages()
{
    if (!document_ || pagesToSize_ == 0)
        return;
    QElapsedTimer clock;
    clock.start();
    bool changed = false;
    const int count = int(pageSizes_.size());
    while (pagesToSize_ > 0 && nextPageToSize_ < count) {
        changed = sizePage(nextPageToSize_++) || changed;
        if (nextPageToSize_ % 16 == 0 && clock.nsecsElapsed() > kSliceNanoseconds)
            break;
    }
    if (changed) {
        estimateUnsizedPages();
        relayoutAndFit(true);
    }
    if (pagesToSize_ > 0 && nextPageToSize_ < count)
        sizingTimer_->start();
}

/*
 * Turns page sizes into rectangles stacked in rows, and answers hit tests and fitting questions
 * from the result. layout() lets a row strategy group the pages, chooses the rows to show,
 * measures the columns over those rows, then places each page. The queries read what the last
 * layout() stored, so it must run again when sizes, options or the current page of a
 * non-continuous mode change. The tables refer to each other by index, and shownRows_ and
 * rowRects_ run in parallel.
 */
#include "PDFViewLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::vector<std::vector<int>> PDFViewSinglePageRows::rows(int pageCount, bool) const
{
    std::vector<std::vector<int>> rows;
    for (int i = 0; i < pageCount; ++i)
        rows.push_back({i});
    return rows;
}

// A book's first page takes a row of its own, which shifts the pairing by one. Four pages give
// {0,1},{2,3}, or as a book {0},{1,2},{3}; a page left over at the end also stands alone.
std::vector<std::vector<int>> PDFViewTwoUpRows::rows(int pageCount, bool asBook) const
{
    std::vector<std::vector<int>> rows;
    int i = 0;
    if (asBook && pageCount > 0)
        rows.push_back({i++});
    for (; i < pageCount; i += 2) {
        if (i + 1 < pageCount)
            rows.push_back({i, i + 1});
        else
            rows.push_back({i});
    }
    return rows;
}

const PDFViewRowStrategy& PDFViewLayout::strategy() const
{
    static const PDFViewSinglePageRows single;
    static const PDFViewTwoUpRows twoUp;
    return options_.displayMode >= 2 ? static_cast<const PDFViewRowStrategy&>(twoUp) : single;
}

int PDFViewLayout::columnOf(size_t rowIndex, size_t position) const
{
    // A lone page of a book's first row sits on the right, like a recto.
    if (strategy().columns() == 2 && options_.asBook && rowIndex == 0)
        return 1;
    return int(position);
}

// Measured over the shown rows alone, so a wide page elsewhere does not widen a single-row view. A
// column without a page keeps 0, as the left one does when a book's first row is shown by itself.
std::vector<double> PDFViewLayout::columnWidths() const
{
    std::vector<double> widths(size_t(strategy().columns()), 0.0);
    for (int row : shownRows_) {
        const auto& pages = rows_[size_t(row)];
        for (size_t k = 0; k < pages.size(); ++k) {
            double& w = widths[size_t(columnOf(size_t(row), k))];
            w = std::max(w, sizes_[size_t(pages[k])].width());
        }
    }
    return widths;
}

void PDFViewLayout::layout(const std::vector<QSizeF>& pageSizes, const Options& options, int currentPage)
{
    sizes_ = pageSizes;
    options_ = options;
    const int count = int(sizes_.size());
    rows_ = strategy().rows(count, options.asBook);
    rowOfPage_.assign(size_t(count), -1);
    for (size_t r = 0; r < rows_.size(); ++r)
        for (int page : rows_[r])
            rowOfPage_[size_t(page)] = int(r);

    shownRows_.clear();
    const bool continuous = options.displayMode % 2 == 1;
    if (continuous) {
        for (size_t r = 0; r < rows_.size(); ++r)
            shownRows_.push_back(int(r));
    } else if (count > 0) {
        // Needs at least one page: for none the bounds would be 0 and -1, which std::clamp does
        // not allow.
        shownRows_.push_back(rowOfPage_[size_t(std::clamp(currentPage, 0, count - 1))]);
    }

    const double m = margin();
    const double s = options.scale;
    // Whole pixels, and at least one, so that a shown page never gets an empty rectangle, which
    // isShown() would take as not shown.
    auto pixels = [s](double points) { return std::max(1.0, std::round(points * s)); };
    const std::vector<double> columns = columnWidths();
    std::vector<double> columnPixels;
    for (double w : columns)
        columnPixels.push_back(w > 0 ? pixels(w) : 0.0);

    rects_.assign(size_t(count), QRectF());
    rowRects_.clear();
    double width = m;
    for (double w : columnPixels)
        width += w + m;
    double y = m;
    for (int row : shownRows_) {
        const auto& pages = rows_[size_t(row)];
        double height = 0;
        for (int page : pages)
            height = std::max(height, pixels(sizes_[size_t(page)].height()));
        for (size_t k = 0; k < pages.size(); ++k) {
            const QSizeF size(pixels(sizes_[size_t(pages[k])].width()), pixels(sizes_[size_t(pages[k])].height()));
            // With margin 10 and a left column of 600, a left page 400 wide starts at 10 + 600 -
            // 400 = 210 and ends at 610; right pages start at 620.
            double x;
            if (columnPixels.size() == 1)
                x = m + std::floor((columnPixels[0] - size.width()) / 2);
            else if (columnOf(size_t(row), k) == 0)
                x = m + columnPixels[0] - size.width(); // left pages meet right pages at the spine
            else
                x = m + columnPixels[0] + m;
            rects_[size_t(pages[k])] = QRectF(QPointF(x, y + std::floor((height - size.height()) / 2)), size);
        }
        rowRects_.push_back(QRectF(0, y, width, height));
        y += height + m;
    }
    size_ = shownRows_.empty() ? QSizeF() : QSizeF(width, y);
}

QRectF PDFViewLayout::rectForPage(int index) const
{
    return index >= 0 && index < pageCount() ? rects_[size_t(index)] : QRectF();
}

int PDFViewLayout::rowOfPage(int index) const
{
    return index >= 0 && index < pageCount() ? rowOfPage_[size_t(index)] : -1;
}

std::vector<int> PDFViewLayout::shownPages() const
{
    std::vector<int> pages;
    for (int row : shownRows_)
        pages.insert(pages.end(), rows_[size_t(row)].begin(), rows_[size_t(row)].end());
    return pages;
}

std::vector<int> PDFViewLayout::pagesIntersecting(const QRectF& rect) const
{
    // Shown rows are stacked top to bottom: find the first row reaching below rect's top.
    auto first = std::lower_bound(rowRects_.begin(), rowRects_.end(), rect.top(),
                                  [](const QRectF& row, double top) { return row.bottom() < top; });
    std::vector<int> pages;
    for (auto it = first; it != rowRects_.end() && it->top() <= rect.bottom(); ++it)
        for (int page : rows_[size_t(shownRows_[size_t(it - rowRects_.begin())])])
            if (rects_[size_t(page)].intersects(rect))
                pages.push_back(page);
    return pages;
}

int PDFViewLayout::pageAtPoint(const QPointF& point, bool nearest) const
{
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    for (int page : shownPages()) {
        const QRectF& r = rects_[size_t(page)];
        if (r.contains(point))
            return page;
        // Each axis counts 0 while the point is within the page's span: for a page from 10 to 110,
        // x = 4 gives max(6, 0, -106) = 6. Squares are enough for comparing, and on a tie the
        // earlier page stays.
        const double dx = std::max({r.left() - point.x(), 0.0, point.x() - r.right()});
        const double dy = std::max({r.top() - point.y(), 0.0, point.y() - r.bottom()});
        const double distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = page;
        }
    }
    return nearest ? best : -1;
}

// Works from sizes in points, so the current scale matters only when there is no width to fit. One
// 612-point column, margins of 10 and 800 pixels available give (800 - 20 - 1) / 612, about 1.273:
// a page of 779 pixels, 799 with its margins.
double PDFViewLayout::fittingScale(const QSizeF& available, bool wholePage) const
{
    const std::vector<double> columns = columnWidths();
    double width = 0;
    for (double w : columns)
        width += w;
    if (width <= 0)
        return options_.scale;
    // One pixel spare so that rounding never makes the pages a pixel too wide.
    double scale = (available.width() - margin() * double(columns.size() + 1) - 1) / width;
    if (wholePage) {
        double height = 0;
        for (int row : shownRows_)
            for (int page : rows_[size_t(row)])
                height = std::max(height, sizes_[size_t(page)].height());
        if (height > 0)
            scale = std::min(scale, (available.height() - 2 * margin() - 1) / height);
    }
    // Space smaller than the margins makes the quotient negative; the floor keeps the scale
    // positive.
    return std::max(scale, 0.01);
}

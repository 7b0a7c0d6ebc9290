#pragma once
// Where a PDFView puts its pages: the display mode groups pages into rows (one page, or
// two side by side, the first page alone on the right when shown as a book); continuous
// modes stack every row, the others show the current row only. Sizes are in points on
// input and in pixels (document coordinates, y down) on output.

#include <QRectF>
#include <QSizeF>
#include <vector>

// How a display mode groups pages into rows.
struct PDFViewRowStrategy {
    virtual ~PDFViewRowStrategy() = default;
    virtual std::vector<std::vector<int>> rows(int pageCount, bool asBook) const = 0;
    virtual int columns() const = 0;
};

struct PDFViewSinglePageRows : PDFViewRowStrategy {
    std::vector<std::vector<int>> rows(int pageCount, bool asBook) const override;
    int columns() const override { return 1; }
};

struct PDFViewTwoUpRows : PDFViewRowStrategy {
    std::vector<std::vector<int>> rows(int pageCount, bool asBook) const override;
    int columns() const override { return 2; }
};

class PDFViewLayout {
public:
    struct Options {
        int displayMode = 1;
        bool asBook = false;
        bool pageBreaks = true;
        double scale = 1.0;
    };

    // Lays out pages of the given displayed sizes (points); `currentPage` picks the row
    // shown by the non-continuous modes.
    void layout(const std::vector<QSizeF>& pageSizes, const Options& options, int currentPage);

    QSizeF size() const { return size_; }
    // A page's rectangle in document coordinates; empty when the page is not laid out.
    QRectF rectForPage(int index) const;
    int pageCount() const { return int(rects_.size()); }
    const std::vector<std::vector<int>>& rows() const { return rows_; }
    int rowOfPage(int index) const;
    bool isShown(int index) const { return !rectForPage(index).isEmpty(); }
    // The pages laid out, in order (the shown rows).
    std::vector<int> shownPages() const;
    // The shown pages whose rectangles meet `rect` (document coordinates), in order.
    std::vector<int> pagesIntersecting(const QRectF& rect) const;
    // The shown page containing `point`; with `nearest` the closest one otherwise; -1
    // when there is none.
    int pageAtPoint(const QPointF& point, bool nearest) const;
    // The gap around and between pages, pixels.
    double margin() const { return options_.pageBreaks ? 10.0 : 0.0; }

    // The scale at which the shown rows fit `available` pixels: their width, or with
    // `wholePage` their width and the tallest row's height.
    double fittingScale(const QSizeF& available, bool wholePage) const;

private:
    const PDFViewRowStrategy& strategy() const;
    // Widths of the columns of the shown rows, in points.
    std::vector<double> columnWidths() const;
    int columnOf(size_t rowIndex, size_t position) const;

    std::vector<QSizeF> sizes_;
    Options options_;
    std::vector<std::vector<int>> rows_;
    std::vector<int> rowOfPage_;
    std::vector<int> shownRows_;
    std::vector<QRectF> rowRects_; // per shown row, the band it occupies
    std::vector<QRectF> rects_;
    QSizeF size_;
};

#pragma once
// A text selection: on each of one or more pages, a set of character ranges. Character
// indices are those of PDFPage::string() (line breaks count as characters). A selection
// is a plain value, shared by std::shared_ptr where the engine hands one out; copy() or
// the copy constructor makes an independent one.

#include "PDFTypes.h"

#include <QColor>
#include <QString>
#include <memory>
#include <vector>

class QTextDocument;

// A run of characters on one page: `length` characters starting at `location`.
struct PDFTextRange {
    int location = 0;
    int length = 0;
    int end() const { return location + length; }
    bool operator==(const PDFTextRange&) const = default;
};

class PDFSelection;
using PDFSelectionRef = std::shared_ptr<PDFSelection>;

class PDFSelection {
public:
    PDFSelection() = default; // empty: no pages
    // The given ranges of one page (sorted and joined where they overlap or touch; empty
    // ranges are dropped, a page without ranges is not added).
    PDFSelection(const PDFPageRef& page, std::vector<PDFTextRange> ranges);
    PDFSelection(const PDFPageRef& page, PDFTextRange range);

    PDFSelectionRef copy() const { return std::make_shared<PDFSelection>(*this); }

    // True when the selection holds no characters on any page.
    bool isEmpty() const { return pages_.empty(); }

    // The pages holding selected characters, in the order they came into the selection
    // (reading order for every selection the engine makes).
    std::vector<PDFPageRef> pages() const;

    // The selected ranges on `page`, ascending; none for a page not in the selection.
    int numberOfTextRangesOnPage(const PDFPageRef& page) const;
    PDFTextRange rangeAtIndexOnPage(int index, const PDFPageRef& page) const;

    // The union of the selected characters' bounds on `page` in its user space; an empty
    // rectangle for a page not in the selection.
    QRectF boundsForPage(const PDFPageRef& page) const;
    // One rectangle per text line that the selection touches on `page`, in reading order:
    // the bounds of the line's selected characters (the rectangles of markup quads).
    std::vector<QRectF> lineBoundsForPage(const PDFPageRef& page) const;
    // One selection per text line touched, pages in order, lines in reading order; each
    // carries this selection's colour.
    std::vector<PDFSelectionRef> selectionsByLine() const;

    // The selected text: each page's ranges in order; separate ranges and pages are
    // joined by "\n".
    QString string() const;
    // The same text with the page's character formats: font family, size in points,
    // bold, italic and colour (PDFSelectionRichText.cpp).
    std::unique_ptr<QTextDocument> attributedString() const;
    // That text as an HTML document, a paragraph per line; and its parts: the paragraphs of
    // one page (empty for a page not in the selection), which a caller may gather page by
    // page and wrap with htmlWithBody.
    QString html() const;
    QString htmlForPage(const PDFPageRef& page) const;
    static QString htmlWithBody(const QString& body);

    // Adds the other selection's characters (the union); pages new to this selection are
    // appended in the other's order.
    void addSelection(const PDFSelection& other);
    void addSelections(const std::vector<PDFSelectionRef>& others);
    // Grows the selection by up to `count` characters after its last selected character
    // (on its last page) or before its first one (on its first page), stopping at the
    // page's text bounds.
    void extendSelectionAtEnd(int count);
    void extendSelectionAtStart(int count);

    // The colour the view paints the selection with; invalid means the view's own.
    QColor color() const { return color_; }
    void setColor(const QColor& color) { color_ = color; }

private:
    struct PageRanges {
        PDFPageRef page;
        std::vector<PDFTextRange> ranges; // sorted, disjoint, not touching, none empty
    };
    const PageRanges* rangesFor(const PDFPage* page) const;
    void addRanges(const PDFPageRef& page, const std::vector<PDFTextRange>& ranges);

    std::vector<PageRanges> pages_;
    QColor color_;
};

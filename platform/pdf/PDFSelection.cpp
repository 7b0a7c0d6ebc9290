/*
 * Holds a text selection as a list of pages, each with its character ranges. Ranges come in
 * through addRanges, which leaves them sorted, separate and non-empty and makes no entry for a
 * page without ranges; the two extending methods rely on this when they take the first or last
 * range unchecked. Bounds and lines are not stored: each call reads the page's text layout, cuts
 * the ranges where lines end and unites the characters' rectangles. The plain text is cut from the
 * page's string instead, so both must count characters alike.
 */
#include "PDFSelection.h"

#include "PDFPage.h"
#include "PDFPageTextInternal.h"

#include <algorithm>

namespace {

// Sorts the ranges, drops empty ones and joins those that overlap or touch.
std::vector<PDFTextRange> normalized(std::vector<PDFTextRange> ranges)
{
    // Left in, an empty range that touches no other would survive the joining and break the rule
    // that no stored range is empty.
    std::erase_if(ranges, [](const PDFTextRange& r) { return r.length <= 0; });
    std::sort(ranges.begin(), ranges.end(),
              [](const PDFTextRange& a, const PDFTextRange& b) { return a.location < b.location; });
    std::vector<PDFTextRange> joined;
    for (const auto& r : ranges) {
        // Touching counts as overlap: {2, 3} ends at 5, so a following {5, 4} joins it to {2, 7}.
        // The larger end is taken because the later range may lie inside the earlier one: {0, 10}
        // and {2, 3} stay {0, 10}.
        if (!joined.empty() && r.location <= joined.back().end())
            joined.back().length = std::max(joined.back().end(), r.end()) - joined.back().location;
        else
            joined.push_back(r);
    }
    return joined;
}

// Calls f(line, start, end) for each part of the ranges that lies on one line, in order;
// line breaks are left out.
template <typename F>
void forEachLinePart(const PDFPageText& text, const std::vector<PDFTextRange>& ranges, F&& f)
{
    for (const auto& r : ranges) {
        // Ranges are stored as callers gave them, so they are held to the text here, before they
        // index its characters.
        const int end = std::min(r.end(), text.size());
        for (int i = std::max(r.location, 0); i < end;) {
            if (text.isBreak(i)) {
                ++i;
                continue;
            }
            const int line = text.chars[size_t(i)].line;
            // The part ends with the line or the range, whichever comes first. With a line break
            // at 10, the range {5, 10} is passed on as 5 to 10 and then 11 to 15.
            const int stop = std::min(end, text.lines[size_t(line)].end);
            f(line, i, stop);
            i = stop;
        }
    }
}

// Unites the rectangles of the characters from start up to, but not including, end. Characters
// without area are passed over, and the result is null when none has any.
QRectF boundsOf(const PDFPageText& text, int start, int end)
{
    QRectF bounds;
    for (int i = start; i < end; ++i) {
        const QRectF& b = text.chars[size_t(i)].bounds;
        if (!b.isEmpty())
            bounds = bounds.isNull() ? b : bounds.united(b);
    }
    return bounds;
}

} // namespace

PDFSelection::PDFSelection(const PDFPageRef& page, std::vector<PDFTextRange> ranges)
{
    if (page)
        addRanges(page, ranges);
}

PDFSelection::PDFSelection(const PDFPageRef& page, PDFTextRange range)
    : PDFSelection(page, std::vector<PDFTextRange>{range})
{
}

// A linear search by address. The pointer leads into pages_, so it holds only until an entry is
// added there.
const PDFSelection::PageRanges* PDFSelection::rangesFor(const PDFPage* page) const
{
    for (const auto& entry : pages_)
        if (entry.page.get() == page)
            return &entry;
    return nullptr;
}

void PDFSelection::addRanges(const PDFPageRef& page, const std::vector<PDFTextRange>& ranges)
{
    for (auto& entry : pages_) {
        if (entry.page == page) {
            // The page keeps its place in the list; old and new ranges are normalised together,
            // since a new one may bridge two old ones.
            std::vector<PDFTextRange> all = entry.ranges;
            all.insert(all.end(), ranges.begin(), ranges.end());
            entry.ranges = normalized(std::move(all));
            return;
        }
    }
    std::vector<PDFTextRange> own = normalized(ranges);
    if (!own.empty())
        pages_.push_back({page, std::move(own)});
}

std::vector<PDFPageRef> PDFSelection::pages() const
{
    std::vector<PDFPageRef> result;
    for (const auto& entry : pages_)
        result.push_back(entry.page);
    return result;
}

int PDFSelection::numberOfTextRangesOnPage(const PDFPageRef& page) const
{
    const PageRanges* entry = rangesFor(page.get());
    return entry ? int(entry->ranges.size()) : 0;
}

PDFTextRange PDFSelection::rangeAtIndexOnPage(int index, const PDFPageRef& page) const
{
    const PageRanges* entry = rangesFor(page.get());
    // A page outside the selection and an index out of range both give the empty range {0, 0}.
    if (!entry || index < 0 || index >= int(entry->ranges.size()))
        return {};
    return entry->ranges[size_t(index)];
}

QRectF PDFSelection::boundsForPage(const PDFPageRef& page) const
{
    QRectF bounds;
    for (const QRectF& line : lineBoundsForPage(page))
        bounds = bounds.isNull() ? line : bounds.united(line);
    return bounds;
}

std::vector<QRectF> PDFSelection::lineBoundsForPage(const PDFPageRef& page) const
{
    std::vector<QRectF> result;
    const PageRanges* entry = rangesFor(page.get());
    if (!entry)
        return result;
    auto text = page->textLayout();
    int lastLine = -1;
    forEachLinePart(*text, entry->ranges, [&](int line, int start, int end) {
        const QRectF b = boundsOf(*text, start, end);
        if (b.isNull())
            return;
        // Two selected words on one line give one rectangle, which covers the gap between them
        // too. lastLine changes only after a rectangle was stored, so back() is there to be
        // widened.
        if (line == lastLine)
            result.back() = result.back().united(b);
        else
            result.push_back(b);
        lastLine = line;
    });
    return result;
}

std::vector<PDFSelectionRef> PDFSelection::selectionsByLine() const
{
    std::vector<PDFSelectionRef> result;
    for (const auto& entry : pages_) {
        auto text = entry.page->textLayout();
        int lastLine = -1;
        std::vector<PDFTextRange> parts;
        // Turns the parts gathered for one line into a selection of its own. The vector is moved
        // from, so it is cleared before it is filled again.
        auto flush = [&] {
            if (parts.empty())
                return;
            auto line = std::make_shared<PDFSelection>(entry.page, std::move(parts));
            line->setColor(color_);
            result.push_back(std::move(line));
            parts.clear();
        };
        forEachLinePart(*text, entry.ranges, [&](int line, int start, int end) {
            if (line != lastLine)
                flush();
            parts.push_back({start, end - start});
            lastLine = line;
        });
        // A line is flushed when the next one starts; the page's last line has no next one.
        flush();
    }
    return result;
}

QString PDFSelection::string() const
{
    QStringList parts;
    for (const auto& entry : pages_) {
        const QString text = entry.page->string();
        for (const auto& r : entry.ranges)
            parts.append(text.mid(r.location, r.length));
    }
    return parts.join(QLatin1Char('\n'));
}

void PDFSelection::addSelection(const PDFSelection& other)
{
    // The union with itself changes nothing, and addRanges would be rewriting the entries the loop
    // is reading.
    if (&other == this)
        return;
    for (const auto& entry : other.pages_)
        addRanges(entry.page, entry.ranges);
}

void PDFSelection::addSelections(const std::vector<PDFSelectionRef>& others)
{
    for (const auto& other : others)
        if (other)
            addSelection(*other);
}

void PDFSelection::extendSelectionAtEnd(int count)
{
    if (pages_.empty() || count <= 0)
        return;
    PageRanges& last = pages_.back();
    PDFTextRange& r = last.ranges.back();
    // In a text of 100 characters, {90, 5} grown by 10 would end at 105, is held to 100 and
    // becomes {90, 10}. The outer max keeps a range that already reaches past the text from
    // shrinking. Being the last range, it has none after it to run into.
    r.length = std::max(r.length, std::min(r.end() + count, last.page->numberOfCharacters()) - r.location);
}

void PDFSelection::extendSelectionAtStart(int count)
{
    if (pages_.empty() || count <= 0)
        return;
    PDFTextRange& r = pages_.front().ranges.front();
    // {3, 4} grown by 5 starts at 0, not -2, and becomes {0, 7}: the length gains just what the
    // start moved, so the end stays where it was.
    const int start = std::min(r.location, std::max(r.location - count, 0));
    r.length += r.location - start;
    r.location = start;
}

/*
 * Copies MuPDF's structured text for a page into arrays of UTF-16 units, lines and styles, and
 * answers the page's text queries from them. read() builds the arrays once; the point queries then
 * map a user-space point through toPage and a line's frame, so rotated text is measured like
 * horizontal text. The page methods reach the arrays through textLayout(), which caches them and
 * may drop them later, while the plain string is kept separately. Indices count units of text and
 * entries of chars alike, so the two must stay equally long.
 */
#include "PDFPage.h"

#include "Fz.h"
#include "PDFGeometryInternal.h"
#include "PDFPageTextInternal.h"
#include "PDFSelection.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <limits>

namespace {

// Distance from `v` to the interval [lo, hi]; 0 inside.
double gap(double v, double lo, double hi)
{
    return v < lo ? lo - v : v > hi ? v - hi : 0.0;
}

// The bounds of the quadrilateral's corners mapped by `t`.
QRectF mappedBounds(const QTransform& t, const QPointF (&quad)[4])
{
    double left = std::numeric_limits<double>::max(), top = left, right = -left, bottom = -left;
    for (const QPointF& corner : quad) {
        const QPointF p = t.map(corner);
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// The ranges of the set entries of `selected`.
std::vector<PDFTextRange> rangesOf(const std::vector<bool>& selected)
{
    // Set entries 1, 2 and 5 give {1, 2} and {5, 1}: an index equal to the last range's end
    // extends that range.
    std::vector<PDFTextRange> ranges;
    for (int i = 0; i < int(selected.size()); ++i) {
        if (!selected[size_t(i)])
            continue;
        if (!ranges.empty() && ranges.back().end() == i)
            ++ranges.back().length;
        else
            ranges.push_back({i, 1});
    }
    return ranges;
}

} // namespace

// Looks the finished style up by value, so different font objects with equal attributes share an
// index. Styles are only appended, which keeps the indices already stored in chars valid.
int PDFPageText::styleOf(fz_context* c, fz_font* font, double size, int rgb)
{
    Style style;
    // "ABCDEF+Times-BoldItalic" is set in "Times".
    QString name = fz::str(font ? fz_font_name(c, font) : nullptr);
    if (name.size() > 7 && name[6] == QLatin1Char('+'))
        name = name.mid(7);
    // Both separators count: "Arial,BoldItalic" has no hyphen, so the cut at the comma gives
    // "Arial" and the suffix below becomes "bolditalic".
    style.family = name.section(QLatin1Char('-'), 0, 0).section(QLatin1Char(','), 0, 0);
    style.size = size;
    // The font's flags, else its name's style suffix.
    const QString suffix = name.section(QLatin1Char('-'), 1).section(QLatin1Char(','), 0).toLower() +
                           name.section(QLatin1Char(','), 1).toLower();
    style.bold = (font && fz_font_is_bold(c, font)) || suffix.contains(QLatin1String("bold"));
    style.italic = (font && fz_font_is_italic(c, font)) || suffix.contains(QLatin1String("italic")) ||
                   suffix.contains(QLatin1String("oblique"));
    style.color = QColor::fromRgb(QRgb(rgb) & 0xffffff);
    if (!styles.empty() && styles.back() == style)
        return int(styles.size()) - 1;
    const auto it = std::find(styles.begin(), styles.end(), style);
    if (it != styles.end())
        return int(it - styles.begin());
    styles.push_back(style);
    return int(styles.size()) - 1;
}

PDFPageText PDFPageText::read(pdf_page* page, fz_context* context)
{
    PDFPageText result;
    if (!page)
        return result;
    fz_context* c = context ? context : fz::ctx();
    // Declared outside the lambda so that both can be dropped after a failure too; MuPDF's drop
    // functions accept null.
    fz_stext_page* stext = nullptr;
    fz_device* dev = nullptr;
    fz_matrix ctm = fz_identity;
    bool ok = true;
    // Only the page's own content: annotation text is not part of the page's text, and
    // adding an annotation must not move the page's character indices.
    try {
        fz::run(c, [&] {
            fz_page* p = reinterpret_cast<fz_page*>(page);
            pdf_page_transform(c, page, nullptr, &ctm);
            fz_stext_options options = {};
            options.flags = FZ_STEXT_MEDIABOX_CLIP;
            stext = fz_new_stext_page(c, fz_bound_page(c, p));
            dev = fz_new_stext_device(c, stext, &options);
            fz_run_page_contents(c, p, dev, fz_identity, nullptr);
            fz_close_device(c, dev);
        });
    } catch (const fz::Error&) {
        ok = false;
    }
    fz_drop_device(c, dev);
    result.toPage = fz::toQt(ctm);
    const QTransform toUser = result.toPage.inverted();

    int blockIndex = -1;
    int lastBlock = -1;
    fz_font* runFont = nullptr;
    float runSize = -1;
    int runColor = -1;
    int runStyle = -1;
    // A failed run yields no text at all, even if some characters were gathered before the error.
    for (fz_stext_block* block = ok ? stext->first_block : nullptr; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        ++blockIndex;
        for (fz_stext_line* line = block->u.t.first_line; line; line = line->next) {
            if (!line->first_char)
                continue;
            // A break is added only once a following line exists, so the text never ends in one.
            // With lines A and B in one block and C in the next, A is followed by a LineBreak and
            // B by a BlockBreak.
            if (!result.lines.empty()) {
                const Kind kind = lastBlock == blockIndex ? Kind::LineBreak : Kind::BlockBreak;
                result.text.append(QLatin1Char('\n'));
                result.chars.push_back({QRectF(), QRectF(), int(result.lines.size()) - 1, kind});
            }
            lastBlock = blockIndex;
            Line l;
            l.start = result.size();
            // In the frame, x runs along dir and y across it. For a line running up the page, dir
            // is (0, -1): the point (100, 300) becomes (-300, 100) and (100, 290), further up,
            // becomes (-290, 100), so x grows in the line's direction.
            l.frame = QTransform(line->dir.x, -line->dir.y, line->dir.y, line->dir.x, 0, 0);
            const int lineIndex = int(result.lines.size());
            for (fz_stext_char* ch = line->first_char; ch; ch = ch->next) {
                const QPointF quad[4] = {{ch->quad.ul.x, ch->quad.ul.y}, {ch->quad.ur.x, ch->quad.ur.y},
                                         {ch->quad.lr.x, ch->quad.lr.y}, {ch->quad.ll.x, ch->quad.ll.y}};
                const QRectF bounds = mappedBounds(toUser, quad);
                const QRectF box = mappedBounds(l.frame, quad);
                const char32_t code = char32_t(ch->c);
                // U+1D400 takes two units, D835 and DC00, and so gets two equal entries in chars.
                const int units = QChar::requiresSurrogates(code) ? 2 : 1;
                const QChar unit[2] = {units == 2 ? QChar(QChar::highSurrogate(code)) : QChar(char16_t(code)),
                                       QChar(QChar::lowSurrogate(code))};
                result.text.append(unit, units);
                // Runs of characters share their font, size and colour: the style is named once a run.
                if (ch->font != runFont || ch->size != runSize || ch->color != runColor) {
                    runFont = ch->font;
                    runSize = ch->size;
                    runColor = ch->color;
                    runStyle = result.styleOf(c, ch->font, ch->size, ch->color);
                }
                for (int k = 0; k < units; ++k)
                    result.chars.push_back({bounds, box, lineIndex, Kind::Glyph, runStyle});
                l.box = l.box.isNull() ? box : l.box.united(box);
            }
            l.end = result.size();
            result.lines.push_back(l);
        }
    }
    fz_drop_stext_page(c, stext);
    return result;
}

// The line's box decides the height and the glyph's box only the sideways hit, so a point above a
// low letter still finds it. Where glyph boxes meet, the earlier character wins.
int PDFPageText::glyphAt(const QPointF& point) const
{
    // Lines may overlap a little: look through every line holding the point.
    const QPointF pagePoint = toPage.map(point);
    for (const Line& l : lines) {
        const QPointF p = l.frame.map(pagePoint);
        if (p.y() < l.box.top() || p.y() > l.box.bottom())
            continue;
        for (int i = l.start; i < l.end; ++i) {
            const QRectF& b = chars[size_t(i)].box;
            if (p.x() >= b.left() && p.x() <= b.right())
                return i;
        }
    }
    return -1;
}

int PDFPageText::lineAt(const QPointF& point) const
{
    const QPointF pagePoint = toPage.map(point);
    for (int i = 0; i < int(lines.size()); ++i) {
        const QPointF p = lines[size_t(i)].frame.map(pagePoint);
        const QRectF& b = lines[size_t(i)].box;
        // Unlike QRectF::contains, these comparisons also accept a box without width or height.
        if (p.x() >= b.left() && p.x() <= b.right() && p.y() >= b.top() && p.y() <= b.bottom())
            return i;
    }
    return -1;
}

// Each distance is taken in the line's own frame. If two columns are level with the point, 30 and
// 5 units to its side, both have across 0 and the second wins; a full tie keeps the earlier line.
int PDFPageText::lineNearest(const QPointF& point) const
{
    const QPointF pagePoint = toPage.map(point);
    int best = -1;
    double bestAcross = std::numeric_limits<double>::max();
    double bestAlong = bestAcross;
    for (int i = 0; i < int(lines.size()); ++i) {
        const QPointF p = lines[size_t(i)].frame.map(pagePoint);
        const QRectF& b = lines[size_t(i)].box;
        const double along = gap(p.x(), b.left(), b.right());
        const double across = gap(p.y(), b.top(), b.bottom());
        if (across < bestAcross || (across == bestAcross && along < bestAlong)) {
            best = i;
            bestAcross = across;
            bestAlong = along;
        }
    }
    return best;
}

// `line` must be a valid index. Its range is never empty, since read() skips lines without
// characters, so the result is a glyph and not a break. Height plays no part, and a tie goes to
// the earlier character.
int PDFPageText::glyphNearestInLine(int line, const QPointF& point) const
{
    const Line& l = lines[size_t(line)];
    const QPointF p = l.frame.map(toPage.map(point));
    int best = l.start;
    double bestDistance = std::numeric_limits<double>::max();
    for (int i = l.start; i < l.end; ++i) {
        const QRectF& b = chars[size_t(i)].box;
        const double distance = gap(p.x(), b.left(), b.right());
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

int PDFPageText::glyphNear(const QPointF& point) const
{
    const int glyph = glyphAt(point);
    const int line = glyph < 0 ? lineNearest(point) : -1;
    // Covers a direct hit, where no line was looked up, and a page without lines, where glyph is
    // already -1.
    if (line < 0)
        return glyph;
    const Line& l = lines[size_t(line)];
    const QPointF p = l.frame.map(toPage.map(point));
    // For a line box from y 100 to 112, a point at 120 is 8 away and accepted; at 124 it is 12
    // away, the full height, and refused. Sideways there is no tolerance.
    if (gap(p.x(), l.box.left(), l.box.right()) > 0 || gap(p.y(), l.box.top(), l.box.bottom()) >= l.box.height())
        return -1;
    return glyphNearestInLine(line, point);
}

// `index` must lie inside the text. In "ab 12c", index 4 widens to {3, 6}, while the space at
// index 2 gives {2, 3}.
std::pair<int, int> PDFPageText::wordAround(int index) const
{
    int start = index;
    int end = index + 1;
    if (isWordCharacter(text[index])) {
        while (start > 0 && !isBreak(start - 1) && isWordCharacter(text[start - 1]))
            --start;
        while (end < size() && !isBreak(end) && isWordCharacter(text[end]))
            ++end;
    }
    return {start, end};
}

// The caller shares ownership, so its layout stays alive even if the page gives up its own
// reference meanwhile.
std::shared_ptr<const PDFPageText> PDFPage::textLayout() const
{
    if (text_)
        return text_;
    text_ = std::make_shared<const PDFPageText>(PDFPageText::read(pdf()));
    // Only the pages that made their text last keep it, so that searching a long document
    // does not hold the text of every page; a page dropped here reads it again when asked.
    constexpr size_t kPagesKeepingText = 100;
    static std::deque<std::weak_ptr<const PDFPage>> keeping;
    // Pages queue in the order they made their text, not by last use: the 101st entry pushes out
    // the first. The entry of a destroyed page locks to null and is just removed.
    keeping.push_back(weak_from_this());
    while (keeping.size() > kPagesKeepingText) {
        if (const auto page = keeping.front().lock(); page && page.get() != this)
            page->text_.reset();
        keeping.pop_front();
    }
    return text_;
}

QString PDFPage::string() const
{
    // Kept apart from the layout, so the string outlives a dropped text_, and a page given its
    // text by keepString() needs no layout here.
    if (!string_)
        string_ = textLayout()->text;
    return *string_;
}

void PDFPage::keepString(const QString& text) const
{
    string_ = text;
}

int PDFPage::numberOfCharacters() const
{
    // The text has one unit per character, breaks included.
    return text_ ? text_->size() : int(string().size());
}

QRectF PDFPage::characterBoundsAtIndex(int index) const
{
    auto text = textLayout();
    return index >= 0 && index < text->size() ? text->chars[size_t(index)].bounds : QRectF();
}

int PDFPage::characterIndexAtPoint(const QPointF& point) const
{
    return textLayout()->glyphAt(point);
}

// A character counts when its centre lies in the rectangle, so one cut by the edge is in or out as
// a whole.
std::shared_ptr<PDFSelection> PDFPage::selectionForRect(const QRectF& rect) const
{
    auto text = textLayout();
    const QRectF r = rect.normalized();
    std::vector<bool> selected(size_t(text->size()), false);
    for (int i = 0; i < text->size(); ++i)
        selected[size_t(i)] = !text->isBreak(i) && r.contains(text->chars[size_t(i)].bounds.center());
    // A break goes with the selection when the characters on both of its sides do.
    for (int i = 1; i + 1 < text->size(); ++i)
        if (text->isBreak(i) && selected[size_t(i - 1)] && selected[size_t(i + 1)])
            selected[size_t(i)] = true;
    // With 3, 4 and 6 selected and a break at 5, the break joins them into the single range {3,
    // 4}.
    return std::make_shared<PDFSelection>(std::const_pointer_cast<PDFPage>(shared_from_this()), rangesOf(selected));
}

// Both ends snap to the nearest character and are included, in either order: indices 12 and 5 give
// start 5 and length 8. Only a page without lines gives an empty selection.
std::shared_ptr<PDFSelection> PDFPage::selectionFromPointToPoint(const QPointF& from, const QPointF& to) const
{
    auto text = textLayout();
    const int lineA = text->lineNearest(from);
    const int lineB = text->lineNearest(to);
    if (lineA < 0 || lineB < 0)
        return std::make_shared<PDFSelection>();
    const int i = text->glyphNearestInLine(lineA, from);
    const int j = text->glyphNearestInLine(lineB, to);
    return selectionForRange(std::min(i, j), std::abs(i - j) + 1);
}

// Parts outside the text are cut off, not shifted: with 100 characters, start 95 and length 10
// leave {95, 5}, and start -3 with length 5 leaves {0, 2}. A negative length counts as 0.
std::shared_ptr<PDFSelection> PDFPage::selectionForRange(int start, int length) const
{
    const int size = numberOfCharacters();
    const int from = std::clamp(start, 0, size);
    const int to = std::clamp(start + std::max(length, 0), from, size);
    return std::make_shared<PDFSelection>(std::const_pointer_cast<PDFPage>(shared_from_this()),
                                          PDFTextRange{from, to - from});
}

std::shared_ptr<PDFSelection> PDFPage::selectionForWordAtPoint(const QPointF& point) const
{
    auto text = textLayout();
    const int index = text->glyphAt(point);
    // There is no snapping to a nearby glyph here: a miss gives an empty selection.
    if (index < 0)
        return std::make_shared<PDFSelection>();
    const auto [start, end] = text->wordAround(index);
    return selectionForRange(start, end - start);
}

std::shared_ptr<PDFSelection> PDFPage::selectionForLineAtPoint(const QPointF& point) const
{
    auto text = textLayout();
    const int line = text->lineAt(point);
    if (line < 0)
        return std::make_shared<PDFSelection>();
    const PDFPageText::Line& l = text->lines[size_t(line)];
    // The range stops before the line's break, so the selection has no trailing newline.
    return selectionForRange(l.start, l.end - l.start);
}

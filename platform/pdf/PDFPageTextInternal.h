#pragma once
// Internal to platform/pdf: a page's characters in reading order with their bounds, the
// model behind PDFPage's text functions, PDFSelection and the find operations.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <utility>
#include <vector>

struct fz_context;
struct pdf_page;
struct fz_font;

struct PDFPageText {
    enum class Kind { Glyph, LineBreak, BlockBreak };
    // One entry per UTF-16 unit of `text` (both halves of a surrogate pair share one).
    struct Char {
        QRectF bounds; // user space; empty for breaks
        QRectF box;    // in its line's frame; empty for breaks
        int line = 0;  // the line the character belongs to; a break belongs to the line it ends
        Kind kind = Kind::Glyph;
        int style = -1; // index into styles; -1 for breaks
    };
    // How a run of characters is set: the font's family without subset tag or style
    // suffix, its size in points, its weight and slant, and the fill colour.
    struct Style {
        QString family;
        double size = 0;
        bool bold = false;
        bool italic = false;
        QColor color;
        bool operator==(const Style&) const = default;
    };
    // A line's frame is MuPDF's page space (rotated as displayed, y down) turned so that
    // the line runs along x: "level with a line" and "sideways" are measured there.
    struct Line {
        int start = 0;     // first character
        int end = 0;       // one past the last character, the break excluded
        QTransform frame;  // page space -> the line's frame
        QRectF box;        // the union of the characters' boxes in the frame
    };

    QString text; // lines joined by "\n"
    std::vector<Char> chars;
    std::vector<Line> lines;
    std::vector<Style> styles;
    QTransform toPage; // user space -> MuPDF's page space

    // Reads the page's content stream text in the context the page was loaded in (the main
    // thread's by default); an empty text when there is no page or it cannot be read.
    static PDFPageText read(pdf_page* page, fz_context* context = nullptr);

    int size() const { return int(chars.size()); }
    // The index of the style of a character set in `font` at `size` in colour `rgb`
    // (0xRRGGBB), added when new.
    int styleOf(fz_context* c, fz_font* font, double size, int rgb);
    bool isBreak(int index) const { return chars[size_t(index)].kind != Kind::Glyph; }
    // The glyph whose box holds the point (user space), or -1.
    int glyphAt(const QPointF& point) const;
    // The line whose box holds the point (user space), or -1.
    int lineAt(const QPointF& point) const;
    // The line nearest to the point (user space) across the lines' direction, the one
    // nearest sideways among equals (lines level with the point come first); -1 without lines.
    int lineNearest(const QPointF& point) const;
    // The glyph of `line` nearest to the point (user space) sideways.
    int glyphNearestInLine(int line, const QPointF& point) const;
    // The glyph under the point (user space), else the nearest one of the line the point
    // lies beside, less than the line's height above or below its letters; -1 otherwise.
    int glyphNear(const QPointF& point) const;
    // The characters [first, second) of the word holding `index`: the letters, digits and
    // marks around it on its line; the character alone when it is none of those.
    std::pair<int, int> wordAround(int index) const;
};

// Letters, digits and combining marks make words.
inline bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

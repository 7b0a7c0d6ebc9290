#pragma once
// Internal to platform/pdf: a page's characters in reading order with their bounds, the
// model behind PDFPage's text functions, PDFSelection and the find operations.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <vector>

struct pdf_page;

struct PDFPageText {
    enum class Kind { Glyph, LineBreak, BlockBreak };
    // One entry per UTF-16 unit of `text` (both halves of a surrogate pair share one).
    struct Char {
        QRectF bounds; // user space; empty for breaks
        QRectF box;    // MuPDF's page space (rotated as displayed, y down); empty for breaks
        int line = 0;  // the line the character belongs to; a break belongs to the line it ends
        Kind kind = Kind::Glyph;
    };
    struct Line {
        int start = 0; // first character
        int end = 0;   // one past the last character, the break excluded
        QRectF box;    // the union of the characters' boxes in page space
    };

    QString text; // lines joined by "\n"
    std::vector<Char> chars;
    std::vector<Line> lines;
    QTransform toPage; // user space -> MuPDF's page space

    // Reads the page's content stream text; an empty text when there is no page.
    static PDFPageText read(pdf_page* page);

    int size() const { return int(chars.size()); }
    bool isBreak(int index) const { return chars[size_t(index)].kind != Kind::Glyph; }
    // The glyph whose box holds the point (page space), or -1.
    int glyphAt(const QPointF& pagePoint) const;
    // The line nearest to the point (page space): among the lines level with it the
    // nearest sideways, else the nearest one; -1 without lines.
    int lineNearest(const QPointF& pagePoint) const;
    // The glyph of `line` nearest to the point sideways.
    int glyphNearestInLine(int line, const QPointF& pagePoint) const;
};

// Letters, digits and combining marks make words.
inline bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

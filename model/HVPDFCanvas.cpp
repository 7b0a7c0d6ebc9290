/*
 * Turns drawing calls into PDF content operators and collects the graphics states, shadings,
 * images, pages and fonts that those operators name. Output goes straight to appearance_.content,
 * so the order of calls is the painting order. state_ mirrors the opacities and blend mode a
 * reader has at that point, and saved_ follows the nesting of q and Q. Text is first gathered in a
 * buffer per line, between BT and ET, while its fonts and glyphs are registered; appearance() then
 * hands out a copy of everything.
 */
#include "HVPDFCanvas.h"

#include "HVTextFaces.h"

#include "platform/pdf/PDFPage.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QStringEncoder>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Numbers as PDF content wants them: plain decimals, no exponent, no trailing zeros.
void appendNumber(QByteArray& out, double v)
{
    // Tiny negative values would otherwise print as -0, and a number that is not finite has no PDF
    // form.
    if (!std::isfinite(v) || std::abs(v) < 0.00005)
        v = 0;
    char buffer[48];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 4);
    // Fails when the digits do not fit the 48 characters, as for 1e60; writing 0 keeps the number
    // of operands right.
    if (error != std::errc()) {
        out += '0';
        return;
    }
    // 12.5000 becomes 12.5. The trimming of zeros stops at the point, so 100.0000 becomes 100 and
    // not 1.
    char* last = end;
    if (std::find(buffer, end, '.') != end) {
        while (last[-1] == '0')
            --last;
        if (last[-1] == '.')
            --last;
    }
    out.append(buffer, last - buffer);
}

QByteArray num(double v)
{
    QByteArray s;
    appendNumber(s, v);
    return s;
}

void appendPoint(QByteArray& out, QPointF p)
{
    appendNumber(out, p.x());
    out += ' ';
    appendNumber(out, p.y());
}

QByteArray point(QPointF p)
{
    QByteArray s;
    appendPoint(s, p);
    return s;
}

// Gives the three components only, 1 0 0 for red; the callers carry alpha in the graphics state.
QByteArray rgb(const QColor& color)
{
    const QColor c = color.toRgb();
    return num(c.redF()) + ' ' + num(c.greenF()) + ' ' + num(c.blueF());
}

// Glyph ids are written as two-byte codes, so each takes four hex digits: 42 gives 002a. The value
// has to fit 16 bits.
QByteArray hex4(quint32 value)
{
    return QByteArray::number(value, 16).rightJustified(4, '0');
}

} // namespace

HVPDFCanvas::HVPDFCanvas() = default;

void HVPDFCanvas::save()
{
    // Q brings back the reader's opacities and blend mode too, so state_ has to be kept alongside
    // each q.
    saved_.push_back(state_);
    out() += "q\n";
}

void HVPDFCanvas::restore()
{
    // A restore without its save writes nothing, since an unmatched Q is an error in PDF content.
    if (saved_.empty())
        return;
    state_ = saved_.back();
    saved_.pop_back();
    out() += "Q\n";
}

void HVPDFCanvas::concatTransform(const QTransform& t)
{
    if (t.isIdentity())
        return;
    // QTransform and PDF both multiply row vectors, so the members go out in their own order: a
    // shift by (5, 7) gives 1 0 0 1 5 7 cm.
    out() += num(t.m11()) + ' ' + num(t.m12()) + ' ' + num(t.m21()) + ' ' + num(t.m22()) + ' ' + num(t.dx()) + ' ' +
             num(t.dy()) + " cm\n";
}

void HVPDFCanvas::setStrokeColor(const QColor& color)
{
    // RG sets no opacity, so the alpha goes through a graphics state resource.
    out() += rgb(color) + " RG\n";
    state_.graphics.strokeAlpha = color.alphaF();
    applyGraphicsState();
}

void HVPDFCanvas::setFillColor(const QColor& color)
{
    out() += rgb(color) + " rg\n";
    state_.graphics.fillAlpha = color.alphaF();
    applyGraphicsState();
}

void HVPDFCanvas::setLineWidth(double width)
{
    out() += num(width) + " w\n";
}

void HVPDFCanvas::setLineDash(const QVector<double>& lengths, double phase)
{
    // A pattern of zeros only would draw nothing: readers treat it as an error.
    bool any = false;
    for (double length : lengths)
        any = any || length > 0;
    // Lengths 3 and 2 with phase 1 give [3 2] 1 d. With no positive length the array stays empty
    // and the phase is 0, which means a solid line; a negative length among others counts as 0.
    QByteArray array = "[";
    if (any)
        for (double length : lengths)
            array += num(std::max(0.0, length)) + ' ';
    out() += array.trimmed() + "] " + num(any ? phase : 0) + " d\n";
}

void HVPDFCanvas::setLineCap(BezierPath::LineCapStyle cap)
{
    out() += QByteArray::number(int(cap)) + " J\n"; // 0 butt, 1 round, 2 square, as PDF numbers them
}

void HVPDFCanvas::setLineJoin(BezierPath::LineJoinStyle join)
{
    out() += QByteArray::number(int(join)) + " j\n"; // 0 miter, 1 round, 2 bevel
}

void HVPDFCanvas::setBlendMode(BlendMode mode)
{
    state_.graphics.blendMode = mode == MultiplyBlendMode ? "Multiply" : "Normal";
    applyGraphicsState();
}

// Looks for a resource equal to the wanted combination and adds one only when none matches. A
// first fill alpha of 0.5 makes GS0, going back to 1 makes GS1, and a later 0.5 uses GS0 again.
void HVPDFCanvas::applyGraphicsState()
{
    // One graphics state resource per distinct combination of opacities and blend mode.
    const PDFAppearance::GraphicsState wanted = state_.graphics;
    QByteArray name;
    for (auto it = appearance_.graphicsStates.cbegin(); it != appearance_.graphicsStates.cend(); ++it)
        if (it.value() == wanted)
            name = it.key();
    if (name.isEmpty()) {
        // Once a state has been registered, the initial one needs a resource as well, because a
        // later gs must be able to go back to it.
        if (wanted == PDFAppearance::GraphicsState() && appearance_.graphicsStates.isEmpty())
            return; // nothing set yet that differs from PDF's initial state
        name = "GS" + QByteArray::number(appearance_.graphicsStates.size());
        appearance_.graphicsStates.insert(name, wanted);
    }
    out() += '/' + name + " gs\n";
}

void HVPDFCanvas::appendPath(const QPainterPath& path)
{
    // QPainterPath closes a subpath with a line back to its start; PDF's close joins the
    // ends, so a closed outline gets a proper corner where it started.
    QByteArray& o = out();
    QPointF start;
    const int count = path.elementCount();
    o.reserve(o.size() + count * 24);
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // A curve takes three elements, so its last one is at i + 2.
        const bool endsSubpath = [&](int at) { return at + 1 == count || path.elementAt(at + 1).isMoveTo(); }(
            e.isCurveTo() ? i + 2 : i);
        if (e.isMoveTo()) {
            start = e;
            appendPoint(o, e);
            o += " m\n";
        } else if (e.isLineTo()) {
            // A rectangle arrives as a move and four lines, the last one back to the start, and
            // leaves as m, three l and h. The test on i keeps a path of one move and one line of
            // no length as a line.
            if (endsSubpath && QPointF(e) == start && i > 1) {
                o += "h\n";
                continue;
            }
            appendPoint(o, e);
            o += " l\n";
        } else if (e.isCurveTo() && i + 2 < count) {
            appendPoint(o, e);
            o += ' ';
            appendPoint(o, path.elementAt(i + 1));
            o += ' ';
            const QPointF end = path.elementAt(i + 2);
            appendPoint(o, end);
            o += " c\n";
            i += 2;
            // Here h comes in addition to the curve, which it cannot replace as it does a straight
            // line.
            if (endsSubpath && end == start)
                o += "h\n";
        }
    }
}

void HVPDFCanvas::fillPath(const QPainterPath& path)
{
    if (path.isEmpty())
        return;
    appendPath(path);
    out() += path.fillRule() == Qt::OddEvenFill ? "f*\n" : "f\n";
}

void HVPDFCanvas::strokePath(const QPainterPath& path)
{
    if (path.isEmpty())
        return;
    appendPath(path);
    out() += "S\n";
}

void HVPDFCanvas::clipToPath(const QPainterPath& path)
{
    // An empty path has to clip everything away, and a lone move encloses no area. The n ends the
    // path without painting it.
    appendPath(path.isEmpty() ? QPainterPath(QPointF()) : path);
    out() += path.fillRule() == Qt::OddEvenFill ? "W* n\n" : "W n\n";
}

void HVPDFCanvas::fillLinearGradient(const QPainterPath& area, QPointF start, QPointF end, const QColor& from,
                                     const QColor& to)
{
    const QByteArray name = "Sh" + QByteArray::number(appearance_.shadings.size());
    appearance_.shadings.insert(name, {start, end, from, to});
    // sh paints the whole clip region, so the area must become the clip first. The save and
    // restore pair keeps that clip and the changed opacity away from later drawing.
    save();
    // A shading has no opacity of its own: the fill opacity of the graphics state applies.
    state_.graphics.fillAlpha = from.alphaF();
    applyGraphicsState();
    clipToPath(area);
    out() += '/' + name + " sh\n";
    restore();
}

void HVPDFCanvas::drawImage(const QImage& image, const QRectF& rect)
{
    if (image.isNull() || rect.isEmpty())
        return;
    const QByteArray name = "Im" + QByteArray::number(appearance_.images.size());
    appearance_.images.insert(name, image);
    // An image fills the unit square of its own space, so the matrix is its size and corner: 100
    // by 50 at (10, 20) gives 100 0 0 50 10 20 cm. Nothing in state_ changes, so plain q and Q are
    // enough.
    out() += "q\n" + num(rect.width()) + " 0 0 " + num(rect.height()) + ' ' + point(rect.topLeft()) + " cm\n/" +
             name + " Do\nQ\n";
}

void HVPDFCanvas::drawPage(const PDFPageRef& page, const QRectF& rect)
{
    // A null page gives an empty box and draws nothing; the test below also keeps the divisions
    // from a zero size.
    const QRectF media = page ? page->boundsForBox(kPDFDisplayBoxMediaBox) : QRectF();
    if (media.isEmpty() || rect.isEmpty())
        return;
    // The page's form draws in the page's own space, its box being the media box.
    const QByteArray name = "Fm" + QByteArray::number(appearance_.pages.size());
    appearance_.pages.insert(name, page);
    // The offset takes out the scaled origin of the media box. A box 600 wide starting at x 100,
    // drawn 300 wide at x 10, has scale 0.5 and offset 10 - 50 = -40, so its left edge lands on
    // 10.
    const double sx = rect.width() / media.width(), sy = rect.height() / media.height();
    out() += "q\n" + num(sx) + " 0 0 " + num(sy) + ' ' +
             point(rect.topLeft() - QPointF(media.x() * sx, media.y() * sy)) + " cm\n/" + name + " Do\nQ\n";
}

// One font file keeps one resource name, so the glyphs of different runs gather in the same entry.
QByteArray HVPDFCanvas::fontNamed(const QByteArray& fontFile)
{
    auto it = fontNames_.constFind(fontFile);
    if (it == fontNames_.cend()) {
        const QByteArray name = "F" + QByteArray::number(appearance_.fonts.size());
        PDFAppearance::Font font;
        font.fontFile = fontFile;
        appearance_.fonts.insert(name, font);
        it = fontNames_.insert(fontFile, name);
    }
    return it.value();
}

// Needs a buffer with its BT already written, and a position for each glyph. Layout y grows
// downwards and PDF y upwards, hence the subtraction: with origin (10, 100), glyphs at (0, 12) and
// (7, 12) give 1 0 0 1 10 88 Tm, then 7 0 Td.
void HVPDFCanvas::appendGlyphs(QByteArray& text, const QRawFont& font, const QList<quint32>& glyphs,
                               const QList<QPointF>& positions, QPointF origin)
{
    if (glyphs.isEmpty())
        return;
    const QByteArray name = fontNamed(fontFileOf(font));
    for (const quint32 glyph : glyphs)
        appearance_.fonts[name].glyphs.insert(glyph);
    // The first font that draws a glyph stays the appearance's text font.
    if (appearance_.textFont.isEmpty())
        appearance_.textFont = name;
    text += '/' + name + ' ' + num(font.pixelSize()) + " Tf\n";
    // Each glyph at its laid-out position: the first by the text matrix, the next ones by
    // moves relative to it (moves do not depend on the font's widths).
    QPointF previous;
    for (qsizetype g = 0; g < glyphs.size(); ++g) {
        const QPointF p(origin.x() + positions[g].x(), origin.y() - positions[g].y());
        if (g == 0)
            text += "1 0 0 1 " + point(p) + " Tm\n";
        else
            text += point(p - previous) + " Td\n";
        previous = p;
        text += '<' + hex4(glyphs[g]) + "> Tj\n";
    }
}

void HVPDFCanvas::appendFallbackText(QByteArray& text, const QGlyphRun& run, const QString& characters,
                                     QPointF origin)
{
    const QRawFont font = run.rawFont();
    const QPointF start = run.positions().value(0);
    auto [face, complete] = HVTextFaces::fallbackFaceFor(font, characters);
    if (face.isValid()) {
        // The advances scale with the size, so it has to be set before they are asked for.
        face.setPixelSize(font.pixelSize());
        const QList<quint32> glyphs = face.glyphIndexesForString(complete ? characters : QStringLiteral("?"));
        const QList<QPointF> advances = face.advancesForGlyphIndexes(glyphs);
        QList<QPointF> positions;
        QPointF at = start;
        for (const QPointF& advance : advances) {
            positions.append(at);
            at += advance;
        }
        appendGlyphs(text, face, glyphs, positions, origin);
        return;
    }
    // No face of the system can be embedded: the text in Helvetica, "?" where it has no glyph.
    QStringEncoder encoder("windows-1252");
    // The conversion runs when the result becomes a QByteArray, so hasError() can only be asked
    // after this line.
    QByteArray bytes = encoder.encode(characters);
    if (encoder.hasError())
        bytes = characters.toLatin1();
    // Parentheses delimit a PDF string and the backslash escapes, so each of them needs a
    // backslash in front.
    QByteArray escaped;
    for (char ch : bytes) {
        if (ch == '(' || ch == ')' || ch == '\\')
            escaped += '\\';
        escaped += ch;
    }
    const QPointF p(origin.x() + start.x(), origin.y() - start.y());
    text += '/' + fontNamed(QByteArray()) + ' ' + num(font.pixelSize()) + " Tf\n1 0 0 1 " + point(p) + " Tm\n(" +
            escaped + ") Tj\n";
}

void HVPDFCanvas::drawTextLayout(const QTextLayout& layout, QPointF topLeft, const QColor& color)
{
    save();
    setFillColor(color);
    // The layout's own position also has y downwards, so its sign turns here.
    const QPointF origin = topLeft + QPointF(layout.position().x(), -layout.position().y());
    for (int l = 0; l < layout.lineCount(); ++l) {
        const QTextLine line = layout.lineAt(l);
        const QList<QGlyphRun> runs = line.glyphRuns();
        QByteArray text = "BT\n";
        // One run that cannot be written sends the whole line to the other branch, where each run
        // is tied to known characters.
        if (std::all_of(runs.begin(), runs.end(), HVTextFaces::isWritable)) {
            for (const QGlyphRun& run : runs)
                appendGlyphs(text, run.rawFont(), run.glyphIndexes(), run.positions(), origin);
        } else {
            // Character by character (grapheme clusters): what a face that cannot be embedded
            // would draw, or has no glyph for, is drawn by one like it that can.
            QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, layout.text());
            const int end = line.textStart() + line.textLength();
            clusters.setPosition(line.textStart());
            for (int from = line.textStart(); from < end;) {
                // toNextBoundary() answers -1 when there is no further boundary, which ends the
                // loop below; the minimum keeps a cluster within this line.
                const int to = std::min<int>(end, clusters.toNextBoundary());
                if (to <= from)
                    break;
                for (const QGlyphRun& run : line.glyphRuns(from, to - from)) {
                    if (HVTextFaces::isWritable(run))
                        appendGlyphs(text, run.rawFont(), run.glyphIndexes(), run.positions(), origin);
                    else if (!layout.text().mid(from, to - from).trimmed().isEmpty())
                        appendFallbackText(text, run, layout.text().mid(from, to - from), origin);
                }
                from = to;
            }
        }
        out() += text + "ET\n";
    }
    restore();
}

PDFAppearance HVPDFCanvas::appearance(const QRectF& bbox) const
{
    PDFAppearance result = appearance_;
    result.bbox = bbox;
    return result;
}

QByteArray HVPDFCanvas::fontFileOf(const QRawFont& font)
{
    static QHash<QString, QByteArray> files;
    const QString key = HVTextFaces::faceKey(font);
    auto it = files.constFind(key);
    // An empty file is kept as well, so a face without the needed tables is read only once.
    if (it != files.cend())
        return it.value();
    // An sfnt (TrueType or OpenType) holding the tables the face offers, in tag order, each
    // padded to four bytes, with its checksum.
    static const char* const tags[] = {"BASE", "CFF ", "DSIG", "GDEF", "GPOS", "GSUB", "OS/2", "VORG", "cmap",
                                       "cvt ", "fpgm", "gasp", "glyf", "head", "hhea", "hmtx", "kern", "loca",
                                       "maxp", "name", "post", "prep", "vhea", "vmtx"};
    QList<QPair<QByteArray, QByteArray>> tables;
    // The directory takes this order and must rise by byte value, capitals before small letters,
    // so a new tag has to go in its sorted place.
    for (const char* tag : tags) {
        const QByteArray data = font.fontTable(tag);
        if (!data.isEmpty())
            tables.append({QByteArray(tag), data});
    }
    QByteArray file;
    auto has = [&](const char* tag) {
        for (const auto& t : tables)
            if (t.first == tag)
                return true;
        return false;
    };
    if (has("head") && has("cmap") && has("maxp") && (has("glyf") || has("CFF "))) {
        const quint16 count = quint16(tables.size());
        // The header describes a binary search over the directory. Ten tables give power 8 and
        // log2 3, written as 128, 3 and 160 - 128 = 32.
        quint16 power = 1, log2 = 0;
        while (power * 2 <= count) {
            power *= 2;
            ++log2;
        }
        auto put16 = [&](quint16 v) { file += char(v >> 8), file += char(v & 0xff); };
        auto put32 = [&](quint32 v) { put16(quint16(v >> 16)), put16(quint16(v & 0xffff)); };
        put32(has("CFF ") ? 0x4F54544F : 0x00010000); // 'OTTO' for CFF outlines
        put16(count);
        put16(quint16(power * 16));
        put16(log2);
        put16(quint16(count * 16 - power * 16));
        // The data starts after a 12-byte header and 16 bytes per table, at 172 for ten tables.
        quint32 offset = 12 + 16 * count;
        QByteArray body;
        for (auto& [tag, data] : tables) {
            QByteArray padded = data;
            if (tag == "head" && padded.size() >= 12)
                qToBigEndian<quint32>(0, padded.data() + 8); // checkSumAdjustment, left at zero
            while (padded.size() % 4)
                padded += '\0';
            // The sum takes the data as big-endian words and wraps at 32 bits; it needs the
            // padding and the zeroed field in place.
            quint32 sum = 0;
            for (qsizetype i = 0; i < padded.size(); i += 4)
                sum += qFromBigEndian<quint32>(padded.constData() + i);
            file += tag;
            put32(sum);
            put32(offset);
            // The entry holds the true length while the offset moves by the padded one: 54 bytes
            // are entered as 54 and take up 56.
            put32(quint32(data.size()));
            offset += quint32(padded.size());
            body += padded;
        }
        file += body;
    }
    files.insert(key, file);
    return file;
}

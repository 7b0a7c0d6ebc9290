#pragma once
// The canvas that writes PDF content: what the annotation kinds draw becomes their
// appearance stream, with the graphics states, shadings, images and fonts it uses as
// named resources. Text is written as real text: each glyph run in the font it was laid
// out with, embedded (only the glyphs drawn), its glyph ids as the codes. What a font that cannot be embedded would
// draw is drawn, character by character, in the closest installed face that can be and has
// the characters; a character no such face has becomes "?".

#include "HVCanvas.h"
#include "platform/pdf/PDFAnnotation.h"

#include <QHash>
#include <vector>

class QGlyphRun;
class QRawFont;

class HVPDFCanvas : public HVCanvas {
public:
    HVPDFCanvas();

    void save() override;
    void restore() override;
    void concatTransform(const QTransform& transform) override;
    void setStrokeColor(const QColor& color) override;
    void setFillColor(const QColor& color) override;
    void setLineWidth(double width) override;
    void setLineDash(const QVector<double>& lengths, double phase) override;
    void setLineCap(BezierPath::LineCapStyle cap) override;
    void setLineJoin(BezierPath::LineJoinStyle join) override;
    void setBlendMode(BlendMode mode) override;
    void fillPath(const QPainterPath& path) override;
    void strokePath(const QPainterPath& path) override;
    void clipToPath(const QPainterPath& path) override;
    void fillLinearGradient(const QPainterPath& area, QPointF start, QPointF end, const QColor& from,
                            const QColor& to) override;
    void drawImage(const QImage& image, const QRectF& rect) override;
    void drawPage(const PDFPageRef& page, const QRectF& rect) override;
    void drawTextLayout(const QTextLayout& layout, QPointF topLeft, const QColor& color) override;

    // What was drawn, as an appearance whose box is `bbox`.
    PDFAppearance appearance(const QRectF& bbox) const;
    const QByteArray& content() const { return appearance_.content; }

    // The font file (an sfnt built from the font's tables) of a laid-out font; empty when
    // the font offers no tables. Kept per face for the life of the process.
    static QByteArray fontFileOf(const QRawFont& font);

private:
    struct State {
        PDFAppearance::GraphicsState graphics;
    };
    void appendPath(const QPainterPath& path);
    void applyGraphicsState();
    QByteArray fontNamed(const QByteArray& fontFile);
    void appendGlyphs(QByteArray& text, const QRawFont& font, const QList<quint32>& glyphs,
                      const QList<QPointF>& positions, QPointF origin);
    void appendFallbackText(QByteArray& text, const QGlyphRun& run, const QString& characters, QPointF origin);
    QByteArray& out() { return appearance_.content; }

    PDFAppearance appearance_;
    State state_;
    std::vector<State> saved_;
    QHash<QByteArray, QByteArray> fontNames_; // font file -> resource name
};

#pragma once
// Free-text boxes: text laid out in the box's font with word wrapping and the box's
// alignment, over an optional background and inside an optional border; the box is
// refitted to its text in height, its top edge kept.

#include "HVAnnotation.h"
#include "HVFontWellItem.h"
#include "platform/pdf/PDFAnnotationKinds.h"

#include <QTextLayout>
#include <QTextOption>
#include <memory>

class QTextDocument;

class SKPDFAnnotationFreeText : public PDFAnnotationFreeText, public HVAnnotation {
public:
    explicit SKPDFAnnotationFreeText(const PDFAnnotation::Source& source);
    static std::shared_ptr<SKPDFAnnotationFreeText> initWithBounds(const QRectF& bounds);

    static QFont ReadFont();
    static qint64 ReadAlignment();
    static QColor ReadFontColor();
    static QColor ReadBackgroundColor();
    static bool SaveBackgroundColor(const QColor& color);
    static double ReadFreeTextLineWidth();
    static std::optional<QVector<double>> ReadFreeTextDashPattern();

    // Text laid out in points for a width (unbounded when none): what drawing and
    // measuring share.
    static std::unique_ptr<QTextLayout> layoutText(const QString& text, const QFont& font, qint64 alignment,
                                                   std::optional<double> width);
    // Draws the text from the top of `rect`; lines that do not fit are left out.
    static void drawTextInRect(const QString& text, const QFont& font, const QColor& color, qint64 alignment,
                               const QRectF& rect, HVCanvas& canvas);
    // The size a text needs on unbounded lines, each side rounded up.
    static QSizeF SizeForStringWithFont(const QString& text, const std::optional<QFont>& font);
    static QSizeF SizeForFont(const std::optional<QFont>& font) { return SizeForStringWithFont("Hello", font); }
    // Text heights at a width. heightForStringAtWidth is the height of the laid-out lines;
    // the others add up ascent, descent and leading of each line: all lines, or those
    // that fit in twice the text's own height.
    static double heightForStringAtWidth(const QString& text, const QFont& font, qint64 alignment, double width);
    static double heightForAttributedStringForWidth(const QString& text, const QFont& font, qint64 alignment,
                                                    double width);
    static double getDisplayHeightWidth(const QString& text, const QFont& font, qint64 alignment, double width);
    // The size of a text on lines of nearly unbounded width: that width, and the lines'
    // summed height rounded up.
    static QSizeF frameSizeForAttributedString(const QString& text, const QFont& font, qint64 alignment);

    // The stored alignment values of the box (0 left, 1 right, 2 centre, 3 justified, 4 natural).
    qint64 storedAlignment() const;
    void setStoredAlignment(qint64 alignment);
    QFont textFont() const; // the font, else the system font of 12 points
    QColor textColor() const; // the font colour, else black
    // The text as a document with the box's font, colour and alignment.
    std::unique_ptr<QTextDocument> attributedString() const;
    std::unique_ptr<QTextDocument> attributedStringForLineSpace(double) const { return attributedString(); }
    // The attributes of the text: the foreground colour only when the box has a font colour.
    struct TextAttributes {
        QFont font;
        std::optional<QColor> foregroundColor;
        QTextOption paragraphStyle;
    };
    TextAttributes attribute() const;
    // The rectangle, from the origin, of the text's lines that fit in `size`, leading included.
    QRectF contentBoundsWithSize_older(QSizeF size) const;

    // The size a text needs within `size` (a width of a quarter of the largest float or
    // more: unbounded lines), each side rounded up; what sizeForContainerSize measures
    // the box's own text with.
    static QSizeF fitSizeForStringWithSize(const QString& text, const QFont& font, qint64 alignment, QSizeF size);
    QSizeF sizeForContainerSize(QSizeF size) const;
    QRectF boundsForNewBounds(const QRectF& proposed) const;
    QRectF boundsForWidth(double width) const;
    QRectF boundsForFixedWidth() const { return boundsForWidth(bounds().width()); }
    QRectF boundsForFitContent() const;
    void setHVFont(const ::HVFontWellItem& item);
    ::HVFontWellItem HVFontWellItem() const;

    void setCommonProperty() override;
    bool canFlatten() const override { return true; }
    QList<HVRectObj> allResizeFlagRectsWithScale(double scale) const override;
    bool drawInContextWithBox(HVCanvas* canvas, PDFDisplayBox box) const override;
    void drawFormBackgroundWithViewInContext(QWidget* view, HVCanvas& canvas) const override;
    void drawSelectionHighlightForViewInContext(QWidget* view, HVCanvas& canvas) const override;
    ScalableImage thumbnailImageWithSize(QSizeF size) const override;

private:
    bool hasBorderWidth() const;
};

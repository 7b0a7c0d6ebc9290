#pragma once
// The engine's annotation kinds. Each is made by PDFAnnotation::create, detached (then
// placed with PDFPage::addAnnotation), or by the engine for a dictionary read from a page;
// a kind's constructor gives a new one its initial values. Points that belong to an
// annotation (line ends, quadrilaterals, ink strokes) are relative to the origin of its
// bounds.

#include "PDFAction.h"
#include "PDFAnnotation.h"

#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QStringList>
#include <QVector>

// Square and circle: a shape inscribed in the bounds, outlined with the border.
class PDFAnnotationSquare : public PDFAnnotation {
public:
    explicit PDFAnnotationSquare(const Source& source) : PDFAnnotation(source) {}
    QColor interiorColor() const; // invalid for no fill
    void setInteriorColor(const QColor& color);
};

class PDFAnnotationCircle : public PDFAnnotation {
public:
    explicit PDFAnnotationCircle(const Source& source) : PDFAnnotation(source) {}
    QColor interiorColor() const;
    void setInteriorColor(const QColor& color);
};

enum PDFLineStyle : int {
    kPDFLineStyleNone = 0,
    kPDFLineStyleSquare = 1,
    kPDFLineStyleCircle = 2,
    kPDFLineStyleDiamond = 3,
    kPDFLineStyleOpenArrow = 4,
    kPDFLineStyleClosedArrow = 5,
};

class PDFAnnotationLine : public PDFAnnotation {
public:
    explicit PDFAnnotationLine(const Source& source);
    QPointF startPoint() const; // relative to the bounds origin
    void setStartPoint(const QPointF& point);
    QPointF endPoint() const;
    void setEndPoint(const QPointF& point);
    PDFLineStyle startLineStyle() const;
    void setStartLineStyle(PDFLineStyle style);
    PDFLineStyle endLineStyle() const;
    void setEndLineStyle(PDFLineStyle style);
    QColor interiorColor() const; // fill of closed line ends; invalid for none
    void setInteriorColor(const QColor& color);
};

enum PDFMarkupType : int {
    kPDFMarkupTypeHighlight = 0,
    kPDFMarkupTypeStrikeOut = 1,
    kPDFMarkupTypeUnderline = 2,
};

// Highlight, strike-out and underline over text, one quadrilateral per line of text.
class PDFAnnotationMarkup : public PDFAnnotation {
public:
    explicit PDFAnnotationMarkup(const Source& source) : PDFAnnotation(source) {}
    PDFMarkupType markupType() const;
    void setMarkupType(PDFMarkupType type); // changes type() to the matching subtype
    // Four points per quadrilateral, in the file's order: upper left, upper right, lower
    // left, lower right of the text line.
    QVector<QPointF> quadrilateralPoints() const;
    void setQuadrilateralPoints(const QVector<QPointF>& points);
};

// Free-hand strokes. The file keeps each stroke twice: as the points of its flattened
// polyline (/InkList, which every reader draws) and as its curves (/Path), which come
// back from paths() while they still match the points.
class PDFAnnotationInk : public PDFAnnotation {
public:
    explicit PDFAnnotationInk(const Source& source) : PDFAnnotation(source) {}
    QVector<QPainterPath> paths() const; // one move, then lines, per stroke
    void setPaths(const QVector<QPainterPath>& paths);
    void addBezierPath(const QPainterPath& path);
    void removeBezierPath(const QPainterPath& path); // the first stroke equal to it
};

class PDFAnnotationFreeText : public PDFAnnotation {
public:
    // Font sizes are held to (0, kMaxFontSize] points, from a file as from setFont: larger
    // sizes are no text anyone sets, and text fonts cannot be made at every size.
    static constexpr double kMaxFontSize = 1000;
    static constexpr double kDefaultFontSize = 12; // for a size that is missing, not positive or not a number

    explicit PDFAnnotationFreeText(const Source& source);
    QFont font() const; // family and point size
    void setFont(const QFont& font);
    QColor fontColor() const;
    void setFontColor(const QColor& color);
    Qt::Alignment alignment() const; // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight
    void setAlignment(Qt::Alignment alignment);
};

enum PDFTextAnnotationIconType : int {
    kPDFTextAnnotationIconComment = 0,
    kPDFTextAnnotationIconKey = 1,
    kPDFTextAnnotationIconNote = 2,
    kPDFTextAnnotationIconHelp = 3,
    kPDFTextAnnotationIconNewParagraph = 4,
    kPDFTextAnnotationIconParagraph = 5,
    kPDFTextAnnotationIconInsert = 6,
};

// A note: an icon that carries a text.
class PDFAnnotationText : public PDFAnnotation {
public:
    explicit PDFAnnotationText(const Source& source) : PDFAnnotation(source) {}
    PDFTextAnnotationIconType iconType() const;
    void setIconType(PDFTextAnnotationIconType type);
};

// A stamp: a named stamp, or a picture (name "CUSTOMIMAGE" by convention of its users).
class PDFAnnotationStamp : public PDFAnnotation {
public:
    explicit PDFAnnotationStamp(const Source& source) : PDFAnnotation(source) {}
    QString name() const;
    void setName(const QString& name);
    // A picture shown over the bounds instead of the named stamp's text; a null image
    // goes back to the named stamp.
    QImage image() const { return image_; }
    void setImage(const QImage& image);
    // A page (of any document) drawn as the stamp's artwork, fitted into the bounds like a
    // picture; a picture set as well wins. Null goes back to the named stamp.
    PDFPageRef artworkPage() const { return artwork_; }
    void setArtworkPage(const PDFPageRef& page);
    // The first picture the appearance stream paints, decoded (how a picture stamp read
    // from a file keeps its picture); null when it paints none.
    QImage appearanceImage() const;
    // How a stamp shows a picture or artwork of `size`: scaled to touch `bounds` on its
    // limiting side, proportions kept, centred.
    static QRectF fittedRect(const QSizeF& size, const QRectF& bounds);

protected:
    std::optional<PDFAppearance> ownAppearance() const override;

private:
    QImage image_; // kept while this object lives; the file keeps the picture in its appearance
    PDFPageRef artwork_; // likewise
};

// A link: a destination in the document or an action (a URL, a go-to elsewhere).
class PDFAnnotationLink : public PDFAnnotation {
public:
    explicit PDFAnnotationLink(const Source& source);
    PDFDestination destination() const; // invalid when the link has none
    void setDestination(const PDFDestination& destination);
    QUrl URL() const; // of a URI action; empty otherwise
    void setURL(const QUrl& url);
    PDFActionRef action() const; // a go-to of the destination, or the link's action
    void setAction(const PDFActionRef& action);
};

// The pop-up window of another annotation.
class PDFAnnotationPopup : public PDFAnnotation {
public:
    explicit PDFAnnotationPopup(const Source& source) : PDFAnnotation(source) {}
    PDFAnnotationRef parent() const; // the annotation it belongs to, when on its page
    bool isOpen() const;
    void setIsOpen(bool open);
};

// A form field's widget and, by the field's kind, its Text/Button/Choice classes. Read
// from files only; the engine does not create them.
class PDFAnnotationWidget : public PDFAnnotation {
public:
    explicit PDFAnnotationWidget(const Source& source) : PDFAnnotation(source) {}
    QString fieldName() const; // the full name
    bool isReadOnly() const;   // the field's read-only flag
};

class PDFAnnotationTextWidget : public PDFAnnotationWidget {
public:
    using PDFAnnotationWidget::PDFAnnotationWidget;
    QString stringValue() const;
    void setStringValue(const QString& value);
    bool isMultiline() const;
};

class PDFAnnotationButtonWidget : public PDFAnnotationWidget {
public:
    using PDFAnnotationWidget::PDFAnnotationWidget;
    int state() const; // 1 when on (checked), 0 when off
    void setState(int state);
    bool isPushButton() const; // a button that holds no state
};

class PDFAnnotationChoiceWidget : public PDFAnnotationWidget {
public:
    using PDFAnnotationWidget::PDFAnnotationWidget;
    QString stringValue() const;
    void setStringValue(const QString& value);
    // The values to choose from, as shown, or as written into the field when chosen.
    QStringList options(bool exportValues = false) const;
};

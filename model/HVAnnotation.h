#pragma once
// What the program adds to every annotation of the engine: style defaults for new
// annotations, border accessors, capabilities by type, hit testing, resize handles and
// areas of interest, drawing through the canvas, the page transform, destinations and
// links. The model's annotation classes derive from an engine class and from this one;
// the general class gets these bodies, the kinds override them. Reach it from an engine
// reference with HVAnnotationOf(). Geometry is the page's own space (points, y up).

#include "HVCanvas.h"
#include "foundation/ScalableImage.h"
#include "platform/pdf/PDFDestination.h"
#include "platform/pdf/PDFTypes.h"

#include <QColor>
#include <QCursor>
#include <QList>
#include <QUrl>
#include <QVector>
#include <optional>

class PDFAnnotation;
class QWidget;

// Area bits that annotations report to the PDF view's mouse mask.
using HVAreaOfInterest = qint64;
inline constexpr HVAreaOfInterest HVEngineAnnotationArea = 4; // pop-ups, links, form fields
inline constexpr HVAreaOfInterest HVNoResizeHandleArea = 0x10000;
inline constexpr HVAreaOfInterest HVMoveArea = 0x20000;
inline constexpr HVAreaOfInterest HVResizeUpDownArea = 0x40000;
inline constexpr HVAreaOfInterest HVResizeLeftRightArea = 0x80000;
inline constexpr HVAreaOfInterest HVResizeTopRightArea = 0x100000;
inline constexpr HVAreaOfInterest HVResizeTopLeftArea = 0x200000;
inline constexpr HVAreaOfInterest HVLineEndpointArea = 0x400000;
inline constexpr HVAreaOfInterest HVArrowCursorArea = 0x800000;

// The handle a resize drags.
enum HVResizingStyle : unsigned {
    HVResizingNone = 0,
    HVResizingTopLeft = 1,
    HVResizingTopRight = 2,
    HVResizingBottomRight = 3,
    HVResizingBottomLeft = 4,
    HVResizingTopCenter = 5,
    HVResizingBottomCenter = 6,
    HVResizingCenterLeft = 7,
    HVResizingCenterRight = 8,
};

// One resize handle: its area bit and its rectangle in page units.
struct HVRectObj {
    HVAreaOfInterest area = 0;
    double x = 0, y = 0, w = 0, h = 0;
    QRectF rect() const { return QRectF(x, y, w, h); }
};
HVRectObj HVRectObjMake(HVAreaOfInterest area, double x, double y, double w, double h);

// Stores a style colour under `key` (an invalid colour removes it); answers that it did.
bool HVStoreColor(const QColor& color, const QString& key);

// The index answered for an annotation without a page.
inline constexpr int HVNotFound = -1;

class HVAnnotation {
public:
    explicit HVAnnotation(PDFAnnotation& annotation) : annotation_(annotation) {}
    virtual ~HVAnnotation() = default;
    HVAnnotation(const HVAnnotation&) = delete;
    HVAnnotation& operator=(const HVAnnotation&) = delete;

    PDFAnnotation& annotation() const { return annotation_; }

    // Stored style defaults; each stores its default when the key holds nothing.
    static QColor ReadColor();         // yellow
    static QColor ReadInteriorColor(); // clear
    static double ReadLineWidth();     // 2.0
    static std::optional<QVector<double>> ReadDashPattern(); // none: solid
    static bool SaveColor(const QColor& color);              // an invalid colour removes the key
    static bool SaveInteriorColor(const QColor& color);

    // New-annotation defaults: author and date; then colour and border.
    void setNewAnnotationDefaultUserInfo();
    virtual void setCommonProperty();

    // Border accessors; every setter gives the annotation a new border (or none).
    int borderStyle() const;
    double lineWidth() const;
    std::optional<QVector<double>> dashPattern() const;
    void setBorderStyleLineWidthDashPattern(int style, double width, const std::optional<QVector<double>>& pattern);
    void setBorderStyle(int style);
    void setLineWidth(double width);
    void setDashPattern(const std::optional<QVector<double>>& pattern);

    // Identity, naming and targets.
    bool isLink() const;
    bool isForm() const;
    virtual bool isSignature() const { return false; }
    int pageIndex() const; // HVNotFound without a page
    // The rectangle whose reading order sorts the annotation; the kinds choose their own.
    virtual QRectF boundsOrderRect() const;
    double boundsOrder() const; // 0 without a page
    QString hvUserName() const;
    QString uniqueID() const;
    PDFDestination destination() const;
    PDFDestination linkDestination() const { return destination(); }
    // The target of a link, for showing it: never opened here.
    QUrl linkURL() const;
    virtual QColor fillColor() const { return QColor(); }
    QString toolTip() const { return QString(); }

    // Capabilities by type.
    virtual bool canMoving() const;
    virtual bool canResizing() const;
    virtual bool canCopy() const;
    virtual bool canDelete() const;
    virtual bool canEditing() const;
    virtual bool canEditColor() const;
    virtual bool canFlatten() const;
    bool canAddNote() const { return false; }

    // Hit test and redisplay rectangle.
    virtual bool hitTest(QPointF point) const;
    bool hitTestDefault(QPointF point) const;
    bool hitTestWithScale(QPointF point, double scale) const;
    QRectF insetBoundsWithScale(double scale) const;
    virtual QRectF displayRectForBoundsLineWidth(const QRectF& bounds, double lineWidth) const;
    QRectF displayRect() const;

    // Handles, areas and cursors.
    HVRectObj topLeftRectWithScale(double scale) const;
    HVRectObj topCenterRectWithScale(double scale) const;
    HVRectObj topRightRectWithScale(double scale) const;
    HVRectObj centerLeftRectWithScale(double scale) const;
    HVRectObj centerRightRectWithScale(double scale) const;
    HVRectObj bottomLeftRectWithScale(double scale) const;
    HVRectObj bottomCenterRectWithScale(double scale) const;
    HVRectObj bottomRightRectWithScale(double scale) const;
    virtual QList<HVRectObj> allResizeFlagRectsWithScale(double scale) const;
    // The corner handles alone: top-left, top-right, bottom-left, bottom-right.
    QList<HVRectObj> cornerRectsWithScale(double scale) const;
    HVAreaOfInterest areaOfInterestForActiveResizeFlagScale(QPointF point, double scale) const;
    HVAreaOfInterest areaOfInterestScaleSelected(QPointF point, double scale, bool selected) const;
    HVResizingStyle getResizingStyleWithScale(QPointF point, double scale) const;
    static QCursor cursorWithAreaInsterst(HVAreaOfInterest mask);

    // Drawing. The canvas is in the page's space. drawInContextWithBox answers whether the
    // kind drew itself (the base draws nothing); the wrapper takes a canvas in the box's
    // displayed space, brings it into page space and draws.
    virtual bool drawInContextWithBox(HVCanvas* canvas, PDFDisplayBox box) const;
    bool drawWithBoxInContext(PDFDisplayBox box, HVCanvas* canvas) const;
    virtual void drawSelectionHighlightForViewInContext(QWidget* view, HVCanvas& canvas) const;
    void drawResizeFlagAtRectScaleInContext(const QRectF& rect, double scale, HVCanvas& canvas) const;
    virtual void drawFormBackgroundWithViewInContext(QWidget*, HVCanvas&) const {}
    virtual ScalableImage thumbnailImageWithSize(QSizeF) const { return ScalableImage(); }

    // The page transform: page space to the box as displayed, its lower-left corner at
    // the origin; the identity without a page.
    QTransform transformWithBox(PDFDisplayBox box) const;
    void transformContextWithBox(HVCanvas& canvas, PDFDisplayBox box) const;
    // The way back: the box as displayed to the annotation's own space, whose origin is
    // the lower-left corner of its bounds.
    QTransform invertAutoTransformWithBox(PDFDisplayBox box) const;

    // Called before the PDF view removes the annotation.
    virtual void cleanBeforeRemove() {}

private:
    PDFAnnotation& annotation_;
};

// The model's behaviour of an engine annotation; null for one the engine made without
// the model's classes installed.
HVAnnotation* HVAnnotationOf(const PDFAnnotation& annotation);
inline HVAnnotation* HVAnnotationOf(const PDFAnnotationRef& annotation)
{
    return annotation ? HVAnnotationOf(*annotation) : nullptr;
}

/*
 * Gives a PDF annotation its viewer behaviour: defaults for new annotations, border changes, link
 * targets, permissions by type, hit testing, resize handles and drawing. State is read from and
 * written to the wrapped annotation_, so nothing is cached here. The handle geometry starts from
 * the annotation's bounds, grown by a margin, and the same rectangles serve the area lookup, the
 * resizing style and the drawn handles, which all use scale 1. Coordinates are page units with y
 * pointing up, so maxY is the top edge.
 */
#include "HVAnnotation.h"

#include "HVAnnotationKeys.h"
#include "SKPDFPage.h"
#include "foundation/ApplicationImages.h"
#include "foundation/CursorExtensions.h"
#include "foundation/Geometry.h"
#include "foundation/HVUtilities.h"
#include "platform/pdf/PDFAction.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {

QString loginUserName()
{
    // LOGNAME is consulted only when USER is unset or empty; with neither, the name is empty.
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
}

QVector<double> numbersOf(const QVariantList& list)
{
    QVector<double> values;
    // An entry that does not convert to a number becomes 0, so the list keeps its length.
    for (const QVariant& v : list)
        values << v.toDouble();
    return values;
}

} // namespace

bool HVStoreColor(const QColor& color, const QString& key)
{
    HVUtilities::SaveColorValueForKey(color, key);
    return true;
}

HVRectObj HVRectObjMake(HVAreaOfInterest area, double x, double y, double w, double h)
{
    return HVRectObj{area, x, y, w, h};
}

HVAnnotation* HVAnnotationOf(const PDFAnnotation& annotation)
{
    // The cast works only when the object is also an HVAnnotation and gives null otherwise, so
    // callers must test the result. It also drops const: the model returned can change an
    // annotation that was passed as read-only.
    return dynamic_cast<HVAnnotation*>(const_cast<PDFAnnotation*>(&annotation));
}

// Stored defaults

QColor HVAnnotation::ReadColor()
{
    return HVUtilities::ColorValueForKeyWithDefault(HVAnnotation_ColorKey, QColor::fromRgbF(1, 1, 0, 1));
}

QColor HVAnnotation::ReadInteriorColor()
{
    // The default has alpha 0, so shapes start without a visible fill.
    return HVUtilities::ColorValueForKeyWithDefault(HVAnnotation_InteriorColorKey, QColor::fromRgbF(0, 0, 0, 0));
}

double HVAnnotation::ReadLineWidth()
{
    return HVUtilities::FloatValueForKeyWithDefault(HVAnnotation_LineWidthKey, 2.0f);
}

std::optional<QVector<double>> HVAnnotation::ReadDashPattern()
{
    const std::optional<QVariantList> list = HVUtilities::ArrayValueForKeyWithDefault(HVAnnotation_DashPatternKey, {});
    if (!list)
        return std::nullopt;
    return numbersOf(*list);
}

bool HVAnnotation::SaveColor(const QColor& color)
{
    return HVStoreColor(color, HVAnnotation_ColorKey);
}

bool HVAnnotation::SaveInteriorColor(const QColor& color)
{
    return HVStoreColor(color, HVAnnotation_InteriorColorKey);
}

// New-annotation defaults

void HVAnnotation::setNewAnnotationDefaultUserInfo()
{
    const QString name = HVUtilities::StringValueForKeyWithDefault(HVSettings_Author, loginUserName());
    // An author setting that comes back as empty text is replaced by the login name too.
    annotation_.setUserName(name.isEmpty() ? loginUserName() : name);
    annotation_.setModificationDate(QDateTime::currentDateTime());
}

void HVAnnotation::setCommonProperty()
{
    setNewAnnotationDefaultUserInfo();
    annotation_.setColor(ReadColor());
    // A missing dash pattern is passed on as an empty one.
    annotation_.setBorder(PDFBorder(kPDFBorderStyleSolid, ReadLineWidth(), ReadDashPattern().value_or(QVector<double>())));
}

// Border accessors

int HVAnnotation::borderStyle() const
{
    const auto border = annotation_.border();
    // No border answers 0, which a caller cannot tell from a border whose style is 0.
    return border ? int(border->style()) : 0;
}

double HVAnnotation::lineWidth() const
{
    const auto border = annotation_.border();
    return border ? border->lineWidth() : 0.0;
}

std::optional<QVector<double>> HVAnnotation::dashPattern() const
{
    const auto border = annotation_.border();
    if (!border)
        return std::nullopt;
    return border->dashPattern();
}

void HVAnnotation::setBorderStyleLineWidthDashPattern(int style, double width,
                                                      const std::optional<QVector<double>>& pattern)
{
    annotation_.setBorder(PDFBorder(PDFBorderStyle(style), width, pattern.value_or(QVector<double>())));
}

void HVAnnotation::setBorderStyle(int style)
{
    const auto border = annotation_.border();
    // Style 0 on an annotation without a border must not create one; other styles start from a
    // default border. An existing border is copied, so its width and dash pattern survive the
    // change.
    if (style == 0 && !border) {
        annotation_.setBorder(std::nullopt);
        return;
    }
    PDFBorder next = border ? *border : PDFBorder();
    next.setStyle(PDFBorderStyle(style));
    annotation_.setBorder(next);
}

void HVAnnotation::setLineWidth(double width)
{
    if (!std::isfinite(width))
        return; // no width at all, not "no border"
    const auto border = annotation_.border();
    // A border that is already visible hands its style and dash pattern to the new width: dashed 2
    // set to 5 stays dashed. Coming from no border or from width 0, the result is a plain solid
    // line.
    if (width > 0) {
        PDFBorder next(kPDFBorderStyleSolid, width);
        if (border && border->lineWidth() > 0) {
            next.setStyle(border->style());
            next.setDashPattern(border->dashPattern());
        }
        annotation_.setBorder(next);
        return;
    }
    // Zero and negative widths mean no border. If the annotation still reports one after the
    // removal, an explicit border of width 0 is written so that nothing is stroked.
    annotation_.setBorder(std::nullopt);
    if (annotation_.border())
        annotation_.setBorder(PDFBorder(kPDFBorderStyleSolid, 0));
}

void HVAnnotation::setDashPattern(const std::optional<QVector<double>>& pattern)
{
    const auto border = annotation_.border();
    // Clearing the pattern of an annotation without a border leaves it without one, instead of
    // adding a default border that would become visible.
    if (!border && (!pattern || pattern->isEmpty())) {
        annotation_.setBorder(std::nullopt);
        return;
    }
    PDFBorder next = border ? *border : PDFBorder();
    next.setDashPattern(pattern.value_or(QVector<double>()));
    annotation_.setBorder(next);
}

// Identity, naming and targets

bool HVAnnotation::isLink() const
{
    return annotation_.type() == "Link";
}

bool HVAnnotation::isForm() const
{
    return annotation_.type() == "Widget";
}

int HVAnnotation::pageIndex() const
{
    const PDFPageRef page = annotation_.page();
    // Callers must compare with HVNotFound before using the result as an index.
    return page ? page->pageIndex() : HVNotFound;
}

QRectF HVAnnotation::boundsOrderRect() const
{
    // boundsOrder() ranks this rectangle, so a change here moves the annotation in lists sorted by
    // position.
    return annotation_.bounds();
}

double HVAnnotation::boundsOrder() const
{
    const PDFPageRef page = annotation_.page();
    return page ? SKPDFPage::sortOrderForBounds(*page, boundsOrderRect()) : 0.0;
}

QString HVAnnotation::hvUserName() const
{
    const QString name = annotation_.userName();
    return name.isEmpty() ? QStringLiteral("unkonwn") : name;
}

QString HVAnnotation::uniqueID() const
{
    // The ID is the address of the annotation object. It tells apart objects alive at the same
    // time, but it differs from run to run and can come back after an object is destroyed, so it
    // is not fit for storing.
    return QString::asprintf("%p", static_cast<const void*>(&annotation_));
}

PDFDestination HVAnnotation::destination() const
{
    const QRectF b = annotation_.bounds();
    // The target is the top left corner of the bounds.
    return PDFDestination(annotation_.page(), QPointF(b.x(), maxY(b)));
}

namespace {

// A file URL for a path of a remote go-to, a relative path taken from the folder of the
// annotation's document (the working folder for a document that has no file).
QUrl remoteFileURL(const QString& path, const PDFAnnotation& annotation)
{
    if (QDir::isAbsolutePath(path))
        return QUrl::fromLocalFile(path);
    const PDFPageRef page = annotation.page();
    const PDFDocumentRef document = page ? page->document() : nullptr;
    const QString folder = document && !document->filePath().isEmpty()
                               ? QFileInfo(document->filePath()).absolutePath()
                               : QDir::currentPath();
    // For a document at /docs/a/main.pdf the path ../b/x.pdf joins to /docs/a/../b/x.pdf, and
    // cleanPath makes it /docs/b/x.pdf.
    return QUrl::fromLocalFile(QDir::cleanPath(QDir(folder).absoluteFilePath(path)));
}

} // namespace

QUrl HVAnnotation::linkURL() const
{
    // A typed link is asked first, for its URL and then for a remote go-to action. If neither
    // gives an answer, control falls through to the raw action dictionary below, which also serves
    // links that are not PDFAnnotationLink objects.
    if (const auto* link = dynamic_cast<const PDFAnnotationLink*>(&annotation_)) {
        const QUrl url = link->URL();
        if (!url.isEmpty())
            return url;
        if (const auto remote = std::dynamic_pointer_cast<PDFActionRemoteGoTo>(link->action())) {
            const QUrl file = remote->URL();
            // A local file URL is taken apart again so that a relative path in it can be resolved
            // against the document's folder; other URLs pass unchanged.
            return file.isLocalFile() ? remoteFileURL(file.toLocalFile(), annotation_) : file;
        }
    }
    if (annotation_.type() != "Link")
        return QUrl();
    // Name values keep their leading slash ("/URI") while the keys inside the dictionary have none
    // ("S"). If /A is missing or is no dictionary, the map is empty, no kind matches and the
    // result is an empty URL.
    const QVariantMap action = annotation_.valueForAnnotationKey("/A").toMap();
    const QString kind = action.value("S").toString();
    if (kind == "/URI") {
        // A string only: a number, an array or a dictionary is no address.
        const QVariant uri = action.value("URI");
        return uri.typeId() == QMetaType::QString ? QUrl(uri.toString()) : QUrl();
    }
    if (kind != "/GoToR")
        return QUrl();
    QVariant file = action.value("F");
    // The target file can be a plain string or a file specification dictionary; in the latter the
    // Unix entry wins over F.
    if (file.typeId() == QMetaType::QVariantMap) {
        const QVariantMap fileSpecification = file.toMap();
        file = fileSpecification.contains("Unix") ? fileSpecification.value("Unix") : fileSpecification.value("F");
    }
    if (file.typeId() != QMetaType::QString)
        return QUrl();
    const QString path = file.toString();
    // Text with a scheme separator is already a URL; anything else is treated as a file path.
    return path.contains("://") ? QUrl(path) : remoteFileURL(path, annotation_);
}

// Capabilities by type

namespace {

// The values index the answers columns of the table below, so both must keep the same order.
enum Capability { Moving, Resizing, Copy, Delete, Editing, EditColor, Flatten };

bool capability(const QString& type, Capability what)
{
    struct Row {
        const char* types[3];
        bool answers[7]; // moving, resizing, copy, delete, editing, edit colour, flatten
    };
    // The row is found by type and the column by capability: a Stamp asked about Copy reads the
    // third answer of its row, false. Type names match with case.
    static const Row rows[] = {
        {{"Highlight", "StrikeOut", "Underline"}, {false, false, false, true, false, true, false}},
        {{"Text"}, {true, false, true, true, true, true, false}},
        {{"FreeText"}, {true, true, true, true, true, true, true}},
        {{"Ink"}, {true, true, true, true, false, true, true}},
        {{"Line", "Square", "Circle"}, {true, true, true, true, false, true, false}},
        {{"Stamp"}, {true, true, false, true, false, false, false}},
        {{"Link", "Popup"}, {true, true, true, true, false, false, false}},
        {{"Widget"}, {false, false, true, false, false, false, false}},
    };
    for (const Row& row : rows)
        for (const char* name : row.types)
            if (name && type == QLatin1String(name))
                return row.answers[what];
    // Types outside the table can be moved, resized, copied and deleted, but not edited,
    // recoloured or flattened.
    static const bool other[7] = {true, true, true, true, false, false, false};
    return other[what];
}

} // namespace

bool HVAnnotation::canMoving() const { return capability(annotation_.type(), Moving); }
bool HVAnnotation::canResizing() const { return capability(annotation_.type(), Resizing); }
bool HVAnnotation::canCopy() const { return capability(annotation_.type(), Copy); }
bool HVAnnotation::canDelete() const { return capability(annotation_.type(), Delete); }
bool HVAnnotation::canEditing() const { return capability(annotation_.type(), Editing); }
bool HVAnnotation::canEditColor() const { return capability(annotation_.type(), EditColor); }
bool HVAnnotation::canFlatten() const { return capability(annotation_.type(), Flatten); }

// Hit test and display rectangle

bool HVAnnotation::hitTest(QPointF point) const
{
    return hitTestDefault(point);
}

bool HVAnnotation::hitTestDefault(QPointF point) const
{
    // An annotation that should not be displayed is never hit, even inside its bounds.
    return annotation_.shouldDisplay() && PointInRect(point, annotation_.bounds());
}

bool HVAnnotation::hitTestWithScale(QPointF point, double scale) const
{
    return annotation_.shouldDisplay() && PointInRect(point, insetBoundsWithScale(scale));
}

QRectF HVAnnotation::insetBoundsWithScale(double scale) const
{
    // The rectangle grows, despite the name, by m / 2 on each side. At scale 1, m is 10, so bounds
    // (100, 200, 50 x 20) become (95, 195, 60 x 30). At scale 2, m is 5, which keeps the margin
    // the same size on screen; below scale 1 it stays at 10 page units.
    const double m = std::min(10.0, 10.0 / scale);
    return annotation_.bounds().adjusted(-m / 2, -m / 2, m / 2, m / 2);
}

QRectF HVAnnotation::displayRectForBoundsLineWidth(const QRectF& bounds, double) const
{
    // The line width has no effect here: the display rectangle equals the bounds.
    return bounds;
}

QRectF HVAnnotation::displayRect() const
{
    return displayRectForBoundsLineWidth(annotation_.bounds(), lineWidth());
}

// Handles, areas and cursors

HVRectObj HVAnnotation::topLeftRectWithScale(double s) const
{
    // Each handle is a square centred on a corner or on the middle of a side of the grown
    // rectangle. For bounds (100, 200, 50 x 20) at scale 1 this one is (90, 220, 10 x 10) and
    // touches the top left corner of the bounds from outside. The scale must not be 0, since the
    // side is 10 / s.
    const QRectF e = insetBoundsWithScale(s);
    const double d = 10 / s;
    return HVRectObjMake(HVResizeTopLeftArea, e.x() - d / 2, maxY(e) - d / 2, d, d);
}

HVRectObj HVAnnotation::topCenterRectWithScale(double s) const
{
    const QRectF e = insetBoundsWithScale(s);
    const double d = 10 / s;
    // Half of the width left over beside the handle centres it: in the example above, 95 + (60 -
    // 10) / 2 = 120, so it spans 120 to 130 around the middle at 125.
    return HVRectObjMake(HVResizeUpDownArea, e.x() + (e.width() - d) / 2, maxY(e) - d / 2, d, d);
}

HVRectObj HVAnnotation::topRightRectWithScale(double s) const
{
    const QRectF e = insetBoundsWithScale(s);
    const double d = 10 / s;
    return HVRectObjMake(HVResizeTopRightArea, maxX(e) - d / 2, maxY(e) - d / 2, d, d);
}

HVRectObj HVAnnotation::centerLeftRectWithScale(double s) const
{
    const QRectF e = insetBoundsWithScale(s);
    const double d = 10 / s;
    return HVRectObjMake(HVResizeLeftRightArea, e.x() - d / 2, e.y() + (e.height() - d) / 2, d, d);
}

HVRectObj HVAnnotation::centerRightRectWithScale(double s) const
{
    const QRectF e = insetBoundsWithScale(s);
    const double d = 10 / s;
    return HVRectObjMake(HVResizeLeftRightArea, maxX(e) - d / 2, e.y() + (e.height() - d) / 2, d, d);
}

HVRectObj HVAnnotation::bottomLeftRectWithScale(double s) const
{
    const QRectF e = insetBoundsWithScale(s);
    const double d = 10 / s;
    // Opposite corners are dragged along the same diagonal, so the bottom left shares the area,
    // and with it the cursor, of the top right.
    return HVRectObjMake(HVResizeTopRightArea, e.x() - d / 2, e.y() - d / 2, d, d);
}

HVRectObj HVAnnotation::bottomCenterRectWithScale(double s) const
{
    const QRectF e = insetBoundsWithScale(s);
    const double d = 10 / s;
    return HVRectObjMake(HVResizeUpDownArea, e.x() + (e.width() - d) / 2, e.y() - d / 2, d, d);
}

HVRectObj HVAnnotation::bottomRightRectWithScale(double s) const
{
    const QRectF e = insetBoundsWithScale(s);
    const double d = 10 / s;
    // Shares the diagonal, and so the area, of the top left handle.
    return HVRectObjMake(HVResizeTopLeftArea, maxX(e) - d / 2, e.y() - d / 2, d, d);
}

QList<HVRectObj> HVAnnotation::allResizeFlagRectsWithScale(double s) const
{
    // The order counts: where handles overlap, areaOfInterestForActiveResizeFlagScale answers the
    // first one that contains the point.
    return {topLeftRectWithScale(s),    topCenterRectWithScale(s),  topRightRectWithScale(s),
            centerLeftRectWithScale(s), centerRightRectWithScale(s), bottomLeftRectWithScale(s),
            bottomCenterRectWithScale(s), bottomRightRectWithScale(s)};
}

QList<HVRectObj> HVAnnotation::cornerRectsWithScale(double s) const
{
    return {topLeftRectWithScale(s), topRightRectWithScale(s), bottomLeftRectWithScale(s), bottomRightRectWithScale(s)};
}

HVAreaOfInterest HVAnnotation::areaOfInterestForActiveResizeFlagScale(QPointF point, double) const
{
    // Handles are 10 x 10 page units at every magnification.
    for (const HVRectObj& handle : allResizeFlagRectsWithScale(1))
        if (PointInRect(point, handle.rect()))
            return handle.area;
    return HVNoResizeHandleArea;
}

HVAreaOfInterest HVAnnotation::areaOfInterestScaleSelected(QPointF point, double scale, bool selected) const
{
    // Types with a fixed answer are settled before the selection is looked at, so they never
    // report a resize handle. For the remaining types the handles count only while the annotation
    // is selected; elsewhere the whole annotation is a move area.
    const QString kind = annotation_.type();
    if (kind == "Popup" || kind == "Link")
        return HVEngineAnnotationArea;
    if (kind == "Text")
        return HVArrowCursorArea | HVMoveArea;
    if (kind == "Highlight" || kind == "StrikeOut" || kind == "Underline")
        return HVArrowCursorArea;
    if (isForm())
        return HVEngineAnnotationArea;
    if (selected) {
        const HVAreaOfInterest area = areaOfInterestForActiveResizeFlagScale(point, scale);
        return area == HVNoResizeHandleArea ? HVMoveArea : area;
    }
    return HVMoveArea;
}

HVResizingStyle HVAnnotation::getResizingStyleWithScale(QPointF point, double) const
{
    // Corners are listed before sides, so on an annotation less than 10 units wide or high, where
    // the handles overlap, a corner wins. The rectangles are those of scale 1, whatever scale is
    // passed.
    const std::pair<HVRectObj, HVResizingStyle> handles[] = {
        {topLeftRectWithScale(1), HVResizingTopLeft},       {topRightRectWithScale(1), HVResizingTopRight},
        {bottomRightRectWithScale(1), HVResizingBottomRight}, {bottomLeftRectWithScale(1), HVResizingBottomLeft},
        {topCenterRectWithScale(1), HVResizingTopCenter},   {bottomCenterRectWithScale(1), HVResizingBottomCenter},
        {centerLeftRectWithScale(1), HVResizingCenterLeft}, {centerRightRectWithScale(1), HVResizingCenterRight},
    };
    for (const auto& [handle, style] : handles)
        if (PointInRect(point, handle.rect()))
            return style;
    return HVResizingNone;
}

QCursor HVAnnotation::cursorWithAreaInsterst(HVAreaOfInterest mask)
{
    // The mask can carry several bits and the first test that matches decides, so the order of
    // these tests is a priority. A mask without a known bit gets the open hand.
    if (mask & 0x1000000)
        return QCursor(Qt::ArrowCursor);
    if (mask & HVResizeLeftRightArea)
        return QCursor(Qt::SizeHorCursor);
    if (mask & HVResizeUpDownArea)
        return QCursor(Qt::SizeVerCursor);
    for (const auto& [bit, name] : {std::pair{HVResizeTopRightArea, "cursor-top-right"},
                                    std::pair{HVResizeTopLeftArea, "cursor-top-left"}})
        if (mask & bit) {
            const ScalableImage image = ImageExtensions::imageNamed(name);
            if (image.isNull())
                return QCursor(Qt::OpenHandCursor);
            // The hot spot is the middle of the image: (8, 8) for a 16 x 16 cursor.
            return CursorExtensions::cursorWithImageHotSpot(image, QPointF(image.size().width() / 2, image.size().height() / 2));
        }
    return QCursor(Qt::OpenHandCursor);
}

// Drawing

bool HVAnnotation::drawInContextWithBox(HVCanvas*, PDFDisplayBox) const
{
    // False tells the caller that nothing was drawn.
    return false;
}

bool HVAnnotation::drawWithBoxInContext(PDFDisplayBox box, HVCanvas* canvas) const
{
    // Without a canvas there is no state to save or transform, but the drawing method is still
    // called and its answer returned.
    if (!canvas)
        return drawInContextWithBox(nullptr, box);
    canvas->save();
    // The page transform lets the drawing method work in page coordinates; without a page the
    // canvas keeps its current transform. It is undone by the restore below.
    if (const PDFPageRef page = annotation_.page())
        canvas->concatTransform(page->transformForBox(box));
    const bool drawn = drawInContextWithBox(canvas, box);
    canvas->restore();
    return drawn;
}

void HVAnnotation::drawSelectionHighlightForViewInContext(QWidget*, HVCanvas& canvas) const
{
    // Types that cannot be resized, such as Highlight or Text, show no handles when selected.
    if (!canResizing())
        return;
    canvas.save();
    for (const HVRectObj& handle : allResizeFlagRectsWithScale(1))
        drawResizeFlagAtRectScaleInContext(handle.rect(), 1, canvas);
    canvas.restore();
}

void HVAnnotation::drawResizeFlagAtRectScaleInContext(const QRectF& rect, double scale, HVCanvas& canvas) const
{
    canvas.save();
    // The outline is 2 units wide up to scale 1 and thinner above it: 0.5 at scale 4.
    canvas.setLineWidth(std::min(2.0, 2.0 / scale));
    canvas.setBlendMode(HVCanvas::NormalBlendMode);
    canvas.setLineCap(BezierPath::RoundLineCapStyle);
    canvas.setFillColor(QColor::fromRgbF(0.11f, 0.45f, 0.85f, 1));
    canvas.setStrokeColor(QColor::fromRgbF(1, 1, 1, 1));
    QPainterPath ellipse;
    ellipse.addEllipse(rect);
    // Filling before stroking keeps the white outline on top of the blue disc.
    canvas.fillPath(ellipse);
    canvas.strokePath(ellipse);
    canvas.restore();
}

QTransform HVAnnotation::transformWithBox(PDFDisplayBox box) const
{
    const PDFPageRef page = annotation_.page();
    if (!page)
        return QTransform();
    const QRectF b = page->boundsForBox(box);
    const double W = b.width(), H = b.height();
    // Qt applies the left factor of a product first, so the shift to the origin must stay leftmost
    // in the products below.
    const QTransform shift = QTransform::fromTranslate(-b.x(), -b.y());
    // Rotate after moving the box's corner to the origin; t brings the rotated box back
    // into the first quadrant.
    switch (page->rotation()) {
    case 90:
        // With u and v measured from the box's corner, this gives (v, W - u). In a 612 x 792 box
        // the corner (0, 0) goes to (0, 612) and (612, 0) to (0, 0), so the page fills 792 x 612.
        return shift * QTransform::fromTranslate(-W, 0) * QTransform(0, -1, 1, 0, 0, 0);
    case 180:
        // Gives (W - u, H - v): in a 612 x 792 box, (100, 200) goes to (512, 592).
        return shift * QTransform::fromTranslate(-W, -H) * QTransform(-1, 0, 0, -1, 0, 0);
    case 270:
        // Gives (H - v, u): in a 612 x 792 box, the corner (0, 0) goes to (792, 0).
        return shift * QTransform::fromTranslate(0, -H) * QTransform(0, 1, -1, 0, 0, 0);
    default:
        return shift;
    }
}

void HVAnnotation::transformContextWithBox(HVCanvas& canvas, PDFDisplayBox box) const
{
    canvas.concatTransform(transformWithBox(box));
}

QTransform HVAnnotation::invertAutoTransformWithBox(PDFDisplayBox box) const
{
    // The page transform is a rotation between translations, so it always inverts.
    const QRectF b = annotation_.bounds();
    // The inverse runs first and leads back to page coordinates; the translation then makes them
    // relative to the corner of the bounds. On an unrotated page whose box starts at the origin,
    // with bounds at (100, 200), the point (110, 220) becomes (10, 20).
    return transformWithBox(box).inverted() * QTransform::fromTranslate(-b.x(), -b.y());
}

/*
 * Turns one mouse drag over the PDF view into scrolling, moving or resizing an annotation, or
 * drawing a new one. A session records the state at the press in its constructor, applies each
 * move to the view as it comes, and on release registers or commits the result and asks for a
 * fresh cursor. Annotations are changed through the view's setters during the drag, while the
 * starting page, bounds or line ends are kept aside to be registered as the earlier state.
 * Geometry is worked out in page space, so pointer positions are converted on every event and stay
 * right when the view scrolls under the drag.
 */
#include "HVPDFViewDragSession.h"

#include "HVPDFView.h"
#include "foundation/BezierPathExtensions.h"
#include "model/HVAnnotation.h"
#include "model/SKPDFAnnotationInk.h"
#include "model/SKPDFAnnotationLine.h"
#include "platform/KeyboardState.h"
#include "platform/pdf/PDFPage.h"

#include <QMouseEvent>
#include <QObject>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace {

// Page space to the view's coordinates for a displayed page.
QTransform pageToViewTransform(const HVPDFView& view, const PDFPageRef& page)
{
    // Three converted points fix the whole affine map, rotation and scale included. If (0,0),
    // (1,0) and (0,1) land on (50,800), (52,800) and (50,798), the map is twice the size with y
    // turned over, and page point (10,10) lands on (70,780).
    const QPointF o = view.convertPointFromPage({0, 0}, page);
    const QPointF x = view.convertPointFromPage({1, 0}, page) - o;
    const QPointF y = view.convertPointFromPage({0, 1}, page) - o;
    return QTransform(x.x(), x.y(), y.x(), y.y(), o.x(), o.y());
}

// The cursor is refreshed a little after a drag, when the view has settled.
void refreshCursorSoon(HVPDFView& view)
{
    // The view is the timer's context object, so the call is dropped if the view is destroyed
    // within the 100 ms.
    QTimer::singleShot(100, &view, [&view] { view.setCursorForMouse(nullptr); });
}

} // namespace

// Scrolling by drag

HVPDFViewScrollSession::HVPDFViewScrollSession(HVPDFView& view, const QMouseEvent& press)
    : HVPDFViewDragSession(view), last_(press.globalPosition())
{
    view_.viewport()->setCursor(Qt::ClosedHandCursor);
}

void HVPDFViewScrollSession::mouseMoved(const QMouseEvent& event)
{
    // The bars move against the pointer, which makes the page move with it: 12 pixels to the right
    // lowers the horizontal value by 12. The bars clamp the value at their ends.
    const QPointF delta = event.globalPosition() - last_;
    last_ = event.globalPosition();
    view_.horizontalScrollBar()->setValue(view_.horizontalScrollBar()->value() - qRound(delta.x()));
    view_.verticalScrollBar()->setValue(view_.verticalScrollBar()->value() - qRound(delta.y()));
}

void HVPDFViewScrollSession::mouseReleased(const QMouseEvent& event)
{
    // The release may lie beyond the last move event, so its distance is scrolled too.
    mouseMoved(event);
    refreshCursorSoon(view_);
}

// Moving annotations

HVPDFViewMoveSession::HVPDFViewMoveSession(HVPDFView& view, const PDFAnnotationRef& annotation,
                                           const QMouseEvent& press)
    : HVPDFViewDragSession(view), annotation_(annotation), startPage_(annotation->page()),
      startBounds_(annotation->bounds()), last_(press.position()), timer_(new QTimer(&view))
{
    // Keeping the offset between pointer and bounds' origin stops the annotation from jumping its
    // corner to the pointer at the first move.
    grab_ = view.convertPointToPage(press.position(), startPage_) - startBounds_.topLeft();
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { autoscroll(); });
    timer_->start(100);
}

// The timer's parent is the view, which outlives the drag. It has to go with the session, because
// its lambda holds a bare pointer to this object.
HVPDFViewMoveSession::~HVPDFViewMoveSession() { delete timer_; }

// Runs on every timer tick and moves the scroll bars only. The annotation catches up at the next
// mouse move, which converts the pointer at the new scroll position.
void HVPDFViewMoveSession::autoscroll()
{
    const QRect inside = view_.viewport()->rect();
    // The distance outside the viewport is the step per tick, so scrolling speeds up as the
    // pointer moves away. With a right edge at 799, a pointer at 829 scrolls 30 pixels each tick;
    // inside the viewport both distances are 0.
    const double dx = last_.x() < inside.left() ? last_.x() - inside.left()
                      : last_.x() > inside.right() ? last_.x() - inside.right() : 0;
    const double dy = last_.y() < inside.top() ? last_.y() - inside.top()
                      : last_.y() > inside.bottom() ? last_.y() - inside.bottom() : 0;
    if (dx == 0 && dy == 0)
        return;
    view_.horizontalScrollBar()->setValue(view_.horizontalScrollBar()->value() + qRound(dx));
    view_.verticalScrollBar()->setValue(view_.verticalScrollBar()->value() + qRound(dy));
}

bool HVPDFViewMoveSession::lost()
{
    if (HVPDFView::isOnItsPage(annotation_))
        return false;
    // Without this the view would go on scrolling for an annotation that is gone, until the button
    // is released.
    timer_->stop();
    return true;
}

void HVPDFViewMoveSession::mouseMoved(const QMouseEvent& event)
{
    // Stored before any early return, since the autoscroll reads it.
    last_ = event.position();
    const PDFPageRef page = view_.pageForPointNearest(last_, true);
    if (!page || lost())
        return;
    // The page changes before the bounds are set, because the new bounds are in the space of the
    // page under the pointer.
    if (page != annotation_->page())
        view_.setAnnotationPage(annotation_, page); // the release registers the whole move
    // The origin is snapped to whole points and the size comes from the press, so repeated moves
    // cannot alter it. A pointer at (120.4, 300.2) with a grab offset of (10, 5) gives the origin
    // (110, 295).
    const QPointF p = view_.convertPointToPage(last_, page) - grab_;
    const QRectF bounds(QPointF(std::round(p.x()), std::round(p.y())), startBounds_.size());
    view_.setAnnotationBounds(annotation_, view_.boundsKeptOnPage(bounds, page));
    moved_ = true;
}

void HVPDFViewMoveSession::mouseReleased(const QMouseEvent& event)
{
    timer_->stop();
    // A press without a move registers nothing. After a drag, the starting page and bounds go in
    // together, so a move across pages counts as one change.
    if (moved_ && !lost())
        view_.registerPlacementChange(annotation_, startPage_, startBounds_);
    refreshCursorSoon(view_);
    Q_UNUSED(event);
}

// Resizing

HVPDFViewResizeSession::HVPDFViewResizeSession(HVPDFView& view, const PDFAnnotationRef& annotation,
                                               const QMouseEvent& press)
    : HVPDFViewDragSession(view), annotation_(annotation), startBounds_(annotation->bounds())
{
    // Drag distances are measured from this point in page space, the same space as the bounds.
    press_ = view.convertPointToPage(press.position(), annotation->page());
    const auto line = std::dynamic_pointer_cast<SKPDFAnnotationLine>(annotation);
    isLine_ = line != nullptr;
    if (line) {
        handle_ = line->lineResizeStyle(press_);
        // A line's points are relative to the origin of its bounds. Adding that origin gives page
        // positions that still hold after the bounds change during the drag.
        lineStart_ = startBounds_.topLeft() + line->startPoint();
        lineEnd_ = startBounds_.topLeft() + line->endPoint();
    } else {
        handle_ = HVAnnotationOf(annotation)->getResizingStyleWithScale(press_, view.scaleFactor());
    }
}

QRectF HVPDFViewResizeSession::resizedBounds(const QRectF& o, const QRectF& current, unsigned handle, bool keep,
                                             QPointF f, QPointF t)
{
    // Page space has y growing upwards, so the rectangle's y is its lower edge. Top handles
    // therefore change only the height, while bottom handles move y and take the same amount off
    // the height.
    const double dx = t.x() - f.x(), dy = t.y() - f.y();
    const double ox = o.x(), oy = o.y(), ow = o.width(), oh = o.height();
    double x = current.x(), y = current.y(), w = current.width(), h = current.height();
    // Proportional heights and widths need a side to scale from.
    auto heightFor = [&](double width) { return ow > 0 ? oh * width / ow : h; };
    auto widthFor = [&](double height) { return oh > 0 ? ow * height / oh : w; };
    switch (handle) {
    // From bounds (100, 100, 200, 100), a drag by (-20, 30) gives x 80 and width 220. The height
    // becomes 130 when free, or 100 * 220 / 200 = 110 when proportions are kept.
    case HVResizingTopLeft: x = ox + dx, w = ow - dx, h = keep ? heightFor(w) : oh + dy; break;
    case HVResizingTopRight: w = ow + dx, h = keep ? heightFor(w) : oh + dy; break;
    case HVResizingBottomRight:
        y = oy + dy, h = oh - dy, w = keep ? widthFor(h) : ow + dx;
        break;
    case HVResizingBottomLeft:
        y = oy + dy, h = oh - dy;
        // With proportions kept, the height leads and x is worked back from the fixed right edge.
        // From (100, 100, 200, 100), a drag 20 down gives height 120, width 240 and x 60, with the
        // right edge still at 300.
        if (keep)
            w = widthFor(h), x = ox + ow - w;
        else
            x = ox + dx, w = ow - dx;
        break;
    // The four side handles change one dimension and ignore the request to keep proportions.
    case HVResizingTopCenter: h = oh + dy; break;
    case HVResizingBottomCenter: y = oy + dy, h = oh - dy; break;
    case HVResizingCenterLeft: x = ox + dx, w = ow - dx; break;
    case HVResizingCenterRight: w = ow + dx; break;
    default: return current;
    }
    // The handle was dragged onto or past the opposite edge. The rectangle is not flipped; the
    // last accepted bounds stay.
    if (w <= 0 || h <= 0)
        return current;
    // Whole points, the way the rectangle's edges lie on the page.
    const QRectF integral(QPointF(std::floor(x), std::floor(y)), QPointF(std::ceil(x + w), std::ceil(y + h)));
    // Edges round outwards: 80.3 to 299.8 becomes 80 to 300. A result that is too small is
    // refused, not enlarged, so the annotation stops at its last accepted size.
    return integral.width() > 10 && integral.height() > 10 ? integral : current;
}

void HVPDFViewResizeSession::mouseMoved(const QMouseEvent& event)
{
    const PDFPageRef page = annotation_->page();
    if (!HVPDFView::isOnItsPage(annotation_) || !(event.buttons() & Qt::LeftButton))
        return;
    const QPointF c = view_.convertPointToPage(event.position(), page);
    if (isLine_) {
        auto line = std::static_pointer_cast<SKPDFAnnotationLine>(annotation_);
        // Read again on every move, since the resting end is stored relative to bounds that the
        // previous move may have changed.
        const QPointF origin = line->bounds().topLeft();
        if (handle_ == 2)
            view_.setLineEnds(line, origin + line->startPoint(), c);
        else if (handle_ == 1)
            view_.setLineEnds(line, c, origin + line->endPoint());
        return;
    }
    const HVAnnotation* hv = HVAnnotationOf(annotation_);
    if (!hv || !hv->canResizing())
        return;
    const QString type = annotation_->type();
    // Ink and stamps keep their proportions whatever the keys; other kinds do so while Shift is
    // held.
    const bool keep = type == QLatin1String("Ink") || type == QLatin1String("Stamp") ||
                      (event.modifiers() & Qt::ShiftModifier);
    const QRectF current = annotation_->bounds();
    // Computed from the bounds and point of the press, not from the previous step, so rounding to
    // whole points does not add up over a long drag.
    const QRectF bounds = resizedBounds(startBounds_, current, handle_, keep, press_, c);
    if (bounds != current)
        view_.setResizedBounds(annotation_, bounds);
}

void HVPDFViewResizeSession::mouseReleased(const QMouseEvent& event)
{
    mouseMoved(event);
    if (HVPDFView::isOnItsPage(annotation_)) { // else it was removed during the drag
        if (isLine_)
            view_.registerLineChange(std::static_pointer_cast<SKPDFAnnotationLine>(annotation_), lineStart_, lineEnd_);
        else
            view_.registerPlacementChange(annotation_, annotation_->page(), startBounds_,
                                          QObject::tr("Resize Annotation"));
    }
    // Runs when control is back in the event loop. The lambda takes the view's pointer and not
    // this session, which the view drops after the release.
    QTimer::singleShot(0, &view_, [view = &view_] { view->setCursorForMouse(nullptr); });
}

// Drawing preview

HVDrawingPreview::HVDrawingPreview(HVPDFView& view, const PDFPageRef& page, bool shadow)
    : QWidget(view.viewport()), view_(view), page_(page), shadow_(shadow)
{
    // The preview covers the viewport, so mouse events must pass through it, and its background
    // stays unpainted to let the page show.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(view.viewport()->rect());
    show();
}

void HVDrawingPreview::setPath(const QPainterPath& path)
{
    path_ = path;
    update();
}

void HVDrawingPreview::paintEvent(QPaintEvent*)
{
    if (path_.isEmpty() || !page_)
        return;
    const unsigned tool = view_.selectedAnnotationTool();
    const bool shape = tool == HVPDFAnnotationToolCircle || tool == HVPDFAnnotationToolSquare;
    const HVLineItem& style = view_.lineOption();
    // The lower limit of 0.5 keeps thin strokes visible and the dash division below away from
    // zero. The width is in page units and scales with the painter's transform.
    const double width = std::max(float(style.lineWidth()), 0.5f);
    QPen pen(HVAnnotation::ReadColor(), width, Qt::SolidLine, Qt::RoundCap, shape ? Qt::MiterJoin : Qt::RoundJoin);
    if (!style.dashPatten().isEmpty()) {
        // A pattern of 6 and 3 at width 2 becomes 3 and 1.5. Flat caps keep each dash at its
        // length, where round ones would reach into the gaps.
        QList<qreal> dashes; // Qt measures dashes in pen widths
        for (double d : style.dashPatten())
            dashes << d / width;
        pen.setDashPattern(dashes);
        pen.setCapStyle(Qt::FlatCap);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before the page transform, while the painter still works in viewport coordinates, as
    // these rectangles do.
    painter.setClipRect(view_.visibleContentRect().intersected(view_.frameForPage(page_)));
    const QTransform transform = pageToViewTransform(view_, page_);
    const QBrush fill = shape ? QBrush(HVAnnotation::ReadInteriorColor()) : QBrush(Qt::NoBrush);
    if (shadow_) {
        // A soft shadow 2 pixels below the stroke, whatever the page's rotation.
        QColor shadow(0, 0, 0, 85);
        QPen shadowPen = pen;
        shadowPen.setColor(shadow);
        painter.setTransform(transform * QTransform::fromTranslate(0, 2));
        painter.setPen(shadowPen);
        painter.drawPath(path_);
    }
    painter.setTransform(transform);
    painter.setPen(pen);
    // The fill is set only after the shadow, which is therefore an outline without a filled
    // inside.
    painter.setBrush(fill);
    painter.drawPath(path_);
}

// Drawing gestures

HVPDFViewDrawingSession::HVPDFViewDrawingSession(HVPDFView& view, const QMouseEvent& press)
    : HVPDFViewDragSession(view), viewStart_(press.position()), tool_(view.selectedAnnotationTool())
{
    page_ = view.pageAndPointForEventNearest(&start_, &press, true);
    if (page_)
        start_ = view.pointKeptOnPage(start_, page_); // a press beside the page starts at its edge
    const bool shadow = (press.modifiers() & Qt::ControlModifier) || KeyboardState::capsLockIsOn();
    // Created even when no page was found; it then paints nothing, and moves are ignored.
    preview_ = new HVDrawingPreview(view, page_, shadow);
}

HVPDFViewDrawingSession::~HVPDFViewDrawingSession() { delete preview_; }

QPainterPath HVPDFViewDrawingSession::previewPath(unsigned tool, QPointF start, QPointF current, double lineWidth,
                                                  QPainterPath& ink)
{
    QPainterPath path;
    const double inset = lineWidth / 2;
    // Half the line width comes off each side so that the stroke's outer edge lies on the dragged
    // rectangle. A drag from (0,0) to (100,50) at width 4 gives (2, 2, 96, 46).
    const QRectF rect = QRectF(start, current).normalized().adjusted(inset, inset, -inset, -inset);
    switch (tool) {
    case HVPDFAnnotationToolLine:
        path.moveTo(start);
        path.lineTo(current);
        break;
    case HVPDFAnnotationToolCircle: path.addEllipse(rect); break;
    case HVPDFAnnotationToolSquare: path.addRect(rect); break;
    case HVPDFAnnotationToolInk:
        // Ink alone carries over between calls: the first call starts at the press point and later
        // ones extend the stroke. The other tools build their path anew from start to current.
        if (ink.isEmpty())
            ink.moveTo(start);
        SKPDFAnnotationInk::addPointToZaraNotesPath(current, ink);
        path = ink;
        break;
    case HVPDFAnnotationToolArrow:
        path.moveTo(start);
        path.lineTo(current);
        path.addPath(BezierPathExtensions::CGPath(
            BezierPathExtensions::ArrowPathFromAndEndLineWidthClosed(start, current, lineWidth, false)));
        break;
    default: break;
    }
    return path;
}

void HVPDFViewDrawingSession::mouseMoved(const QMouseEvent& event)
{
    if (!page_)
        return;
    const QPointF current = view_.pointKeptOnPage(view_.convertPointToPage(event.position(), page_), page_);
    preview_->setPath(previewPath(tool_, start_, current, view_.lineOption().lineWidth(), ink_));
}

void HVPDFViewDrawingSession::mouseReleased(const QMouseEvent& event)
{
    mouseMoved(event);
    view_.setNewPath(preview_->path()); // this gesture's stroke; none after a click
    // The path is a reference into the preview, so the view has to receive it before this.
    // Clearing the pointer keeps the destructor from deleting twice.
    delete preview_;
    preview_ = nullptr;
    // The end points go over in view coordinates, unlike those of the preview path, which are in
    // page space.
    view_.commitNewAnnotationToPageWithTypeStartPointEndPoint(page_, tool_, viewStart_, event.position());
    refreshCursorSoon(view_);
}

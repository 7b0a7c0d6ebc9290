#pragma once
// A drag of the PDF view from press to release: the press starts a session, the view hands
// it every move and the release, and drops it after the release.

#include "platform/pdf/PDFTypes.h"

#include <QPainterPath>
#include <QPointF>
#include <QWidget>

class HVPDFView;
class QMouseEvent;
class QTimer;

class HVPDFViewDragSession {
public:
    explicit HVPDFViewDragSession(HVPDFView& view) : view_(view) {}
    virtual ~HVPDFViewDragSession() = default;
    HVPDFViewDragSession(const HVPDFViewDragSession&) = delete;
    HVPDFViewDragSession& operator=(const HVPDFViewDragSession&) = delete;

    virtual void mouseMoved(const QMouseEvent& event) = 0;
    virtual void mouseReleased(const QMouseEvent& event) = 0;

protected:
    HVPDFView& view_;
};

// Move mode: the document follows the pointer under a closed hand.
class HVPDFViewScrollSession : public HVPDFViewDragSession {
public:
    HVPDFViewScrollSession(HVPDFView& view, const QMouseEvent& press);
    void mouseMoved(const QMouseEvent& event) override;
    void mouseReleased(const QMouseEvent& event) override;

private:
    QPointF last_;
};

// Moves an annotation with the pointer, across pages too, scrolling while the pointer is
// held outside the view (a 100 ms timer drives the scrolling).
class HVPDFViewMoveSession : public HVPDFViewDragSession {
public:
    HVPDFViewMoveSession(HVPDFView& view, const PDFAnnotationRef& annotation, const QMouseEvent& press);
    ~HVPDFViewMoveSession() override;
    void mouseMoved(const QMouseEvent& event) override;
    void mouseReleased(const QMouseEvent& event) override;

private:
    void autoscroll();
    // The annotation left its page during the drag (it was deleted): the drag stops.
    bool lost();

    PDFAnnotationRef annotation_;
    PDFPageRef startPage_;
    QRectF startBounds_;
    QPointF grab_; // the press point from the bounds' origin, page units
    QPointF last_; // the pointer, view coordinates
    bool moved_ = false;
    QTimer* timer_;
};

// Resizes an annotation by one of its handles, or a line by one of its ends.
class HVPDFViewResizeSession : public HVPDFViewDragSession {
public:
    HVPDFViewResizeSession(HVPDFView& view, const PDFAnnotationRef& annotation, const QMouseEvent& press);
    void mouseMoved(const QMouseEvent& event) override;
    void mouseReleased(const QMouseEvent& event) override;

    // The bounds a handle drag from `from` to `to` gives. Handles and points are both in
    // page space, so the grabbed corner follows the pointer on a turned page too. Bounds
    // not above 10 by 10 come back as the current ones.
    static QRectF resizedBounds(const QRectF& old, const QRectF& current, unsigned handle, bool keepProportions,
                                QPointF from, QPointF to);

private:
    PDFAnnotationRef annotation_;
    QRectF startBounds_;
    QPointF press_;      // page space
    QPointF lineStart_;  // a line's ends at the press, page space
    QPointF lineEnd_;
    unsigned handle_;
    bool isLine_;
};

// The preview of a drawing gesture: a path in a page's space, shown over the viewport.
class HVDrawingPreview : public QWidget {
public:
    HVDrawingPreview(HVPDFView& view, const PDFPageRef& page, bool shadow);
    void setPath(const QPainterPath& path);
    const QPainterPath& path() const { return path_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HVPDFView& view_;
    PDFPageRef page_;
    QPainterPath path_;
    bool shadow_;
};

// Annotate mode: follows the pointer with a live preview of what the tool makes, then
// hands the gesture to the view's factory.
class HVPDFViewDrawingSession : public HVPDFViewDragSession {
public:
    HVPDFViewDrawingSession(HVPDFView& view, const QMouseEvent& press);
    ~HVPDFViewDrawingSession() override;
    void mouseMoved(const QMouseEvent& event) override;
    void mouseReleased(const QMouseEvent& event) override;

    // The preview path for the tool from `start` to `current` (page space); empty for
    // tools that draw nothing. The ink stroke grows in `ink`.
    static QPainterPath previewPath(unsigned tool, QPointF start, QPointF current, double lineWidth,
                                    QPainterPath& ink);

private:
    PDFPageRef page_;
    QPointF start_;     // page space
    QPointF viewStart_; // view coordinates
    unsigned tool_;
    QPainterPath ink_;
    HVDrawingPreview* preview_; // a child of the viewport, gone with the session
};

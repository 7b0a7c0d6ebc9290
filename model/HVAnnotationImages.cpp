/*
 * Draws the twelve annotation pictures in code and registers them as named images. A table pairs
 * each image name with a drawing function; registration wraps the function in a handler held by a
 * scalable image, so no bitmap is made here. The drawing functions share two helpers, one that
 * builds a path from points and one that strokes it in the ink colour.
 */
#include "HVAnnotationImages.h"

#include "foundation/ApplicationImages.h"

#include <QPainterPath>
#include <functional>

namespace {

// Line art in y-up points of a 20-point square.
const QColor kInk(51, 51, 51);
const QColor kBand(160, 160, 160);

// Round caps reach half the pen width past each end, 0.75 points at the default width, so end
// points have to stay that far inside the square.
void stroke(QPainter& p, const QPainterPath& path, double width = 1.5)
{
    p.strokePath(path, QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

QPainterPath polyline(std::initializer_list<QPointF> points, bool closed = false)
{
    QPainterPath path;
    for (const QPointF& point : points) {
        // An empty path takes moveTo first; lineTo on it would draw an extra line from the origin.
        if (path.elementCount() == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    if (closed)
        path.closeSubpath();
    return path;
}

// A capital A filling `r` (y up: its top() is the baseline): two legs and a crossbar.
void letterA(QPainter& p, const QRectF& r)
{
    stroke(p, polyline({r.topLeft(), QPointF(r.center().x(), r.bottom()), r.topRight()}));
    // At 0.4 of the height the legs stand 0.2 of the width in from each side. The bar starts at
    // 0.28, and its round caps close the gap: in a letter 9 wide the gap is 0.72 and the cap 0.75.
    const double bar = r.top() + r.height() * 0.4;
    stroke(p, polyline({{r.left() + r.width() * 0.28, bar}, {r.right() - r.width() * 0.28, bar}}));
}

void freeText(QPainter& p)
{
    stroke(p, polyline({{2.5, 2.5}, {17.5, 2.5}, {17.5, 17.5}, {2.5, 17.5}}, true), 1);
    stroke(p, polyline({{6, 14}, {14, 14}}));
    stroke(p, polyline({{10, 14}, {10, 5.5}}));
}

void note(QPainter& p)
{
    stroke(p, polyline({{4, 3}, {16, 3}, {16, 13}, {12, 17}, {4, 17}}, true), 1.2);
    stroke(p, polyline({{12, 17}, {12, 13}, {16, 13}}), 1.2);
    stroke(p, polyline({{6.5, 9.5}, {13.5, 9.5}}), 1);
    stroke(p, polyline({{6.5, 6.5}, {13.5, 6.5}}), 1);
}

void highlight(QPainter& p)
{
    // The band goes first so that the letter lies on top of it.
    p.fillRect(QRectF(2.5, 5, 15, 10), kBand);
    letterA(p, QRectF(5.5, 6, 9, 8));
}

void underline(QPainter& p)
{
    letterA(p, QRectF(5, 7, 10, 10));
    p.fillRect(QRectF(3, 3, 14, 2), kInk);
}

void strikeThrough(QPainter& p)
{
    letterA(p, QRectF(5, 4, 10, 12));
    p.fillRect(QRectF(3, 9, 14, 2), kInk);
}

void straightLine(QPainter& p)
{
    stroke(p, polyline({{4, 4}, {16, 16}}));
}

void arrow(QPainter& p)
{
    // The shaft stops inside the filled head, short of the tip at 16.5, so its round cap doesn't
    // blunt the point.
    stroke(p, polyline({{4, 4}, {14, 14}}));
    p.fillPath(polyline({{16.5, 16.5}, {10, 14.5}, {14.5, 10}}, true), kInk);
}

void rectangle(QPainter& p)
{
    stroke(p, polyline({{3.5, 5.5}, {16.5, 5.5}, {16.5, 14.5}, {3.5, 14.5}}, true));
}

void ellipse(QPainter& p)
{
    QPainterPath path;
    path.addEllipse(QRectF(3, 5, 14, 10));
    stroke(p, path);
}

void draw(QPainter& p)
{
    QPainterPath path(QPointF(3, 8));
    path.cubicTo(QPointF(6, 17), QPointF(9, 2), QPointF(12, 11));
    path.cubicTo(QPointF(14, 16), QPointF(16, 12), QPointF(17, 9));
    stroke(p, path);
}

void signature(QPainter& p)
{
    QPainterPath path(QPointF(3, 7));
    path.cubicTo(QPointF(5, 17), QPointF(8, 17), QPointF(7, 8));
    path.cubicTo(QPointF(6, 4), QPointF(11, 6), QPointF(12, 11));
    path.cubicTo(QPointF(13, 14), QPointF(14, 7), QPointF(17, 8));
    stroke(p, path, 1.3);
    stroke(p, polyline({{3, 3.5}, {17, 3.5}}), 1);
}

void stamp(QPainter& p)
{
    QPainterPath knob;
    knob.addEllipse(QRectF(7, 13, 6, 4.5));
    stroke(p, knob, 1.2);
    p.fillRect(QRectF(9, 9, 2, 4), kInk);
    p.fillRect(QRectF(4, 5.5, 12, 3.5), kInk);
    stroke(p, polyline({{4, 3}, {16, 3}}), 1);
}

struct Picture {
    const char* name;
    void (*draw)(QPainter&);
};

// The names are lookup keys, so their uneven spelling, with spaces and a capital, must stay. The
// order here is the order AnnotationImageNames() answers.
const Picture kPictures[] = {
    {"tb_anno_text", freeText},
    {"tb_anno_note", note},
    {"tb_anno_highlight", highlight},
    {"tb_anno_underline", underline},
    {"tb_anno_strike through", strikeThrough},
    {"tb_anno_straight line", straightLine},
    {"tb_anno_arrow", arrow},
    {"tb_anno_Rectangle", rectangle},
    {"tb_anno_ellipse", ellipse},
    {"tb_anno_draw", draw},
    {"tb_anno_signature", signature},
    {"tb_anno_stamp", stamp},
};

} // namespace

void RegisterAnnotationImages()
{
    for (const Picture& picture : kPictures) {
        const QString name = QString::fromLatin1(picture.name);
        // A name that already has an image keeps it, which makes a second call harmless.
        if (!ImageExtensions::imageNamed(name).isNull())
            continue;
        // The rectangle goes unused: the functions draw at fixed coordinates, so any scaling has
        // to be in the painter's transform already.
        const auto handler = [draw = picture.draw](QPainter& p, const QRectF&) {
            p.setRenderHint(QPainter::Antialiasing);
            draw(p);
            return true;
        };
        ImageExtensions::setImageNamed(name, ScalableImage(QSizeF(20, 20), handler));
    }
}

QStringList AnnotationImageNames()
{
    QStringList names;
    for (const Picture& picture : kPictures)
        names << QString::fromLatin1(picture.name);
    return names;
}

#include "ApplicationImages.h"

#include <QHash>
#include <QPainterPath>
#include <cmath>
#include <functional>

namespace {

// Cursor artwork: black shapes on a white outline one point wide, so they show on any page.
struct Ink {
    QPainter& painter;
    QList<QPainterPath> filled;
    QList<std::pair<QPainterPath, double>> stroked;

    void fill(const QPainterPath& path) { filled << path; }
    void stroke(const QPainterPath& path, double width) { stroked << std::pair(path, width); }

    void draw(double outline = 1.0)
    {
        for (const QPainterPath& p : filled)
            painter.strokePath(p, QPen(Qt::white, 2 * outline, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        for (const auto& [p, w] : stroked)
            painter.strokePath(p, QPen(Qt::white, w + 2 * outline, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        for (const QPainterPath& p : filled)
            painter.fillPath(p, Qt::black);
        for (const auto& [p, w] : stroked)
            painter.strokePath(p, QPen(Qt::black, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    }
};

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    for (const QPointF& p : points) {
        if (path.elementCount() == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QPainterPath line(QPointF a, QPointF b)
{
    QPainterPath path(a);
    path.lineTo(b);
    return path;
}

// The text cursor of the markup tools: an I-beam whose middle is at (x, y), y up.
void iBeam(Ink& ink, double x, double y, double halfHeight)
{
    ink.stroke(line({x, y - halfHeight}, {x, y + halfHeight}), 1);
    ink.stroke(line({x - 2.5, y + halfHeight}, {x + 2.5, y + halfHeight}), 1);
    ink.stroke(line({x - 2.5, y - halfHeight}, {x + 2.5, y - halfHeight}), 1);
}

// A cross whose centre is at (x, y), y up.
void crossHair(Ink& ink, double x, double y, double arm)
{
    ink.stroke(line({x - arm, y}, {x + arm, y}), 1);
    ink.stroke(line({x, y - arm}, {x, y + arm}), 1);
}

// A double arrow through (8, 8) of a 16 × 16 image along the direction (dx, dy).
void diagonalDoubleArrow(Ink& ink, double dx, double dy)
{
    const QPointF c(8, 8), u(dx / std::sqrt(2.0), dy / std::sqrt(2.0)), n(-u.y(), u.x());
    const QPointF tip1 = c + u * 7, tip2 = c - u * 7;
    ink.stroke(line(c + u * 3, c - u * 3), 2);
    ink.fill(polygon({tip1, tip1 - u * 4.5 + n * 3, tip1 - u * 4.5 - n * 3}));
    ink.fill(polygon({tip2, tip2 + u * 4.5 + n * 3, tip2 + u * 4.5 - n * 3}));
}

// The corner-resize artwork: two bars from a corner with arrow heads pointing along dx and dy.
void cornerArrows(Ink& ink, double dx, double dy)
{
    const QPointF corner(8 - 4 * dx, 8 - 4 * dy);
    const QPointF horizontalEnd(8 + 4.5 * dx, corner.y()), verticalEnd(corner.x(), 8 + 4.5 * dy);
    ink.fill(polygon({corner + QPointF(-dx, -dy), QPointF(horizontalEnd.x(), corner.y() - dy),
                      QPointF(horizontalEnd.x(), corner.y() + dy), corner + QPointF(-dx, dy)}));
    ink.fill(polygon({corner + QPointF(-dx, -dy), QPointF(corner.x() - dx, verticalEnd.y()),
                      QPointF(corner.x() + dx, verticalEnd.y()), corner + QPointF(dx, -dy)}));
    ink.fill(polygon({horizontalEnd + QPointF(3 * dx, 0), horizontalEnd + QPointF(0, 3), horizontalEnd + QPointF(0, -3)}));
    ink.fill(polygon({verticalEnd + QPointF(0, 3 * dy), verticalEnd + QPointF(3, 0), verticalEnd + QPointF(-3, 0)}));
}

// The magnifier of the zoom cursors (16 × 16, y up), with a plus or a minus in its glass.
void magnifier(QPainter& painter, bool plus)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(0, 3, 13, 13));
    painter.strokePath(line({15.5, 0.5}, {10, 6}), QPen(Qt::white, 4.5));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(QRectF(2, 5, 9, 9));
    painter.strokePath(line({14.5, 1.5}, {9.5, 6.5}), QPen(Qt::black, 2.5));
    painter.strokePath(line({4, 9.5}, {9, 9.5}), QPen(Qt::black, 1));
    if (plus)
        painter.strokePath(line({6.5, 7}, {6.5, 12}), QPen(Qt::black, 1));
}

using Drawing = std::function<void(QPainter&)>;

ScalableImage drawn(QSizeF size, Drawing drawing, bool antialiased = true)
{
    return ScalableImage(size, [drawing = std::move(drawing), antialiased](QPainter& painter, const QRectF&) {
        painter.setRenderHint(QPainter::Antialiasing, antialiased);
        drawing(painter);
        return true;
    });
}

ScalableImage inked(QSizeF size, const std::function<void(Ink&)>& shapes)
{
    return drawn(size, [shapes](QPainter& painter) {
        Ink ink{painter, {}, {}};
        shapes(ink);
        ink.draw();
    });
}

// The built-in images. Hot spots, measured from the top left, are those of the named cursors
// (CursorExtensions), so each picture puts its working point on the hot spot's pixel, whose
// centre is (x + 0.5, height − y − 0.5) in the y-up drawing.
ScalableImage builtIn(const QString& name)
{
    // The annotations' corner cursors ("cursor-top-right", "cursor-top-left") are the
    // same pictures, with their hot spot at the centre too.
    if (name == u"cursor-ResizeTopRight-Template" || name == u"cursor-top-right")
        return inked({16, 16}, [](Ink& ink) { diagonalDoubleArrow(ink, 1, 1); });
    if (name == u"cursor-ResizeTopLeft-Template" || name == u"cursor-top-left")
        return inked({16, 16}, [](Ink& ink) { diagonalDoubleArrow(ink, -1, 1); });
    if (name == u"cursor-FreeText-Template") // cross at (5, 16) of 20 × 20 and a "T"
        return inked({20, 20}, [](Ink& ink) {
            crossHair(ink, 5.5, 3.5, 3.5);
            ink.stroke(line({10, 16.5}, {17, 16.5}), 1.5);
            ink.stroke(line({13.5, 16.5}, {13.5, 9}), 1.5);
        });
    if (name == u"cursor-Highlight-Template") // I-beam at (10, 8) over a marker band
        return inked({20, 20}, [](Ink& ink) {
            iBeam(ink, 10.5, 11.5, 5);
            ink.fill(polygon({{4, 2}, {16, 2}, {16, 4}, {4, 4}}));
        });
    if (name == u"cursor-StrikeOut-Template") // I-beam at (5, 9) and a struck-out letter
        return inked({20, 20}, [](Ink& ink) {
            iBeam(ink, 5.5, 10.5, 5);
            ink.stroke(polygon({{11, 7}, {17, 7}, {17, 15}, {11, 15}}), 1);
            ink.stroke(line({9, 11}, {19, 11}), 1.5);
        });
    if (name == u"cursor-UnderLine-Template") // I-beam at (5, 9) and an underlined letter
        return inked({20, 20}, [](Ink& ink) {
            iBeam(ink, 5.5, 10.5, 5);
            ink.stroke(polygon({{11, 8}, {17, 8}, {17, 15}, {11, 15}}), 1);
            ink.stroke(line({10, 5.5}, {18, 5.5}), 1.5);
        });
    if (name == u"cursor-Comment-Left-Template") // cross at (9, 8) and a speech bubble
        return inked({20, 20}, [](Ink& ink) {
            crossHair(ink, 9.5, 11.5, 3.5);
            ink.fill(polygon({{11, 2}, {19, 2}, {19, 7}, {15, 7}, {13, 9}, {13, 7}, {11, 7}}));
        });
    if (name == u"cursor-Ink-Template") // pencil with its point at (4, 1)
        return inked({16, 16}, [](Ink& ink) {
            ink.fill(polygon({{4, 15}, {5, 11}, {13, 3}, {16, 6}, {8, 14}}));
        });
    if (name == u"cursor-Signature-Template") // pen with its nib at (2, 2)
        return inked({16, 16}, [](Ink& ink) {
            ink.fill(polygon({{2, 14}, {4, 10}, {12, 2}, {14, 4}, {6, 12}}));
            ink.stroke(line({9, 15}, {15, 15}), 1);
        });
    if (name == u"ZoomInCursor")
        return drawn({16, 16}, [](QPainter& p) { magnifier(p, true); });
    if (name == u"ZoomOutCursor")
        return drawn({16, 16}, [](QPainter& p) { magnifier(p, false); });
    const struct {
        const char* name;
        double dx, dy;
    } corners[] = {
        {"ResizeLeftDownCursor", -1, -1}, {"ResizeRightDownCursor", 1, -1},
        {"ResizeLeftUpCursor", -1, 1}, {"ResizeRightUpCursor", 1, 1},
    };
    for (const auto& c : corners) {
        if (name == QLatin1String(c.name)) {
            const double dx = c.dx, dy = c.dy;
            return drawn({16, 16}, [dx, dy](QPainter& p) {
                Ink ink{p, {}, {}};
                cornerArrows(ink, dx, dy);
                ink.draw();
            }, false);
        }
    }
    return {};
}

QHash<QString, ScalableImage>& registry()
{
    static QHash<QString, ScalableImage> images;
    return images;
}

} // namespace

namespace ImageExtensions {

ScalableImage imageNamed(const QString& name)
{
    auto& images = registry();
    if (const auto it = images.constFind(name); it != images.constEnd())
        return *it;
    ScalableImage image = builtIn(name);
    if (!image.isNull())
        images.insert(name, image);
    return image;
}

void setImageNamed(const QString& name, const ScalableImage& image)
{
    if (image.isNull())
        registry().remove(name);
    else
        registry().insert(name, image);
}

} // namespace ImageExtensions

#pragma once
// A path of move, line, cubic curve and close elements in y-up space, with the line
// attributes it is stroked with (width, dash lengths in points with a phase, cap, join).
// The close element is kept as an element, so element indices match the path as built.

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <array>

class QPainter;

class BezierPath {
public:
    enum ElementType { MoveToElement, LineToElement, CurveToElement, ClosePathElement };
    enum LineCapStyle { ButtLineCapStyle, RoundLineCapStyle, SquareLineCapStyle };
    enum LineJoinStyle { MiterLineJoinStyle, RoundLineJoinStyle, BevelLineJoinStyle };
    enum WindingRule { NonZeroWindingRule, EvenOddWindingRule };

    // Move and line: points[0]. Curve: first control point, second control point, end point.
    // Close: no point.
    struct Element {
        ElementType type;
        std::array<QPointF, 3> points;
    };

    BezierPath();
    static BezierPath bezierPathWithRect(const QRectF& rect);

    // The line width new paths start with (1.0 unless changed).
    static double defaultLineWidth();
    static void setDefaultLineWidth(double width);

    void moveToPoint(QPointF point);
    void lineToPoint(QPointF point);
    void curveToPoint(QPointF end, QPointF control1, QPointF control2);
    void closePath();
    // An arc about `center`, angles in degrees, counter-clockwise unless `clockwise`; a line
    // joins the current point to the arc's first point (a move when the path is empty).
    void appendArc(QPointF center, double radius, double startAngle, double endAngle, bool clockwise = false);
    void removeAllPoints();

    bool isEmpty() const { return m_elements.isEmpty(); }
    int elementCount() const { return int(m_elements.size()); }
    const Element& elementAtIndex(int index) const { return m_elements[index]; }

    // The tight box of the path's curves (control points only where the curve reaches them);
    // the zero rectangle for an empty path.
    QRectF bounds() const;

    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    LineCapStyle lineCapStyle() const { return m_lineCap; }
    void setLineCapStyle(LineCapStyle style) { m_lineCap = style; }
    LineJoinStyle lineJoinStyle() const { return m_lineJoin; }
    void setLineJoinStyle(LineJoinStyle style) { m_lineJoin = style; }
    WindingRule windingRule() const { return m_windingRule; }
    void setWindingRule(WindingRule rule) { m_windingRule = rule; }
    // Dash lengths in points; empty for a solid line.
    const QList<double>& lineDash() const { return m_dash; }
    double lineDashPhase() const { return m_dashPhase; }
    void setLineDash(const QList<double>& lengths, double phase);

    void transformUsingAffineTransform(const QTransform& transform);

    QPainterPath toPainterPath() const;
    // Fills with the painter's brush, strokes with the painter's pen colour and this path's
    // line attributes, or intersects the painter's clip with the path.
    void fill(QPainter& painter) const;
    void stroke(QPainter& painter) const;
    void addClip(QPainter& painter) const;


private:
    QList<Element> m_elements;
    double m_lineWidth;
    LineCapStyle m_lineCap = ButtLineCapStyle;
    LineJoinStyle m_lineJoin = MiterLineJoinStyle;
    WindingRule m_windingRule = NonZeroWindingRule;
    QList<double> m_dash;
    double m_dashPhase = 0;
};

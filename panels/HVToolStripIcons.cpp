// The tool strip's images: simple line drawings in one ink, 20 by 20 points, at 1 and 2
// pixels per point.

#include "HVQVNewAnnotationToolsView.h"
#include "model/HVPDFAnnotationTool.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace {

// Draws in a space of 20 by 20 points, y down. Pen, brush and font are left changed, so the
// painter should be one made for this icon. An unknown tool draws nothing and leaves the icon
// blank.
void drawTool(QPainter& p, unsigned tool, const QColor& ink)
{
    QPen pen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The box is 17 high, not 20, which centres the letter at y 8.5 and leaves room for the
    // underline at y 17.
    const auto letter = [&](const QString& text, bool bold, bool italic) {
        QFont font;
        font.setPixelSize(13);
        font.setBold(bold);
        font.setItalic(italic);
        p.setFont(font);
        p.drawText(QRectF(0, 0, 20, 17), Qt::AlignCenter, text);
    };
    switch (tool) {
    case HVPDFAnnotationToolHighlight:
        // The band has its own yellow instead of the ink and goes down first, so the letter stays
        // readable on top.
        p.fillRect(QRectF(3, 4, 14, 11), QColor(255, 214, 0, 170));
        letter(QStringLiteral("A"), true, false);
        break;
    case HVPDFAnnotationToolUnderline:
        letter(QStringLiteral("U"), false, false);
        p.drawLine(QPointF(5, 17), QPointF(15, 17));
        break;
    case HVPDFAnnotationToolStrikeOut:
        letter(QStringLiteral("S"), false, false);
        p.drawLine(QPointF(4, 9.5), QPointF(16, 9.5));
        break;
    case HVPDFAnnotationToolLine: p.drawLine(QPointF(4, 16), QPointF(16, 4)); break;
    case HVPDFAnnotationToolArrow:
        p.drawLine(QPointF(4, 16), QPointF(15, 5));
        p.drawPolyline(QPolygonF({QPointF(9, 4.5), QPointF(15.5, 4.5), QPointF(15.5, 11)}));
        break;
    case HVPDFAnnotationToolSquare: p.drawRect(QRectF(3.5, 5.5, 13, 9)); break;
    case HVPDFAnnotationToolRoundedSquare: p.drawRoundedRect(QRectF(3.5, 5.5, 13, 9), 3.5, 3.5); break;
    case HVPDFAnnotationToolCircle: p.drawEllipse(QRectF(3.5, 5, 13, 10)); break;
    case HVPDFAnnotationToolInk: {
        QPainterPath path(QPointF(3, 14));
        path.cubicTo(QPointF(6, 4), QPointF(9, 4), QPointF(10, 11));
        path.cubicTo(QPointF(11, 17), QPointF(15, 13), QPointF(17, 6));
        p.drawPath(path);
        break;
    }
    case HVPDFAnnotationToolEraser: {
        // Moving the origin to the middle makes the eraser turn about the icon's centre.
        p.translate(10, 10);
        p.rotate(-40);
        p.drawRoundedRect(QRectF(-7, -3.5, 14, 7), 1.5, 1.5);
        p.drawLine(QPointF(-1.5, -3.5), QPointF(-1.5, 3.5));
        // Drops the shift and rotation, and with them any transform of the caller; HVToolIcon sets
        // none. The pixmap's device pixel ratio is not part of this transform and stays in force.
        p.resetTransform();
        break;
    }
    case HVPDFAnnotationToolFreeText:
        p.drawRect(QRectF(2.5, 2.5, 15, 15));
        letter(QStringLiteral("T"), true, false);
        break;
    case HVPDFAnnotationToolText: {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(3, 3.5, 14, 10), 2, 2);
        // The tail starts and ends on the bubble's lower edge, 3.5 + 10 = 13.5, so it needs no
        // closing line.
        bubble.moveTo(6.5, 13.5);
        bubble.lineTo(6.5, 17);
        bubble.lineTo(10, 13.5);
        p.drawPath(bubble);
        p.drawLine(QPointF(6, 7), QPointF(14, 7));
        p.drawLine(QPointF(6, 10), QPointF(12, 10));
        break;
    }
    case HVPDFAnnotationToolStamp:
        p.drawRect(QRectF(3.5, 13.5, 13, 3));
        p.drawLine(QPointF(10, 13.5), QPointF(10, 8));
        p.drawEllipse(QRectF(7, 2.5, 6, 5.5));
        break;
    case HVPDFAnnotationToolSignature: {
        QPainterPath path(QPointF(3, 13));
        path.cubicTo(QPointF(5, 3), QPointF(8, 4), QPointF(7, 12));
        path.cubicTo(QPointF(7, 15), QPointF(11, 7), QPointF(12, 11));
        path.cubicTo(QPointF(13, 14), QPointF(15, 10), QPointF(17, 10));
        p.drawPath(path);
        p.drawLine(QPointF(3, 17), QPointF(17, 17));
        break;
    }
    case HVPDFAnnotationToolLink:
        // The links cover x 2.5 to 11.5 and 8.5 to 17.5, so they overlap by 3 points.
        p.drawRoundedRect(QRectF(2.5, 7.5, 9, 5), 2.5, 2.5);
        p.drawRoundedRect(QRectF(8.5, 7.5, 9, 5), 2.5, 2.5);
        break;
    default: break;
    }
}

} // namespace

QIcon HVToolIcon(unsigned tool, const QColor& ink)
{
    QIcon icon;
    for (const double scale : {1.0, 2.0}) {
        QPixmap pixmap(QSize(20, 20) * scale);
        // Set before the painter starts, so the 40 by 40 pixel pixmap is still drawn in 20 by 20
        // points and both sizes share the same coordinates.
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        drawTool(painter, tool, ink);
        // Painting has to end before the icon takes the pixmap.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

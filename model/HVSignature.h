#pragma once
// One hand-drawn signature of the user's store: strokes with a colour and a whole-number
// width, the picture shown in the signature sheet and the cursor that places it. Placed on
// a page it becomes an ink annotation carrying the signature marker.

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPainterPath>
#include <QVector>

class HVSignature {
public:
    qint64 lineWidth() const { return lineWidth_; }
    void setLineWidth(qint64 width) { lineWidth_ = width; }
    QColor strokeColor() const { return strokeColor_; }
    void setStrokeColor(const QColor& color) { strokeColor_ = color; }
    QVector<QPainterPath>& paths() { return paths_; }
    const QVector<QPainterPath>& paths() const { return paths_; }
    QCursor cursor() const { return cursor_; }
    void setCursor(const QCursor& cursor) { cursor_ = cursor; }
    QImage image() const { return image_; }
    void setImage(const QImage& image) { image_ = image; }

    // Every stroke in one path (drawn with the width, round caps and joins).
    QPainterPath bezierPath() const;
    // The union of the strokes' bounds; empty without strokes.
    QRectF pathBounds() const;
    static QCursor defaultCursor();

private:
    qint64 lineWidth_ = 0;
    QColor strokeColor_ = Qt::black;
    QVector<QPainterPath> paths_;
    QCursor cursor_;
    QImage image_;
};

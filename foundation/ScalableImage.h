#pragma once
// An image whose size is in points and which is shown at any pixel density: it either holds
// bitmaps made for given densities (QImage device pixel ratios) or is drawn on demand by a
// handler at the density asked for. Handlers draw in y-up space with (0, 0) at the bottom left.

#include <QImage>
#include <QList>
#include <QPainter>
#include <QSizeF>
#include <functional>

class ScalableImage {
public:
    // Draws the image into `rect` = (0, 0, width, height); answers whether it drew.
    using DrawingHandler = std::function<bool(QPainter& painter, const QRectF& rect)>;

    ScalableImage() = default;
    ScalableImage(QSizeF size, DrawingHandler handler);
    ScalableImage(QSizeF size, QList<QImage> representations);
    // One bitmap; its size in points is its pixel size divided by its device pixel ratio.
    static ScalableImage fromImage(const QImage& image);

    bool isNull() const { return !m_handler && m_representations.isEmpty(); }
    QSizeF size() const { return m_size; }
    // The bitmaps held, in the order they were given; empty for a drawn image.
    const QList<QImage>& representations() const { return m_representations; }

    // The image as a bitmap of trunc(width × scale) × trunc(height × scale) pixels with that
    // device pixel ratio: drawn at that scale, or resampled from the held bitmap that suits it
    // best (the least dense one at least as dense, else the densest).
    QImage bitmap(double scale) const;
    // Draws the image upright into `target`, in a y-down or a y-up painter, at the density of
    // the painter's device and transform.
    void draw(QPainter& painter, const QRectF& target,
              QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver, double opacity = 1.0) const;

    // Device pixels per unit of the painter's coordinates.
    static double pixelsPerPoint(const QPainter& painter);

private:
    QSizeF m_size;
    DrawingHandler m_handler;
    QList<QImage> m_representations;
};

#pragma once
// An image defined over the plane (or a part of it) in y-up points and computed on demand for
// any rectangle at any density: gradients, constant colours, and images derived from others
// by masking, blurring, moving and cropping.

#include <QImage>
#include <QRectF>
#include <functional>

class QPainter;

class GeneratedImage {
public:
    // Makes the part `rect` of the image at `scale` pixels per point: a premultiplied ARGB
    // bitmap of `pixels`, whose top row is the rectangle's maximum y.
    using Renderer = std::function<QImage(const QRectF& rect, QSize pixels)>;

    GeneratedImage() = default;
    explicit GeneratedImage(Renderer renderer, QRectF extent = infiniteExtent());

    static QRectF infiniteExtent();

    bool isNull() const { return !m_renderer; }
    // Where the image is not transparent by construction (infinite for gradients).
    QRectF extent() const { return m_extent; }
    // The part `rect` at `scale`: round(width × scale) × round(height × scale) pixels, at
    // least one each, device pixel ratio `scale`; transparent for a null image.
    QImage render(const QRectF& rect, double scale) const;
    // Draws the part `rect` upright into the same rectangle of the painter (y-up or y-down).
    void draw(QPainter& painter, const QRectF& rect) const;

private:
    Renderer m_renderer;
    QRectF m_extent;
};

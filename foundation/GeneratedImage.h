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
    // The part `rect` as exactly `pixels` (device pixel ratio 1); what images made from other
    // images use, so that every layer has the size of the one it is combined with.
    QImage render(const QRectF& rect, QSize pixels) const;
    // Draws the part `rect` upright into the same rectangle of the painter (y-up or y-down).
    void draw(QPainter& painter, const QRectF& rect) const;

private:
    Renderer m_renderer;
    QRectF m_extent;
};

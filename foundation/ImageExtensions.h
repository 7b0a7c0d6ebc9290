#pragma once
// Images drawn by handlers into bitmaps at given densities, shadows that follow the density
// being drawn, tinting, conversion to and from plain bitmaps, masks, file previews, fitted and
// rounded thumbnails, JPEG and PNG data and the foreground box of a bitmap.

#include "ScalableImage.h"

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QUrl>
#include <optional>

namespace BitmapImageRepExtensions {

// A bitmap of trunc(width × scale) × trunc(height × scale) pixels (premultiplied RGBA, sRGB,
// device pixel ratio `scale`), transparent, drawn by `handler` with the rectangle
// (0, 0, width, height) in y-up points. The shadow scale is `scale` while the handler runs.
QImage imageRepWithSizeScaleDrawingHandler(QSizeF size, double scale, const ScalableImage::DrawingHandler& handler);
// The same; `shadowScaled` says whether the shadow scale follows the bitmap's scale.
QImage renderBitmap(QSizeF size, double scale, const ScalableImage::DrawingHandler& handler, bool shadowScaled);
// Sets every byte of the bitmap to 0; a null bitmap is left alone.
void clear(QImage& bitmap);
// The box of what stands out from the background colour (the pixel at (2, 2) from the top
// left), in pixels with its origin at the bottom left; the zero rectangle when nothing does or
// the bitmap is smaller than 5 × 5.
QRect foregroundRect(const QImage& bitmap);

} // namespace BitmapImageRepExtensions

namespace ShadowExtensions {

// The factor shadows are scaled by: the scale of the bitmap being drawn, 1.0 otherwise.
double currentScale();
void setCurrentScale(double scale);

struct Shadow {
    QColor color;
    double blurRadius = 0;
    QPointF offset; // y up
};

// A shadow with blur radius and offset multiplied by the current scale.
Shadow shadowWithColorBlurRadiusOffset(const QColor& color, double blurRadius, QSizeF offset);
Shadow shadowWithColorBlurRadiusYOffset(const QColor& color, double blurRadius, double yOffset);
// Runs `drawing` on `painter` with `shadow` cast beneath what it draws. The painter is taken
// to be y-up, as inside a drawing handler; the offset and blur are in the painter's units.
void drawWithShadow(QPainter& painter, const Shadow& shadow, const std::function<void(QPainter&)>& drawing);

} // namespace ShadowExtensions

namespace ImageExtensions {

// An image drawn by the handler whenever it is shown, at the density it is shown at.
ScalableImage imageWithSizeDrawingHandler(QSizeF size, ScalableImage::DrawingHandler handler);
// An image holding one handler-drawn bitmap at `scale`.
ScalableImage bitmapImageWithSizeScaleDrawingHandler(QSizeF size, double scale, const ScalableImage::DrawingHandler& handler);
// An image holding two handler-drawn bitmaps, at scale 2.0 and then 1.0.
ScalableImage bitmapImageWithSizeDrawingHandler(QSizeF size, const ScalableImage::DrawingHandler& handler);

// The image multiplied over its tint (default (1.0, 0.81, 0.27)) mixed 20 % with white.
ScalableImage imageWithTintColor(const ScalableImage& image, std::optional<QColor> tint);

// The image as one plain bitmap (its first bitmap, or drawn at scale 1); null for a null image.
QImage CGImage(const ScalableImage& image);
inline QImage CGImage_HVLib(const ScalableImage& image) { return CGImage(image); }
// An image of width × height points holding the bitmap.
ScalableImage imageWithCGImage(const QImage& bitmap);
inline ScalableImage imageWithCGImage_HVLib(const QImage& bitmap) { return imageWithCGImage(bitmap); }
// The image masked by `mask`: white in the mask hides, black shows.
ScalableImage maskedImage(const ScalableImage& image, const ScalableImage& mask);

// A preview of the file fitted into `size` (pixels): the first page for a PDF, else the icon of
// the file's type. Null without a file. Callable from any thread.
QImage imageWithPreviewOfFileAtFileURLOfSizeAsIcon(const QUrl& url, QSizeF size, bool asIcon);
QImage imageWithPreviewOfFileAtPathOfSizeAsIcon(const QString& path, QSizeF size, bool asIcon);
// The icon of the file's type (from its name, and its content when it exists) in the icon
// theme, fitted into `size` pixels; a plain sheet when the theme has none.
QImage iconOfFileAtPath(const QString& path, QSize size);

// Scales the picture in `data` to cover maxWidth × maxHeight, keeps the middle of that size
// and writes it to `path` as JPEG (quality q when above 0, else 0.85, at most 1.0).
bool scaleAndSaveAsJPEGMaxwidthMaxheightQualitySaveTo(const QByteArray& data, int maxWidth, int maxHeight,
    float quality, const QString& path);
// Null for a null image.
ScalableImage roundedCornersImage(const ScalableImage& image, double radius);
ScalableImage thumbnailImageRoundedCorners(const ScalableImage& image, int side, double radius);
ScalableImage thumbnailImage(const ScalableImage& image, int side);
// Draws the whole image into `rect`, centred and keeping its proportions.
void drawInRectOperationFraction(const ScalableImage& image, QPainter& painter, const QRectF& rect,
    QPainter::CompositionMode operation, float fraction);
ScalableImage imageToFitSize(const ScalableImage& image, QSizeF size);
// The image through the named look, as a bitmap of the image's size:
//   "Original"            the image itself
//   "CIVignetteEffect"    darkened towards the edges: centre at the middle, intensity 0.9,
//                         radius half the shorter side
//   "CIPhotoEffectMono"   each colour channel the same weighted grey (as filterGrayImage)
//   "CIPhotoEffectNoir"   that grey with its contrast raised by half
//   "CISepiaTone"         brown tones
//   "CIColorInvert"       every colour channel inverted
// Alpha is kept. A null image for any other name.
ScalableImage filterImageWithFilterName(const ScalableImage& image, const QString& name);
// Each colour channel becomes the same weighted grey (0.2125 red, 0.7154 green, 0.0721 blue);
// alpha is kept.
ScalableImage filterGrayImage(const ScalableImage& image);
// An icon container ("icns") holding the image fitted into width × width pixels as its one
// PNG element: type ic07 for 128, ic08 for 256, ic09 for 512. Empty for any other width.
QByteArray icnsDataWithWidth(const ScalableImage& image, int width);
bool saveAtPathQuality(const ScalableImage& image, const QString& path, float quality);

QByteArray JPEGDataFromImage(const ScalableImage& image, float compressionFactor);
QByteArray PNGDataFromImage(const ScalableImage& image);

} // namespace ImageExtensions

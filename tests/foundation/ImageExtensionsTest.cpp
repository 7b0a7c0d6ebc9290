/*
 * Checks image drawing, scaling, tinting, filtering, masking, encoding and previewing by producing
 * small pictures and reading single pixels back. Sources are plain QImages or drawing handlers
 * wrapped in a ScalableImage; an operation is applied, and bitmap(scale), representations() or
 * CGImage() turns the result into pixels. Handlers paint with y pointing up while QImage counts
 * rows from the top, so many expected rows are mirrored: y 0 in a handler is the last row of the
 * bitmap. Sample points lie well away from edges where scaling or JPEG loss could blur them, and
 * colour checks that involve rounding use a tolerance.
 */
#include "foundation/ImageExtensions.h"
#include "tests/support/PdfFixtures.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtConcurrent>
#include <gtest/gtest.h>

using namespace ImageExtensions;
using BitmapImageRepExtensions::foregroundRect;

namespace {

// ARGB32 keeps an alpha channel, which the transparency checks need. The fill is required as well,
// since a QImage made from a size starts with undefined pixels.
QImage solid(QSize size, const QColor& color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A handler filling the bottom half (y up) of its rectangle in red.
bool redBottomHalf(QPainter& painter, const QRectF& r)
{
    // With y up, r.y() is the lower edge, so the first half of the height is the lower half of the
    // page. In a bitmap this red lands in the last rows.
    painter.fillRect(QRectF(r.x(), r.y(), r.width(), r.height() / 2), Qt::red);
    return true;
}

TEST(ImageExtensions, BitmapImagesAtBothScales)
{
    QList<QRectF> rects;
    // The handler runs once per representation and notes the rectangle it was given. That
    // rectangle stays in points (10.5 × 10) at both scales; the painter's transform does the
    // scaling, so a handler must not multiply by the scale itself.
    const ScalableImage image = bitmapImageWithSizeDrawingHandler({10.5, 10}, [&](QPainter& p, const QRectF& r) {
        rects << r;
        return redBottomHalf(p, r);
    });
    EXPECT_EQ(image.size(), QSizeF(10.5, 10));
    // An assertion, because the loop below indexes representations() by position. The order is
    // part of the check: the double-scale bitmap comes first.
    ASSERT_EQ(image.representations().size(), 2);
    // The fractional width shows how pixel sizes are derived: 10.5 × 2 is exactly 21, while 10.5 ×
    // 1 loses its half and gives 10.
    const struct {
        QSize pixels;
        double scale;
    } reps[] = {{{21, 20}, 2.0}, {{10, 10}, 1.0}};
    for (int i = 0; i < 2; ++i) {
        const QImage& rep = image.representations()[i];
        EXPECT_EQ(rep.size(), reps[i].pixels);
        EXPECT_EQ(rep.devicePixelRatio(), reps[i].scale);
        EXPECT_EQ(rects[i], QRectF(0, 0, 10.5, 10));
        // y up: the bottom rows are red, the top rows transparent.
        EXPECT_EQ(rep.pixelColor(rep.width() / 2, rep.height() - 1), QColor(Qt::red));
        EXPECT_EQ(qAlpha(rep.pixel(rep.width() / 2, 0)), 0);
    }
}

TEST(ImageExtensions, DrawnImagesRenderAtAnyScale)
{
    const ScalableImage image = imageWithSizeDrawingHandler({8, 6}, redBottomHalf);
    // An image built from a handler holds no bitmap up front. The pixels come from bitmap(scale),
    // which runs the handler for the scale asked for, so 8 × 6 points at scale 3 give 24 × 18 real
    // pixels rather than an enlarged copy.
    EXPECT_TRUE(image.representations().isEmpty());
    for (double scale : {1.0, 2.0, 3.0}) {
        const QImage bitmap = image.bitmap(scale);
        EXPECT_EQ(bitmap.size(), QSize(int(8 * scale), int(6 * scale)));
        EXPECT_EQ(bitmap.pixelColor(0, bitmap.height() - 1), QColor(Qt::red));
    }
}

TEST(ImageExtensions, ShadowsFollowTheBitmapScale)
{
    ShadowExtensions::Shadow inside;
    double scaleInside = 0;
    // A shadow made while the handler runs is multiplied by the scale of the bitmap being drawn:
    // radius 3 and offset -2 become 6 and -4 at scale 2. The scale is read through currentScale(),
    // not passed as an argument.
    bitmapImageWithSizeScaleDrawingHandler({4, 4}, 2.0, [&](QPainter&, const QRectF&) {
        inside = ShadowExtensions::shadowWithColorBlurRadiusYOffset(Qt::black, 3, -2);
        scaleInside = ShadowExtensions::currentScale();
        return true;
    });
    EXPECT_EQ(scaleInside, 2.0);
    EXPECT_EQ(inside.blurRadius, 6);
    EXPECT_EQ(inside.offset, QPointF(0, -4));
    // The scale has to fall back to 1 once the handler has returned, or shadows created afterwards
    // would still come out doubled.
    EXPECT_EQ(ShadowExtensions::currentScale(), 1.0);
    const auto outside = ShadowExtensions::shadowWithColorBlurRadiusYOffset(Qt::black, 3, -2);
    EXPECT_EQ(outside.blurRadius, 3);
    EXPECT_EQ(outside.offset, QPointF(0, -2));
}

TEST(ImageExtensions, ShadowFallsBelowTheShape)
{
    // A square at (10, 10, 10, 10) in a y-up 40 × 40 bitmap with a shadow 6 points down.
    const ScalableImage image = bitmapImageWithSizeScaleDrawingHandler({40, 40}, 1.0, [](QPainter& p, const QRectF&) {
        // Blur 0 keeps the shadow's edge sharp, so one pixel can be compared with pure black. The
        // square covers y 10..20; moved by -6 the shadow covers y 4..14, which is rows 26..35 from
        // the top. Row 33 is therefore shadow and no longer square.
        const auto shadow = ShadowExtensions::shadowWithColorBlurRadiusOffset(Qt::black, 0, {0, -6});
        ShadowExtensions::drawWithShadow(p, shadow, [](QPainter& q) { q.fillRect(QRectF(10, 10, 10, 10), Qt::white); });
        return true;
    });
    const QImage rep = image.representations().first();
    EXPECT_EQ(rep.pixelColor(15, 25), QColor(Qt::white)); // the square (rows 20..29 from the top)
    EXPECT_EQ(rep.pixelColor(15, 33), QColor(Qt::black)); // its shadow, lower on the page
    // With the offset's sign turned round the shadow would cover y 16..26, rows 14..23, and this
    // pixel would be black.
    EXPECT_EQ(qAlpha(rep.pixel(15, 15)), 0);              // nothing above the square
}

TEST(ImageExtensions, TintMultipliesOverTheMixedColour)
{
    const ScalableImage white = ScalableImage::fromImage(solid({4, 4}, Qt::white));
    // Without a colour a default tint applies. The expected values mix it with one fifth of white
    // before multiplying: green 0.81 × 0.8 + 0.2 = 0.848, blue 0.27 × 0.8 + 0.2 = 0.416. Over
    // white the product is the mixed colour itself, so it can be read off directly.
    const QImage tinted = imageWithTintColor(white, std::nullopt).bitmap(1.0);
    const QColor c = tinted.pixelColor(1, 1);
    EXPECT_NEAR(c.redF(), 1.0, 0.01);
    EXPECT_NEAR(c.greenF(), 0.81 * 0.8 + 0.2, 0.01);
    EXPECT_NEAR(c.blueF(), 0.27 * 0.8 + 0.2, 0.01);
    const ScalableImage black = ScalableImage::fromImage(solid({4, 4}, Qt::black));
    // Multiplying black by a colour leaves black, so an explicit tint must not lighten dark areas.
    EXPECT_EQ(imageWithTintColor(black, QColor(Qt::blue)).bitmap(1.0).pixelColor(1, 1), QColor(Qt::black));
}

TEST(ImageExtensions, FittedDrawingKeepsProportions)
{
    const ScalableImage wide = ScalableImage::fromImage(solid({200, 100}, Qt::red));
    // The smaller of the two ratios wins: 100 / 200 = 0.5 against 100 / 100 = 1. The result keeps
    // the requested 100 × 100 size and the picture is centred in it.
    const QImage fitted = imageToFitSize(wide, {100, 100}).bitmap(1.0);
    // Drawn at (0, 25, 100, 50): rows 25..74 red, the rest empty.
    for (int y : {0, 24, 75, 99})
        EXPECT_EQ(qAlpha(fitted.pixel(50, y)), 0) << y;
    for (int y : {25, 50, 74})
        EXPECT_EQ(fitted.pixelColor(50, y), QColor(Qt::red)) << y;
}

TEST(ImageExtensions, ScaleAndSaveAsJPEGKeepsTheMiddle)
{
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // The left quarter is red, which becomes columns 0..49 once the picture is scaled to a height
    // of 100. A crop taken from the left, or a picture squeezed to 100 × 100 without cropping,
    // would show red at column 2 below.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 100; ++x)
            picture.setPixelColor(x, y, Qt::red);
    }
    QByteArray png;
    // The function takes encoded file data rather than an image, so the picture is first written
    // as PNG into a byte array.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "png");
    QTemporaryDir dir;
    const QString path = dir.filePath("out.jpg");
    ASSERT_TRUE(scaleAndSaveAsJPEGMaxwidthMaxheightQualitySaveTo(png, 100, 100, 0, path));
    const QImage saved(path);
    EXPECT_EQ(saved.size(), QSize(100, 100));
    // Scaled to 200 × 100, the middle 100 columns (50..149) are green only.
    for (int x : {2, 50, 97})
        EXPECT_GT(saved.pixelColor(x, 50).green(), 200) << x;
    // Bytes that cannot be decoded as an image are reported through the return value.
    EXPECT_FALSE(scaleAndSaveAsJPEGMaxwidthMaxheightQualitySaveTo("no image", 10, 10, 0.5f, path));
}

TEST(ImageExtensions, RoundedThumbnailsAndGrey)
{
    const ScalableImage red = ScalableImage::fromImage(solid({40, 20}, Qt::red));
    // A radius of 8 leaves the corner pixel outside the arc, hence transparent, while the centre
    // keeps its colour untouched.
    const QImage rounded = roundedCornersImage(red, 8).bitmap(1.0);
    EXPECT_EQ(qAlpha(rounded.pixel(0, 0)), 0);
    EXPECT_EQ(rounded.pixelColor(20, 10), QColor(Qt::red));
    // A thumbnail is a square of the given width whatever the source's proportions: 40 × 20
    // becomes 16 × 16. Fitting would have left the top corner transparent.
    const QImage thumb = thumbnailImage(red, 16).bitmap(1.0);
    EXPECT_EQ(thumb.size(), QSize(16, 16));
    EXPECT_EQ(thumb.pixelColor(0, 0), QColor(Qt::red)); // stretched, not fitted
    EXPECT_EQ(qAlpha(thumbnailImageRoundedCorners(red, 16, 6).bitmap(1.0).pixel(0, 0)), 0);
    EXPECT_TRUE(roundedCornersImage(ScalableImage(), 3).isNull());
    // Red counts with a weight of 0.2126, so 255 × 0.2126 ≈ 54. On a pixel with equal channels
    // qGray returns that channel; on the unfiltered red it would give 87, so a filter that did
    // nothing fails here.
    EXPECT_EQ(qGray(filterGrayImage(red).bitmap(1.0).pixel(3, 3)), 54);
}

TEST(ImageExtensions, NamedLooks)
{
    // A half-transparent orange (200, 100, 50): each look as a pixel of its own.
    const ScalableImage orange = imageWithCGImage(solid({40, 40}, QColor(200, 100, 50, 128)));
    // Worked values: Mono weighs the channels, 0.2126 × 200 + 0.7152 × 100 + 0.0722 × 50 ≈ 118.
    // Invert takes each channel from 255, giving 55, 155, 205. Alpha stays 128 throughout, so the
    // looks have to act on the plain colour and not on one already multiplied by alpha.
    const struct {
        const char* name;
        QColor centre;
    } looks[] = {
        {"CIPhotoEffectMono", QColor(118, 118, 118, 128)},
        {"CIPhotoEffectNoir", QColor(113, 113, 113, 128)},
        {"CISepiaTone", QColor(164, 146, 114, 128)},
        {"CIColorInvert", QColor(55, 155, 205, 128)},
        {"CIVignetteEffect", QColor(200, 100, 50, 128)}, // untouched in the middle
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        const ScalableImage filtered = filterImageWithFilterName(orange, look.name);
        ASSERT_FALSE(filtered.isNull());
        EXPECT_EQ(filtered.size(), orange.size());
        const QColor centre = filtered.bitmap(1.0).pixelColor(20, 20);
        // The tolerance of 2 leaves room for rounding: at alpha 128 a premultiplied channel has
        // about half the usual steps, so converting there and back can shift a value slightly.
        for (auto [got, want] : {std::pair{centre.red(), look.centre.red()}, {centre.green(), look.centre.green()},
                                 {centre.blue(), look.centre.blue()}, {centre.alpha(), look.centre.alpha()}})
            EXPECT_NEAR(got, want, 2);
    }
    // The vignette darkens the corners most and the middle of an edge less; alpha stays.
    const QImage vignette = filterImageWithFilterName(orange, "CIVignetteEffect").bitmap(1.0);
    // The centre's red is 200, so these bounds pin a falloff with distance: the corner drops below
    // 40, while the middle of the top edge, being nearer to the centre, stays between 80 and 160.
    EXPECT_LT(vignette.pixelColor(0, 0).red(), 40);
    EXPECT_GT(vignette.pixelColor(20, 0).red(), 80);
    EXPECT_LT(vignette.pixelColor(20, 0).red(), 160);
    EXPECT_NEAR(vignette.pixelColor(0, 0).alpha(), 128, 1);

    const ScalableImage original = filterImageWithFilterName(orange, "Original");
    // Equal constBits() pointers prove that "Original" returns the same shared pixels, not a copy
    // or a re-rendered bitmap. constBits() is needed because bits() could detach the data and
    // change the address.
    EXPECT_EQ(original.representations().constFirst().constBits(), orange.representations().constFirst().constBits());
    // An unknown look gives a null image instead of falling back to the source, and so does a null
    // source with a known look.
    EXPECT_TRUE(filterImageWithFilterName(orange, "CINoSuchFilter").isNull());
    EXPECT_TRUE(filterImageWithFilterName(ScalableImage(), "CISepiaTone").isNull());
}

TEST(ImageExtensions, IconDataHoldsOnePngElement)
{
    // Twice as wide as high, so fitting leaves bands above and below: at width 128 the picture is
    // 128 × 64 with 32 empty rows on either side. Row 2 is transparent for that reason.
    const ScalableImage wide = imageWithCGImage(solid({60, 30}, Qt::red));
    for (auto [width, type] : {std::pair{128, "ic07"}, {256, "ic08"}, {512, "ic09"}}) {
        SCOPED_TRACE(width);
        const QByteArray data = icnsDataWithWidth(wide, width);
        // The container has an 8-byte header (type, total length) followed by one element with its
        // own 8-byte header, so image data starts at byte 16. Lengths are big-endian and include
        // their own header, which is why the element's length is the total minus 8.
        ASSERT_GT(data.size(), 16);
        EXPECT_EQ(data.left(4), "icns");
        EXPECT_EQ(qFromBigEndian<quint32>(data.constData() + 4), quint32(data.size()));
        EXPECT_EQ(data.mid(8, 4), type);
        EXPECT_EQ(qFromBigEndian<quint32>(data.constData() + 12), quint32(data.size() - 8));
        // The element is the picture fitted into the square, as PNG.
        const QImage element = QImage::fromData(data.mid(16), "PNG");
        ASSERT_EQ(element.size(), QSize(width, width));
        EXPECT_EQ(element.pixelColor(width / 2, width / 2), QColor(Qt::red));
        EXPECT_EQ(element.pixelColor(width / 2, 2).alpha(), 0);
    }
    // Unsupported widths give empty data; 129 shows that a width is not rounded to the nearest
    // supported one.
    for (int width : {64, 0, 129})
        EXPECT_TRUE(icnsDataWithWidth(wide, width).isEmpty()) << width;
    EXPECT_TRUE(icnsDataWithWidth(ScalableImage(), 128).isEmpty());
}

TEST(ImageExtensions, BitmapConversionsAndMasks)
{
    const QImage bitmap = solid({30, 10}, Qt::blue);
    const ScalableImage image = imageWithCGImage(bitmap);
    EXPECT_EQ(image.size(), QSizeF(30, 10));
    EXPECT_EQ(CGImage(image).size(), QSize(30, 10));
    EXPECT_TRUE(CGImage(ScalableImage()).isNull());

    // The left half of the mask is black and the right half white, with the border at column 15.
    // The samples at columns 5 and 25 stay clear of it.
    QImage mask = solid({30, 10}, Qt::black);
    for (int y = 0; y < 10; ++y) {
        for (int x = 15; x < 30; ++x)
            mask.setPixelColor(x, y, Qt::white);
    }
    // The meaning is the reverse of an alpha mask: dark parts keep the image and light parts
    // remove it. Passing an ordinary alpha-style mask would show exactly the wrong half.
    const QImage masked = CGImage(maskedImage(image, ScalableImage::fromImage(mask)));
    EXPECT_EQ(qAlpha(masked.pixel(5, 5)), 255);  // black shows
    EXPECT_EQ(qAlpha(masked.pixel(25, 5)), 0);   // white hides

    for (const QByteArray& data : {JPEGDataFromImage(image, 0.7f), PNGDataFromImage(image)})
        EXPECT_EQ(QImage::fromData(data).size(), QSize(30, 10));
    QTemporaryDir dir;
    ASSERT_TRUE(saveAtPathQuality(image, dir.filePath("a.png"), 0.5f));
    EXPECT_EQ(QImageReader(dir.filePath("a.png")).format(), "png");
    // A null image cannot be saved, and the caller learns it from the return value.
    EXPECT_FALSE(saveAtPathQuality(ScalableImage(), dir.filePath("b.png"), 0.5f));
}

TEST(ImageExtensions, DrawingIsUprightInYUpAndYDownPainters)
{
    const ScalableImage image = imageWithSizeDrawingHandler({10, 10}, redBottomHalf);
    QImage down = solid({10, 10}, Qt::transparent);
    {
        // The block ends the painter before the pixels of its target are read. A plain QPainter on
        // a QImage has y pointing down, so draw() must turn the y-up content over here.
        QPainter p(&down);
        image.draw(p, QRectF(0, 0, 10, 10));
    }
    // Drawn into a y-up bitmap (a handler's painter) the result matches.
    const QImage up = bitmapImageWithSizeScaleDrawingHandler({10, 10}, 1.0, [&](QPainter& p, const QRectF& r) {
        image.draw(p, r);
        return true;
    }).representations().first();
    for (const QImage* result : std::initializer_list<const QImage*>{&down, &up}) {
        EXPECT_EQ(result->pixelColor(5, 8), QColor(Qt::red));
        EXPECT_EQ(qAlpha(result->pixel(5, 1)), 0);
    }
}

TEST(ImageExtensions, ForegroundRect)
{
    QImage null;
    BitmapImageRepExtensions::clear(null); // a null bitmap is left alone
    EXPECT_TRUE(null.isNull());
    QImage cleared = solid({3, 3}, Qt::red);
    BitmapImageRepExtensions::clear(cleared);
    // Zero means colour and alpha are both gone, not merely painted white.
    EXPECT_EQ(cleared.pixel(1, 1), 0u);

    // A blank sheet gives an empty rectangle. So does a sheet 4 rows high, where the two-pixel
    // margins at top and bottom use up the whole height.
    EXPECT_EQ(foregroundRect(solid({40, 30}, Qt::white)), QRect());
    EXPECT_EQ(foregroundRect(solid({40, 4}, Qt::white)), QRect());
    // The vertical origin is turned over: a block 5 rows from the top and 10 high in a 30-row
    // bitmap starts at 30 - (5 + 10) = 15. In the second case the left edge becomes column 1, so
    // the width drops from 8 to 7; the third loses its outermost column and row in the same way.
    const struct {
        QRect block; // from the top left
        QRect expected; // origin at the bottom left
    } cases[] = {
        {{10, 5, 10, 10}, {10, 15, 10, 10}},
        // Reaching into the two-pixel margins: the innermost margin line that shows the
        // block becomes the edge.
        {{0, 10, 8, 8}, {1, 12, 7, 8}},
        {{30, 20, 10, 10}, {30, 1, 9, 9}},
    };
    for (const auto& c : cases) {
        QImage bitmap = solid({40, 30}, Qt::white);
        // The temporary painter ends with this statement, so the block is complete before the
        // bitmap is examined.
        QPainter(&bitmap).fillRect(c.block, Qt::black);
        EXPECT_EQ(foregroundRect(bitmap), c.expected) << c.block.x() << "," << c.block.y();
    }
    // A lone pixel is noise, not foreground.
    QImage speck = solid({40, 30}, Qt::white);
    speck.setPixelColor(20, 15, Qt::black);
    EXPECT_EQ(foregroundRect(speck), QRect());
}

TEST(ImageExtensions, FilePreviews)
{
    QTemporaryDir dir;
    const QString pdf = fixtures::writeFile(dir.path(), "a.pdf", fixtures::pdfWithPages({{{792, 612}, 0, {"Preview"}}}));
    const QString text = fixtures::writeFile(dir.path(), "a.txt", "text");
    // Off the GUI thread, as the start page asks.
    const QImage page = QtConcurrent::run([&] { return imageWithPreviewOfFileAtPathOfSizeAsIcon(pdf, {128, 128}, false); }).result();
    // The width is the limit: 128 / 792 ≈ 0.162, and 612 × 0.162 ≈ 99. The preview takes the
    // page's proportions and is not padded to the square.
    EXPECT_EQ(page.size(), QSize(128, 99));
    const QImage icon = QtConcurrent::run([&] { return imageWithPreviewOfFileAtPathOfSizeAsIcon(text, {64, 64}, true); }).result();
    ASSERT_FALSE(icon.isNull());
    EXPECT_LE(icon.width(), 64);
    EXPECT_EQ(std::max(icon.width(), icon.height()), 64);
    // An empty URL and one that is not a local file both give a null image rather than a generic
    // icon.
    EXPECT_TRUE(imageWithPreviewOfFileAtFileURLOfSizeAsIcon(QUrl(), {64, 64}, false).isNull());
    EXPECT_TRUE(imageWithPreviewOfFileAtFileURLOfSizeAsIcon(QUrl("https://example.org/a.pdf"), {64, 64}, false).isNull());
}

TEST(ImageExtensions, PicturePreviewsShowTheirContent)
{
    QTemporaryDir dir;
    // Red on the left, blue on the right: the preview must show the picture, not an icon.
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QPainter(&picture).fillRect(200, 0, 200, 200, Qt::blue);
    for (const char* format : {"png", "jpg"}) {
        SCOPED_TRACE(format);
        const QString path = dir.filePath(QStringLiteral("picture.%1").arg(format));
        ASSERT_TRUE(picture.save(path, format));
        const QImage preview = QtConcurrent::run([&] { return imageWithPreviewOfFileAtPathOfSizeAsIcon(path, {100, 100}, false); }).result();
        // 400 × 200 fitted into 100 × 100 gives 100 × 50, with the colours meeting at column 50.
        // Columns 10 and 90 are far from that border, and the loose limits allow for JPEG loss.
        ASSERT_EQ(preview.size(), QSize(100, 50));
        EXPECT_GT(qRed(preview.pixel(10, 25)), 200);
        EXPECT_LT(qBlue(preview.pixel(10, 25)), 60);
        EXPECT_GT(qBlue(preview.pixel(90, 25)), 200);
        EXPECT_LT(qRed(preview.pixel(90, 25)), 60);
    }
    // A file named like a picture that holds none gets its type's icon.
    const QString broken = fixtures::writeFile(dir.path(), "broken.png", "not a picture");
    // The icon is returned although the last argument asks for a preview, so a caller cannot take
    // a non-null result as proof that the file could be read.
    const QImage icon = imageWithPreviewOfFileAtPathOfSizeAsIcon(broken, {64, 64}, false);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(std::max(icon.width(), icon.height()), 64);
}

} // namespace

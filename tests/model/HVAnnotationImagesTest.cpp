// The pictures of the annotation kinds and the list thumbnails made from them.

#include "model/HVAnnotation.h"
#include "model/HVAnnotationImages.h"
#include "model/HVNoteProperties.h"
#include "model/SKPDFAnnotationInk.h"
#include "model/SKPDFAnnotationLine.h"
#include "model/SKPDFAnnotationMarkup.h"
#include "foundation/ApplicationImages.h"
#include "foundation/ImageExtensions.h"
#include "platform/pdf/PDFAnnotationKinds.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// Shared by the annotations built below. The arrow's two points, (10, 10) and (70, 50), are
// opposite corners of this rectangle.
const QRectF kBounds(10, 10, 60, 40);

TEST(AnnotationImages, EveryKindHasAPictureOfItsOwn)
{
    // The test program installs the model's classes, which registers the pictures.
    QList<QImage> seen;
    for (const QString& name : AnnotationImageNames()) {
        SCOPED_TRACE(name.toStdString());
        const ScalableImage image = ImageExtensions::imageNamed(name);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSizeF(20, 20));
        // One common pixel format lets qAlpha read the pixels and makes the comparison below one
        // of pixels, since images of different formats compare as unequal anyway.
        const QImage bitmap = image.bitmap(2).convertToFormat(QImage::Format_ARGB32);
        int inked = 0;
        // Counts the pixels that are more than half opaque, so the faint edges of smoothed lines
        // do not count as ink.
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                inked += qAlpha(bitmap.pixel(x, y)) > 128 ? 1 : 0;
        EXPECT_GT(inked, 40);
        EXPECT_LT(inked, bitmap.width() * bitmap.height() / 2); // line art on a clear ground
        for (const QImage& other : seen)
            EXPECT_NE(bitmap, other);
        seen << bitmap;
    }
    // Registering again keeps what is there.
    const ScalableImage before = ImageExtensions::imageNamed("tb_anno_note");
    RegisterAnnotationImages();
    EXPECT_EQ(ImageExtensions::imageNamed("tb_anno_note").bitmap(1), before.bitmap(1));
}

// Each row builds an annotation, gives it the tint and compares its thumbnail with the named
// picture tinted the same way.
TEST(AnnotationImages, ListThumbnailIsThePictureOfTheKindTinted)
{
    // The factories return makers, not annotations. The captured value is copied, so a maker stays
    // usable after its factory has returned.
    const auto note = [](const char* type) {
        return [type] { return SKNExtensions::initZaraNoteWithBounds(type, kBounds); };
    };
    const auto markup = [](PDFMarkupType type) {
        return [type]() -> PDFAnnotationRef {
            return SKPDFAnnotationMarkup::initWithBoundsPointsType(kBounds, {}, type);
        };
    };
    // The maker returns the general annotation reference, so the end style needs the cast. A
    // failed cast would leave a plain line, and the comparison with the arrow picture would show
    // it.
    const auto withEnd = [] {
        PDFAnnotationRef line = SKNExtensions::initZaraNoteWithBounds("Line", kBounds);
        if (auto* l = dynamic_cast<PDFAnnotationLine*>(line.get()))
            l->setEndLineStyle(kPDFLineStyleClosedArrow);
        return line;
    };
    // A signature is an ink annotation with the marker as its contents. Nothing else sets this row
    // apart from the "ink" row, yet the picture has to differ.
    const auto signature = [] {
        PDFAnnotationRef ink = SKNExtensions::initZaraNoteWithBounds("Ink", kBounds);
        ink->setContents(HVSignatureMarker);
        return ink;
    };
    const struct {
        const char* kind;
        std::function<PDFAnnotationRef()> make;
        const char* picture; // null: no thumbnail
    } cases[] = {
        {"free text", note("FreeText"), "tb_anno_text"},
        {"note", note("Text"), "tb_anno_note"},
        {"highlight", markup(kPDFMarkupTypeHighlight), "tb_anno_highlight"},
        {"strike-out", markup(kPDFMarkupTypeStrikeOut), "tb_anno_strike through"},
        {"underline", markup(kPDFMarkupTypeUnderline), "tb_anno_underline"},
        {"line", note("Line"), "tb_anno_straight line"},
        {"line with an arrow end", withEnd, "tb_anno_arrow"},
        {"arrow",
         [] { return HVPDFAnnotationArrow::initWithBoundsStartPointEndPoint(kBounds, {10, 10}, {70, 50}); },
         "tb_anno_arrow"},
        {"rectangle", note("Square"), "tb_anno_Rectangle"},
        {"oval", note("Circle"), "tb_anno_ellipse"},
        {"ink", note("Ink"), "tb_anno_draw"},
        {"signature", signature, "tb_anno_signature"},
        {"stamp", [] { return PDFAnnotation::create("Stamp", kBounds); }, "tb_anno_stamp"},
        {"link", [] { return PDFAnnotation::create("Link", kBounds); }, nullptr},
    };
    const QColor tint(200, 40, 40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const PDFAnnotationRef annotation = c.make();
        ASSERT_TRUE(annotation && HVAnnotationOf(annotation));
        annotation->setColor(tint);
        // Free text has a font colour besides its annotation colour. With both set to the tint,
        // the expected picture is right whichever one the thumbnail takes.
        if (auto* box = dynamic_cast<PDFAnnotationFreeText*>(annotation.get()))
            box->setFontColor(tint);
        const ScalableImage thumbnail = HVAnnotationOf(annotation)->thumbnailImageWithSize({16, 16});
        // Leaves the round before the null picture name could reach imageNamed.
        if (!c.picture) {
            EXPECT_TRUE(thumbnail.isNull());
            continue;
        }
        ASSERT_FALSE(thumbnail.isNull());
        const ScalableImage expected =
            ImageExtensions::imageWithTintColor(ImageExtensions::imageNamed(c.picture), tint);
        // Image equality includes the size, so the thumbnail must have the size of the tinted
        // picture, whatever size was asked for.
        EXPECT_EQ(thumbnail.bitmap(1), expected.bitmap(1));
        const QColor ground = thumbnail.bitmap(1).pixelColor(0, 0);
        // The tint's red lies 160 above its green (200 against 40). Half of that is asked for,
        // which leaves room for blending.
        EXPECT_GT(ground.red(), ground.green() + 80); // the clear ground shows the tint
    }
}

} // namespace

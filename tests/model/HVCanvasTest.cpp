// The two back ends of the canvas draw the same picture: what is saved (PDF content,
// rendered by the engine) and what is only shown (QPainter).

#include "model/HVPDFCanvas.h"
#include "model/HVPainterCanvas.h"
#include "model/HVStampArtwork.h"
#include "model/SKPDFAnnotationFreeText.h"
#include "tests/model/ModelAnnotationSupport.h"
#include "tests/support/RenderFixtures.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Serves as page size, annotation bounds and appearance area alike, so scene coordinates are page
// points without shift or scaling.
const QRectF kArea(0, 0, 200, 120);

// Coordinates run upwards from the lower left corner. Each save and restore pair keeps its dash,
// colours or blend mode from reaching the steps that follow.
void drawScene(HVCanvas& canvas)
{
    canvas.save();
    // Alpha 128 over white leaves 255 - 128 = 127 in green, which the spot check at (40, 30) looks
    // for.
    canvas.setFillColor(QColor(255, 0, 0, 128));
    QPainterPath square;
    square.addRect(10, 10, 60, 40);
    canvas.fillPath(square);
    canvas.setStrokeColor(QColor(0, 0, 255));
    canvas.setLineWidth(4);
    canvas.setLineDash({8, 4}, 0);
    canvas.setLineCap(BezierPath::ButtLineCapStyle);
    QPainterPath ring;
    ring.addEllipse(QRectF(90, 10, 60, 40));
    canvas.strokePath(ring);
    canvas.restore();
    // Multiplied colours: yellow over cyan gives green.
    canvas.save();
    canvas.setBlendMode(HVCanvas::MultiplyBlendMode);
    canvas.setFillColor(QColor(255, 255, 0));
    QPainterPath left, right;
    left.addRect(10, 70, 50, 40);
    // The squares overlap from x 40 to 60, where the products of the channels are (0, 255, 0). The
    // check at (50, 90) lies in that strip.
    right.addRect(40, 70, 50, 40);
    canvas.fillPath(left);
    canvas.setFillColor(QColor(0, 255, 255));
    canvas.fillPath(right);
    canvas.restore();
    QPainterPath band;
    band.addRect(100, 70, 90, 40);
    canvas.fillLinearGradient(band, {100, 0}, {190, 0}, QColor(255, 0, 0), QColor(0, 0, 255));
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // Each pixel becomes 8 × 8 points, so this one covers x 160 to 168 and y 18 to 26 when
    // upright. Upside down it would lie below y 18, and the check at (162, 24) would find black.
    picture.setPixelColor(0, 0, Qt::green); // top left
    canvas.drawImage(picture, QRectF(160, 10, 32, 16));
    // Another document's page: the solid arrow of a stamp's artwork.
    canvas.drawPage(HVStampArtwork::DocumentRef_Stamp_SHAccepted()->page(0), QRectF(154, 30, 44, 36));
}

TEST(Canvas, BothBackEndsDrawTheSamePicture)
{
    HVPDFCanvas pdf;
    drawScene(pdf);
    const PDFAppearance appearance = pdf.appearance(kArea);
    // The drawer is static and refers to the local appearance, so it has to be replaced again
    // before this test ends, or later tests would use a dead reference.
    PDFAnnotation::setAppearanceDrawer([&](const PDFAnnotation&) { return std::optional(appearance); });
    auto doc = PDFDocument::openData(fixtures::pdfWithPages({{kArea.size(), 0, {}}}));
    doc->page(0)->addAnnotation(PDFAnnotation::create("Square", kArea));
    InstallModelAnnotationClasses(); // the model's drawer again
    const QImage saved = doc->page(0)->render(2.0).convertToFormat(QImage::Format_RGB32);

    QImage shown(saved.size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    {
        QPainter painter(&shown);
        painter.setRenderHint(QPainter::Antialiasing);
        // Two pixels per point with y turned upwards: (10, 10) lands on (20, 220) in the image of
        // height 240.
        painter.setTransform(QTransform(2, 0, 0, -2, 0, shown.height()));
        HVPainterCanvas canvas(painter);
        drawScene(canvas);
    }
    EXPECT_LT(fixtures::differingPixelShare(saved, shown, 24, 4), 0.01);
    // Spot checks that each operation drew at all.
    const auto at = [&](const QImage& image, QPointF p) { return image.pixelColor(int(p.x() * 2), image.height() - 1 - int(p.y() * 2)); };
    for (const QImage* image : {static_cast<const QImage*>(&saved), static_cast<const QImage*>(&shown)}) {
        EXPECT_NEAR(at(*image, {40, 30}).green(), 128, 6);
        EXPECT_GT(at(*image, {50, 90}).green(), 240);
        EXPECT_LT(at(*image, {50, 90}).red(), 15);
        EXPECT_GT(at(*image, {102, 90}).red(), 230);
        EXPECT_GT(at(*image, {188, 90}).blue(), 230);
        EXPECT_EQ(at(*image, {162, 24}), QColor(Qt::green)); // the image stands upright
        EXPECT_GT(at(*image, {158, 48}).green(), at(*image, {158, 48}).red() + 60); // the page
    }
}

TEST(Canvas, TextIsWrittenInItsOwnFontAsText)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(14);
    std::unique_ptr<QTextLayout> layout =
        SKPDFAnnotationFreeText::layoutText(QStringLiteral("Written text"), font, 0, 200.0);
    HVPDFCanvas canvas;
    canvas.drawTextLayout(*layout, {10, 100}, Qt::black);
    const PDFAppearance appearance = canvas.appearance(kArea);
    ASSERT_EQ(appearance.fonts.size(), 1);
    const QByteArray file = appearance.fonts.first().fontFile;
    EXPECT_TRUE(PDFAppearance::Font::canEmbed(file));
    // Tf selects a font and Tj shows a string, here a hexadecimal one ending in >. Glyphs drawn as
    // outlines would contain neither.
    EXPECT_TRUE(canvas.content().contains(" Tf"));
    EXPECT_TRUE(canvas.content().contains("> Tj"));
    // The same face gives the same file, so a document embeds it once.
    HVPDFCanvas again;
    // Only the position differs, which must not influence the font file.
    again.drawTextLayout(*layout, {10, 50}, Qt::black);
    EXPECT_EQ(again.appearance(kArea).fonts.first().fontFile, file);
}

} // namespace

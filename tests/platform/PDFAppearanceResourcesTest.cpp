// Appearance resources (graphics states, shadings, fonts) and ink curves, checked in the
// written file as other readers see it.

#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/RenderFixtures.h"

#include <QFile>
#include <QRawFont>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Both font tests read this file and skip themselves when it cannot be opened. The others do not
// use it.
const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A saved one-page file whose one square annotation shows `appearance` over its bounds.
QString savedWithAppearance(const QString& dir, const QRectF& bounds, PDFAppearance appearance)
{
    // The parameter is a copy, so the caller's appearance is left alone. With the box equal to the
    // bounds, content coordinates are also page coordinates when the bounds start at the origin,
    // as in the tests here.
    appearance.bbox = bounds;
    // The drawer is shared by all annotations and has to be in place before the annotation is
    // added.
    PDFAnnotation::setAppearanceDrawer([&](const PDFAnnotation&) { return std::optional(appearance); });
    auto doc = PDFDocument::openData(fixtures::pdfWithPages({{QSizeF(200, 100), 0, {}}}));
    doc->page(0)->addAnnotation(PDFAnnotation::create("Square", bounds));
    // The lambda refers to a local variable, so it must be gone before the function returns. The
    // bytes are taken after this, which means the appearance must already be part of the document
    // by now.
    PDFAnnotation::setAppearanceDrawer({});
    return fixtures::writeFile(dir, "out.pdf", doc->dataRepresentation());
}

// Reads a pixel by PDF coordinates, which count up from the bottom edge, while image rows count
// down from the top. In an image 100 high, yUp 30 is row 69.
QRgb pixel(const QImage& image, int x, int yUp)
{
    return image.pixel(x, image.height() - 1 - yUp);
}

// The three renders of a saved page at 72 dpi: the engine's, mutool's and pdftoppm's.
struct Renders {
    QImage engine, mutool, poppler;
};

// Scale 1.0 and 72 dpi both give one pixel per point, so a page position can be used as a pixel
// position in all three images. The engine's image is brought to a format without alpha before it
// is compared.
Renders rendersOf(const QString& path)
{
    auto doc = PDFDocument::openFile(path);
    return {doc->page(0)->render(1.0).convertToFormat(QImage::Format_RGB32), fixtures::renderWithMutool(path, 0, 72),
            fixtures::renderWithPdftoppm(path, 0, 72)};
}

TEST(AppearanceResources, GraphicsStatesRenderAlikeEverywhere)
{
    // Half-transparent red over the page; yellow then cyan multiplied (green where they
    // overlap) beside it; a plain stroke with a transparent stroke state.
    PDFAppearance appearance;
    // The red square covers x 10 to 50, the yellow 60 to 120 and the cyan 90 to 150, so yellow and
    // cyan share 90 to 120. There is no q/Q, so a state holds until the next gs replaces it: M has
    // to set full opacity again after A.
    appearance.content = "/A gs 1 0 0 rg 10 10 40 40 re f\n"
                         "/M gs 1 1 0 rg 60 10 60 40 re f 0 1 1 rg 90 10 60 40 re f\n"
                         "/N gs 0 0 1 RG 10 w 160 10 m 190 40 l S\n";
    // The first number is the opacity of strokes and the second that of fills. The square is
    // filled, so 0.5 applies to it, and N hides its line with a stroke opacity of 0.
    appearance.graphicsStates.insert("A", {1.0, 0.5, "Normal"});
    appearance.graphicsStates.insert("M", {1.0, 1.0, "Multiply"});
    appearance.graphicsStates.insert("N", {0.0, 1.0, "Normal"});
    QTemporaryDir dir;
    const Renders r = rendersOf(savedWithAppearance(dir.path(), QRectF(0, 0, 200, 100), appearance));
    ASSERT_FALSE(r.mutool.isNull());
    ASSERT_FALSE(r.poppler.isNull());
    for (const QImage& image : {r.engine, r.mutool, r.poppler}) {
        // One probe in each area: inside the red square, in the shared strip from 90 to 120, and
        // at 140 where there is only cyan.
        const QColor half(pixel(image, 30, 30)), overlap(pixel(image, 105, 30)), cyan(pixel(image, 140, 30));
        EXPECT_NEAR(half.red(), 255, 3);
        EXPECT_NEAR(half.green(), 128, 4); // red at half opacity over white
        EXPECT_LT(overlap.red(), 10);      // yellow times cyan is green
        EXPECT_GT(overlap.green(), 245);
        EXPECT_LT(overlap.blue(), 10);
        EXPECT_GT(cyan.blue(), 245);
        // The line runs from (160, 10) to (190, 40), so (175, 25) is its middle and would be blue
        // if the stroke opacity were ignored.
        EXPECT_EQ(QColor(pixel(image, 175, 25)), QColor(Qt::white)); // the transparent stroke
    }
    // The probes look at four spots; this compares the whole page. Of its 20000 pixels, fewer than
    // 200 may differ.
    EXPECT_LT(fixtures::differingPixelShare(r.engine, r.mutool, 24), 0.01);
    EXPECT_LT(fixtures::differingPixelShare(r.engine, r.poppler, 24), 0.01);
    EXPECT_TRUE(fixtures::qpdfCheck(dir.filePath("out.pdf")).passed);
}

TEST(AppearanceResources, ShadingRunsFromColourToColour)
{
    PDFAppearance appearance;
    // The sh operator paints the whole clip area, so the rectangle set by W n is what limits the
    // shading to x 10 to 190. Q takes the clip away again.
    appearance.content = "q 10 10 180 80 re W n /S sh Q\n";
    appearance.shadings.insert("S", {QPointF(10, 0), QPointF(190, 0), QColor(Qt::red), QColor(Qt::blue)});
    QTemporaryDir dir;
    const Renders r = rendersOf(savedWithAppearance(dir.path(), QRectF(0, 0, 200, 100), appearance));
    ASSERT_FALSE(r.mutool.isNull());
    for (const QImage& image : {r.engine, r.mutool, r.poppler}) {
        // The axis is 180 points long. Pixel 12 lies just over 1% along it and is nearly pure red,
        // pixel 100 is halfway with red and blue near 128, and pixel 188 is about 99% along.
        const QColor left(pixel(image, 12, 50)), middle(pixel(image, 100, 50)), right(pixel(image, 188, 50));
        EXPECT_GT(left.red(), 240);
        EXPECT_LT(left.blue(), 15);
        EXPECT_NEAR(middle.red(), 128, 8);
        EXPECT_NEAR(middle.blue(), 128, 8);
        EXPECT_GT(right.blue(), 240);
        EXPECT_EQ(QColor(pixel(image, 5, 50)), QColor(Qt::white)); // outside the clip
    }
    EXPECT_LT(fixtures::differingPixelShare(r.engine, r.poppler, 24), 0.01);
}

TEST(AppearanceResources, EmbeddedFontTextIsDrawnAndFound)
{
    QFile file(kFontPath);
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no DejaVu Sans on this machine";
    const QByteArray fontFile = file.readAll();
    ASSERT_TRUE(PDFAppearance::Font::canEmbed(fontFile));
    EXPECT_FALSE(PDFAppearance::Font::canEmbed("not a font"));
    // Glyph ids as codes: the embedded font's own numbering.
    const QRawFont raw(fontFile, 24);
    // Each glyph id becomes four hex digits, two bytes, so id 42 is written 002a. Without the
    // padding a short id would shift all codes after it.
    QByteArray codes;
    for (quint32 glyph : raw.glyphIndexesForString("Grüße"))
        codes += QByteArray::number(glyph, 16).rightJustified(4, '0');
    PDFAppearance appearance;
    // Td moves relative to the start of the current line: the first text begins at (10, 60) and
    // the second, 40 lower, at (10, 20).
    appearance.content = "BT /F1 24 Tf 10 60 Td <" + codes + "> Tj /F2 18 Tf 0 -40 Td (Plain) Tj ET\n";
    appearance.fonts.insert("F1", {fontFile, "Helvetica", {}});
    // F2 brings no font file, so its text is written as ordinary characters and not as glyph ids.
    appearance.fonts.insert("F2", {QByteArray(), "Helvetica", {}});
    QTemporaryDir dir;
    const QString path = savedWithAppearance(dir.path(), QRectF(0, 0, 200, 100), appearance);
    // The string in the content holds glyph ids and no letters. Finding the word shows that
    // another reader can get from the ids back to characters.
    const QString text = fixtures::textWithMutool(path, 0);
    EXPECT_TRUE(text.contains(QString::fromUtf8("Grüße"))) << text.toStdString();
    EXPECT_TRUE(text.contains("Plain")) << text.toStdString();
    const Renders r = rendersOf(path);
    ASSERT_FALSE(r.poppler.isNull());
    EXPECT_LT(fixtures::differingPixelShare(r.engine, r.mutool, 24, 4), 0.01);
    EXPECT_LT(fixtures::differingPixelShare(r.engine, r.poppler, 24, 4), 0.01);
    EXPECT_GT(fixtures::differingPixelShare(r.engine, QImage(r.engine.size(), QImage::Format_RGB32), 0), 0.0);
    EXPECT_TRUE(fixtures::qpdfCheck(path).passed);
}

TEST(AppearanceResources, RedrawingKeepsOneCopyOfAnEmbeddedFont)
{
    QFile file(kFontPath);
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no DejaVu Sans on this machine";
    PDFAppearance appearance;
    appearance.content = "BT /F1 12 Tf 10 10 Td <0030> Tj ET\n";
    appearance.fonts.insert("F1", {file.readAll(), "Helvetica", {}});
    // The drawer stays set while the bounds change below, so a redraw finds it. It fits the box to
    // the bounds of the moment and leaves the shared appearance as it was.
    PDFAnnotation::setAppearanceDrawer([&](const PDFAnnotation& a) {
        PDFAppearance drawn = appearance;
        drawn.bbox = a.bounds();
        return std::optional(drawn);
    });
    auto doc = PDFDocument::openData(fixtures::pdfWithPages({{QSizeF(200, 100), 0, {}}}));
    auto square = PDFAnnotation::create("Square", QRectF(0, 0, 50, 50));
    doc->page(0)->addAnnotation(square);
    // The size with the appearance drawn once, font included, is the measure for the size after
    // the changes.
    const qsizetype once = doc->dataRepresentation().size();
    for (int i = 0; i < 5; ++i)
        square->setBounds(QRectF(i, 0, 50, 50));
    // The lambda refers to the local appearance and must not outlive this test.
    PDFAnnotation::setAppearanceDrawer({});
    EXPECT_LT(doc->dataRepresentation().size(), once + 20000); // the font file is far larger
}

TEST(InkCurves, CurvesComeBackBesideThePoints)
{
    auto doc = PDFDocument::openData(fixtures::pdfWithPages({{QSizeF(200, 200), 0, {}}}));
    auto ink = std::dynamic_pointer_cast<PDFAnnotationInk>(PDFAnnotation::create("Ink", QRectF(10, 10, 100, 100)));
    ASSERT_TRUE(ink);
    // Stroke points are relative to the corner of the bounds, not to the page.
    QPainterPath curve(QPointF(0, 0));
    curve.cubicTo(QPointF(0, 50), QPointF(50, 100), QPointF(100, 100));
    QPainterPath straight(QPointF(0, 100));
    straight.lineTo(QPointF(100, 0));
    ink->setPaths({curve, straight});
    doc->page(0)->addAnnotation(ink);
    // The size stays the same and only the corner moves, from (10, 10) to (20, 30), so the
    // relative paths must come back unchanged.
    ink->setBounds(QRectF(20, 30, 100, 100)); // the strokes move with the bounds

    auto again = PDFDocument::openData(doc->dataRepresentation());
    auto read = std::dynamic_pointer_cast<PDFAnnotationInk>(again->page(0)->annotations().front());
    ASSERT_TRUE(read);
    const QVector<QPainterPath> paths = read->paths();
    ASSERT_EQ(paths.size(), 2);
    // Equality here covers the control points too, which a list of flattened points could not give
    // back.
    EXPECT_EQ(paths[0], curve);
    EXPECT_EQ(paths[1], straight);
    // Other readers get the flattened points in page coordinates.
    const QVariantList inkList = read->valueForAnnotationKey("/InkList").toList();
    ASSERT_EQ(inkList.size(), 2);
    // More than eight numbers means more than four points, so the list holds more than the curve's
    // two ends and two control points.
    EXPECT_GT(inkList[0].toList().size(), 8);
    // The line from (0, 100) to (100, 0) is shifted by the new corner (20, 30): 0+20, 100+30,
    // 100+20, 0+30.
    EXPECT_EQ(inkList[1].toList(), (QVariantList{20.0, 130.0, 120.0, 30.0}));
}

TEST(InkCurves, PointsChangedElsewhereWinOverStaleCurves)
{
    auto doc = PDFDocument::openData(fixtures::pdfWithPages({{QSizeF(200, 200), 0, {}}}));
    auto ink = std::dynamic_pointer_cast<PDFAnnotationInk>(PDFAnnotation::create("Ink", QRectF(0, 0, 100, 100)));
    QPainterPath curve(QPointF(0, 0));
    curve.cubicTo(QPointF(0, 50), QPointF(50, 100), QPointF(100, 100));
    ink->setPaths({curve});
    doc->page(0)->addAnnotation(ink);
    // Another program rewrote the points as two strokes and left /Path alone.
    QByteArray data = doc->dataRepresentation();
    const qsizetype at = data.indexOf("/InkList");
    ASSERT_GT(at, 0);
    // The first "]]" closes the last stroke and the list around it; adding 2 takes both brackets
    // into the replaced part.
    const qsizetype end = data.indexOf("]]", at) + 2;
    data.replace(at, end - at, "/InkList [[1 1 2 2] [3 3 4 4]]");
    auto again = PDFDocument::openData(data);
    auto read = std::dynamic_pointer_cast<PDFAnnotationInk>(again->page(0)->annotations().front());
    ASSERT_TRUE(read);
    const QVector<QPainterPath> paths = read->paths();
    // The stale curve was one stroke, so two strokes can come only from the rewritten points.
    ASSERT_EQ(paths.size(), 2);
    // Two elements are a move and a line, with no curve left. The bounds start at (0, 0), so page
    // and path coordinates are the same and the stroke ends at (4, 4).
    EXPECT_EQ(paths[1].elementCount(), 2);
    EXPECT_EQ(QPointF(paths[1].elementAt(1)), QPointF(4, 4));
}

} // namespace

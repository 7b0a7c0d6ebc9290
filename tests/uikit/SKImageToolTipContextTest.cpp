/*
 * Renders the tool tip images for text, annotations, destinations and pages, and checks their
 * size, their opacity flag and some pixels. Each context object is asked for its image through
 * toolTipImageIsOpaque, which also reports opacity through an optional pointer. Text comes out on
 * a clear background, pages and links as opaque. The size limits come from shared user defaults,
 * so tests that need exact sizes set them first.
 */
#include "KitTestSupport.h"
#include "platform/UserDefaults.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"
#include "uikit/SKImageToolTipContext.h"

#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// The box of the pixels that are not clear, in a bitmap.
QRect paintedBox(const QImage& image)
{
    // Uniting with a null QRect yields the other rectangle, so the box grows from the first
    // painted pixel and stays null if nothing is painted.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 40)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Alpha is ignored and a clear pixel reads as black, so this is only meaningful on opaque bitmaps.
// QRect's right and bottom are the last pixels inside, hence the <= in both loops.
bool darkIn(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).lightness() < 100)
                return true;
    return false;
}

// The defaults are shared by the whole process and the values stay after the test, so a test that
// depends on a size must call this before it asks for an image.
void setToolTipSize(double width, double height)
{
    UserDefaults::standardUserDefaults().setDoubleForKey(width, "SKToolTipWidth");
    UserDefaults::standardUserDefaults().setDoubleForKey(height, "SKToolTipHeight");
}

TEST(TextToolTip, IsTheTextWithATwoPointMarginAndClearBehind)
{
    // Starts at the opposite of the expected answer, so that the check fails if the call does not
    // write the flag. The other tests do the same.
    bool opaque = true;
    const ScalableImage image = SKTextToolTipContext(ToolTipAttributedString("Hello tips")).toolTipImageIsOpaque(&opaque);
    EXPECT_FALSE(opaque);
    ASSERT_FALSE(image.isNull()) << "the size preferences have defaults";
    EXPECT_EQ(image.representations().size(), 2) << "drawn at 2x and 1x";
    // Measures the text in the tool tip font at 11 points; the image should add 2 points on each
    // side, so 4 in each direction, give or take 2 for rounding.
    QFont font = QToolTip::font();
    font.setPointSizeF(11);
    const QFontMetricsF metrics(font);
    EXPECT_NEAR(image.size().width(), std::ceil(metrics.horizontalAdvance("Hello tips")) + 4, 2);
    EXPECT_NEAR(image.size().height(), std::ceil(metrics.height()) + 4, 2);
    // At scale 1 a pixel is a point. In an image 60 wide, columns 58 and 59 are the right margin,
    // so the last painted column may be 57, the width less 3.
    const QRect painted = paintedBox(image.bitmap(1.0));
    EXPECT_GE(painted.left(), 2);
    EXPECT_GE(painted.top(), 2);
    EXPECT_LE(painted.right(), int(image.size().width()) - 3);
    EXPECT_TRUE(kit::near(image.bitmap(1.0).pixelColor(0, 0), Qt::transparent));
    EXPECT_NO_FATAL_FAILURE(SKTextToolTipContext(ToolTipAttributedString("x")).toolTipImageIsOpaque(nullptr));
}

TEST(TextToolTip, StaysWithinTheToolTipHeight)
{
    // Thirty lines need far more than 100 points, so the height must be cut to exactly the limit,
    // while the width may stay below its own.
    setToolTipSize(300, 100);
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << QString("Line %1").arg(i);
    const ScalableImage image = SKTextToolTipContext(ToolTipAttributedString(lines.join('\n'))).toolTipImageIsOpaque(nullptr);
    EXPECT_EQ(image.size().height(), 100);
    EXPECT_LE(image.size().width(), 300);
}

TEST(AnnotationToolTip, ShowsTheTrimmedTextOrNothing)
{
    const PDFAnnotationRef note = PDFAnnotation::create("Text", QRectF(10, 10, 20, 20));
    ASSERT_TRUE(note);
    // One context serves all the checks: it has to read the note's text at each call, since the
    // contents change between them.
    SKAnnotationToolTipContext context(note);
    note->setContents(" \n\t  \n");
    EXPECT_TRUE(context.toolTipImageIsOpaque(nullptr).isNull());
    note->setContents("");
    EXPECT_TRUE(context.toolTipImageIsOpaque(nullptr).isNull());

    note->setContents("Word");
    bool opaque = true;
    // The size for the bare word is the reference; spaces and line breaks left around it would
    // make the later images larger.
    const QSizeF plain = context.toolTipImageIsOpaque(&opaque).size();
    EXPECT_FALSE(opaque);
    note->setContents("   \n  Word");
    EXPECT_EQ(context.toolTipImageIsOpaque(nullptr).size(), plain);
    note->setContents("Word \n");
    EXPECT_EQ(context.toolTipImageIsOpaque(nullptr).size(), plain);
}

TEST(AnnotationToolTip, ALinkShowsWhereItGoes)
{
    const PDFDocumentRef document =
        PDFDocument::openData(fixtures::withLink(fixtures::pdfWithPageCount(2), 0, QRectF(72, 72, 50, 20), 1));
    ASSERT_TRUE(document);
    const auto links = document->page(0)->annotations();
    ASSERT_EQ(links.size(), 1u);
    bool opaque = false;
    const ScalableImage image = SKAnnotationToolTipContext(links[0]).toolTipImageIsOpaque(&opaque);
    EXPECT_TRUE(opaque);
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(image.size().width(), 612);
    EXPECT_LE(image.size().height(), 792);

    // The factory returns the general annotation type, and the address can only be set on the link
    // type, so the result is cast and checked.
    const auto web = std::dynamic_pointer_cast<PDFAnnotationLink>(PDFAnnotation::create("Link", QRectF(0, 0, 10, 10)));
    ASSERT_TRUE(web);
    web->setURL(QUrl("https://example.com/"));
    // Reset because the page link above left it true.
    opaque = false;
    EXPECT_FALSE(SKAnnotationToolTipContext(web).toolTipImageIsOpaque(&opaque).isNull());
    EXPECT_TRUE(opaque) << "an address image counts as opaque too";
}

// A Letter page whose 20 long lines start 72 points from the left and top.
PDFDocumentRef textPage()
{
    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << "The quick brown fox jumps over the lazy dog while the cat sleeps on the warm mat";
    return PDFDocument::openData(fixtures::pdfWithPages({{QSizeF(612, 792), 0, lines}}));
}

TEST(DestinationToolTip, SkipsTheEmptyMarginAboveAndLeftOfTheText)
{
    setToolTipSize(400, 300);
    const PDFDocumentRef document = textPage();
    ASSERT_TRUE(document);
    bool opaque = false;
    // The point (0, 792) is the top left corner of the page in PDF coordinates, where y points up.
    // The text starts 72 points in, so an image taken from that corner would have an empty 30 × 16
    // area there; dark pixels in it show that the margin was skipped.
    const ScalableImage image =
        SKDestinationToolTipContext(PDFDestination(document->page(0), QPointF(0, 792))).toolTipImageIsOpaque(&opaque);
    EXPECT_TRUE(opaque);
    ASSERT_EQ(image.size(), QSizeF(400, 300));
    const QImage bitmap = image.bitmap(1.0);
    EXPECT_TRUE(darkIn(bitmap, QRect(0, 0, 30, 16))) << "the text starts at the top left corner";
}

TEST(DestinationToolTip, StaysInsideThePageAndCarriesThePageLabel)
{
    setToolTipSize(400, 300);
    const PDFDocumentRef document = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    // From (600, 10) a 400 × 300 view would run to x = 1000 and y = -290, far off the 612 × 792
    // page, so it has to be moved left and up.
    const ScalableImage corner =
        SKDestinationToolTipContext(PDFDestination(document->page(0), QPointF(600, 10))).toolTipImageIsOpaque(nullptr);
    EXPECT_EQ(corner.size(), QSizeF(400, 300)) << "shifted inside the page, never cut";

    setToolTipSize(2000, 2000);
    const ScalableImage large =
        SKDestinationToolTipContext(PDFDestination(document->page(0), QPointF(300, 400))).toolTipImageIsOpaque(nullptr);
    EXPECT_EQ(large.size(), QSizeF(612, 792)) << "no larger than the page";

    // The label's grey capsule ends 2 points from the right and bottom edges.
    const QImage bitmap = corner.bitmap(1.0);
    // The capsule's height follows from the label font, bold at 11 points, so the sampled
    // positions are derived from it instead of fixed. With a height of 17 the radius is 8: the
    // grey is read at (394, 290), within the rounded right end, and the white at column 399, row
    // 299 and row 280, just outside the capsule.
    QFont font = QApplication::font();
    font.setPointSizeF(11);
    font.setBold(true);
    const int radius = int(std::floor(QFontMetricsF(font).height() / 2));
    const QColor capsule = bitmap.pixelColor(400 - 2 - radius / 2, 300 - 2 - radius);
    EXPECT_TRUE(kit::near(capsule, QColor(153, 153, 153), 12)) << capsule.name().toStdString();
    EXPECT_TRUE(kit::near(bitmap.pixelColor(399, 300 - 2 - radius), Qt::white, 3));
    EXPECT_TRUE(kit::near(bitmap.pixelColor(400 - 2 - radius, 299), Qt::white, 3));
    EXPECT_TRUE(kit::near(bitmap.pixelColor(400 - 2 - radius, 300 - 3 - 2 * radius - 1), Qt::white, 3));
}

TEST(PageToolTip, Is256PointsOnItsLongerSide)
{
    struct Case {
        QSizeF size;
        int rotation;
        QSizeF expected;
    };
    // The scale is 256 over the longer side: 612 × 256 / 792 = 197.8, rounded to 198. A rotation
    // by 90 degrees swaps the sides before scaling, and a page smaller than 256 is enlarged.
    const Case cases[] = {
        {{612, 792}, 0, {198, 256}},
        {{800, 400}, 0, {256, 128}},
        {{612, 792}, 90, {256, 198}},
        {{100, 100}, 0, {256, 256}},
    };
    for (const Case& c : cases) {
        const PDFDocumentRef document = PDFDocument::openData(fixtures::pdfWithPages({{c.size, c.rotation, {"Text"}}}));
        bool opaque = false;
        const ScalableImage image = SKPageToolTipContext(document->page(0)).toolTipImageIsOpaque(&opaque);
        EXPECT_TRUE(opaque);
        EXPECT_EQ(image.size(), c.expected) << c.size.width() << "x" << c.size.height() << " " << c.rotation;
        EXPECT_TRUE(kit::near(image.bitmap(2.0).pixelColor(2, 2), Qt::white)) << "on white";
    }
}

} // namespace

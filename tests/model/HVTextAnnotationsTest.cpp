// Free-text boxes, notes, pop-ups, links and form fields.

#include "model/HVAnnotationKeys.h"
#include "model/HVNoteIcons.h"
#include "model/HVPDFCanvas.h"
#include "model/HVPainterCanvas.h"
#include "model/SKPDFAnnotationForms.h"
#include "model/SKPDFAnnotationFreeText.h"
#include "model/SKPDFAnnotationNote.h"
#include "foundation/HVUtilities.h"
#include "platform/UserDefaults.h"
#include "tests/model/ModelAnnotationSupport.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <cmath>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A page-space canvas over an image of `size` points at one pixel per point, on white.
struct Drawing {
    explicit Drawing(QSizeF size) : image(size.toSize(), QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter.begin(&image);
        painter.setTransform(QTransform(1, 0, 0, -1, 0, image.height()));
    }
    // Whether anything but white lies in the page rectangle.
    bool inked(const QRectF& r)
    {
        for (int y = int(r.y()); y < int(maxY(r)); ++y)
            for (int x = int(r.x()); x < int(maxX(r)); ++x)
                if (at({double(x), double(y)}) != QColor(Qt::white))
                    return true;
        return false;
    }
    QColor at(QPointF p)
    {
        if (painter.isActive())
            painter.end();
        return image.pixelColor(int(p.x()), image.height() - 1 - int(p.y()));
    }
    QImage image;
    QPainter painter;
    HVPainterCanvas canvas{painter};
};

TEST(FreeTextAnnotations, NewBoxesTakeTheStoredDefaults)
{
    auto box = SKPDFAnnotationFreeText::initWithBounds(QRectF(0, 0, 100, 40));
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->color().isValid()); // a clear background is no background
    EXPECT_EQ(box->lineWidth(), 0.0);
    EXPECT_EQ(box->textFont().pointSizeF(), 12);
    EXPECT_EQ(box->textFont().family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_EQ(box->textColor(), QColor::fromRgbF(0, 0, 0, 1));
    EXPECT_EQ(box->storedAlignment(), 0);
    EXPECT_TRUE(UserDefaults::standardUserDefaults().objectForKey(HVAnnotationFreeText_FontSizeKey).isValid());
    EXPECT_FALSE(UserDefaults::standardUserDefaults().objectForKey(HVAnnotationFreeText_DashPatternKey).isValid());

    HVUtilities::SaveIntegerValueForKey(2, HVAnnotationFreeText_AlignmentKey);
    HVUtilities::SaveColorValueForKey(QColor(Qt::yellow), HVAnnotationFreeText_BackgroundColorKey);
    auto centred = SKPDFAnnotationFreeText::initWithBounds(QRectF(0, 0, 100, 40));
    EXPECT_EQ(centred->storedAlignment(), 2);
    EXPECT_EQ(centred->alignment(), Qt::AlignHCenter);
    EXPECT_EQ(centred->color(), QColor(Qt::yellow));
    EXPECT_EQ(centred->HVFontWellItem().alignment(), 2);
}

TEST(FreeTextAnnotations, FittingKeepsTheTopEdgeAndCountsTheBorder)
{
    auto box = SKPDFAnnotationFreeText::initWithBounds(QRectF(50, 100, 100, 40));
    box->setContents("one two three four five six seven eight nine ten eleven twelve");
    const double lineHeight = SKPDFAnnotationFreeText::SizeForStringWithFont("Hello", box->textFont()).height();
    const QRectF fitted = box->boundsForNewBounds(QRectF(50, 100, 100, 40));
    EXPECT_EQ(fitted.x(), 50);
    EXPECT_EQ(fitted.width(), 100);
    EXPECT_DOUBLE_EQ(maxY(fitted), 140); // the top edge stays
    EXPECT_GT(fitted.height(), 2.5 * lineHeight);          // wrapped onto several lines
    EXPECT_EQ(fitted.height(), std::ceil(fitted.height())); // whole points
    // A thin border that is not drawn is still counted: the area shrinks, the height grows.
    box->setBorder(PDFBorder(kPDFBorderStyleSolid, 0.05));
    const QRectF bordered = box->boundsForNewBounds(QRectF(50, 100, 100, 40));
    EXPECT_NEAR(bordered.height() - fitted.height(), 0.1, 1.0 + 1e-9);
    EXPECT_GE(bordered.height(), fitted.height() + 0.1 - 1e-9);
    // Fitting the content takes one unwrapped line.
    const QRectF content = box->boundsForFitContent();
    EXPECT_GT(content.width(), 100);
    EXPECT_LE(content.height(), lineHeight + 1);
    EXPECT_DOUBLE_EQ(maxY(content), 140);
    // Only the side handles: a corner is a move, though the resize style still names it.
    EXPECT_EQ(box->allResizeFlagRectsWithScale(1).size(), 2);
    EXPECT_EQ(box->areaOfInterestScaleSelected({45, 145}, 1, true), HVMoveArea);
    EXPECT_EQ(box->getResizingStyleWithScale({45, 145}, 1), HVResizingTopLeft);
    EXPECT_EQ(box->areaOfInterestScaleSelected({45, 120}, 1, true), HVResizeLeftRightArea);
}

TEST(FreeTextAnnotations, MeasuresAddUpTheLines)
{
    using F = SKPDFAnnotationFreeText;
    const QFont font = HVFontWellItem::systemFont();
    const double one = F::heightForAttributedStringForWidth("Hello", font, 0, 1000);
    const double laidOne = F::heightForStringAtWidth("Hello", font, 0, 1000);
    ASSERT_GT(one, 5);
    struct Case {
        QString text;
        double width;
        int lines;
    };
    const Case cases[] = {{"Hello", 1000, 1},
                          {"Hello Hello Hello", 1000, 1},
                          {"Hello Hello Hello", 50, 3}, // one word per line
                          {"Hello\nHello", 1000, 2}};
    for (const Case& c : cases) {
        EXPECT_NEAR(F::heightForAttributedStringForWidth(c.text, font, 0, c.width), c.lines * one, 1e-6) << c.width;
        EXPECT_NEAR(F::getDisplayHeightWidth(c.text, font, 0, c.width), c.lines * one, 1e-6) << c.width;
        EXPECT_NEAR(F::heightForStringAtWidth(c.text, font, 0, c.width), c.lines * laidOne, 1e-6) << c.width;
    }
    // Nearly unbounded lines: only explicit breaks make new ones; the height is rounded up.
    const QSizeF frame = F::frameSizeForAttributedString("Hello Hello Hello\nHello", font, 0);
    EXPECT_EQ(frame.width(), 99999.8984375);
    EXPECT_EQ(frame.height(), std::ceil(2 * one));

    auto box = F::initWithBounds(QRectF(0, 0, 50, 20));
    box->setContents("Hello Hello Hello");
    const QRectF all = box->contentBoundsWithSize_older(QSizeF(50, 1000));
    EXPECT_EQ(all.topLeft(), QPointF(0, 0));
    EXPECT_NEAR(all.height(), 3 * one, 1e-6);
    EXPECT_LE(all.width(), 50);
    EXPECT_GT(all.width(), 0);
    // Lines that do not fit in the size are not counted.
    EXPECT_NEAR(box->contentBoundsWithSize_older(QSizeF(50, 1.5 * one)).height(), one, 1e-6);
}

TEST(FreeTextAnnotations, AttributesCarryTheBoxsStyle)
{
    auto box = SKPDFAnnotationFreeText::initWithBounds(QRectF(0, 0, 100, 40));
    struct Case {
        QColor color;
        qint64 alignment;
        Qt::Alignment expected;
    };
    for (const Case& c : {Case{Qt::red, 2, Qt::AlignHCenter}, Case{Qt::blue, 1, Qt::AlignRight}}) {
        box->setFontColor(c.color);
        box->setStoredAlignment(c.alignment);
        const auto attributes = box->attribute();
        EXPECT_EQ(attributes.font, box->textFont());
        ASSERT_TRUE(attributes.foregroundColor);
        EXPECT_EQ(*attributes.foregroundColor, c.color);
        EXPECT_EQ(attributes.paragraphStyle.alignment(), c.expected);
        EXPECT_EQ(attributes.paragraphStyle.wrapMode(), QTextOption::WordWrap);
        EXPECT_EQ(box->attributedStringForLineSpace(9)->defaultTextOption().alignment(), c.expected);
    }
}

TEST(FreeTextAnnotations, DrawingBackgroundBorderAndText)
{
    auto box = SKPDFAnnotationFreeText::initWithBounds(QRectF(10, 10, 180, 60));
    box->setColor(Qt::yellow);
    box->setBorder(PDFBorder(kPDFBorderStyleSolid, 4));
    box->setFontColor(Qt::blue);
    {
        Drawing empty(QSizeF(200, 80));
        ASSERT_TRUE(box->drawInContextWithBox(&empty.canvas, kPDFDisplayBoxCropBox));
        EXPECT_EQ(empty.at({12, 40}), QColor(Qt::blue)); // the border, in the font colour
        EXPECT_EQ(empty.at({100, 40}), QColor(Qt::yellow));
    }
    box->setContents("WWWWWWWWWWWW\nWWWWWWWWWWWW\nWWWWWWWWWWWW\nWWWWWWWWWWWW\nWWWWWWWWWWWW\nWWWWWWWWWWWW");
    Drawing text(QSizeF(200, 80));
    box->drawInContextWithBox(&text.canvas, kPDFDisplayBoxCropBox);
    int blue = 0, belowTheBox = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 16; x < 184; ++x) {
            const QColor c = text.at({double(x), double(y)});
            if (c.blue() > 200 && c.red() < 100) {
                ++(y < 10 ? belowTheBox : blue);
            }
        }
    EXPECT_GT(blue, 200);         // the text is drawn
    EXPECT_EQ(belowTheBox, 0);    // lines that do not fit are left out
    EXPECT_FALSE(box->drawInContextWithBox(nullptr, kPDFDisplayBoxCropBox));
}

TEST(FreeTextAnnotations, SelectionOutlineShowsAnInvisibleBox)
{
    auto box = SKPDFAnnotationFreeText::initWithBounds(QRectF(20, 20, 100, 40));
    Drawing invisible(QSizeF(140, 80));
    box->drawSelectionHighlightForViewInContext(nullptr, invisible.canvas);
    EXPECT_TRUE(invisible.inked(QRectF(60, 19, 20, 2)));  // the grey outline
    EXPECT_TRUE(invisible.inked(QRectF(12, 38, 6, 4)));   // the centre-left handle
    EXPECT_FALSE(invisible.inked(QRectF(10, 10, 6, 6)));  // no corner handle
    box->setShouldDisplay(false);
    Drawing hidden(QSizeF(140, 80));
    box->drawSelectionHighlightForViewInContext(nullptr, hidden.canvas);
    EXPECT_FALSE(hidden.inked(QRectF(0, 0, 140, 80)));
}

TEST(FreeTextAnnotations, HighlightBackgroundFollowsItsPreference)
{
    auto box = SKPDFAnnotationFreeText::initWithBounds(QRectF(20, 20, 100, 40));
    Drawing plain(QSizeF(140, 80));
    box->drawFormBackgroundWithViewInContext(nullptr, plain.canvas);
    EXPECT_FALSE(plain.inked(QRectF(0, 0, 140, 80))); // off by default
    HVUtilities::SaveBoolValueForKey(true, HVSettings_HighlightTextAnnotation);
    Drawing highlighted(QSizeF(140, 80));
    box->drawFormBackgroundWithViewInContext(nullptr, highlighted.canvas);
    EXPECT_TRUE(highlighted.inked(QRectF(60, 30, 2, 2)));
    EXPECT_FALSE(highlighted.inked(QRectF(0, 0, 15, 15)));
}

TEST(NoteAnnotations, NewNotesAndTheirIcons)
{
    auto note = SKPDFAnnotationText::initWithBounds(QRectF(0, 0, 40, 40));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->iconType(), kPDFTextAnnotationIconComment);
    EXPECT_EQ(note->color().rgb(), QColor::fromRgbF(1.0f, 0.78f, 0.18f).rgb());
    EXPECT_TRUE(UserDefaults::standardUserDefaults().objectForKey(HVAnnotationText_ColorKey).isValid());
    EXPECT_EQ(note->areaOfInterestScaleSelected({0, 0}, 1, true), HVArrowCursorArea | HVMoveArea);
    // Each icon fills its 24 x 24 design box at the lower-left corner, and no more.
    note->setColor(Qt::blue);
    for (int icon = 0; icon <= 6; ++icon) {
        note->setIconType(PDFTextAnnotationIconType(icon));
        Drawing drawing(QSizeF(40, 40));
        ASSERT_TRUE(note->drawInContextWithBox(&drawing.canvas, kPDFDisplayBoxCropBox)) << icon;
        int coloured = 0, outside = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const QColor c = drawing.at({double(x), double(y)});
                if (c != QColor(Qt::white))
                    ++(x < 25 && y < 25 ? coloured : outside);
                if (c != QColor(Qt::white) && x < 25 && y < 25) {
                    EXPECT_GE(c.blue(), c.red()) << icon; // tinted with the note's colour
                }
            }
        EXPECT_GT(coloured, 80) << icon;
        EXPECT_EQ(outside, 0) << icon;
    }
    Drawing drawing(QSizeF(40, 40));
    EXPECT_FALSE(HVNoteIcons::drawIcon(7, Qt::blue, {0, 0}, drawing.canvas)); // the engine draws those
}

TEST(LinksAndFields, TintsFollowTheirPreferences)
{
    const PDFDocumentRef doc = PDFDocument::openData(
        fixtures::withLink(fixtures::withFormFields(fixtures::pdfWithPageCount(2), 0), 0, QRectF(300, 300, 50, 20), 1));
    std::vector<PDFAnnotationRef> annotations = doc->page(0)->annotations();
    Drawing drawing(QSizeF(612, 792));
    for (const PDFAnnotationRef& a : annotations)
        HVAnnotationOf(a)->drawFormBackgroundWithViewInContext(nullptr, drawing.canvas);
    EXPECT_EQ(drawing.at({310, 310}), QColor(Qt::white)); // links untinted by default
    EXPECT_NE(drawing.at({80, 610}), QColor(Qt::white));  // the text field tinted
    EXPECT_TRUE(UserDefaults::standardUserDefaults().objectForKey(HVSettings_HighlightForms).isValid());
    EXPECT_TRUE(UserDefaults::standardUserDefaults().objectForKey(HVSettings_HighlightLinks).isValid());
    HVUtilities::SaveBoolValueForKey(true, HVSettings_HighlightLinks);
    Drawing linked(QSizeF(612, 792));
    for (const PDFAnnotationRef& a : annotations) {
        HVAnnotationOf(a)->drawFormBackgroundWithViewInContext(nullptr, linked.canvas);
        if (auto link = std::dynamic_pointer_cast<SKPDFAnnotationLink>(a)) {
            EXPECT_FALSE(link->canFlatten());
            EXPECT_EQ(link->linkType(), HVPDFLinkTypePage);
        }
    }
    EXPECT_EQ(linked.at({310, 310}).rgb(), QColor::fromRgbF(0.92f, 0.92f, 1.0f).rgb());
    // The active fill: a hidden text field gets none, a hidden button does.
    for (const PDFAnnotationRef& a : annotations) {
        if (a->type() != "Widget")
            continue;
        a->setShouldDisplay(false);
        Drawing active(QSizeF(612, 792));
        HVAnnotationOf(a)->drawSelectionHighlightForViewInContext(nullptr, active.canvas);
        const bool text = std::dynamic_pointer_cast<PDFAnnotationTextWidget>(a) != nullptr;
        EXPECT_EQ(active.at(a->bounds().center()) == QColor(Qt::white), text);
    }
}

} // namespace

namespace {

// A box on a page rotated by 90 degrees whose crop box is offset shows at its own place:
// the drawing is in page space, transformed once.
TEST(FreeTextAnnotations, BoxesOnRotatedPagesShowWhereTheyAre)
{
    const modeltest::Pages pages = modeltest::twoPages();
    auto box = SKPDFAnnotationFreeText::initWithBounds(QRectF(100, 300, 120, 40));
    box->setColor(QColor(0, 200, 0));
    box->setContents("Rotated box");
    pages.rotated->addAnnotation(box);
    const QImage shown = pages.rotated->render(1.0);
    const QTransform toShown = pages.rotated->transformForBox(kPDFDisplayBoxCropBox);
    const auto green = [](const QColor& c) { return c.red() < 10 && c.green() > 190 && c.blue() < 10; };
    for (QPointF p : {QPointF(103, 303), QPointF(217, 337)}) {
        const QPointF s = toShown.map(p);
        EXPECT_TRUE(green(shown.pixelColor(int(s.x()), shown.height() - 1 - int(s.y())))) << p.x();
    }
    const QPointF outside = toShown.map(QPointF(100, 250));
    EXPECT_EQ(shown.pixelColor(int(outside.x()), shown.height() - 1 - int(outside.y())), QColor(Qt::white));
    // The wrapper brings a canvas in the shown box's space into page space the same way.
    Drawing drawing(pages.rotated->displaySizeForBox(kPDFDisplayBoxCropBox));
    ASSERT_TRUE(box->drawWithBoxInContext(kPDFDisplayBoxCropBox, &drawing.canvas));
    EXPECT_TRUE(green(drawing.at(toShown.map(QPointF(103, 303)))));
}

} // namespace

namespace {

// A file's box whose default appearance asks for 70,000 points (no text face can be made
// at that size) opens at the largest size the program sets, and every change redraws it.
TEST(FreeTextAnnotations, FontSizesAreHeldToWhatTextCanBeMadeAt)
{
    const PDFDocumentRef doc = PDFDocument::openData(fixtures::withAnnotation(
        fixtures::pdfWithPageCount(1), 0,
        "<< /Type /Annot /Subtype /FreeText /Rect [100 500 300 600] /DA (/Helv 70000 Tf 0 g) /Contents (Big) >>"));
    ASSERT_TRUE(doc);
    auto box = std::dynamic_pointer_cast<SKPDFAnnotationFreeText>(doc->page(0)->annotations().at(0));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->font().pointSizeF(), PDFAnnotationFreeText::kMaxFontSize);
    box->setBounds(box->bounds().translated(20, -30)); // moved
    QFont huge = box->font();
    huge.setPointSizeF(70000);
    box->setFont(huge); // restyled
    EXPECT_EQ(box->font().pointSizeF(), PDFAnnotationFreeText::kMaxFontSize);
    box->setFontColor(Qt::red);
    box->setContents("Bigger"); // typed into
    box->setBounds(box->boundsForFixedWidth());
    EXPECT_FALSE(doc->dataRepresentation().isEmpty());

    // Text in a font of a size no face is made at is laid out and drawn at the largest size.
    QFont unmade(box->font());
    unmade.setPointSizeF(70000);
    EXPECT_EQ(SKPDFAnnotationFreeText::layoutText("B", unmade, 0, std::nullopt)->font().pointSizeF(),
              PDFAnnotationFreeText::kMaxFontSize);
    const QRectF page(0, 0, 2000, 2000);
    Drawing drawing(page.size());
    SKPDFAnnotationFreeText::drawTextInRect("B", unmade, Qt::black, 0, page, drawing.canvas);
    EXPECT_TRUE(drawing.inked(page));
    HVPDFCanvas appearance;
    SKPDFAnnotationFreeText::drawTextInRect("B", unmade, Qt::black, 0, page, appearance);
    EXPECT_TRUE(appearance.content().contains(" 1000 Tf")) << appearance.content().toStdString();
}

// Lines are never narrower than the widest glyph of the font: a width of zero, below zero
// or not a number (a border wider than half the box) lays out several glyphs a line.
TEST(FreeTextAnnotations, LinesHoldAtLeastTheWidestGlyph)
{
    const QFont font = HVFontWellItem::systemFont();
    const QString text(12, QLatin1Char('i'));
    for (double width : {0.0, -5.0, std::nan("")}) {
        const auto layout = SKPDFAnnotationFreeText::layoutText(text, font, 0, width);
        EXPECT_LE(layout->lineCount(), 4) << width;
    }
    auto box = SKPDFAnnotationFreeText::initWithBounds(QRectF(10, 10, 20, 60));
    box->setBorder(PDFBorder(kPDFBorderStyleSolid, 15));
    box->setContents(text);
    EXPECT_LT(box->boundsForFixedWidth().height(), 5 * QFontMetricsF(font).height() + 30);
}

} // namespace

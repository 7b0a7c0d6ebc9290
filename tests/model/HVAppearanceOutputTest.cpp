// What the kinds write looks the same in other readers: a page holding every kind is
// saved, rendered by mutool and by pdftoppm and by the engine, checked by qpdf and read
// back.

#include "model/SKPDFAnnotationFreeText.h"
#include "model/SKPDFAnnotationInk.h"
#include "model/SKPDFAnnotationLine.h"
#include "model/SKPDFAnnotationMarkup.h"
#include "model/SKPDFAnnotationNote.h"
#include "model/SKPDFAnnotationShapes.h"
#include "tests/model/ModelAnnotationSupport.h"
#include "tests/support/RenderFixtures.h"

#include <QFontDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char* const kFreeText = "Portable boxes\nwrap their words onto lines";

// A font that is not one of the standard ones, so the box has to embed it.
QFont serifFont()
{
    // Both tests skip when this family is missing, because Qt would silently substitute another
    // one and the embedding and family checks would then judge the wrong font.
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(13);
    return font;
}

// Places the kinds in page points, y upwards, with at as the lower left corner of the block. The
// order matters: square, circle, arrow, ink, signature, box and then the notes, since the second
// test finds the signature by its index 4. The block is 240 points wide and 380 high, so at (20,
// 0) it ends at x 260 and y 380, below the top of a 300 × 500 page.
void addEveryKind(const PDFPageRef& page, QPointF at, bool notes)
{
    const auto place = [&](const PDFAnnotationRef& a) { page->addAnnotation(a); };
    auto square = SKPDFAnnotationSquare::initWithBounds(QRectF(at + QPointF(0, 300), QSizeF(120, 80)));
    square->setColor(QColor(0, 0, 200));
    square->setInteriorColor(QColor(255, 200, 0));
    // Dashes of 6 points with gaps of 3, so a reader that drops the pattern leaves visibly more
    // ink.
    square->setBorder(PDFBorder(kPDFBorderStyleDashed, 3, {6, 3}));
    place(square);
    auto circle = SKPDFAnnotationCircle::initWithBounds(QRectF(at + QPointF(140, 300), QSizeF(100, 80)));
    circle->setColor(QColor(200, 0, 0, 128)); // half opaque
    // A default QColor is invalid, which stands for no fill, unlike an opaque black or white one.
    circle->setInteriorColor(QColor());
    circle->setLineWidth(5);
    place(circle);
    const QPointF s = at + QPointF(10, 250), e = at + QPointF(230, 280);
    // The bounds are worked out from the ends, the width 3 and both end styles before the arrow
    // exists. The setters below must repeat the same width and styles, or the drawn ends would no
    // longer match the room reserved for them.
    auto arrow = HVPDFAnnotationArrow::initWithBoundsStartPointEndPoint(
        SKPDFAnnotationLine::BoundsToFitStartPointEndPointLineWidthStartLineStyleEndLineStyle(
            s, e, 3, kPDFLineStyleDiamond, kPDFLineStyleClosedArrow),
        s, e);
    arrow->setLineWidth(3);
    arrow->setStartLineStyle(kPDFLineStyleDiamond);
    arrow->setEndLineStyle(kPDFLineStyleClosedArrow);
    arrow->setColor(QColor(0, 120, 0));
    arrow->setInteriorColor(QColor(120, 255, 120));
    place(arrow);
    auto ink = SKPDFAnnotationInk::initWithBounds(QRectF(at + QPointF(0, 160), QSizeF(120, 70)));
    QPainterPath stroke;
    // Thirteen points in a zigzag, counted from the corner of the ink's own bounds: x runs from 5
    // to 113, y is 10 for even i and 60 for odd i. With a line width of 2.5 the stroke stays
    // inside the 120 × 70 box.
    for (int i = 0; i <= 12; ++i)
        SKPDFAnnotationInk::addPointToZaraNotesPath(QPointF(5 + i * 9, 35 + 25 * ((i % 2) ? 1 : -1)), stroke);
    ink->setPaths({stroke});
    ink->setColor(QColor(120, 0, 160));
    ink->setLineWidth(2.5);
    place(ink);
    auto signature = SKPDFAnnotationInk::initWithBounds(QRectF(at + QPointF(140, 160), QSizeF(100, 70)));
    QPainterPath name(QPointF(5, 10));
    // The control points reach y 80 and -20, outside the box of height 70, but the curve itself
    // stays between 10 and 50.
    name.cubicTo(QPointF(30, 80), QPointF(60, -20), QPointF(95, 50));
    signature->setPaths({name});
    // The second test expects this ink to read back as a signature, and the ink above, a plain
    // drawing, is given no contents.
    signature->setContents("HVSignature");
    signature->setColor(Qt::black);
    place(signature);
    auto box = SKPDFAnnotationFreeText::initWithBounds(QRectF(at + QPointF(0, 60), QSizeF(180, 80)));
    box->setFont(serifFont());
    box->setFontColor(QColor(150, 0, 0));
    box->setColor(QColor(230, 240, 255));
    box->setBorder(PDFBorder(kPDFBorderStyleSolid, 1.5));
    box->setContents(kFreeText);
    // Fitted last, when font, border and text are all set, since the room the text needs depends
    // on them.
    box->setBounds(box->boundsForFixedWidth());
    place(box);
    // With notes false the condition fails at once and no icon is placed. Otherwise the values 0
    // to 6 stand side by side, 34 points apart, the last one ending 6 * 34 + 24 = 228 points from
    // at.
    for (int icon = 0; notes && icon <= 6; ++icon) {
        auto note = SKPDFAnnotationText::initWithBounds(QRectF(at + QPointF(icon * 34, 20), QSizeF(24, 24)));
        note->setIconType(PDFTextAnnotationIconType(icon));
        note->setColor(icon % 2 ? QColor(60, 140, 255) : QColor(255, 200, 46));
        place(note);
    }
}

// The document stays in memory next to its file, so that the second test can compare what was set
// with what was read back.
struct Saved {
    QString path;
    PDFDocumentRef document;
};

// The file lies in dir, so the caller's temporary folder must outlive each use of the returned
// path.
Saved savedPage(const QString& dir)
{
    // A page with text to mark up, and a second page rotated by 90 degrees with an offset
    // crop box holding the same kinds.
    Saved saved;
    saved.document = PDFDocument::openData(fixtures::pdfWithPages(
        {{QSizeF(300, 500), 0, {"Marked text here"}}, {QSizeF(300, 500), 90, {"Rotated"}}}));
    const PDFPageRef page = saved.document->page(0);
    addEveryKind(page, QPointF(20, 0), true);
    const PDFPageRef rotated = saved.document->page(1);
    // The crop box spans x 10 to 290 and y 5 to 485. The block placed at (30, 10) ends at x 270
    // and y 390, so nothing is cut off, while a reader that ignores the box's offset would shift
    // everything.
    rotated->setBoundsForBox(QRectF(10, 5, 280, 480), kPDFDisplayBoxCropBox);
    // Without notes: some readers keep note icons upright on rotated pages, others turn
    // them with the page, as this program does.
    addEveryKind(rotated, QPointF(30, 10), false);
    for (const PDFPageRef& marked : {page, rotated}) {
        // The range covers the page's whole text, so the fixture strings can change without a new
        // count here.
        const PDFSelectionRef text = marked->selectionForRange(0, marked->numberOfCharacters());
        SKPDFAnnotationMarkup::CreateMarkUpAnnotationsWithSelectionType(*text, kPDFMarkupTypeHighlight);
        SKPDFAnnotationMarkup::CreateMarkUpAnnotationsWithSelectionType(*text, kPDFMarkupTypeUnderline);
    }
    saved.path = fixtures::writeFile(dir, "every-kind.pdf", saved.document->dataRepresentation());
    // When HV_KEEP_RENDERS names a folder, the file is copied there for looking at, as the
    // temporary folder goes away with the test. Unset or empty means no copy.
    if (const QByteArray keep = qgetenv("HV_KEEP_RENDERS"); !keep.isEmpty())
        QFile::copy(saved.path, QString::fromLocal8Bit(keep) + "/every-kind.pdf");
    return saved;
}

// Each page is compared in all three pairings, so a failure shows which renderer stands apart: if
// only the two engine comparisons fail, the other readers agree with each other and the engine
// differs.
TEST(PortableAppearances, EveryKindRendersAlikeInOtherReaders)
{
    if (!QFontDatabase::families().contains("DejaVu Serif"))
        GTEST_SKIP() << "DejaVu Serif is not installed";
    QTemporaryDir dir;
    const Saved saved = savedPage(dir.path());
    EXPECT_TRUE(fixtures::qpdfCheck(saved.path).passed) << fixtures::qpdfCheck(saved.path).output.toStdString();
    const PDFDocumentRef reopened = PDFDocument::openFile(saved.path);
    ASSERT_TRUE(reopened);
    for (int index : {0, 1}) {
        // 144 dots per inch are 2 pixels per point, the scale given to the engine, so all three
        // images should have the same size: 600 × 1000 for the first page. Block sizes 4 and 8
        // below are in these pixels.
        const QImage engine = reopened->page(index)->render(144 / 72.0).convertToFormat(QImage::Format_RGB32);
        const QImage mutool = fixtures::renderWithMutool(saved.path, index, 144);
        const QImage poppler = fixtures::renderWithPdftoppm(saved.path, index, 144);
        // A null image means that the reader gave no picture, and comparing it would say nothing
        // about the appearances, so the test stops here.
        ASSERT_FALSE(mutool.isNull());
        ASSERT_FALSE(poppler.isNull());
        // Compared in blocks of 2 points (mutool) and 4 points (pdftoppm, whose glyph
        // smoothing differs most), so edges smoothed differently do not count, while a
        // missing or misplaced stroke, fill or line of text does.
        EXPECT_LT(fixtures::differingPixelShare(engine, mutool, 24, 4), 0.002) << index;
        EXPECT_LT(fixtures::differingPixelShare(engine, poppler, 24, 8), 0.003) << index;
        EXPECT_LT(fixtures::differingPixelShare(mutool, poppler, 24, 8), 0.003) << index;
        // Something was drawn: most of the page is no longer white.
        EXPECT_GT(fixtures::differingPixelShare(engine, QImage(engine.size(), QImage::Format_RGB32), 0), 0.05);
        if (const QByteArray keep = qgetenv("HV_KEEP_RENDERS"); !keep.isEmpty()) {
            const QString base = QString::fromLocal8Bit(keep) + "/page" + QString::number(index);
            engine.save(base + "-engine.png");
            mutool.save(base + "-mutool.png");
            poppler.save(base + "-poppler.png");
        }
    }
}

TEST(PortableAppearances, PropertiesAndTextComeBack)
{
    if (!QFontDatabase::families().contains("DejaVu Serif"))
        GTEST_SKIP() << "DejaVu Serif is not installed";
    QTemporaryDir dir;
    const Saved saved = savedPage(dir.path());
    // simplified() turns each run of white space into one space, so the check holds wherever the
    // reader breaks the wrapped lines.
    EXPECT_TRUE(fixtures::textWithMutool(saved.path, 0).simplified().contains(QString(kFreeText).simplified()))
        << fixtures::textWithMutool(saved.path, 0).toStdString();
    const PDFDocumentRef reopened = PDFDocument::openFile(saved.path);
    // Annotations are paired by index, so this also requires that saving and reading keep their
    // order.
    const std::vector<PDFAnnotationRef> before = saved.document->page(0)->annotations();
    const std::vector<PDFAnnotationRef> after = reopened->page(0)->annotations();
    // Must be an ASSERT: the loop indexes after by the size of before and would run past its end
    // if annotations were lost.
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        const PDFAnnotationRef& a = before[i];
        const PDFAnnotationRef& b = after[i];
        EXPECT_EQ(a->type(), b->type());
        EXPECT_EQ(a->bounds(), b->bounds()) << a->type().toStdString();
        // Compared as 8 bits per channel, alpha included, so the circle's 128 must survive, while
        // finer differences inside QColor do not count.
        EXPECT_EQ(a->color().rgba(), b->color().rgba()) << a->type().toStdString();
        EXPECT_EQ(a->contents(), b->contents());
        EXPECT_EQ(a->border(), b->border()) << a->type().toStdString();
        EXPECT_TRUE(HVAnnotationOf(b)) << b->type().toStdString();
        // Here and below only the class of a is tested. The static cast of b relies on the
        // annotation read back having the same class.
        if (auto ink = std::dynamic_pointer_cast<PDFAnnotationInk>(a)) {
            EXPECT_EQ(ink->paths(), std::static_pointer_cast<PDFAnnotationInk>(b)->paths());
        }
        if (auto line = std::dynamic_pointer_cast<PDFAnnotationLine>(a)) {
            auto read = std::static_pointer_cast<PDFAnnotationLine>(b);
            EXPECT_EQ(line->startPoint(), read->startPoint());
            EXPECT_EQ(line->endLineStyle(), read->endLineStyle());
            EXPECT_EQ(line->interiorColor(), read->interiorColor());
        }
        if (auto box = std::dynamic_pointer_cast<SKPDFAnnotationFreeText>(a)) {
            auto read = std::static_pointer_cast<SKPDFAnnotationFreeText>(b);
            EXPECT_EQ(box->font().family(), read->font().family());
            EXPECT_EQ(box->font().pointSizeF(), read->font().pointSizeF());
            EXPECT_EQ(box->fontColor(), read->fontColor());
        }
        if (auto note = std::dynamic_pointer_cast<PDFAnnotationText>(a)) {
            EXPECT_EQ(note->iconType(), std::static_pointer_cast<PDFAnnotationText>(b)->iconType());
        }
        if (auto markup = std::dynamic_pointer_cast<PDFAnnotationMarkup>(a)) {
            EXPECT_EQ(markup->quadrilateralPoints(),
                      std::static_pointer_cast<PDFAnnotationMarkup>(b)->quadrilateralPoints());
        }
    }
    // Index 4 is the fifth annotation that addEveryKind places, after square, circle, arrow and
    // plain ink. A kind inserted before it moves this number.
    EXPECT_TRUE(std::dynamic_pointer_cast<SKPDFAnnotationInk>(after[4])->isSignature());
}

} // namespace

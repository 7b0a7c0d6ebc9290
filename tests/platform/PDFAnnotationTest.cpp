/*
 * Checks annotations from creation through drawing, saving and reading back, mostly by setting
 * values, writing the document to bytes and opening these again. Positions are given in the page's
 * user space, while points that belong to an annotation count from the corner of its bounds.
 * Rendered pages are sampled at single points or compared as whole images, and some tests go down
 * to the raw dictionary or the bytes of the appearance stream. Besides the values themselves, the
 * tests watch object identity: the page hands out the same object for an annotation through
 * removal, drawing and moves between pages.
 */
#include "platform/pdf/Fz.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"

#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <limits>
#include <gtest/gtest.h>

namespace {

// The page has Letter size, 612 x 792 points, and carries a line of text.
PDFDocumentRef onePageDocument(int rotation = 0)
{
    return PDFDocument::openData(fixtures::pdfWithPages({{QSizeF(612, 792), rotation, {"Some text"}}}));
}

// Saves and opens the document again, as a later session would see it.
PDFDocumentRef reopened(const PDFDocumentRef& doc)
{
    return PDFDocument::openData(doc->dataRepresentation());
}

// Page 1 of a saved file drawn by MuPDF's command-line renderer at 72 dpi; null when the
// renderer is not installed.
QImage drawnByCommandLine(const QByteArray& data, const QString& dir)
{
    return fixtures::drawnBy("mutool", fixtures::writeFile(dir, "in.pdf", data), 1);
}

using fixtures::differingShare;

// The colour rendered at a user-space point of an unrotated page rendered at scale 1.
QColor colorAt(const QImage& image, const PDFPageRef& page, const QPointF& point)
{
    // User space counts y upwards and image rows count downwards, hence the subtraction from the
    // height. On a page 792 points high, y 200 is found in row 592.
    const QPointF shown = page->transformForBox(kPDFDisplayBoxCropBox).map(point);
    return image.pixelColor(int(shown.x()), int(image.height() - shown.y()));
}

// The tolerance applies to each channel by itself, alpha included. It absorbs the rounding that
// comes from storing colours as fractions and from blending.
bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

// The first point opens the path and the others are joined by lines. Paths read back from a file
// can be compared directly with one built here.
QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    for (const QPointF& p : points)
        path.elementCount() == 0 ? path.moveTo(p) : path.lineTo(p);
    return path;
}

// A wrong kind is recorded as a test failure that names the annotation's type, and the result is
// then null.
template <typename T>
std::shared_ptr<T> as(const PDFAnnotationRef& annotation)
{
    auto kind = std::dynamic_pointer_cast<T>(annotation);
    EXPECT_TRUE(kind) << annotation->type().toStdString();
    return kind;
}

// A new detached annotation of `type`, as the kind's class.
template <typename T>
std::shared_ptr<T> created(const char* type, const QRectF& bounds)
{
    return as<T>(PDFAnnotation::create(type, bounds));
}

// Covers x 100 to 300 and y 300 to 420. The points in the table below are relative to it, so they
// lie within 200 x 120.
const QRectF kBounds(100, 300, 200, 120);

// One row of the test for all kinds. Both functions take the general annotation and cast it
// themselves, which lets one test body serve kinds with different properties.
struct KindCase {
    const char* type;
    std::function<void(const PDFAnnotationRef&)> set;   // the kind's own properties
    std::function<void(const PDFAnnotationRef&)> check; // the same, read back
};

const KindCase kKinds[] = {
    {"Square", [](auto a) { as<PDFAnnotationSquare>(a)->setInteriorColor(Qt::yellow); },
     [](auto a) { EXPECT_EQ(as<PDFAnnotationSquare>(a)->interiorColor(), QColor(Qt::yellow)); }},
    {"Circle", [](auto a) { as<PDFAnnotationCircle>(a)->setInteriorColor(Qt::cyan); },
     [](auto a) { EXPECT_EQ(as<PDFAnnotationCircle>(a)->interiorColor(), QColor(Qt::cyan)); }},
    {"Line",
     [](auto a) {
         auto line = as<PDFAnnotationLine>(a);
         // Relative to the bounds: on the page the line starts at (120, 320) and ends at (280,
         // 400).
         line->setStartPoint({20, 20});
         line->setEndPoint({180, 100});
         line->setStartLineStyle(kPDFLineStyleCircle);
         line->setEndLineStyle(kPDFLineStyleClosedArrow);
         line->setInteriorColor(Qt::magenta);
     },
     [](auto a) {
         auto line = as<PDFAnnotationLine>(a);
         EXPECT_EQ(line->startPoint(), QPointF(20, 20));
         EXPECT_EQ(line->endPoint(), QPointF(180, 100));
         EXPECT_EQ(line->startLineStyle(), kPDFLineStyleCircle);
         EXPECT_EQ(line->endLineStyle(), kPDFLineStyleClosedArrow);
         EXPECT_EQ(line->interiorColor(), QColor(Qt::magenta));
     }},
    {"Highlight",
     [](auto a) { as<PDFAnnotationMarkup>(a)->setQuadrilateralPoints({{0, 120}, {200, 120}, {0, 70}, {200, 70},
                                                                       {0, 50}, {150, 50}, {0, 0}, {150, 0}}); },
     [](auto a) {
         auto markup = as<PDFAnnotationMarkup>(a);
         // The quadrilaterals below are two lines of text, four points each in the order top left,
         // top right, bottom left, bottom right. The upper one is 200 wide from y 70 to 120, the
         // lower one 150 wide from y 0 to 50.
         EXPECT_EQ(markup->markupType(), kPDFMarkupTypeHighlight);
         EXPECT_EQ(markup->quadrilateralPoints(), (QVector<QPointF>{{0, 120}, {200, 120}, {0, 70}, {200, 70},
                                                                     {0, 50}, {150, 50}, {0, 0}, {150, 0}}));
     }},
    {"StrikeOut",
     [](auto a) { as<PDFAnnotationMarkup>(a)->setQuadrilateralPoints({{0, 120}, {200, 120}, {0, 0}, {200, 0}}); },
     [](auto a) { EXPECT_EQ(as<PDFAnnotationMarkup>(a)->markupType(), kPDFMarkupTypeStrikeOut); }},
    {"Underline",
     [](auto a) { as<PDFAnnotationMarkup>(a)->setQuadrilateralPoints({{0, 120}, {200, 120}, {0, 0}, {200, 0}}); },
     [](auto a) { EXPECT_EQ(as<PDFAnnotationMarkup>(a)->markupType(), kPDFMarkupTypeUnderline); }},
    {"Ink",
     [](auto a) {
         auto ink = as<PDFAnnotationInk>(a);
         ink->addBezierPath(polyline({{10, 10}, {100, 60}, {190, 10}}));
         // The second stroke is a true curve, so that the check can notice an ink path that was
         // broken down into short lines on the way.
         QPainterPath curve(QPointF(10, 110));
         curve.cubicTo(QPointF(60, 60), QPointF(140, 60), QPointF(190, 110));
         ink->addBezierPath(curve);
     },
     [](auto a) {
         const auto paths = as<PDFAnnotationInk>(a)->paths();
         ASSERT_EQ(paths.size(), 2);
         EXPECT_EQ(paths[0], polyline({{10, 10}, {100, 60}, {190, 10}}));
         QPainterPath curve(QPointF(10, 110));
         curve.cubicTo(QPointF(60, 60), QPointF(140, 60), QPointF(190, 110));
         EXPECT_EQ(paths[1], curve); // the curve itself, not its flattened points
     }},
    {"FreeText",
     [](auto a) {
         auto text = as<PDFAnnotationFreeText>(a);
         // A family, size, colour and alignment that differ from one another in where they are
         // kept, so all four have to survive the trip through the file.
         text->setFont(QFont("Times", 18));
         text->setFontColor(Qt::blue);
         text->setAlignment(Qt::AlignHCenter);
     },
     [](auto a) {
         auto text = as<PDFAnnotationFreeText>(a);
         EXPECT_EQ(text->font().family(), "Times");
         EXPECT_EQ(text->font().pointSizeF(), 18);
         EXPECT_EQ(text->fontColor(), QColor(Qt::blue));
         EXPECT_EQ(text->alignment(), Qt::AlignHCenter);
     }},
    {"Text", [](auto a) { as<PDFAnnotationText>(a)->setIconType(kPDFTextAnnotationIconKey); },
     [](auto a) { EXPECT_EQ(as<PDFAnnotationText>(a)->iconType(), kPDFTextAnnotationIconKey); }},
    {"Stamp", [](auto a) { as<PDFAnnotationStamp>(a)->setName("Approved"); },
     [](auto a) { EXPECT_EQ(as<PDFAnnotationStamp>(a)->name(), "Approved"); }},
};

// GoogleTest finds this function by the argument's type and uses it in its messages; without it a
// case would be printed as raw bytes.
void PrintTo(const KindCase& kind, std::ostream* out)
{
    *out << kind.type;
}

// The parameters are a kind and a page rotation. Ten kinds and two rotations make twenty tests.
class AnnotationKinds : public ::testing::TestWithParam<std::tuple<KindCase, int>> {};

// Every kind keeps its properties (bounds in user space, also on a rotated page) through
// saving, carries its appearance in the file, and shows the same in our rendering as in
// MuPDF's command-line renderer.
TEST_P(AnnotationKinds, SavedReopenedAndDrawnAlike)
{
    const auto& [kind, rotation] = GetParam();
    auto doc = onePageDocument(rotation);
    auto annotation = PDFAnnotation::create(kind.type, kBounds);
    ASSERT_TRUE(annotation);
    // A time in whole seconds, because a date in a PDF has no fractions of a second and would
    // otherwise not compare equal.
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1700000000);
    // The alpha is part of the colour here: 191 of 255 is about 0.75. It is stored as a fraction,
    // so the comparison after reading allows a difference of 1.
    annotation->setColor(QColor(200, 30, 40, 191));
    annotation->setBorder(PDFBorder(kPDFBorderStyleDashed, 3, {6, 2}));
    annotation->setContents(QString::fromUtf8("Größe ≠ size"));
    annotation->setModificationDate(date);
    annotation->setUserName("Ann");
    annotation->setShouldPrint(false);
    // The kind's properties are set last and still before the annotation is on a page, so the
    // appearance written on adding has to include them all.
    kind.set(annotation);
    doc->page(0)->addAnnotation(annotation);

    const QByteArray data = doc->dataRepresentation();
    auto again = PDFDocument::openData(data);
    ASSERT_TRUE(again);
    const auto list = again->page(0)->annotations();
    ASSERT_EQ(list.size(), 1u);
    const auto read = list.front();
    EXPECT_EQ(read->type(), kind.type);
    EXPECT_EQ(read->bounds(), kBounds);
    EXPECT_TRUE(near(read->color(), QColor(200, 30, 40, 191), 1));
    EXPECT_EQ(read->border(), PDFBorder(kPDFBorderStyleDashed, 3, {6, 2}));
    EXPECT_EQ(read->contents(), QString::fromUtf8("Größe ≠ size"));
    EXPECT_EQ(read->modificationDate(), date);
    EXPECT_EQ(read->userName(), "Ann");
    EXPECT_TRUE(read->shouldDisplay());
    EXPECT_FALSE(read->shouldPrint());
    kind.check(read);
    EXPECT_TRUE(read->hasAppearanceStream());

    const QImage ours = again->page(0)->render(1.0);
    // The same page without its annotations. It proves that the annotation leaves a visible mark,
    // since two empty renderings would also agree with each other in the last comparison.
    const QImage bare = again->page(0)->render(1.0, kPDFDisplayBoxCropBox, false);
    EXPECT_GT(differingShare(ours, bare), 0.0005) << "the annotation shows";
    QTemporaryDir dir;
    const QImage theirs = drawnByCommandLine(data, dir.path());
    // The skip comes this late on purpose of order: the checks above need no external renderer and
    // have already run.
    if (theirs.isNull())
        GTEST_SKIP() << "mutool is not installed";
    EXPECT_LT(differingShare(ours, theirs), 0.001);
}

INSTANTIATE_TEST_SUITE_P(Engine, AnnotationKinds, ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::Values(0, 90)),
                         [](const auto& info) {
                             // Gives names such as Square_90. GoogleTest accepts only letters,
                             // digits and underscores here, and the names must differ.
                             return std::string(std::get<0>(info.param).type) + "_" + std::to_string(std::get<1>(info.param));
                         });

} // namespace

namespace {

// The page's annotations hand out one object per dictionary; a removed annotation stays
// usable and comes back as the same object, with what was changed while it was detached.
TEST(PageAnnotations, KeepIdentityThroughRemovalAndReadding)
{
    auto doc = onePageDocument();
    auto page = doc->page(0);
    auto square = PDFAnnotation::create("Square", kBounds);
    auto note = PDFAnnotation::create("Text", QRectF(400, 600, 20, 20));
    page->addAnnotation(square);
    page->addAnnotation(note);
    EXPECT_EQ(square->page(), page);
    // The list follows the order of adding. This is why the square, once removed and added again,
    // comes after the note further down.
    EXPECT_EQ(page->annotations(), (std::vector<PDFAnnotationRef>{square, note}));

    page->removeAnnotation(square);
    EXPECT_FALSE(square->page());
    EXPECT_EQ(page->annotations(), (std::vector<PDFAnnotationRef>{note}));
    square->setContents("changed while detached");
    square->setBounds(QRectF(10, 10, 50, 50));
    page->addAnnotation(square);
    EXPECT_EQ(page->annotations(), (std::vector<PDFAnnotationRef>{note, square}));
    EXPECT_EQ(square->contents(), "changed while detached");
    // Redrawn for the bounds it was given while detached.
    const QVariantMap form = square->valueForAnnotationKey("/AP").toMap().value("N").toMap();
    // The box is written as two corners: origin (10, 10) and size 50 x 50 give 10, 10, 60, 60.
    EXPECT_EQ(form.value("BBox"), (QVariantList{10.0, 10.0, 60.0, 60.0}));

    // Another page of the same document takes it as the same object too.
    const auto second = doc->insertBlankPageAtIndex(QSizeF(300, 300), 1);
    // The insertion may give no page. The square then stays on the first page, and the check of
    // the saved file below picks its page index accordingly.
    if (second) {
        // Adding to a second page moves the annotation without a call to remove it first: it
        // disappears from the first page's list.
        second->addAnnotation(square);
        EXPECT_EQ(square->page(), second);
        EXPECT_EQ(page->annotations(), (std::vector<PDFAnnotationRef>{note}));
        EXPECT_EQ(second->annotations(), (std::vector<PDFAnnotationRef>{square}));
    }

    // A page of another document takes it too: the same object, now of that document.
    auto other = onePageDocument();
    // The move to another document also takes the note off its old page, which leaves the first
    // page empty.
    other->page(0)->addAnnotation(note);
    EXPECT_EQ(note->page(), other->page(0));
    EXPECT_EQ(page->annotations(), std::vector<PDFAnnotationRef>{});
    EXPECT_EQ(reopened(other)->page(0)->annotations().size(), 1u);

    auto again = reopened(doc);
    // The square was the last one added to its page in either case, so it is looked for at the end
    // of the list.
    const auto target = again->page(second ? 1 : 0)->annotations();
    ASSERT_FALSE(target.empty());
    EXPECT_EQ(target.back()->contents(), "changed while detached");
    EXPECT_EQ(target.back()->bounds(), QRectF(10, 10, 50, 50));
    EXPECT_TRUE(target.back()->hasAppearanceStream());
}

TEST(PageAnnotations, AnnotationAtPointIsTheTopmostShownOne)
{
    auto doc = onePageDocument();
    auto page = doc->page(0);
    // This square reaches from 100 to 300 both ways, the circle added after it from 150 to 200.
    // Point (160, 160) lies in both and belongs to the later one; (110, 110) lies only in the
    // square.
    auto below = PDFAnnotation::create("Square", QRectF(100, 100, 200, 200));
    auto above = PDFAnnotation::create("Circle", QRectF(150, 150, 50, 50));
    page->addAnnotation(below);
    page->addAnnotation(above);
    EXPECT_EQ(page->annotationAtPoint({160, 160}), above);
    EXPECT_EQ(page->annotationAtPoint({110, 110}), below);
    EXPECT_EQ(page->annotationAtPoint({10, 10}), nullptr);
    // A hidden annotation is passed over in the search, so the one beneath it is found at the same
    // point.
    above->setShouldDisplay(false);
    EXPECT_EQ(page->annotationAtPoint({160, 160}), below);
    // Display and print are set apart: hiding keeps the print setting.
    EXPECT_TRUE(above->shouldPrint());
    above->setShouldDisplay(true);
    EXPECT_TRUE(above->shouldDisplay());
    EXPECT_TRUE(above->shouldPrint());
}

// Points that belong to an annotation are relative to its bounds and move with them.
TEST(AnnotationGeometry, PointsFollowTheBounds)
{
    auto doc = onePageDocument();
    auto line = created<PDFAnnotationLine>("Line", kBounds);
    line->setStartPoint({10, 20});
    line->setEndPoint({190, 100});
    auto markup = created<PDFAnnotationMarkup>("Underline", kBounds);
    const QVector<QPointF> quad{{0, 20}, {80, 20}, {0, 0}, {80, 0}};
    markup->setQuadrilateralPoints(quad);
    // The ink is not added to the page, unlike the other two, so moving is checked for a detached
    // annotation as well.
    auto ink = created<PDFAnnotationInk>("Ink", kBounds);
    ink->setPaths({polyline({{0, 0}, {30, 40}})});
    doc->page(0)->addAnnotation(line);
    doc->page(0)->addAnnotation(markup);

    // Only the origin changes, the size stays 200 x 120. The relative points must therefore come
    // back exactly as they were set.
    const QRectF moved(20, 40, 200, 120);
    for (const PDFAnnotationRef& a : std::vector<PDFAnnotationRef>{line, markup, ink})
        a->setBounds(moved);
    EXPECT_EQ(line->startPoint(), QPointF(10, 20));
    EXPECT_EQ(line->endPoint(), QPointF(190, 100));
    EXPECT_EQ(markup->quadrilateralPoints(), quad);
    EXPECT_EQ(ink->paths().value(0), polyline({{0, 0}, {30, 40}}));
    // In the file the points are where they are shown.
    EXPECT_EQ(line->valueForAnnotationKey("/L"), (QVariantList{30.0, 60.0, 210.0, 140.0}));
}

// On a rotated page bounds stay in user space, and the annotation is drawn there.
TEST(AnnotationGeometry, RotatedPageKeepsUserSpaceBounds)
{
    auto doc = onePageDocument(90);
    auto square = created<PDFAnnotationSquare>("Square", QRectF(100, 200, 150, 80));
    square->setColor(Qt::blue);
    square->setInteriorColor(Qt::green);
    doc->page(0)->addAnnotation(square);
    EXPECT_EQ(square->bounds(), QRectF(100, 200, 150, 80));

    auto again = reopened(doc);
    const auto page = again->page(0);
    ASSERT_EQ(page->annotations().size(), 1u);
    EXPECT_EQ(page->annotations().front()->bounds(), QRectF(100, 200, 150, 80));
    const QImage image = page->render(1.0);
    // The rotation by 90 degrees swaps the sides of the 612 x 792 page in the picture, while the
    // bounds above keep their numbers.
    EXPECT_EQ(image.size(), QSize(792, 612));
    // The square covers x 100 to 250 and y 200 to 280. Its centre is (175, 240), which shows the
    // interior colour, and x 300 is to the right of it on bare page.
    EXPECT_EQ(colorAt(image, page, {175, 240}), QColor(Qt::green));
    EXPECT_EQ(colorAt(image, page, {300, 240}), QColor(Qt::white));
}

// An empty optional stands for no border at all, which is different from a border of width 0.
struct BorderCase {
    std::optional<PDFBorder> set;
    std::optional<PDFBorder> read;
};

// No border stays no border; a zero width is a border of width 0 (free text uses it).
TEST(AnnotationBorder, ReadsBackWhatWasSet)
{
    const BorderCase cases[] = {
        {std::nullopt, std::nullopt},
        {PDFBorder(kPDFBorderStyleSolid, 0), PDFBorder(kPDFBorderStyleSolid, 0)},
        {PDFBorder(kPDFBorderStyleBeveled, 2.5), PDFBorder(kPDFBorderStyleBeveled, 2.5)},
        {PDFBorder(kPDFBorderStyleInset, 1), PDFBorder(kPDFBorderStyleInset, 1)},
        {PDFBorder(kPDFBorderStyleUnderline, 1), PDFBorder(kPDFBorderStyleUnderline, 1)},
        {PDFBorder(kPDFBorderStyleDashed, 2, {3, 1, 1, 1}), PDFBorder(kPDFBorderStyleDashed, 2, {3, 1, 1, 1})},
    };
    for (const auto& c : cases) {
        auto square = PDFAnnotation::create("Square", kBounds);
        square->setBorder(c.set);
        // The border is read once here, while the square is detached, and once below from the
        // saved file; both must give the same.
        EXPECT_EQ(square->border(), c.read);
        auto doc = onePageDocument();
        doc->page(0)->addAnnotation(square);
        EXPECT_EQ(reopened(doc)->page(0)->annotations().front()->border(), c.read);
    }
}

TEST(AnnotationBorder, OlderBorderArrayIsRead)
{
    auto doc = onePageDocument();
    auto square = PDFAnnotation::create("Square", kBounds);
    doc->page(0)->addAnnotation(square);
    fz::run([&] {
        fz_context* c = fz::ctx();
        // The newer style dictionary has to go, because it takes precedence over the array that is
        // written next.
        pdf_dict_del(c, square->object(), PDF_NAME(BS));
        // Builds [0 0 4 [5 2]]: two corner radii, the width 4 and the dash pattern. The pattern is
        // what turns the style into dashed.
        pdf_obj* array = pdf_dict_put_array(c, square->object(), PDF_NAME(Border), 4);
        pdf_array_push_int(c, array, 0);
        pdf_array_push_int(c, array, 0);
        pdf_array_push_int(c, array, 4);
        pdf_obj* dash = pdf_array_push_array(c, array, 2);
        pdf_array_push_int(c, dash, 5);
        pdf_array_push_int(c, dash, 2);
    });
    EXPECT_EQ(square->border(), PDFBorder(kPDFBorderStyleDashed, 4, {5, 2}));
}

} // namespace

namespace {

TEST(AnnotationLink, DestinationsAndURLsRoundTrip)
{
    auto doc = PDFDocument::openData(fixtures::pdfWithPageCount(3));
    auto toPage = created<PDFAnnotationLink>("Link", QRectF(72, 700, 100, 14));
    // The target is the third page with a point and a zoom of 2; all three parts are compared
    // after reopening.
    toPage->setDestination(PDFDestination(doc->page(2), QPointF(72, 500), 2.0));
    auto toWeb = created<PDFAnnotationLink>("Link", QRectF(72, 680, 100, 14));
    // The address contains an escaped space and a query, so a change in the escaping on the way
    // through the file would be noticed.
    toWeb->setURL(QUrl("https://example.com/a%20b?q=1")); // set while detached
    EXPECT_EQ(toWeb->URL(), QUrl("https://example.com/a%20b?q=1"));
    doc->page(0)->addAnnotation(toPage);
    doc->page(0)->addAnnotation(toWeb);

    auto again = reopened(doc);
    const auto list = again->page(0)->annotations();
    ASSERT_EQ(list.size(), 2u);
    auto page = as<PDFAnnotationLink>(list[0]);
    auto web = as<PDFAnnotationLink>(list[1]);
    const PDFDestination dest = page->destination();
    EXPECT_EQ(dest.page(), again->page(2));
    EXPECT_EQ(dest.point(), QPointF(72, 500));
    EXPECT_EQ(dest.zoom(), 2.0);
    // A link leads either to a page or to an address. The one with a destination has an empty URL,
    // and the one with a URL has no valid destination.
    EXPECT_TRUE(page->URL().isEmpty());
    // The same target can also be reached through the link's action.
    EXPECT_EQ(std::dynamic_pointer_cast<PDFActionGoTo>(page->action())->destination().page(), again->page(2));
    EXPECT_EQ(web->URL(), QUrl("https://example.com/a%20b?q=1"));
    EXPECT_FALSE(web->destination().isValid());
    EXPECT_EQ(web->border(), std::nullopt); // links show no border of their own

    // A link that a file brings is read with the others.
    auto file = PDFDocument::openData(fixtures::withLink(fixtures::pdfWithPageCount(2), 0, QRectF(72, 72, 50, 20), 1));
    const auto links = file->page(0)->annotations();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(as<PDFAnnotationLink>(links[0])->destination().page(), file->page(1));
    // Links take part in the search by point like other annotations: (80, 80) is inside the
    // rectangle that starts at (72, 72) with size 50 x 20.
    EXPECT_EQ(file->page(0)->annotationAtPoint({80, 80}), links[0]);
}

// A pop-up follows its parent onto and off the page.
TEST(AnnotationPopup, FollowsItsParent)
{
    auto doc = onePageDocument();
    auto page = doc->page(0);
    auto note = created<PDFAnnotationText>("Text", QRectF(100, 600, 20, 20));
    auto popup = created<PDFAnnotationPopup>("Popup", QRectF(130, 500, 200, 120));
    note->setPopup(popup); // while detached
    popup->setIsOpen(true);
    // Only the note is added. Its pop-up comes along and takes the place right after it.
    page->addAnnotation(note);
    EXPECT_EQ(page->annotations(), (std::vector<PDFAnnotationRef>{note, popup}));
    EXPECT_EQ(popup->parent(), note);

    page->removeAnnotation(note);
    EXPECT_TRUE(page->annotations().empty());
    // Taking the note off the page does not separate the two, and this is why adding the note
    // again brings back both.
    EXPECT_EQ(note->popup(), popup);
    page->addAnnotation(note);
    EXPECT_EQ(page->annotations(), (std::vector<PDFAnnotationRef>{note, popup}));

    auto again = reopened(doc);
    const auto list = again->page(0)->annotations();
    ASSERT_EQ(list.size(), 2u);
    auto readPopup = as<PDFAnnotationPopup>(list[1]);
    EXPECT_EQ(list[0]->popup(), readPopup);
    EXPECT_EQ(readPopup->parent(), list[0]);
    EXPECT_TRUE(readPopup->isOpen());

    // Clearing the pop-up on a placed note also takes the old pop-up off the page.
    list[0]->setPopup(nullptr);
    EXPECT_EQ(again->page(0)->annotations(), (std::vector<PDFAnnotationRef>{list[0]}));
    EXPECT_FALSE(list[0]->popup());
}

// Red on the left half and blue on the right, so a test can see that the picture is complete and
// not mirrored.
QImage twoColourImage()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            image.setPixelColor(x, y, Qt::blue);
    return image;
}

// A picture stamp is written as its own appearance: fitted, centred, kept in the file,
// and kept when the stamp is moved after reopening.
TEST(AnnotationStamp, PictureIsTheAppearance)
{
    auto doc = onePageDocument();
    auto stamp = created<PDFAnnotationStamp>("Stamp", QRectF(100, 100, 200, 200));
    stamp->setName("CUSTOMIMAGE");
    stamp->setImage(twoColourImage());
    doc->page(0)->addAnnotation(stamp);

    auto again = reopened(doc);
    auto page = again->page(0);
    auto read = as<PDFAnnotationStamp>(page->annotations().front());
    EXPECT_EQ(read->name(), "CUSTOMIMAGE");
    // The colours of the picture are compared with a wider tolerance of 8, because the picture is
    // scaled on its way to the page.
    QImage image = page->render(1.0);
    // 40 x 20 into 200 x 200: 200 x 100, from y 150 to 250.
    EXPECT_TRUE(near(colorAt(image, page, {150, 200}), Qt::red, 8));
    EXPECT_TRUE(near(colorAt(image, page, {250, 200}), Qt::blue, 8));
    // This point is inside the stamp's bounds and below the picture, so the strip left over by the
    // fitting has to stay empty.
    EXPECT_EQ(colorAt(image, page, {150, 120}), QColor(Qt::white));

    // The stamp now covers x 300 to 500, with the red half from 300 to 400. The reopened
    // annotation has only the file's drawing to work from, so the picture must be taken over from
    // there.
    read->setBounds(QRectF(300, 100, 200, 200));
    image = page->render(1.0);
    EXPECT_TRUE(near(colorAt(image, page, {350, 200}), Qt::red, 8));
    EXPECT_EQ(colorAt(image, page, {150, 200}), QColor(Qt::white));
}

// An installed drawer replaces the engine's drawing for every change.
TEST(AnnotationAppearance, InstalledDrawerIsWritten)
{
    // The drawer is set on the class and so applies to all annotations. Returning nothing leaves
    // an annotation to the engine's own drawing, here for anything but a circle.
    PDFAnnotation::setAppearanceDrawer([](const PDFAnnotation& a) -> std::optional<PDFAppearance> {
        if (a.type() != "Circle")
            return std::nullopt;
        const QRectF b = a.bounds();
        return PDFAppearance{QStringLiteral("0 1 0 rg %1 %2 %3 %4 re f").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height()).toLatin1(),
                             b, {}, {}, {}, {}, {}, {}};
    });
    auto doc = onePageDocument();
    auto page = doc->page(0);
    auto circle = PDFAnnotation::create("Circle", QRectF(100, 100, 100, 100));
    page->addAnnotation(circle);
    // The change of bounds comes after adding, so the drawer has to be called again for the new
    // place; the old corner is checked to be white at the end.
    circle->setBounds(QRectF(300, 100, 100, 100));
    // The drawer must be taken out again, or it would stay in force for the tests that follow. The
    // rendering below then shows what was saved.
    PDFAnnotation::setAppearanceDrawer({});

    auto again = reopened(doc);
    const QImage image = again->page(0)->render(1.0);
    EXPECT_EQ(colorAt(image, again->page(0), {305, 105}), QColor(Qt::green)); // a corner: a square
    EXPECT_EQ(colorAt(image, again->page(0), {105, 105}), QColor(Qt::white));
}

TEST(AnnotationValues, RawDictionaryValues)
{
    auto markup = created<PDFAnnotationMarkup>("Highlight", QRectF(10, 20, 100, 10));
    markup->setQuadrilateralPoints({{0, 10}, {100, 10}, {0, 0}, {100, 0}});
    markup->setBorder(PDFBorder(kPDFBorderStyleDashed, 2, {3}));
    // The raw values are page coordinates: with the origin at (10, 20) the first point (0, 10)
    // becomes (10, 30) and the last one (100, 0) becomes (110, 20).
    EXPECT_EQ(markup->valueForAnnotationKey("/QuadPoints"), (QVariantList{10.0, 30.0, 110.0, 30.0, 10.0, 20.0, 110.0, 20.0}));
    const QVariantMap bs = markup->valueForAnnotationKey("/BS").toMap();
    // Names from the dictionary come back with their slash, which tells them from strings.
    EXPECT_EQ(bs.value("S"), "/D");
    EXPECT_EQ(bs.value("W"), 2.0);
    // The key is accepted without its slash too.
    EXPECT_EQ(markup->valueForAnnotationKey("Subtype"), "/Highlight");
    EXPECT_FALSE(markup->valueForAnnotationKey("/Missing").isValid());
    // The markup type and the annotation's type are one setting, so changing the first changes the
    // second.
    markup->setMarkupType(kPDFMarkupTypeStrikeOut);
    EXPECT_EQ(markup->type(), "StrikeOut");
}

} // namespace

namespace {

TEST(AnnotationWidget, FieldsAreReadAndSet)
{
    auto doc = PDFDocument::openData(fixtures::withFormFields(fixtures::pdfWithPageCount(1), 0));
    ASSERT_TRUE(doc);
    const auto list = doc->page(0)->annotations();
    ASSERT_EQ(list.size(), 2u);
    // The text field comes first in the page's list and the check box second; the reopened
    // document has to keep this order, since the fields are found by index.
    auto text = as<PDFAnnotationTextWidget>(list[0]);
    auto box = as<PDFAnnotationButtonWidget>(list[1]);
    EXPECT_EQ(text->type(), "Widget");
    EXPECT_EQ(text->fieldName(), "name");
    EXPECT_EQ(text->stringValue(), "Ann");
    EXPECT_EQ(box->state(), 0);

    // Both fields are changed through the objects taken before, and the new values are read from
    // the saved file rather than from these objects.
    text->setStringValue("Bob");
    box->setState(1);
    auto again = reopened(doc);
    const auto read = again->page(0)->annotations();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(as<PDFAnnotationTextWidget>(read[0])->stringValue(), "Bob");
    EXPECT_EQ(as<PDFAnnotationButtonWidget>(read[1])->state(), 1);
}

// MuPDF draws fields and annotations that have no appearance stream for display when it
// loads the page and when it updates one of them: the objects taken before stay the
// page's, with current values, and what is set through them is saved.
TEST(AnnotationWidget, ObjectsStayThroughDrawingAndValueChanges)
{
    const QByteArray pdf = fixtures::withAnnotation(
        fixtures::withChoiceAndRadioFields(fixtures::withFormFields(fixtures::pdfWithPageCount(1), 0), 0), 0,
        "<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] /C [1 0 0] >>");
    auto doc = PDFDocument::openData(pdf);
    ASSERT_TRUE(doc);
    auto page = doc->page(0);
    const auto taken = page->annotations();
    // Two come from the text field and check box, three from the choice and radio fields, and the
    // square was added last, at index 5.
    ASSERT_EQ(taken.size(), 6u);
    auto text = as<PDFAnnotationTextWidget>(taken[0]);
    auto box = as<PDFAnnotationButtonWidget>(taken[1]);
    auto choice = as<PDFAnnotationChoiceWidget>(taken[2]);
    auto square = as<PDFAnnotationSquare>(taken[5]);
    // The expected values add up from row to row: after the box is set the text is still "Bob",
    // and the last drawing must change none of them.
    const struct {
        const char* step;
        std::function<void()> run;
        const char *text, *choice;
        int box;
    } steps[] = {
        {"drawn", [&] { page->render(0.5); }, "Ann", "Red", 0},
        {"text set", [&] { text->setStringValue("Bob"); }, "Bob", "Red", 0},
        {"box set", [&] { box->setState(1); }, "Bob", "Red", 1},
        {"choice set", [&] { choice->setStringValue("Blue"); }, "Bob", "Blue", 1},
        {"drawn again", [&] { page->render(0.5); }, "Bob", "Blue", 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.run();
        // Read through the objects held before the page hands out its list again.
        EXPECT_EQ(text->stringValue(), s.text);
        EXPECT_EQ(choice->stringValue(), s.choice);
        EXPECT_EQ(box->state(), s.box);
        // Not only the annotation that was changed is looked at, because an update of one can make
        // MuPDF work on others of the same page.
        for (const PDFAnnotationRef& a : taken)
            EXPECT_TRUE(a->page() == page) << a->type().toStdString();
        EXPECT_TRUE(page->annotations() == taken);
    }
    // Set on an object that was taken before all the drawing and changing, so its appearance in
    // the saved file shows that the object is still connected to the page.
    square->setContents("kept");
    page->removeAnnotation(choice);
    EXPECT_FALSE(choice->page());

    const auto read = reopened(doc)->page(0)->annotations();
    // Without the choice field five are left, and the square moves from index 5 to 4.
    ASSERT_EQ(read.size(), 5u);
    EXPECT_EQ(as<PDFAnnotationTextWidget>(read[0])->stringValue(), "Bob");
    EXPECT_EQ(as<PDFAnnotationButtonWidget>(read[1])->state(), 1);
    EXPECT_EQ(read[4]->contents(), "kept");
}

} // namespace

namespace {

// The engine's drawing shows dashes, opacity, interior colours and line ends.
TEST(AnnotationAppearance, StylesShowInTheDrawing)
{
    auto doc = onePageDocument();
    auto page = doc->page(0);
    auto dashed = created<PDFAnnotationSquare>("Square", QRectF(100, 100, 200, 100));
    // Dashes and gaps of equal length, so about half of the edge must be coloured.
    dashed->setBorder(PDFBorder(kPDFBorderStyleDashed, 4, {6, 6}));
    dashed->setColor(Qt::red);
    auto solid = created<PDFAnnotationSquare>("Square", QRectF(100, 250, 200, 100));
    solid->setBorder(PDFBorder(kPDFBorderStyleSolid, 4));
    solid->setColor(QColor(255, 0, 0, 128));
    solid->setInteriorColor(Qt::blue);
    auto arrow = created<PDFAnnotationLine>("Line", QRectF(100, 400, 200, 120));
    arrow->setBorder(PDFBorder(kPDFBorderStyleSolid, 3));
    arrow->setColor(Qt::black);
    arrow->setInteriorColor(Qt::green);
    arrow->setStartPoint({20, 20});
    // On the page the line runs from (120, 420) to (280, 500). The point sampled for the arrow
    // head is about 15 points back from the tip and 3 beside the line, clear of the line's half
    // width of 1.5.
    arrow->setEndPoint({180, 100});
    arrow->setEndLineStyle(kPDFLineStyleClosedArrow);
    for (const PDFAnnotationRef& a : std::vector<PDFAnnotationRef>{dashed, solid, arrow})
        page->addAnnotation(a);

    auto again = reopened(doc);
    const QImage image = again->page(0)->render(1.0);
    // Counts the red points along a horizontal line at 180 places, from x 110 to 289. The limit on
    // green keeps white from counting, as white is high in red too.
    auto redAlong = [&](double y) {
        int red = 0;
        for (int x = 110; x < 290; ++x)
            red += colorAt(image, again->page(0), {x + 0.5, y}).red() > 200 && colorAt(image, again->page(0), {x + 0.5, y}).green() < 160;
        return red;
    };
    // With even dashes about 90 of the 180 places are red. The limits of 60 and 120 leave room for
    // where the pattern starts and for soft edges.
    EXPECT_GT(redAlong(198), 60); // the dashed top edge: dashes...
    EXPECT_LT(redAlong(198), 120); // ...and gaps
    // The alpha of 128 also applies to the interior: blue over white at one half gives 128, 128,
    // 255.
    EXPECT_TRUE(near(colorAt(image, again->page(0), {200, 300}), QColor(128, 128, 255), 6)); // half transparent
    // Inside the closed arrow head at the end, beside the line: the interior colour.
    EXPECT_TRUE(near(colorAt(image, again->page(0), {265.3, 496.0}), Qt::green, 6));
}

} // namespace

namespace {

// An annotation held after its document is closed (an undo step, a copy) stays usable,
// detached, with its own values.
TEST(PageAnnotations, OutliveTheirDocument)
{
    // Declared outside the block, so these two references are what keeps the annotations alive
    // once the document is gone. One was created by the program and the other was read from the
    // file.
    PDFAnnotationRef placed, loaded;
    {
        auto doc = PDFDocument::openData(fixtures::withLink(fixtures::pdfWithPageCount(2), 0, QRectF(72, 72, 50, 20), 1));
        loaded = doc->page(0)->annotations().front();
        placed = PDFAnnotation::create("Square", QRectF(10, 10, 50, 50));
        placed->setColor(Qt::red);
        doc->page(0)->addAnnotation(placed);
    }
    EXPECT_FALSE(placed->page());
    EXPECT_EQ(placed->bounds(), QRectF(10, 10, 50, 50));
    EXPECT_EQ(placed->color(), QColor(Qt::red));
    // Writing must still work too, and the new text has to reach the second document when the
    // annotation is added to it below.
    placed->setContents("after");
    EXPECT_EQ(placed->contents(), "after");
    // The page that the link led to went away with the document, so there is no valid target any
    // more.
    EXPECT_FALSE(as<PDFAnnotationLink>(loaded)->destination().isValid());

    auto other = onePageDocument();
    other->page(0)->addAnnotation(placed);
    EXPECT_EQ(reopened(other)->page(0)->annotations().front()->contents(), "after");
}

} // namespace

namespace {

// The bytes of an annotation's normal appearance stream; empty when it has none.
QByteArray appearanceBytes(const PDFAnnotationRef& annotation)
{
    fz_context* c = fz::ctx();
    fz_buffer* buffer = nullptr;
    fz::attempt([&] {
        pdf_obj* form = pdf_dict_getp(c, annotation->object(), "AP/N");
        // Without this test a missing or unusual entry would be loaded as a stream; this way the
        // buffer stays null and the result is empty.
        if (pdf_is_stream(c, form))
            buffer = pdf_load_stream(c, form);
    });
    const QByteArray bytes = buffer ? fz::bytes(c, buffer) : QByteArray();
    // pdf_load_stream hands over a reference that has to be dropped here, after the bytes have
    // been taken. Dropping null is allowed, so an absent stream needs no branch.
    fz_drop_buffer(c, buffer);
    return bytes;
}

// Another program's annotations with drawings of their own that the engine would not
// draw so: a stamp whose artwork is a green block, a square drawn as a filled triangle, a
// line drawn as a dotted row.
QByteArray foreignAnnotations()
{
    QByteArray pdf = fixtures::pdfWithPageCount(1);
    // The last argument is the annotation's drawing, in page coordinates. The green of 0.6 is 0.6
    // x 255 = 153 in the rendering, and differs from the blue in the dictionary.
    pdf = fixtures::withAnnotation(pdf, 0,
                                   "<< /Type /Annot /Subtype /Stamp /Name /Approved /Rect [100 100 300 200] /F 4"
                                   " /Contents (Seen) /T (Other) /M (D:20230102030405Z) /C [0 0 1] >>",
                                   "0 0.6 0 rg 100 100 200 100 re f");
    // The dictionary describes a box with a red border and yellow interior while the drawing is a
    // green triangle, so a redraw by the engine cannot be mistaken for the file's own.
    pdf = fixtures::withAnnotation(pdf, 0,
                                   "<< /Type /Annot /Subtype /Square /Rect [100 300 300 400] /F 4"
                                   " /Contents (Box) /T (Other) /C [1 0 0] /IC [1 1 0] /BS << /W 2 >> >>",
                                   "0 0.6 0 rg 100 300 m 300 300 l 100 400 l f");
    return fixtures::withAnnotation(pdf, 0,
                                    "<< /Type /Annot /Subtype /Line /Rect [100 500 300 520] /F 4 /C [0 0 0]"
                                    " /L [100 510 300 510] /LE [/None /OpenArrow] >>",
                                    "0 g 100 508 4 4 re 120 508 4 4 re 140 508 4 4 re f");
}

// The function reads a property and sets it again, so the same case fits annotations with
// different values.
struct SameValueCase {
    const char* name;
    std::function<void(const PDFAnnotationRef&)> set; // sets a property to what it is
};

// Setting what an annotation already has changes nothing: no redraw, no unsaved change.
TEST(AnnotationChanges, SameValueChangesNothing)
{
    const SameValueCase cases[] = {
        {"bounds", [](auto a) { a->setBounds(a->bounds()); }},
        {"contents", [](auto a) { a->setContents(a->contents()); }},
        {"color", [](auto a) { a->setColor(a->color()); }},
        {"border", [](auto a) { a->setBorder(a->border()); }},
        {"date", [](auto a) { a->setModificationDate(a->modificationDate()); }},
        {"user name", [](auto a) { a->setUserName(a->userName()); }},
        {"display", [](auto a) { a->setShouldDisplay(a->shouldDisplay()); }},
        {"print", [](auto a) { a->setShouldPrint(a->shouldPrint()); }},
        {"stamp name",
         [](auto a) {
             // The cases for one kind leave the others alone; for these the checks that follow
             // hold trivially.
             if (auto stamp = std::dynamic_pointer_cast<PDFAnnotationStamp>(a))
                 stamp->setName(stamp->name());
         }},
        {"interior color",
         [](auto a) {
             if (auto square = std::dynamic_pointer_cast<PDFAnnotationSquare>(a))
                 square->setInteriorColor(square->interiorColor());
         }},
        {"line",
         [](auto a) {
             if (auto line = std::dynamic_pointer_cast<PDFAnnotationLine>(a)) {
                 line->setStartPoint(line->startPoint());
                 line->setEndPoint(line->endPoint());
                 line->setStartLineStyle(line->startLineStyle());
                 line->setEndLineStyle(line->endLineStyle());
             }
         }},
    };
    const QByteArray file = foreignAnnotations();
    for (const auto& c : cases) {
        // Each case opens the file anew, because an unsaved change left by one case would be
        // blamed on the next.
        auto doc = PDFDocument::openData(file);
        ASSERT_TRUE(doc);
        const auto list = doc->page(0)->annotations();
        ASSERT_EQ(list.size(), 3u);
        for (const auto& annotation : list) {
            const QByteArray before = appearanceBytes(annotation);
            // Two empty results would compare equal below, so it is made certain first that there
            // is a drawing to lose.
            ASSERT_FALSE(before.isEmpty());
            c.set(annotation);
            EXPECT_FALSE(doc->hasUnsavedChanges()) << annotation->type().toStdString() << ": " << c.name;
            // Checked in addition to the unsaved state, since a redraw could replace the stream
            // without being counted as a change.
            EXPECT_EQ(appearanceBytes(annotation), before) << annotation->type().toStdString() << ": " << c.name;
        }
    }
}

// Flags change how an annotation is treated, not what it shows: another program's
// drawing is kept through them and through saving; a change of what it shows redraws it.
TEST(AnnotationChanges, FlagsKeepAForeignAppearance)
{
    auto doc = PDFDocument::openData(foreignAnnotations());
    ASSERT_TRUE(doc);
    const auto list = doc->page(0)->annotations();
    ASSERT_EQ(list.size(), 3u);
    std::vector<QByteArray> drawings;
    for (const auto& annotation : list) {
        // The drawings are taken before any flag is touched and serve as the reference for both
        // the open document and the saved one.
        drawings.push_back(appearanceBytes(annotation));
        annotation->setShouldPrint(false);
        annotation->setShouldDisplay(false);
    }
    // Flags are still a change of the document and have to be saved, even though the drawing
    // stays.
    EXPECT_TRUE(doc->hasUnsavedChanges());
    EXPECT_EQ(colorAt(doc->page(0)->render(1.0), doc->page(0), {200, 150}), QColor(Qt::white)); // hidden
    // Only the display flag is turned back on. The print flag remains off, which the reopened file
    // has to confirm.
    for (size_t i = 0; i < list.size(); ++i) {
        list[i]->setShouldDisplay(true);
        EXPECT_EQ(appearanceBytes(list[i]), drawings[i]) << list[i]->type().toStdString();
    }

    auto again = reopened(doc);
    const auto page = again->page(0);
    const auto read = page->annotations();
    ASSERT_EQ(read.size(), 3u);
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_FALSE(read[i]->shouldPrint());
        EXPECT_TRUE(read[i]->shouldDisplay());
        EXPECT_EQ(appearanceBytes(read[i]), drawings[i]) << read[i]->type().toStdString();
    }
    // The triangle's slanted edge runs from (100, 400) to (300, 300). At x 120 it is filled up to
    // y 390, so (120, 310) is green; at x 280 it ends at y 310, so (280, 390) is empty.
    const QImage image = page->render(1.0);
    EXPECT_TRUE(near(colorAt(image, page, {200, 150}), QColor(0, 153, 0), 8)); // the stamp's artwork
    EXPECT_TRUE(near(colorAt(image, page, {120, 310}), QColor(0, 153, 0), 8)); // the triangle...
    EXPECT_EQ(colorAt(image, page, {280, 390}), QColor(Qt::white));              // ...not a box

    // The colour is part of what is shown, so here the engine's own drawing replaces the file's
    // triangle.
    read[1]->setColor(Qt::blue);
    EXPECT_NE(appearanceBytes(read[1]), drawings[1]);
}

} // namespace

namespace {

// The function carries out one order of the same two or three calls; the checks afterwards do not
// depend on the order.
struct PopupOrder {
    const char* name;
    std::function<void(const PDFPageRef&, const PDFAnnotationRef&, const std::shared_ptr<PDFAnnotationPopup>&)> place;
};

// A note and its pop-up are linked both ways whichever is placed first, and stay linked
// in the saved file.
TEST(AnnotationPopup, LinkedWhicheverIsPlacedFirst)
{
    // The orders differ in whether the pop-up is on the page already when it is linked, and
    // whether the note is. The program's own placing of the pop-up must not clash with one made by
    // hand.
    const PopupOrder orders[] = {
        {"note placed, then pop-up set",
         [](auto page, auto note, auto popup) {
             page->addAnnotation(note);
             note->setPopup(popup);
         }},
        {"pop-up set, then note placed",
         [](auto page, auto note, auto popup) {
             note->setPopup(popup);
             page->addAnnotation(note);
         }},
        {"both placed, then pop-up set",
         [](auto page, auto note, auto popup) {
             page->addAnnotation(popup);
             page->addAnnotation(note);
             note->setPopup(popup);
         }},
        {"pop-up placed and set, then note placed",
         [](auto page, auto note, auto popup) {
             page->addAnnotation(popup);
             note->setPopup(popup);
             page->addAnnotation(note);
         }},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.name);
        auto doc = onePageDocument();
        auto note = PDFAnnotation::create("Text", QRectF(100, 600, 20, 20));
        auto popup = created<PDFAnnotationPopup>("Popup", QRectF(130, 500, 200, 120));
        order.place(doc->page(0), note, popup);
        EXPECT_EQ(note->popup(), popup);
        EXPECT_EQ(popup->parent(), note);
        // Two, whichever way was taken: a pop-up that was placed by hand is not added a second
        // time along with its note.
        EXPECT_EQ(doc->page(0)->annotations().size(), 2u);

        auto again = reopened(doc);
        const auto list = again->page(0)->annotations();
        ASSERT_EQ(list.size(), 2u);
        // The place in the list depends on which of the two was added first, so they are told
        // apart by type.
        const bool noteFirst = list[0]->type() == "Text";
        const auto readNote = list[noteFirst ? 0 : 1];
        const auto readPopup = as<PDFAnnotationPopup>(list[noteFirst ? 1 : 0]);
        EXPECT_EQ(readNote->popup(), readPopup);
        EXPECT_EQ(readPopup->parent(), readNote);
    }
}

} // namespace

namespace {

struct RawBorderCase {
    const char* entries; // border entries of a square's dictionary in a file
    std::optional<PDFBorder> read;
};

// A file's border entries are read as readers draw them: without any, the 1-point solid
// border; a zero width is no border.
TEST(AnnotationBorder, FileEntriesReadAsDrawn)
{
    // A zero width in /Border reads as no border, while /W 0 in /BS reads as a border of width 0.
    // The last row also shows that /BS wins over /Border, or the width would be 3. A /BS without
    // /W has the width 1.
    const RawBorderCase cases[] = {
        {"", PDFBorder(kPDFBorderStyleSolid, 1)},
        {"/Border [0 0 0]", std::nullopt},
        {"/Border [0 0 2]", PDFBorder(kPDFBorderStyleSolid, 2)},
        {"/BS << /S /D >>", PDFBorder(kPDFBorderStyleDashed, 1)},
        {"/BS << /W 0 >> /Border [0 0 3]", PDFBorder(kPDFBorderStyleSolid, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        // The entries of the case go into an otherwise fixed dictionary, so with the empty string
        // the square has no border entry at all.
        const QByteArray dict = QByteArray("<< /Type /Annot /Subtype /Square /Rect [100 100 200 200] ") + c.entries + " >>";
        auto doc = PDFDocument::openData(fixtures::withAnnotation(fixtures::pdfWithPageCount(1), 0, dict));
        ASSERT_TRUE(doc);
        const auto list = doc->page(0)->annotations();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]->border(), c.read);
    }
    // A new annotation is drawn with the same default, and "no border" is still written
    // as a zero width.
    auto square = PDFAnnotation::create("Square", kBounds);
    EXPECT_EQ(square->border(), PDFBorder(kPDFBorderStyleSolid, 1));
    square->setBorder(std::nullopt);
    EXPECT_EQ(square->border(), std::nullopt);
    EXPECT_EQ(square->valueForAnnotationKey("/Border"), (QVariantList{0.0, 0.0, 0.0}));
    // The style dictionary must be gone as well; because it has precedence, a remaining one would
    // bring the border back on reading.
    EXPECT_FALSE(square->valueForAnnotationKey("/BS").isValid());
}

} // namespace

namespace {

// Finite, and so not refused like the two values below, but far beyond the limits.
constexpr double kHuge = 1e30;
const double kNaN = std::nan("");
const double kInf = std::numeric_limits<double>::infinity();

// Geometry that is not a number is refused; geometry no page can hold is held to what one
// can: coordinates within ±32,767, sides of at most 14,400 points. What is written reads
// back the same and passes qpdf's check.
TEST(AnnotationGeometry, AbsurdValuesAreRefusedOrHeld)
{
    // Non-finite bounds leave the old ones in place. In the "huge" row x is held at 32767, where
    // no width is left, so the width is 0; y is held at -32767 and the height at 14400. The "wide"
    // row keeps x -100 and is limited to 14400, which ends at 14300 and still fits.
    const struct {
        const char* name;
        QRectF set;
        QRectF read;
    } bounds[] = {
        {"not a number", QRectF(kNaN, 0, 10, 10), kBounds},
        {"infinite", QRectF(0, 0, kInf, 10), kBounds},
        {"huge", QRectF(kHuge, -kHuge, kHuge, kHuge), QRectF(32767, -32767, 0, 14400)},
        {"wide", QRectF(-100, 0, kHuge, 20), QRectF(-100, 0, 14400, 20)},
    };
    QTemporaryDir dir;
    // The file's one annotation, written and read again, after qpdf's check of the file.
    const auto savedAndReopened = [&dir](const PDFDocumentRef& doc, const char* name) {
        const QString path = dir.filePath(QString::fromLatin1(name) + ".pdf");
        EXPECT_TRUE(doc->writeToFile(path));
        const fixtures::QpdfCheck check = fixtures::qpdfCheck(path);
        // qpdf may not be installed. Its check is then left out and the values are compared all
        // the same.
        if (check.available) {
            EXPECT_TRUE(check.passed) << check.output.toStdString();
        }
        const PDFDocumentRef read = PDFDocument::openFile(path);
        // A file that cannot be opened gives an empty square, so the caller's comparison fails
        // with a message and nothing is dereferenced through null.
        return read ? read->page(0)->annotations().at(0) : PDFAnnotation::create("Square", QRectF());
    };
    for (const auto& c : bounds) {
        SCOPED_TRACE(c.name);
        auto doc = onePageDocument();
        auto square = PDFAnnotation::create("Square", kBounds);
        doc->page(0)->addAnnotation(square);
        square->setBounds(c.set);
        EXPECT_EQ(square->bounds(), c.read);
        // The sum is finite only if all four numbers are, which saves testing each. The huge
        // values do not overflow when added.
        const bool finite = std::isfinite(c.set.x() + c.set.y() + c.set.width() + c.set.height());
        // A new annotation has no earlier bounds to fall back on, so refused ones leave it with an
        // empty rectangle.
        EXPECT_EQ(PDFAnnotation::create("Square", c.set)->bounds(), finite ? c.read : QRectF());
        EXPECT_EQ(savedAndReopened(doc, c.name)->bounds(), c.read);
    }

    // A border with any number that is not finite is refused as a whole, and the earlier solid one
    // of width 2 stays. Finite values are held one by one: a width or dash of at most 14400, and a
    // dash of -1 becomes 0.
    const struct {
        const char* name;
        PDFBorder set;
        std::optional<PDFBorder> read;
    } borders[] = {
        {"width not a number", PDFBorder(kPDFBorderStyleSolid, kNaN), PDFBorder(kPDFBorderStyleSolid, 2)},
        {"infinite dash", PDFBorder(kPDFBorderStyleDashed, 3, {kInf, 1}), PDFBorder(kPDFBorderStyleSolid, 2)},
        {"huge width", PDFBorder(kPDFBorderStyleSolid, 1e308), PDFBorder(kPDFBorderStyleSolid, 14400)},
        {"huge dash", PDFBorder(kPDFBorderStyleDashed, 3, {kHuge, -1}), PDFBorder(kPDFBorderStyleDashed, 3, {14400, 0})},
    };
    for (const auto& c : borders) {
        SCOPED_TRACE(c.name);
        auto doc = onePageDocument();
        auto square = PDFAnnotation::create("Square", kBounds);
        // The known border that a refused one has to leave in place; it differs from the default
        // width of 1, so falling back to the default would be noticed.
        square->setBorder(PDFBorder(kPDFBorderStyleSolid, 2));
        doc->page(0)->addAnnotation(square);
        square->setBorder(c.set);
        EXPECT_EQ(square->border(), c.read);
        EXPECT_EQ(savedAndReopened(doc, c.name)->border(), c.read);
    }
}

// A file's values beyond what a page can hold read as held to it.
TEST(AnnotationGeometry, AbsurdFileValuesReadAsHeld)
{
    // Written out in digits because PDF numbers have no exponent form.
    const QByteArray huge = "1000000000000000000000000000000.0";
    auto doc = PDFDocument::openData(fixtures::withAnnotation(
        fixtures::pdfWithPageCount(1), 0,
        "<< /Type /Annot /Subtype /FreeText /Rect [-" + huge + " 0 " + huge + " 50] /BS << /W " + huge +
            " /D [" + huge + " 2] >> /DA (/Helv " + huge + " Tf 0 g) >>"));
    ASSERT_TRUE(doc);
    const auto list = doc->page(0)->annotations();
    ASSERT_EQ(list.size(), 1u);
    // The left edge is held at -32767 and the width at 14400; the vertical values 0 and 50 are
    // within the limits and stay.
    EXPECT_EQ(list[0]->bounds(), QRectF(-32767, 0, 14400, 50));
    // The width and the first dash are held to 14400 and the second dash stays 2. Without an /S
    // entry the style is solid, although a dash pattern is there.
    EXPECT_EQ(list[0]->border(), PDFBorder(kPDFBorderStyleSolid, 14400, {14400, 2}));
    auto text = std::dynamic_pointer_cast<PDFAnnotationFreeText>(list[0]);
    ASSERT_TRUE(text);
    // The font size comes from the /DA string and has a limit of its own.
    EXPECT_EQ(text->font().pointSizeF(), PDFAnnotationFreeText::kMaxFontSize);
}

} // namespace

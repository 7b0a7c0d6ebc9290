#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

PDFDocumentRef onePageDocument(int rotation = 0)
{
    return PDFDocument::openData(fixtures::pdfWithPages({{QSizeF(612, 792), rotation, {"Some text"}}}));
}

// Saves and opens the document again, as a later session would see it.
PDFDocumentRef reopened(const PDFDocumentRef& doc)
{
    return PDFDocument::openData(fixtures::savedData(doc));
}

// Page 1 of a saved file drawn by MuPDF's command-line renderer at 72 dpi; null when the
// renderer is not installed.
QImage drawnByCommandLine(const QByteArray& data, const QString& dir)
{
    const QString mutool = QStandardPaths::findExecutable("mutool");
    if (mutool.isEmpty())
        return {};
    const QString input = fixtures::writeFile(dir, "in.pdf", data);
    const QString output = dir + "/out.png";
    QProcess process;
    process.start(mutool, {"draw", "-q", "-r", "72", "-o", output, input, "1"});
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return {};
    return QImage(output).convertToFormat(QImage::Format_RGB888);
}

// The share of pixels whose colour differs by more than a rasteriser's rounding.
double differingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > 24 || qAbs(qGreen(p) - qGreen(q)) > 24 || qAbs(qBlue(p) - qBlue(q)) > 24)
                ++differing;
        }
    return double(differing) / (double(a.width()) * a.height());
}

// The colour rendered at a user-space point of an unrotated page rendered at scale 1.
QColor colorAt(const QImage& image, const PDFPageRef& page, const QPointF& point)
{
    const QPointF shown = page->transformForBox(kPDFDisplayBoxCropBox).map(point);
    return image.pixelColor(int(shown.x()), int(image.height() - shown.y()));
}

bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    for (const QPointF& p : points)
        path.elementCount() == 0 ? path.moveTo(p) : path.lineTo(p);
    return path;
}

template <typename T>
std::shared_ptr<T> as(const PDFAnnotationRef& annotation)
{
    auto kind = std::dynamic_pointer_cast<T>(annotation);
    EXPECT_TRUE(kind) << annotation->type().toStdString();
    return kind;
}

const QRectF kBounds(100, 300, 200, 120);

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
         QPainterPath curve(QPointF(10, 110));
         curve.cubicTo(QPointF(60, 60), QPointF(140, 60), QPointF(190, 110));
         ink->addBezierPath(curve);
     },
     [](auto a) {
         const auto paths = as<PDFAnnotationInk>(a)->paths();
         ASSERT_EQ(paths.size(), 2);
         EXPECT_EQ(paths[0], polyline({{10, 10}, {100, 60}, {190, 10}}));
         EXPECT_GT(paths[1].elementCount(), 4); // the curve, flattened
         EXPECT_NEAR(paths[1].currentPosition().x(), 190, 1e-3);
     }},
    {"FreeText",
     [](auto a) {
         auto text = as<PDFAnnotationFreeText>(a);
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

void PrintTo(const KindCase& kind, std::ostream* out)
{
    *out << kind.type;
}

class AnnotationKinds : public ::testing::TestWithParam<KindCase> {};

// Every kind keeps its properties through saving, carries its appearance in the file, and
// shows the same in our rendering as in MuPDF's command-line renderer.
TEST_P(AnnotationKinds, SavedReopenedAndDrawnAlike)
{
    const KindCase& kind = GetParam();
    auto doc = onePageDocument();
    auto annotation = PDFAnnotation::create(kind.type, kBounds);
    ASSERT_TRUE(annotation);
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1700000000);
    annotation->setColor(QColor(200, 30, 40, 191));
    annotation->setBorder(PDFBorder(kPDFBorderStyleDashed, 3, {6, 2}));
    annotation->setContents(QString::fromUtf8("Größe ≠ size"));
    annotation->setModificationDate(date);
    annotation->setUserName("Ann");
    annotation->setShouldPrint(false);
    kind.set(annotation);
    doc->page(0)->addAnnotation(annotation);

    const QByteArray data = fixtures::savedData(doc);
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
    const QImage bare = again->page(0)->render(1.0, kPDFDisplayBoxCropBox, false);
    EXPECT_GT(differingShare(ours, bare), 0.0005) << "the annotation shows";
    QTemporaryDir dir;
    const QImage theirs = drawnByCommandLine(data, dir.path());
    if (theirs.isNull())
        GTEST_SKIP() << "mutool is not installed";
    EXPECT_LT(differingShare(ours, theirs), 0.001);
}

INSTANTIATE_TEST_SUITE_P(Engine, AnnotationKinds, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.type); });

} // namespace

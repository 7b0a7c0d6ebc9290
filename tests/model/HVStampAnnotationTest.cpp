/*
 * Exercises stamp annotations by drawing them into a recording canvas, by looking up the objects
 * their appearance streams refer to, and by sampling pixels of rendered pages. The helpers at the
 * top place a named stamp on a page, fetch one back after reopening, build a test picture and
 * translate page points into image pixels. Tests that check storage write the document out and
 * reopen it, so the result comes from the saved appearance and not from live objects. One test
 * also watches a picture file through inotify, which makes the order of writing, watching and
 * reading part of what it proves.
 */
#include "model/HVPDFCanvas.h"
#include "model/HVPDFUtil.h"
#include "model/HVStampArtwork.h"
#include "model/HVStampNode.h"
#include "model/SKPDFAnnotationStamp.h"
#include "platform/pdf/Fz.h"
#include "tests/model/ModelAnnotationSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The stamp has its name before it joins the page, so an appearance built on adding can already
// use it. The page receives the same object that is returned, and tests go on changing it through
// that pointer.
std::shared_ptr<SKPDFAnnotationStamp> stampOn(const PDFPageRef& page, const QRectF& bounds, const QString& name)
{
    auto stamp = HVCreateAnnotation<SKPDFAnnotationStamp>("Stamp", bounds);
    stamp->setName(name);
    page->addAnnotation(stamp);
    return stamp;
}

// An index outside the list throws from at(), a negative one too since it turns into a huge
// size_t. An annotation of another kind gives null, so callers check the result before using it.
std::shared_ptr<SKPDFAnnotationStamp> stampAt(const PDFPageRef& page, int index)
{
    return std::dynamic_pointer_cast<SKPDFAnnotationStamp>(page->annotations().at(size_t(index)));
}

// Orange on its left half, blue on its right.
QImage twoColours(int width, int height)
{
    // The whole image starts blue and the left half is painted over. The half is an integer
    // division: a width of 40 makes columns 0 to 19 orange, and an odd width leaves the spare
    // column blue.
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(QColor(0, 128, 255));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixelColor(x, y, QColor(255, 128, 0));
    return image;
}

// Leaves room around (255, 128, 0) for small shifts from scaling. The blue half fails on red and
// blue, and white fails on green and blue.
bool isOrange(const QColor& c)
{
    return c.red() > 200 && c.green() > 90 && c.green() < 170 && c.blue() < 60;
}

// The colour of a page point in a rendering at `scale`.
QColor colourAt(const QImage& image, const PDFPageRef& page, QPointF point, double scale)
{
    // Page space counts y upwards and the image counts rows downwards, hence the flip. With a
    // height of 792 and scale 2, the point (110, 125) is pixel (220, 1334). The origin of the crop
    // box is not subtracted, so this fits unrotated pages whose box starts at (0, 0).
    const double height = page->boundsForBox(kPDFDisplayBoxCropBox).height();
    return image.pixelColor(int(point.x() * scale), int((height - point.y()) * scale));
}

// Records every opening and reading of one file.
class FileWatch {
public:
    // Non-blocking, so that events() returns once the queue is empty instead of waiting for the
    // next access. The file has to exist by now, because inotify attaches to an existing path.
    explicit FileWatch(const QString& path) : fd_(inotify_init1(IN_NONBLOCK))
    {
        if (fd_ >= 0)
            inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS);
    }
    ~FileWatch()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    bool works() const { return fd_ >= 0; }
    // Drains the queue, so each call counts only what happened since the call before. An empty
    // queue makes read() return -1, which ends the loop.
    int events()
    {
        // The kernel writes whole inotify_event records here and they are read in place, so the
        // buffer needs their alignment. Records vary in length: each is the header plus `len`
        // bytes of name, which is why the inner loop steps by both.
        alignas(inotify_event) char buffer[4096];
        int count = 0;
        ssize_t n = 0;
        while ((n = read(fd_, buffer, sizeof buffer)) > 0)
            for (char* p = buffer; p < buffer + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                ++count;
        return count;
    }

private:
    int fd_;
};

} // namespace

TEST(StampAnnotations, BuiltInNamesDrawTheirArtworkAndOnlyTheyFlatten)
{
    auto doc = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    const PDFPageRef page = doc->page(0);
    // One flag serves two expectations, because a stamp can be flattened exactly when it has
    // something of its own to draw. The names that fail include a standard name without prefix, a
    // wrong case and an empty name.
    struct Case {
        QString name;
        bool ownArtwork;
    };
    const Case cases[] = {
        {"SBApproved", true}, {"#DRevised", true}, {"SHWitness", true}, {"SBDraft", true},
        {"Draft", false},     {"Approved", false}, {"sbapproved", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const auto stamp = stampOn(page, QRectF(100, 100, 200, 50), c.name);
        EXPECT_EQ(stamp->canFlatten(), c.ownArtwork);
        HVPDFCanvas canvas;
        EXPECT_EQ(stamp->drawInContextWithBox(&canvas, kPDFDisplayBoxMediaBox), c.ownArtwork);
        // A null canvas is refused even for a name that has artwork.
        EXPECT_FALSE(stamp->drawInContextWithBox(nullptr, kPDFDisplayBoxMediaBox));
        if (!c.ownArtwork)
            continue;
        // The artwork page becomes a form of the appearance, fitted: it touches the
        // bounds on its limiting side and is centred on the other.
        const PDFAppearance appearance = canvas.appearance(stamp->bounds());
        ASSERT_EQ(appearance.pages.size(), 1);
        const QRectF media = appearance.pages.first()->boundsForBox(kPDFDisplayBoxMediaBox);
        // Captures the horizontal scale, vertical scale and offset of the matrix right before the
        // form is drawn. The two literal zeros rule out rotation and skew.
        const QRegularExpressionMatch m =
            QRegularExpression("([-\\d.]+) 0 0 ([-\\d.]+) ([-\\d.]+) ([-\\d.]+) cm\n/Fm0 Do").match(QString::fromLatin1(canvas.content()));
        ASSERT_TRUE(m.hasMatch()) << canvas.content().toStdString();
        const double sx = m.captured(1).toDouble(), sy = m.captured(2).toDouble();
        EXPECT_NEAR(sx, sy, 1e-4);
        // Content numbers have four decimals.
        const double e = 0.02;
        // Maps the artwork's media box through the matrix, giving the rectangle it covers on the
        // page. Its centre must be that of the bounds: 100 + 200 / 2 = 200 across and 100 + 50 / 2
        // = 125 up.
        const QRectF target(m.captured(3).toDouble() + media.x() * sx, m.captured(4).toDouble() + media.y() * sy,
                            media.width() * sx, media.height() * sy);
        EXPECT_NEAR(target.center().x(), 200, e);
        EXPECT_NEAR(target.center().y(), 125, e);
        // At least one side fills the bounds, and the two checks below keep the other from
        // sticking out. Together with the equal scales this means the largest undistorted fit.
        EXPECT_TRUE(std::abs(target.width() - 200) < e || std::abs(target.height() - 50) < e);
        EXPECT_LE(target.width(), 200 + e);
        EXPECT_LE(target.height(), 50 + e);
    }
}

// The object the appearance of an annotation draws as "/Fm0" (its artwork), 0 without one.
int artworkObjectOf(const PDFAnnotation& annotation)
{
    fz_context* c = fz::ctx();
    pdf_obj* dict = annotation.object();
    int number = 0;
    // A missing step on the path yields a null object, and pdf_to_num gives 0 for that as well as
    // for an object stored directly. Only an artwork held as an indirect object has a number above
    // 0.
    fz::attempt([&] { number = pdf_to_num(c, pdf_dict_getp(c, dict, "AP/N/Resources/XObject/Fm0")); });
    return number;
}

TEST(StampAnnotations, ADocumentHoldsOneCopyOfEachArtworkHoweverOftenItsStampsAreDrawn)
{
    auto doc = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    const PDFPageRef page = doc->page(0);
    const auto first = stampOn(page, QRectF(100, 100, 200, 50), "SBApproved");
    const int artwork = artworkObjectOf(*first);
    ASSERT_GT(artwork, 0);
    fz_context* c = fz::ctx();
    // Counted after the first drawing, so the objects of the artwork itself are already in and
    // only later growth is measured.
    const int objects = pdf_xref_len(c, doc->pdf());
    for (int i = 0; i < 5; ++i)
        first->setBounds(QRectF(100, 100, 200 + 10 * i, 50)); // each a redraw
    EXPECT_EQ(artworkObjectOf(*first), artwork);
    EXPECT_LE(pdf_xref_len(c, doc->pdf()) - objects, 5) << "one new appearance stream per redraw, no more";
    // A stamp of another size shares the same object, which works because the scale stands in the
    // stamp's own stream and not in the artwork. A different name must lead to a different object.
    EXPECT_EQ(artworkObjectOf(*stampOn(page, QRectF(100, 300, 100, 25), "SBApproved")), artwork);
    EXPECT_NE(artworkObjectOf(*stampOn(page, QRectF(100, 400, 100, 25), "SBFinal")), artwork);

    // Another document gets a copy of its own, and the saved file shows the artwork.
    auto other = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    const auto elsewhere = stampOn(other->page(0), QRectF(100, 100, 200, 50), "SBApproved");
    ASSERT_GT(artworkObjectOf(*elsewhere), 0);
    // Object numbers mean something only within one document, so the two numbers are not compared.
    // The owner of the object is checked instead.
    EXPECT_EQ(pdf_get_bound_document(c, pdf_dict_getp(c, elsewhere->object(), "AP/N/Resources/XObject/Fm0")),
              other->pdf());
    const auto reopened = PDFDocument::openData(doc->dataRepresentation());
    ASSERT_TRUE(reopened);
    const QImage before = page->render(1.0), after = reopened->page(0)->render(1.0);
    // The stamp spans 100 to 150 points above the bottom edge, which at scale 1 is rows 642 to
    // 691. Without this count, two equally blank renderings would pass the comparison below.
    int inked = 0;
    for (int y = 792 - 150; y < 792 - 100; ++y)
        for (int x = 100; x < 300; ++x)
            inked += QColor(before.pixel(x, y)) != QColor(Qt::white);
    EXPECT_GT(inked, 100) << "the artwork is drawn";
    EXPECT_LT(fixtures::differingShare(before, after), 0.001);
}

TEST(StampAnnotations, PicturesAreFittedAndCentredInTheBounds)
{
    auto doc = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    const PDFPageRef page = doc->page(0);
    const auto stamp = stampOn(page, QRectF(100, 100, 50, 50), HVCustomImageStampName);
    HVPDFCanvas none;
    EXPECT_FALSE(stamp->drawInContextWithBox(&none, kPDFDisplayBoxMediaBox)) << "no picture yet";
    EXPECT_FALSE(stamp->canFlatten());
    // The scale is the smaller of 50 / 100 and 50 / 50, so 0.5. The picture becomes 50 x 25, and
    // half of the 25 points left over goes below it.
    stamp->setImage(twoColours(100, 50));
    EXPECT_TRUE(stamp->canFlatten());
    HVPDFCanvas canvas;
    ASSERT_TRUE(stamp->drawInContextWithBox(&canvas, kPDFDisplayBoxMediaBox));
    // 50 x 25, 12.5 points above the bottom edge.
    EXPECT_TRUE(canvas.content().contains("50 0 0 25 100 112.5 cm")) << canvas.content().toStdString();
    EXPECT_EQ(canvas.appearance(stamp->bounds()).images.size(), 1);

    const QImage shown = page->render(2, kPDFDisplayBoxCropBox);
    // The picture covers y 112.5 to 137.5 and its orange half x 100 to 125, so (110, 125) is
    // orange. The point (110, 108) is inside the bounds but under the picture.
    EXPECT_TRUE(isOrange(colourAt(shown, page, {110, 125}, 2)));
    EXPECT_FALSE(isOrange(colourAt(shown, page, {110, 108}, 2))) << "below the fitted picture";
}

TEST(StampAnnotations, DisplayNamesHandlesAndCapabilities)
{
    auto doc = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    const PDFPageRef page = doc->page(0);
    // The rows agree with one pass that strips SH, then SB, then HV. So SHSBHVx loses all three,
    // while HVSBFinal keeps its SB because that prefix was tried before HV came off. A leading #D
    // turns into the word DYNAMIC.
    const std::pair<QString, QString> names[] = {
        {"SBApproved", "APPROVED"},     {"#DApproved", "DYNAMIC APPROVED"}, {"SHSignHere", "SIGNHERE"},
        {"CUSTOMIMAGE", "CUSTOMIMAGE"}, {"HVSBFinal", "SBFINAL"},           {"SBSHFinal", "SHFINAL"},
        {"SHSBHVx", "X"},               {"(null)", ""},                     {"", ""},
    };
    for (const auto& [name, shown] : names)
        EXPECT_EQ(stampOn(page, QRectF(0, 0, 100, 50), name)->clearName(), shown) << name.toStdString();

    const auto stamp = stampOn(page, QRectF(0, 0, 100, 50), "SBApproved");
    QList<QRectF> handles;
    for (const HVRectObj& handle : stamp->allResizeFlagRectsWithScale(1))
        handles << handle.rect();
    // Each handle is a 10 point square outside a corner, in the order top left, top right, bottom
    // left, bottom right. Page space counts upwards, so the top handles begin at y = 50.
    EXPECT_EQ(handles, QList<QRectF>({{-10, 50, 10, 10}, {100, 50, 10, 10}, {-10, -10, 10, 10}, {100, -10, 10, 10}}));
    EXPECT_EQ(stamp->areaOfInterestScaleSelected({-5, 55}, 1, true), HVResizeTopLeftArea);
    EXPECT_EQ(stamp->areaOfInterestScaleSelected({50, 55}, 1, true), HVMoveArea) << "no side handles";
    EXPECT_TRUE(stamp->canMoving() && stamp->canResizing() && stamp->canDelete());
    EXPECT_FALSE(stamp->canCopy() || stamp->canEditing() || stamp->canEditColor());
}

// A stored picture stamp names its picture's file in its contents. That path is the
// document's to choose, so the program never opens it: opening, drawing, moving and
// flattening take the picture from the appearance stream.
TEST(StampAnnotations, APictureStampNeverOpensTheFileItsContentsNames)
{
    QTemporaryDir dir;
    const QString picturePath = dir.filePath("picture.png");
    ASSERT_TRUE(twoColours(40, 20).save(picturePath));
    {
        // This scope ends before the watch starts, so the accesses made while building the file
        // are not counted.
        auto doc = PDFDocument::openData(fixtures::pdfWithPageCount(1));
        const auto picture = stampOn(doc->page(0), QRectF(100, 500, 100, 100), HVCustomImageStampName);
        picture->setContents(picturePath);
        picture->setImage(twoColours(40, 20));
        // One made without its picture: its contents is all it has.
        stampOn(doc->page(0), QRectF(300, 500, 100, 100), HVCustomImageStampName)->setContents(picturePath);
        ASSERT_TRUE(doc->writeToFile(dir.filePath("stamps.pdf")));
    }
    FileWatch watch(picturePath);
    ASSERT_TRUE(watch.works());

    auto doc = PDFDocument::openFile(dir.filePath("stamps.pdf"));
    ASSERT_TRUE(doc);
    const PDFPageRef page = doc->page(0);
    // Annotations come back in the order they were added: first the stamp with an embedded
    // picture, then the one with only a path.
    const auto picture = stampAt(page, 0);
    const auto bare = stampAt(page, 1);
    ASSERT_TRUE(picture && bare);
    EXPECT_EQ(picture->contents(), picturePath);
    EXPECT_TRUE(picture->canFlatten());
    EXPECT_FALSE(bare->canFlatten());
    HVPDFCanvas canvas;
    EXPECT_FALSE(bare->drawInContextWithBox(&canvas, kPDFDisplayBoxMediaBox));
    // A 40 x 20 picture in a 100 point square is drawn 100 x 50, here from y 525 to 575. Its
    // orange half ends at x = 150, so (110, 550) lies well inside. The move below shifts
    // everything down by 200, to (110, 350).
    EXPECT_TRUE(isOrange(colourAt(page->render(1), page, {110, 550}, 1)));

    // Moved, the stamp is drawn again with the picture its appearance held.
    picture->setBounds(QRectF(100, 300, 100, 100));
    EXPECT_FALSE(picture->appearanceImage().isNull());
    EXPECT_TRUE(isOrange(colourAt(page->render(1), page, {110, 350}, 1)));

    const auto flattened = HVPDFUtil::ReplcePagesWithFlattenPDFDocumentWithAnnotations(doc, {picture, bare});
    ASSERT_TRUE(flattened);
    ASSERT_EQ(flattened->newPages.size(), 1u);
    const PDFPageRef flat = flattened->newPages.front();
    EXPECT_EQ(flat->annotations().size(), 1u) << "the stamp without a picture stays an annotation";
    // The one annotation left stands at x 300 and beyond, so orange at this point can come only
    // from the page's content.
    EXPECT_TRUE(isOrange(colourAt(flat->render(1, kPDFDisplayBoxCropBox, false), flat, {110, 350}, 1)));
    EXPECT_TRUE(HVPDFUtil::FlattenPDFDocumentApplyAll(doc, true));

    // Must come before the test reads the file itself.
    EXPECT_EQ(watch.events(), 0) << "the picture file was opened";
    QFile file(picturePath);
    // A control: zero events above would also result from a watch that sees nothing. The queue was
    // just drained, so whatever is counted now stems from this read.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    file.readAll();
    EXPECT_GT(watch.events(), 0) << "the watch sees an opening";
}

TEST(StampAnnotations, CatalogueStampsBecomeStampsOfTheirNodes)
{
    auto doc = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    HVStampNode builtIn;
    builtIn.setTitle("SBFinal");
    builtIn.setImage(HVStampArtwork::StampImageForResource("SBFinal"));
    const auto stamp = SKPDFAnnotationStamp::initWithBoundsStamp(QRectF(10, 10, 120, 40), builtIn);
    EXPECT_EQ(stamp->name(), "SBFinal");
    // A built-in stamp takes over only the title. The node's image is left behind, since the name
    // is enough to find the artwork.
    EXPECT_TRUE(stamp->contents().isEmpty());
    EXPECT_TRUE(stamp->image().isNull());

    HVStampNode custom;
    custom.setTitle(HVCustomImageStampName);
    custom.setImage(ScalableImage::fromImage(twoColours(30, 10)));
    custom.setCustomPath("/nowhere/picture.png");
    const auto picture = SKPDFAnnotationStamp::initWithBoundsStamp(QRectF(10, 10, 30, 10), custom);
    // The path is carried along as text while the picture comes from the node's image, so the
    // stamp is complete although the test creates no file there.
    EXPECT_EQ(picture->contents(), "/nowhere/picture.png");
    EXPECT_EQ(picture->image().size(), QSize(30, 10));
    doc->page(0)->addAnnotation(picture);
    EXPECT_FALSE(picture->appearanceImage().isNull()) << "embedded once placed";
}

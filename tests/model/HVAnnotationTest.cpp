// The base behaviour every annotation has: defaults, borders, capabilities, handles,
// areas, resize styles, cursors, link addresses and the page transform.

#include "model/HVAnnotation.h"
#include "model/HVAnnotationKeys.h"
#include "foundation/HVUtilities.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "tests/model/ModelAnnotationSupport.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using modeltest::baseOnly;

TEST(AnnotationBase, HandlesSitOnTheBoundsGrownByFiveAtEveryScale)
{
    auto square = baseOnly("Square", QRectF(0, 0, 100, 50));
    ASSERT_TRUE(square);
    // Grown by 5, the bounds run from (-5, -5) to (105, 55). Each handle is a 10 by 10 square
    // centred on a corner or the middle of a side: the corner (-5, 55) gives (-10, 50), the top
    // middle (50, 55) gives (45, 50). The order is the top row from the left, the two sides, then
    // the bottom row.
    const QList<QRectF> expected = {{-10, 50, 10, 10}, {45, 50, 10, 10}, {100, 50, 10, 10}, {-10, 20, 10, 10},
                                    {100, 20, 10, 10}, {-10, -10, 10, 10}, {45, -10, 10, 10}, {100, -10, 10, 10}};
    // Opposite corners share an area because they resize along the same diagonal: the bottom left
    // handle answers with the top right area, the bottom right one with the top left area.
    const QList<HVAreaOfInterest> areas = {HVResizeTopLeftArea,   HVResizeUpDownArea,    HVResizeTopRightArea,
                                           HVResizeLeftRightArea, HVResizeLeftRightArea, HVResizeTopRightArea,
                                           HVResizeUpDownArea,    HVResizeTopLeftArea};
    const QList<HVRectObj> handles = square->allResizeFlagRectsWithScale(1);
    ASSERT_EQ(handles.size(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(handles[i].rect(), expected[i]) << i;
        EXPECT_EQ(handles[i].area, areas[i]) << i;
    }
    // The area and style answers use those handles whatever the view's magnification.
    for (double scale : {0.25, 1.0, 4.0}) {
        EXPECT_EQ(square->areaOfInterestScaleSelected({-5, 55}, scale, true), HVResizeTopLeftArea) << scale;
        EXPECT_EQ(square->getResizingStyleWithScale({-5, 55}, scale), HVResizingTopLeft) << scale;
        // The style, unlike the area, tells opposite corners apart. This point is the centre of
        // the bottom right handle, whose area is the top left one.
        EXPECT_EQ(square->getResizingStyleWithScale({105, -5}, scale), HVResizingBottomRight) << scale;
        EXPECT_EQ(square->getResizingStyleWithScale({50, 25}, scale), HVResizingNone) << scale;
    }
}

TEST(AnnotationBase, AreasOfInterestByType)
{
    struct Case {
        const char* type;
        QPointF point;
        bool selected;
        HVAreaOfInterest area;
    };
    // The point (-5, 55) is the centre of the top left handle. It counts as a handle only on a
    // selected square. A note cannot be resized, so it answers with arrow and move combined as
    // flags. Links and pop-ups leave the point to the engine, even inside the bounds or on a
    // handle.
    const Case cases[] = {
        {"Square", {-5, 55}, true, HVResizeTopLeftArea},
        {"Square", {-5, 55}, false, HVMoveArea},
        {"Square", {50, 25}, true, HVMoveArea},
        {"Square", {50, 55}, true, HVResizeUpDownArea},
        {"Text", {-5, 55}, true, HVArrowCursorArea | HVMoveArea},
        {"Highlight", {50, 25}, true, HVArrowCursorArea},
        {"Link", {50, 25}, true, HVEngineAnnotationArea},
        {"Popup", {-5, 55}, true, HVEngineAnnotationArea},
    };
    for (const Case& c : cases) {
        auto annotation = baseOnly(c.type, QRectF(0, 0, 100, 50));
        ASSERT_TRUE(annotation) << c.type;
        EXPECT_EQ(annotation->areaOfInterestScaleSelected(c.point, 1, c.selected), c.area) << c.type;
    }
    auto square = baseOnly("Square", QRectF(0, 0, 100, 50));
    // The lookup for handles alone has an answer of its own for a miss and does not fall back to
    // the move area, as the general lookup does for the same point.
    EXPECT_EQ(square->areaOfInterestForActiveResizeFlagScale({50, 25}, 1), HVNoResizeHandleArea);
}

TEST(AnnotationBase, CapabilitiesByType)
{
    struct Case {
        const char* type;
        bool moving, resizing, copy, remove, editing, editColor, flatten;
    };
    // The columns are independent of each other: a stamp can be moved and resized but not copied,
    // and a highlight allows only deleting and a change of colour.
    const Case cases[] = {
        {"Highlight", false, false, false, true, false, true, false},
        {"Underline", false, false, false, true, false, true, false},
        {"Text", true, false, true, true, true, true, false},
        {"FreeText", true, true, true, true, true, true, true},
        {"Ink", true, true, true, true, false, true, true},
        {"Square", true, true, true, true, false, true, false},
        {"Stamp", true, true, false, true, false, false, false},
        {"Link", true, true, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        auto a = baseOnly(c.type, QRectF(0, 0, 10, 10));
        ASSERT_TRUE(a) << c.type;
        EXPECT_EQ(a->canMoving(), c.moving) << c.type;
        EXPECT_EQ(a->canResizing(), c.resizing) << c.type;
        EXPECT_EQ(a->canCopy(), c.copy) << c.type;
        EXPECT_EQ(a->canDelete(), c.remove) << c.type;
        EXPECT_EQ(a->canEditing(), c.editing) << c.type;
        EXPECT_EQ(a->canEditColor(), c.editColor) << c.type;
        EXPECT_EQ(a->canFlatten(), c.flatten) << c.type;
        EXPECT_FALSE(a->canAddNote());
    }
    // Form fields from a file, and a type without a kind (read as the general class).
    auto doc = PDFDocument::openData(fixtures::withFormFields(fixtures::pdfWithPageCount(1), 0));
    for (const PDFAnnotationRef& annotation : doc->page(0)->annotations()) {
        // Gives the model's side of a platform annotation. It is a pointer and has to be checked
        // before use.
        HVAnnotation* field = HVAnnotationOf(annotation);
        ASSERT_TRUE(field);
        EXPECT_TRUE(field->isForm());
        EXPECT_FALSE(field->canDelete());
        // A field can be copied although it can be neither moved nor deleted.
        EXPECT_TRUE(field->canCopy());
        EXPECT_FALSE(field->canMoving());
        EXPECT_EQ(field->areaOfInterestScaleSelected(annotation->bounds().center(), 1, true), HVEngineAnnotationArea);
    }
}

TEST(AnnotationBase, BorderSettersReplaceTheBorderWhole)
{
    auto a = baseOnly("Square", QRectF(0, 0, 10, 10));
    a->setBorder(PDFBorder(kPDFBorderStyleDashed, 3, {4, 2}));
    // Width 0 means no border at all, so the dash pattern goes with it. Setting a width afterwards
    // starts a new solid border instead of bringing the dashes back.
    a->setLineWidth(0);
    EXPECT_FALSE(a->border());
    EXPECT_EQ(a->lineWidth(), 0.0);
    EXPECT_FALSE(a->dashPattern());
    a->setLineWidth(2);
    EXPECT_EQ(a->border(), PDFBorder(kPDFBorderStyleSolid, 2));

    a->setBorder(std::nullopt);
    // Where there is no border, style 0 does not create one, while style 1 does and takes the
    // default width of a new PDFBorder.
    a->setBorderStyle(0);
    EXPECT_FALSE(a->border());
    a->setBorderStyle(1);
    ASSERT_TRUE(a->border());
    EXPECT_EQ(a->border()->style(), kPDFBorderStyleDashed);
    EXPECT_EQ(a->border()->lineWidth(), PDFBorder().lineWidth());

    a->setBorder(std::nullopt);
    // An empty pattern does not create a border either.
    a->setDashPattern(QVector<double>());
    EXPECT_FALSE(a->border());
    a->setBorder(PDFBorder(kPDFBorderStyleDashed, 5));
    // On an existing border only the pattern changes; width 5 and the dashed style are carried
    // over.
    a->setDashPattern(QVector<double>{1, 1});
    EXPECT_EQ(a->border(), PDFBorder(kPDFBorderStyleDashed, 5, {1, 1}));

    // A width that is no number changes nothing (it is not "no border"); one wider than a
    // page is held to the page's largest side.
    a->setLineWidth(std::nan(""));
    EXPECT_EQ(a->border(), PDFBorder(kPDFBorderStyleDashed, 5, {1, 1}));
    a->setLineWidth(1e308);
    EXPECT_EQ(a->lineWidth(), 14400.0);
}

TEST(AnnotationBase, NewAnnotationsTakeTheStoredDefaults)
{
    // An empty author makes the name fall back to the environment: USER first, and LOGNAME where
    // USER is not set. The settings outlive this annotation, so the checks of the built-in colour
    // and border have to come before the values saved further down.
    HVUtilities::SaveStringValueForKey("", HVSettings_Author);
    auto a = baseOnly("Square", QRectF(0, 0, 10, 10));
    // Set back by one second, so that a date kept without its fraction of a second still counts as
    // later.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    a->setCommonProperty();
    EXPECT_EQ(a->userName(), qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME")));
    EXPECT_GE(a->modificationDate(), before);
    EXPECT_EQ(a->color(), QColor::fromRgbF(1, 1, 0, 1));
    EXPECT_EQ(a->border(), PDFBorder(kPDFBorderStyleSolid, 2));

    HVUtilities::SaveStringValueForKey("Ann Author", HVSettings_Author);
    HVUtilities::SaveColorValueForKey(QColor(Qt::blue), HVAnnotation_ColorKey);
    HVUtilities::SaveArrayValueForKey(QVariantList{3.0, 1.0}, HVAnnotation_DashPatternKey);
    // The defaults are read at each call, so the same annotation takes up the values saved since
    // the first one.
    a->setCommonProperty();
    EXPECT_EQ(a->userName(), "Ann Author");
    EXPECT_EQ(a->hvUserName(), "Ann Author");
    EXPECT_EQ(a->color(), QColor(Qt::blue));
    EXPECT_EQ(a->dashPattern(), (QVector<double>{3, 1}));
    // An empty name is kept as it is; only hvUserName puts a fixed text in its place.
    a->setUserName("");
    EXPECT_EQ(a->hvUserName(), "unkonwn");
}

TEST(AnnotationBase, PageTransformPutsTheShownBoxAtTheOrigin)
{
    // Crop box (36, 48, 500, 700): each rotation maps the box onto its shown size, with
    // the page point (x, y) where the rotation's formula puts it.
    struct Case {
        int rotation;
        QPointF expected; // where (136, 148), 100 points inside both edges, goes
    };
    // The point lies (100, 100) from the corner of a box 500 wide and 700 high. At 90 degrees (x,
    // y) goes to (y, 500 - x) = (100, 400), at 180 to (500 - x, 700 - y) = (400, 600), at 270 to
    // (700 - y, x) = (600, 100).
    const Case cases[] = {{0, {100, 100}}, {90, {100, 400}}, {180, {400, 600}}, {270, {600, 100}}};
    auto doc = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    const PDFPageRef page = doc->page(0);
    // The box does not start at the origin, so a transform that forgot to subtract its corner
    // would miss the expected points by 36 and 48.
    page->setBoundsForBox(QRectF(36, 48, 500, 700), kPDFDisplayBoxCropBox);
    auto a = baseOnly("Square", QRectF(136, 148, 10, 10));
    EXPECT_TRUE(a->transformWithBox(kPDFDisplayBoxCropBox).isIdentity()); // no page yet
    page->addAnnotation(a);
    for (const Case& c : cases) {
        page->setRotation(c.rotation);
        // Fetched again after each rotation, because a transform already handed out does not
        // follow the page.
        const QTransform t = a->transformWithBox(kPDFDisplayBoxCropBox);
        const QPointF mapped = t.map(QPointF(136, 148));
        EXPECT_NEAR(mapped.x(), c.expected.x(), 1e-9) << c.rotation;
        EXPECT_NEAR(mapped.y(), c.expected.y(), 1e-9) << c.rotation;
        const QRectF shown = t.mapRect(QRectF(36, 48, 500, 700));
        EXPECT_NEAR(shown.x(), 0, 1e-9) << c.rotation;
        EXPECT_NEAR(shown.y(), 0, 1e-9) << c.rotation;
        EXPECT_EQ(shown.size(), page->displaySizeForBox(kPDFDisplayBoxCropBox)) << c.rotation;
    }
}

TEST(AnnotationBase, InvertedTransformTakesTheShownBoxToTheAnnotationsCorner)
{
    // Crop box (36, 48, 500, 700), annotation at (136, 148): whatever the rotation, a
    // shown point comes back relative to the annotation's lower-left corner.
    struct Case {
        int rotation;
        QPointF shownCorner, shownFarCorner; // where (136, 148) and (146, 163) are shown
    };
    // The far corner lies (110, 115) from the box's corner, as the annotation is 10 by 15. At 90
    // degrees it is shown at (115, 500 - 110) = (115, 390), at 270 at (700 - 115, 110) = (585,
    // 110).
    const Case cases[] = {{0, {100, 100}, {110, 115}},
                          {90, {100, 400}, {115, 390}},
                          {180, {400, 600}, {390, 585}},
                          {270, {600, 100}, {585, 110}}};
    auto doc = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    const PDFPageRef page = doc->page(0);
    page->setBoundsForBox(QRectF(36, 48, 500, 700), kPDFDisplayBoxCropBox);
    // Width and height differ here, so a transform that swapped the axes would not bring back (10,
    // 15).
    auto a = baseOnly("Square", QRectF(136, 148, 10, 15));
    // The corner (136, 148) is subtracted from (140, 150), which leaves (4, 2).
    const QPointF detached = a->invertAutoTransformWithBox(kPDFDisplayBoxCropBox).map(QPointF(140, 150));
    EXPECT_EQ(detached, QPointF(4, 2)); // without a page only the corner moves
    page->addAnnotation(a);
    for (const Case& c : cases) {
        page->setRotation(c.rotation);
        const QTransform back = a->invertAutoTransformWithBox(kPDFDisplayBoxCropBox);
        const QPointF corner = back.map(c.shownCorner), far = back.map(c.shownFarCorner);
        EXPECT_NEAR(corner.x(), 0, 1e-9) << c.rotation;
        EXPECT_NEAR(corner.y(), 0, 1e-9) << c.rotation;
        EXPECT_NEAR(far.x(), 10, 1e-9) << c.rotation;
        EXPECT_NEAR(far.y(), 15, 1e-9) << c.rotation;
    }
}

TEST(AnnotationBase, IdentityTargetsAndHitTest)
{
    auto doc = PDFDocument::openData(fixtures::pdfWithPageCount(2));
    auto a = baseOnly("Square", QRectF(10, 20, 100, 50));
    // Without a page there is no index and no place in the reading order, so the order is 0.
    EXPECT_EQ(a->pageIndex(), HVNotFound);
    EXPECT_EQ(a->boundsOrder(), 0.0);
    doc->page(1)->addAnnotation(a);
    EXPECT_EQ(a->pageIndex(), 1);
    // The destination is the upper left corner: x is 10, and y is 20 plus the height of 50.
    EXPECT_EQ(a->destination().point(), QPointF(10, 70));
    EXPECT_EQ(a->destination().page(), doc->page(1));
    EXPECT_TRUE(a->hitTest({10, 20}));
    EXPECT_FALSE(a->hitTest({110, 40})); // the maximum edge is outside
    // The test with a scale reaches a little beyond the bounds: x 112 is 2 past the right edge at
    // 110 and still hits.
    EXPECT_TRUE(a->hitTestWithScale({112, 40}, 1));
    // A hidden annotation cannot be hit even in its middle, but keeps its display rectangle.
    a->setShouldDisplay(false);
    EXPECT_FALSE(a->hitTest({50, 40}));
    EXPECT_EQ(a->displayRect(), a->bounds());
    // Reading order: rows from the top, then along the row.
    auto lower = baseOnly("Square", QRectF(10, 10, 10, 10));
    doc->page(1)->addAnnotation(lower);
    // The first square reaches up to y 70 and this one only to 20, so the higher one gets the
    // smaller number.
    EXPECT_LT(a->boundsOrder(), lower->boundsOrder());

    auto link = baseOnly<PDFAnnotationLink>("Link", QRectF(0, 0, 10, 10));
    link->setURL(QUrl("https://example.org/a"));
    EXPECT_TRUE(link->isLink());
    EXPECT_EQ(link->linkURL(), QUrl("https://example.org/a"));
    EXPECT_TRUE(a->linkURL().isEmpty());
}

// The cursor of each area: the corner handles show the diagonal pictures, centred.
TEST(AnnotationBase, CursorsOfTheAreas)
{
    // In the first row the additional bit 0x1000000 outweighs the resize area set beside it, and
    // the plain arrow is shown.
    const struct {
        HVAreaOfInterest area;
        Qt::CursorShape shape;
    } cases[] = {
        {0x1000000 | HVResizeTopLeftArea, Qt::ArrowCursor}, {HVResizeLeftRightArea, Qt::SizeHorCursor},
        {HVResizeUpDownArea, Qt::SizeVerCursor},           {HVResizeTopRightArea, Qt::BitmapCursor},
        {HVResizeTopLeftArea, Qt::BitmapCursor},           {HVMoveArea, Qt::OpenHandCursor},
    };
    for (const auto& c : cases) {
        const QCursor cursor = HVAnnotation::cursorWithAreaInsterst(c.area);
        EXPECT_EQ(cursor.shape(), c.shape) << c.area;
        // The shape alone only says that a picture is used; the pixmap shows that it was really
        // loaded.
        if (c.shape == Qt::BitmapCursor) {
            EXPECT_FALSE(cursor.pixmap().isNull()) << c.area;
            EXPECT_EQ(cursor.hotSpot(), QPoint(8, 8)) << c.area;
        }
    }
}

// Link addresses from a file's actions: a remote go-to's relative path is taken from the
// document's folder; a /URI that is not a string is no address.
TEST(AnnotationBase, LinkURLsOfAFilesActions)
{
    const struct {
        const char* action;
        QString url; // relative to the folder above the document's, "" for none
    } cases[] = {
        {"<< /S /GoToR /F (other.pdf) /D [0 /Fit] >>", "docs/other.pdf"},
        {"<< /S /GoToR /F (../up.pdf) >>", "up.pdf"},
        {"<< /S /GoToR /F << /Type /Filespec /F (sub/other.pdf) >> >>", "docs/sub/other.pdf"},
        {"<< /S /GoToR /F (/abs/x.pdf) >>", "/abs/x.pdf"},
        {"<< /S /URI /URI (https://example.org/a) >>", "https://example.org/a"},
        {"<< /S /URI /URI 42 >>", ""},
        {"<< /S /URI /URI [(https://example.org/a)] >>", ""},
        {"<< /S /URI /URI << /U (https://example.org/a) >> >>", ""},
    };
    // The document goes into a subfolder so that "../up.pdf" has a folder to climb into. The
    // directory and its files are removed when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("docs"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        const QString path = fixtures::writeFile(
            dir.filePath("docs"), "doc.pdf",
            fixtures::withAnnotation(fixtures::pdfWithPageCount(1), 0,
                                     QByteArray("<< /Type /Annot /Subtype /Link /Rect [10 10 50 50] /A ") + c.action +
                                         " >>"));
        // Opened from a file, not from data, because a relative path needs the folder of the
        // document to start from.
        const PDFDocumentRef doc = PDFDocument::openFile(path);
        ASSERT_TRUE(doc);
        const HVAnnotation* link = HVAnnotationOf(doc->page(0)->annotations().at(0));
        ASSERT_TRUE(link);
        // The forms are told apart in this order: no address, one with a scheme, an absolute path,
        // and otherwise a path below the temporary folder. For "../up.pdf" the link has to come
        // back with the ".." already resolved, since URLs are compared as they are written.
        const QUrl expected = c.url.isEmpty()               ? QUrl()
                              : c.url.contains("://")       ? QUrl(c.url)
                              : QDir::isAbsolutePath(c.url) ? QUrl::fromLocalFile(c.url)
                                                            : QUrl::fromLocalFile(dir.filePath(c.url));
        EXPECT_EQ(link->linkURL(), expected);
    }
}

} // namespace

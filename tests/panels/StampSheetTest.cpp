/*
 * Checks the sheet that offers catalogue stamps and pictures from files, and the look of those
 * stamps once placed on a page. The catalogue is a flat list of rows: a group header, then nodes
 * holding up to three stamps each, so the first child of row 1 is the first stamp. Picks,
 * cancelling and closing reach the delegate, and their order is recorded. Appearance is judged by
 * comparing pixels, first with the artwork's own page and then with what outside renderers draw
 * from a saved file.
 */
#include "StylePanelsSupport.h"
#include "model/SKPDFAnnotationStamp.h"
#include "panels/HVNewStampController.h"

#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

using namespace panels_test;

namespace {

struct Reports : HVNewStampControllerDelegate {
    // Does not dismiss the sheet, so one test can make several picks in a row.
    void HVNewStampControllerDidSelectedStamp(HVNewStampController*, const HVStampNodeRef& stamp) override
    {
        events.append("picked");
        stamps.append(stamp);
    }
    void HVNewStampControllerWillCancelStamp(HVNewStampController*) override { events.append("cancel"); }
    void HVNewStampControllerDidClose(HVNewStampController*) override { events.append("closed"); }
    QStringList events;
    QList<HVStampNodeRef> stamps;
};

// Starting from row 1 skips the first header and finds the second group. The answer is -1 when no
// header follows, so callers check it before using it as a row.
int firstGroupRow(const HVNewStampController& sheet, int from = 0)
{
    for (int row = from; row < sheet.numberOfRows(); ++row)
        if (sheet.tableDatas()[row]->isGroup())
            return row;
    return -1;
}

// The share of the area's pixels that are not white.
double inked(const QImage& page, const QRect& area)
{
    // A grey level below 230 counts as ink, which leaves out near-white edge pixels. Both loop
    // ends are inclusive because QRect's bottom and right are the last row and column inside it.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(page.pixel(x, y)) < 230;
    return double(count) / (area.width() * area.height());
}

} // namespace

TEST(StampSheetTest, TheCatalogueShowsGroupsAndRowsOfUpToThreeStamps)
{
    HVNewStampController sheet;
    ASSERT_GT(sheet.numberOfRows(), 2);
    EXPECT_TRUE(sheet.tableDatas()[0]->isGroup());
    for (int row = 0; row < sheet.numberOfRows(); ++row) {
        const HVStampNodeRef& node = sheet.tableDatas()[row];
        EXPECT_EQ(sheet.heightOfRow(row), node->isGroup() ? 20 : 80);
        if (node->isGroup())
            continue;
        auto* view = qobject_cast<HVStampRowView*>(sheet.viewForRow(row));
        ASSERT_NE(view, nullptr);
        for (int i = 0; i < 3; ++i) {
            // A row has three buttons even when it holds fewer stamps; the spare ones have to be
            // disabled.
            EXPECT_EQ(view->buttons()[i]->isEnabled(), i < node->childs().size()) << row << " " << i;
            if (i < node->childs().size()) {
                EXPECT_EQ(view->buttons()[i]->toolTip(), node->childs()[i]->title());
            }
        }
    }
    // A catalogue that cannot be read gives an empty sheet.
    HVNewStampController missing(nullptr, "/nonexistent.plist");
    EXPECT_EQ(missing.numberOfRows(), 0);
}

TEST(StampSheetTest, CatalogueImagesAreUpright)
{
    HVNewStampController sheet;
    const HVStampNodeRef stamp = sheet.tableDatas()[1]->childs()[0];
    const auto annotation = SKPDFAnnotationStamp::initWithBoundsStamp(QRectF(0, 0, 100, 40), *stamp);
    const PDFPageRef artwork = annotation->builtInArtworkPage();
    ASSERT_NE(artwork, nullptr);
    const QImage page = artwork->render(1, kPDFDisplayBoxMediaBox).convertToFormat(QImage::Format_ARGB32);
    const QImage shown = stamp->image().bitmap(1).convertToFormat(QImage::Format_ARGB32);
    // The sizes have to match first, because the images are then compared pixel by pixel.
    ASSERT_EQ(shown.size(), page.size());
    QImage flipped = page.mirrored(false, true);
    EXPECT_LT(fixtures::differingShare(shown, page), 0.02);
    // Guards the check above: if the artwork looked the same upside down, a flipped image would
    // pass as well.
    EXPECT_GT(fixtures::differingShare(shown, flipped), 0.05) << "the stamp's text is not symmetric";
}

TEST(StampSheetTest, CollapsingAGroupHidesItsRowsAndExpandingBringsThemBack)
{
    HVNewStampController sheet;
    const QList<HVStampNodeRef> all = sheet.tableDatas();
    const int second = firstGroupRow(sheet, 1);
    ASSERT_GT(second, 1);
    auto* header = qobject_cast<HVStampGroupView*>(sheet.viewForRow(0));
    ASSERT_NE(header, nullptr);
    click(header->btn());
    EXPECT_EQ(firstGroupRow(sheet, 1), 1) << "the next header moves right below";
    // Rows 1 to second - 1 disappear. With the second header at row 5, that is 4 rows fewer.
    EXPECT_EQ(sheet.numberOfRows(), all.size() - (second - 1));
    // The same header view is clicked again, so it has to survive the refresh caused by the first
    // click.
    click(header->btn());
    EXPECT_EQ(sheet.tableDatas(), all);
}

TEST(StampSheetTest, PicksCancelAndPictures)
{
    Reports reports;
    auto* sheet = new HVNewStampController;
    sheet->setHvDelegate(&reports);
    QPointer<HVNewStampController> alive(sheet);
    sheet->showStampFromWindow(nullptr);
    auto* row = qobject_cast<HVStampRowView*>(sheet->viewForRow(1));
    ASSERT_NE(row, nullptr);
    click(row->buttons()[1]);
    ASSERT_EQ(reports.stamps.size(), 1);
    EXPECT_EQ(reports.stamps[0], sheet->tableDatas()[1]->childs()[1]);
    EXPECT_TRUE(sheet->isVisible()) << "the sheet stays until the delegate dismisses it";

    // A picture file through the chooser, and a file that is no picture.
    QTemporaryDir dir;
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString png = dir.filePath("logo.png");
    ASSERT_TRUE(picture.save(png));
    sheet->customButtonAction();
    // The chooser is open but not blocking, so it can be found as a child of the sheet and driven
    // from here.
    auto* chooser = sheet->findChild<QFileDialog*>();
    ASSERT_NE(chooser, nullptr);
    chooser->selectFile(png);
    // QFileDialog's accept is protected. Calling it through QDialog is allowed, and being virtual
    // it still runs the file dialog's version.
    static_cast<QDialog*>(chooser)->accept(); // the chooser's own button
    ASSERT_EQ(reports.stamps.size(), 2);
    EXPECT_EQ(reports.stamps[1]->title(), "CUSTOMIMAGE");
    EXPECT_EQ(reports.stamps[1]->customPath(), png);
    // The name ends in .png but the content is text, so the file has to be refused for what it
    // holds.
    const QString text = fixtures::writeFile(dir.path(), "notes.png", "not a picture");
    EXPECT_EQ(sheet->customStampWithFile(text), nullptr);
    EXPECT_TRUE(sheet->errorLine()->isVisibleTo(sheet));
    EXPECT_EQ(reports.stamps.size(), 2);

    click(sheet->cancelButton());
    QTest::qWait(20);
    EXPECT_EQ(reports.events, QStringList({"picked", "picked", "cancel", "closed"}));
    EXPECT_TRUE(alive.isNull());
}

TEST(StampSheetTest, PlacedStampsAreDrawnByOtherRenderers)
{
    HVNewStampController sheet;
    QTemporaryDir dir;
    QImage picture(60, 30, QImage::Format_RGB32);
    picture.fill(QColor(0, 90, 200));
    ASSERT_TRUE(picture.save(dir.filePath("p.png")));
    AnnotatedPage page;
    // Boxes are in page coordinates, measured from the lower left.
    const QRectF catalogueBox(72, 500, 200, 80), pictureBox(72, 300, 200, 100);
    const HVStampNodeRef catalogue = sheet.tableDatas()[1]->childs()[0];
    page.page->addAnnotation(SKPDFAnnotationStamp::initWithBoundsStamp(catalogueBox, *catalogue));
    page.page->addAnnotation(SKPDFAnnotationStamp::initWithBoundsStamp(pictureBox, *sheet.customStampWithFile(dir.filePath("p.png"))));
    const QString path = saved(page.doc, dir);
    bool anyRenderer = false;
    for (const char* renderer : {"mutool", "pdftoppm"}) {
        const QImage drawn = fixtures::drawnBy(renderer, path, 1);
        // A renderer that is not installed gives no image and is passed over. The test is skipped
        // only when neither one drew.
        if (drawn.isNull())
            continue;
        anyRenderer = true;
        // Flips a page box into image rows, at one pixel per point. On an image 792 high, the
        // catalogue box with its upper edge at 580 starts at row 212.
        const auto area = [&drawn](const QRectF& box) {
            return QRect(int(box.left()), int(drawn.height() - box.bottom()), int(box.width()), int(box.height()));
        };
        EXPECT_GT(inked(drawn, area(catalogueBox)), 0.02) << renderer;
        // The picture has the box's 2:1 shape and a grey level of about 76, so it should ink most
        // of the box. A catalogue stamp may be mostly white, hence its lower bound.
        EXPECT_GT(inked(drawn, area(pictureBox)), 0.5) << renderer;
        // This area lies to the right of both boxes and has to stay blank, which shows that the
        // ink comes from the stamps.
        EXPECT_LT(inked(drawn, QRect(400, 50, 100, 100)), 0.01) << renderer;
    }
    if (!anyRenderer)
        GTEST_SKIP() << "neither mutool nor pdftoppm is installed";
}

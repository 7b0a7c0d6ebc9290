/*
 * Checks how line styles are drawn, chosen and edited, from the dashed pen and the preset menu to
 * the well with its pop-up picker and the preview. Drawing is tested by painting a line into an
 * image and measuring the dark runs. The well and its picker work on one shared HVLineItem, so a
 * change made in the picker is seen through the test's own pointer, and the well's action signal
 * tells that it happened.
 */
#include "StylePanelsSupport.h"
#include "panels/HVLinePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>

using namespace panels_test;

namespace {

// The lengths of the painted runs along the middle row of a line drawn with the pen.
QList<int> paintedRuns(const QPen& pen)
{
    QImage image(200, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(pen);
    painter.drawLine(QPointF(0, 10), QPointF(200, 10));
    painter.end();
    QList<int> runs;
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
        // Anything darker than middle grey counts as painted, so a faint pixel at the edge of a
        // dash does not lengthen it.
        if (qGray(image.pixel(x, 10)) < 128) {
            ++run;
        } else if (run) {
            runs.append(run);
            run = 0;
        }
    }
    // The line reaches the right edge, so the last run may still be open when the loop ends.
    if (run)
        runs.append(run);
    return runs;
}

// The well is a child of the window and is deleted with it. The destructor closes the top-level
// windows, an open picker among them, before the window goes.
struct WellInWindow {
    WellInWindow()
    {
        window.resize(240, 80);
        well = new HVLineWell(&window);
        well->setGeometry(10, 10, 44, 24);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    ~WellInWindow() { closeTopLevels(); }
    QWidget window;
    HVLineWell* well;
};

} // namespace

TEST(LinePickerTest, DashLengthsArePointsAtEveryWidth)
{
    for (const double width : {1.0, 4.0}) {
        // Qt measures dash lengths in pen widths, so the pen has to divide them by its width.
        // Undivided, width 4 would give dashes of 40 pixels and only three runs in 200, short of
        // the five required.
        const QList<int> runs = paintedRuns(HVDashedPen(Qt::black, width, {10, 10}));
        ASSERT_GE(runs.size(), 5) << width;
        // The second run is measured because both its ends lie inside the image.
        EXPECT_NEAR(runs[1], 10, 1) << "dash at width " << width;
    }
    EXPECT_EQ(paintedRuns(HVDashedPen(Qt::black, 4, {})).size(), 1);
}

TEST(LinePickerTest, PresetsAndTheirMenu)
{
    QComboBox popUp;
    HVLinePreview::CreatLinePattenMenu(&popUp, HVLinePreview::patterns());
    // One solid line and ten patterns. The tag stored with each item is its position, with 0 for
    // solid.
    ASSERT_EQ(popUp.count(), 11);
    EXPECT_EQ(popUp.itemText(0), "Solid line");
    EXPECT_EQ(popUp.itemText(10), "Pattern 10");
    EXPECT_EQ(popUp.itemData(10).toInt(), 10);
    EXPECT_EQ(HVLinePreview::patternForTag(10), (QVector<double>{40, 20, 10, 20}));
    EXPECT_TRUE(HVLinePreview::patternForTag(0).isEmpty());
    // Tag 0 stands both for no pattern and for a pattern that is not a preset, such as 3 3, so the
    // tag alone cannot restore the pattern.
    const struct {
        QVector<double> pattern;
        int tag;
    } shown[] = {{{8, 2, 1, 2}, 6}, {{2, 2}, 1}, {{3, 3}, 0}, {{}, 0}};
    for (const auto& s : shown)
        EXPECT_EQ(HVLinePreview::tagForPattern(s.pattern), s.tag);
}

TEST(LinePickerTest, TheWellTogglesItsPickerWhenEnabled)
{
    WellInWindow w;
    click(w.well);
    EXPECT_TRUE(w.well->picker()->isVisible());
    w.well->closePopover();
    EXPECT_FALSE(w.well->picker()->isVisible());
    // A disabled well opens its picker neither on a click nor when it is asked to in code.
    w.well->setEnabled(false);
    click(w.well);
    w.well->showPopover();
    EXPECT_FALSE(w.well->picker()->isVisible());
}

TEST(LinePickerTest, ThePickerChangesTheVeryStyleItWasGivenAndTheWellReports)
{
    WellInWindow w;
    // Starts with an invalid stroke colour, a fractional width and a pattern outside the presets,
    // so that each fallback can be seen.
    auto item = std::make_shared<HVLineItem>(QColor(), Qt::gray, 2.5, QVector<double>{3, 3}, 0);
    w.well->setSelectedItem(item);
    HVLinePicker* picker = w.well->picker();
    EXPECT_EQ(picker->pub_dashPatten()->currentIndex(), 0) << "a pattern of none of the presets shows solid";
    EXPECT_EQ(picker->lb_lineWidth()->text(), "2.5px");
    QSignalSpy action(w.well, &HVLineWell::action);

    // The stepper's value is rounded up: 2.5 becomes 3.
    picker->setLineWidthStepperAction();
    // Compares pointers: the picker has edited the item itself and not put a new one in its place.
    EXPECT_EQ(w.well->currentItem(), item);
    EXPECT_EQ(item->lineWidth(), 3);
    EXPECT_EQ(picker->lb_lineWidth()->text(), "3.0px");
    EXPECT_EQ(item->strokeColor(), QColor(Qt::black)) << "reported with black for no stroke";
    picker->step_lineWidth()->stepBy(1);
    EXPECT_EQ(item->lineWidth(), 4);

    emit picker->pub_dashPatten()->activated(10);
    EXPECT_EQ(item->dashPatten(), (QVector<double>{40, 20, 10, 20}));
    emit picker->pub_dashPatten()->activated(0);
    EXPECT_TRUE(item->dashPatten().isEmpty());
    picker->btn_lineShadow()->click();
    EXPECT_EQ(item->lineShadow(), 1);
    // Five reports: the stepper action, the step, the two pattern choices and the shadow button.
    EXPECT_EQ(action.count(), 5);

    // A swatch shows at once and is reported with the next change.
    click(picker->cc_stroke(), QPoint(8, 20));
    EXPECT_EQ(item->strokeColor(), HVColorControl::presetColors()[0]);
    EXPECT_EQ(action.count(), 5);
}

TEST(LinePickerTest, ThePreviewFallsBackToAThinCoralLine)
{
    HVLinePreview preview;
    // Width 0 is drawn 1 wide in the fallback colour. A width of 0.3 is raised to 0.5 but keeps
    // its blue, and 3 is drawn as it is.
    const struct {
        double width;
        double drawn;
        bool coral;
    } cases[] = {{0, 1, true}, {0.3, 0.5, false}, {3, 3, false}};
    for (const auto& c : cases) {
        preview.setItem(std::make_shared<HVLineItem>(Qt::blue, Qt::gray, c.width, QVector<double>(), 0));
        EXPECT_EQ(preview.strokePen().widthF(), c.drawn) << c.width;
        EXPECT_EQ(preview.strokePen().color() != QColor(Qt::blue), c.coral) << c.width;
    }
}

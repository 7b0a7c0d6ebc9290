/*
 * Checks small helpers around Qt widgets: scroll bar width, drag tracking in a scroll bar, line
 * height and whether one object lies inside a view. Expected values come from the running style
 * and font, so the tests don't depend on one platform's look. The width test swaps the style of
 * the whole application and must put it back for the tests after it.
 */
#include "KitTestSupport.h"
#include "uikit/KitExtensions.h"
#include "uikit/SKScroller.h"

#include <QProxyStyle>
#include <QScrollArea>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>

namespace {

TEST(ScrollerWidth, IsTheScrollBarsWidthUnlessScrollBarsOverlay)
{
    EXPECT_EQ(ScrollerExtensions::effectiveScrollerWidth(), QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    EXPECT_GT(ScrollerExtensions::effectiveScrollerWidth(), 0);
    // Changes a single style hint, the one that says scroll bars are transient and lie over the
    // content. Everything else goes to the base style, so only this hint can bring the width to 0.
    struct Overlay : QProxyStyle {
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override
        {
            return hint == SH_ScrollBar_Transient ? 1 : QProxyStyle::styleHint(hint, option, widget, data);
        }
    };
    // The name is saved first because setting a new application style deletes the old one. For the
    // same reason the overlay gets a newly created base style and not the current object.
    const QString previous = QApplication::style()->name();
    auto* overlay = new Overlay;
    overlay->setBaseStyle(QStyleFactory::create(previous));
    QApplication::setStyle(overlay);
    EXPECT_EQ(ScrollerExtensions::effectiveScrollerWidth(), 0.0);
    QApplication::setStyle(QStyleFactory::create(previous));
}

TEST(Scroller, IsScrollingOnlyWhileTheKnobIsDraggedAndRedrawsTheViewAfter)
{
    // Counts paint events without holding them back: returning false lets each one go on to the
    // widget.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    QScrollArea area;
    auto* content = new QWidget;
    // 2000 points of content in a view 200 high give the scroll bar a range, without which the
    // knob could not move.
    content->resize(100, 2000);
    area.setWidget(content);
    auto* scroller = new SKScroller(Qt::Vertical);
    area.setVerticalScrollBar(scroller);
    area.resize(120, 200);
    area.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));

    // Describes the scroll bar to the style by hand, so the style can tell where it draws the
    // knob. The range, value and page step decide the knob's place and length.
    QStyleOptionSlider option;
    option.initFrom(scroller);
    option.orientation = Qt::Vertical;
    option.minimum = scroller->minimum();
    option.maximum = scroller->maximum();
    option.sliderPosition = scroller->sliderPosition();
    option.sliderValue = scroller->value();
    option.pageStep = scroller->pageStep();
    option.singleStep = scroller->singleStep();
    option.upsideDown = false;
    const QRect knob = scroller->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, scroller);
    EXPECT_FALSE(scroller->isScrolling());
    // The press has to hit the knob itself, as a press elsewhere on the bar is not a knob drag.
    QTest::mousePress(scroller, Qt::LeftButton, {}, knob.center());
    EXPECT_TRUE(scroller->isScrolling());
    QTest::mouseMove(scroller, knob.center() + QPoint(0, 40));
    EXPECT_TRUE(scroller->isScrolling());
    EXPECT_GT(scroller->value(), 0);
    // Lets the repaints caused by the drag pass before counting starts, so the paints counted
    // later come after the release.
    QTest::qWait(20);
    area.viewport()->installEventFilter(&counter);
    QTest::mouseRelease(scroller, Qt::LeftButton, {}, knob.center() + QPoint(0, 40));
    EXPECT_FALSE(scroller->isScrolling());
    QTest::qWait(20);
    EXPECT_GT(counter.paints, 0) << "the view is drawn again when the drag ends";
}

TEST(LineHeight, CoversTheFontsWholeLines)
{
    for (double size : {9.0, 12.0, 20.0}) {
        QFont font = QApplication::font();
        font.setPointSizeF(size);
        const QFontMetricsF metrics(font);
        // The result must cover ascent plus descent and be a whole number. The 2 points above the
        // line spacing leave room for rounding both parts up, each by less than one point.
        const double height = FontExtensions::defaultViewLineHeight(font);
        EXPECT_GE(height, metrics.height()) << size;
        EXPECT_LE(height, metrics.lineSpacing() + 2) << size;
        EXPECT_EQ(height, std::round(height)) << "whole ascent and descent at size " << size;
    }
}

} // namespace

namespace {

TEST(Responder, OnlyWidgetsLieInsideAView)
{
    QWidget view;
    auto* child = new QWidget(&view);
    auto* grandchild = new QWidget(child);
    // A child of the view in the object tree but not a widget, so ownership alone must not count
    // as being inside.
    auto* controller = new QObject(&view);
    QWidget sibling;
    // The view is its parent, but the dialog flag makes it a window, and Qt's ancestor test for
    // widgets stops at window borders.
    auto* dialog = new QWidget(&view, Qt::Dialog); // a window of its own
    const struct {
        const char* name;
        const QObject* responder;
        const QWidget* view;
        bool inside;
    } cases[] = {
        {"the view itself", &view, &view, true},
        {"a child", child, &view, true},
        {"a grandchild", grandchild, &view, true},
        {"the view in its child", &view, child, false},
        {"a sibling", &sibling, &view, false},
        {"a window it owns", dialog, &view, false},
        {"an object that is no widget", controller, &view, false},
        {"no view", child, nullptr, false},
        {"no responder", nullptr, &view, false},
    };
    // The table holds the view itself as inside, the reverse relation as outside, and a null on
    // either side as a plain false.
    for (const auto& c : cases)
        EXPECT_EQ(ResponderExtensions::isDescendantOf(c.responder, c.view), c.inside) << c.name;
}

} // namespace

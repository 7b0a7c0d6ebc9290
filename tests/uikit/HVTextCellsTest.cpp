#include "KitTestSupport.h"
#include "uikit/HVTextCells.h"

#include <QStandardItemModel>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

TEST(CenteredCell, TheTextSitsOnePointBelowTheCentre)
{
    struct Case {
        QRectF frame;
        double textHeight;
        bool flipped;
        QRectF expected;
    };
    const Case cases[] = {
        {{0, 0, 100, 20}, 15, true, {0, 3, 100, 15}},   // floor(2.5) + 1 below the top
        {{0, 0, 100, 20}, 15, false, {0, 1, 100, 15}},  // floor(2.5) - 1 above the bottom, y up
        {{5, 10, 50, 30}, 10, true, {5, 21, 50, 10}},
        {{0, 0, 100, 15}, 15, true, {0, 0, 100, 15}},   // no taller than the text: unchanged
        {{0, 0, 100, 12}, 15, false, {0, 0, 100, 12}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SKCenteredTextFieldCell::centeredFrame(c.frame, c.textHeight, c.flipped), c.expected)
            << c.frame.height() << " " << c.flipped;
}

TEST(SourceListCell, AHighlightedCellIsLoweredAndDrawsNoHighlight)
{
    SKSourceListTextFieldCell cell;
    const QPalette palette;
    EXPECT_TRUE(cell.highlightColor(palette).has_value());
    EXPECT_EQ(cell.backgroundStyle(true), SKSourceListTextFieldCell::BackgroundStyleDark);
    cell.setSimulatesSourceList(true);
    EXPECT_FALSE(cell.highlightColor(palette).has_value());
    EXPECT_EQ(cell.backgroundStyle(true), SKSourceListTextFieldCell::BackgroundStyleLowered);
    EXPECT_EQ(cell.backgroundStyle(false), SKSourceListTextFieldCell::BackgroundStyleLight);

    // Painted selected, the cell shows no highlight colour behind its text.
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), "selected");
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 120, 20);
    option.state = QStyle::State_Selected | QStyle::State_Enabled | QStyle::State_Active;
    option.palette.setColor(QPalette::Highlight, QColor(0, 0, 255));
    option.showDecorationSelected = true;
    const auto paint = [&] {
        QImage image(120, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        cell.paint(&painter, option, model.index(0, 0));
        return image.pixelColor(115, 10);
    };
    EXPECT_TRUE(kit::near(paint(), Qt::white));
    cell.setSimulatesSourceList(false);
    EXPECT_TRUE(kit::near(paint(), QColor(0, 0, 255), 40)) << "without the imitation the selection shows";
}

} // namespace

/*
 * Checks how a tab bar keeps three things in step: its stored index, the checked state of its
 * buttons and the reports to its delegate. Clicks go to the real buttons, while other tests set
 * the index by code. The two ways of setting it differ in whether the delegate hears of it.
 */
#include "uikit/HVTabbar.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Recorder : HVTabbarDelegate {
    void HVTabbarDidSelectIndex(HVTabbar*, int index) override { reports.append(index); }
    QList<int> reports;
};

// Reads the checked state from the buttons themselves, in bar order, so it can disagree with the
// stored index.
QList<bool> states(const HVTabbar& bar)
{
    QList<bool> on;
    for (QAbstractButton* button : bar.buttons())
        on.append(button->isChecked());
    return on;
}

class Tabbar : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.setDelegate(&recorder);
        bar.resize(300, 30);
        bar.show();
    }
    void click(int index) { QTest::mouseClick(bar.buttons().at(index), Qt::LeftButton); }

    HVTabbar bar{{"Thumbnails", "Outline", "Annotations"}};
    Recorder recorder;
};

TEST_F(Tabbar, ClickingAnotherTabSelectsItAndReports)
{
    EXPECT_EQ(bar.selectIndex(), 0);
    EXPECT_EQ(states(bar), QList<bool>({true, false, false}));
    click(2);
    EXPECT_EQ(bar.selectIndex(), 2);
    EXPECT_EQ(states(bar), QList<bool>({false, false, true}));
    EXPECT_EQ(recorder.reports, QList<int>({2}));
}

TEST_F(Tabbar, ClickingTheSelectedTabKeepsItOnAndTellsNobody)
{
    // A click on a checkable button could switch it off, which would leave the bar without a
    // selected tab.
    click(0);
    EXPECT_EQ(states(bar), QList<bool>({true, false, false}));
    EXPECT_TRUE(recorder.reports.isEmpty());
}

TEST_F(Tabbar, SelectingByCodeReportsOnlyThroughSelectTabAtIndex)
{
    bar.setSelectIndex(1);
    EXPECT_EQ(states(bar), QList<bool>({false, true, false}));
    EXPECT_TRUE(recorder.reports.isEmpty());
    bar.selectTabAtIndex(1);
    EXPECT_EQ(recorder.reports, QList<int>({1})) << "also when the index did not change";
}

TEST_F(Tabbar, AnIndexWithoutAButtonChangesOnlyTheIndex)
{
    bar.setSelectIndex(1);
    // There are three buttons, so 7 matches none. The index is stored all the same and button 1
    // stays checked.
    bar.setSelectIndex(7);
    EXPECT_EQ(bar.selectIndex(), 7);
    EXPECT_EQ(states(bar), QList<bool>({false, true, false}));
    // Button 1 already looks selected, but the click is compared with the stored 7. It therefore
    // counts as a change and is reported.
    click(1);
    EXPECT_EQ(recorder.reports, QList<int>({1})) << "the stored index decides what is a new selection";
}

} // namespace

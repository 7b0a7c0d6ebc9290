/*
 * Turns saved tab lists into window groups and back, and compares each group as one line of text.
 * The numbers in a tab list are positions in the window list passed along with it, so the same
 * list in another order would name other windows.
 */
#include "uikit/WindowTabs.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

using namespace WindowExtensions;

namespace {

// The tab groups argument of one group.
QVariantList oneGroup(const QVariant& tabList, int selected) { return {QVariant(QVariantList{tabList, selected})}; }

// Windows named 0, 1, 2 … by their index.
struct Windows {
    explicit Windows(int count)
    {
        for (int i = 0; i < count; ++i) {
            owned.push_back(std::make_unique<QWidget>());
            owned.back()->setObjectName(QString::number(i));
            list.append(owned.back().get());
        }
    }
    // The tabs of window i's group in tab order, the selected one in brackets: "3 [1]".
    QString tabsOf(int i) const
    {
        // A window without other tabs still has a group, which is why the rows that expect "[0]"
        // can read one.
        WindowTabGroup* group = WindowTabGroup::tabGroupForWindow(list[i]);
        QStringList names;
        for (QWidget* window : group->windows())
            names << (window == group->selectedWindow() ? "[" + window->objectName() + "]" : window->objectName());
        return names.join(' ');
    }
    // Owns the windows; the pointers in list do not keep them alive, so an entry must not be used
    // once its owner is reset.
    std::vector<std::unique_ptr<QWidget>> owned;
    QList<QWidget*> list;
};

TEST(WindowTabs, TabListsRebuildGroupsAroundTheSelectedWindow)
{
    const struct {
        const char* name;
        QVariant tabList;
        int selected;
        int windows;
        int placeholder; // -1: none
        int look;        // the window whose group is looked at
        QString expected;
    } cases[] = {
        {"one placed before", "(3, 1)", 1, 4, -1, 1, "3 [1]"},
        {"the gone one's place taken by the smallest index", "(0, 7, 2)", 7, 3, -1, 0, "[0] 2"},
        {"order kept both sides", "(4, 2, 0, 1, 3)", 0, 5, -1, 0, "4 2 [0] 1 3"},
        {"a list of numbers", QVariantList{2, 0, 1}, 0, 3, -1, 0, "2 [0] 1"},
        {"spaces, a negative index and a placeholder", "( 1,  -1, 3 ,0)", 0, 4, 3, 0, "1 [0]"},
        {"every window gone", "(4)", 4, 5, 4, 4, "[4]"},
        {"the selected index not listed", "(0, 1)", 2, 3, -1, 0, "[0]"},
        {"too short", "()", 0, 2, -1, 0, "[0]"},
        {"not a tab list", 7, 0, 2, -1, 0, "[0]"},
    };
    // For "( 1,  -1, 3 ,0)" with window 3 nulled, -1 and 3 name no window and drop out, which
    // leaves "1 [0]".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Windows windows(c.windows);
        QList<QWidget*> given = windows.list;
        // The entry is nulled and not removed, so the windows after it keep their indexes. The
        // window itself lives on and its group can still be looked at.
        if (c.placeholder >= 0)
            given[c.placeholder] = nullptr;
        addTabsForWindows(oneGroup(c.tabList, c.selected), given);
        EXPECT_EQ(windows.tabsOf(c.look), c.expected);
    }
}

TEST(WindowTabs, TheSelectedTabWritesItsGroupsTabListAndItReadsBack)
{
    Windows windows(6);
    addTabsForWindows(oneGroup("(2, 0, 5)", 2), windows.list);
    // Only the selected tab writes the list, so a group of three is saved once and not three
    // times.
    EXPECT_EQ(tabIndexesInWindows(windows.list[2], windows.list), "(2, 0, 5)");
    EXPECT_EQ(tabIndexesInWindows(windows.list[0], windows.list), std::nullopt) << "not the selected tab";
    EXPECT_EQ(tabIndexesInWindows(windows.list[1], windows.list), std::nullopt) << "no other tabs";

    Windows again(6);
    // New windows take the written text, so the order can only come from the text.
    addTabsForWindows(oneGroup(*tabIndexesInWindows(windows.list[2], windows.list), 2), again.list);
    EXPECT_EQ(again.tabsOf(0), "[2] 0 5");

    windows.owned[0].reset();
    EXPECT_EQ(windows.tabsOf(2), "[2] 5") << "a deleted window leaves its group";
}

} // namespace

/*
 * Tests how the Windows menu orders and indents its items, with plain widgets standing in for
 * document windows. The fixture keeps which letter each widget belongs to and which widget is a
 * letter's main window, and the menu asks for both through two lookup functions. Each test adds
 * windows, has the menu reorganize single items and compares the resulting list as text.
 */
#include "shell/SKWindowsMenu.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <map>

namespace {

// Windows named by their titles; a window's document is a letter (none for "-").
class WindowsMenu : public ::testing::Test {
protected:
    QWidget* window(const QString& title, char document = '-', bool main = true)
    {
        windows.push_back(std::make_unique<QWidget>());
        QWidget* w = windows.back().get();
        if (document != '-') {
            // Recorded before setItem, so the lookups can already answer for this window when the
            // menu receives it.
            documents[w] = document;
            if (main)
                mainWindows[document] = w;
        }
        menu.setItem(w, title);
        return w;
    }
    // Not the framework's SetUp, which differs in its capital, so nothing calls it automatically:
    // each test does so before adding windows.
    void setUp()
    {
        menu.setDocumentLookup(
            [this](QWidget* w) -> const void* { return documents.count(w) ? &documentIdentity[documents[w]] : nullptr; },
            [this](const void* d) -> QWidget* {
                for (auto& [letter, identity] : documentIdentity)
                    if (&identity == d)
                        return mainWindows.count(letter) ? mainWindows[letter] : nullptr;
                return nullptr;
            });
    }
    QStringList titles() const
    {
        QStringList list;
        for (const SKWindowsMenu::Item& item : menu.items())
            list << (item.separator ? QStringLiteral("|") : QString(item.indentation, '>') + item.title);
        return list;
    }

    SKWindowsMenu menu;
    std::vector<std::unique_ptr<QWidget>> windows;
    std::map<QWidget*, char> documents;
    std::map<char, QWidget*> mainWindows;
    // Only the addresses of these numbers matter, as document identities; the zeros mean nothing.
    // A std::map keeps its entries in place, so the addresses stay valid.
    std::map<char, int> documentIdentity{{'a', 0}, {'b', 0}, {'c', 0}};
};

TEST_F(WindowsMenu, WindowsWithoutADocumentGatherAtTheEndInTitleOrder)
{
    setUp();
    window("Report", 'a');
    menu.addSeparator();
    window("beta");
    window("Delta");
    QWidget* added = window("alpha");
    menu.reorganizeItem(added);
    EXPECT_EQ(titles(), QStringList({"Report", "|", "alpha", "beta", "Delta"}));
    // Upper and lower case sort together: by character code the capital C would come before alpha.
    QWidget* late = window("Charlie");
    menu.reorganizeItem(late);
    EXPECT_EQ(titles(), QStringList({"Report", "|", "alpha", "beta", "Charlie", "Delta"}));
}

TEST_F(WindowsMenu, ADocumentsWindowsStayTogetherWithItsSecondaryWindowsIndented)
{
    setUp();
    window("Zebra", 'b');
    QWidget* loose = window("loose");
    QWidget* main = window("Apple", 'a');
    QWidget* second = window("Apple 2", 'a', false);
    menu.reorganizeItem(loose);
    menu.reorganizeItem(main);
    EXPECT_EQ(titles(), QStringList({"Apple", "Apple 2", "Zebra", "loose"}));
    // Moving Apple carried Apple 2 along but left it flush. The indent comes from reorganizing the
    // secondary window itself.
    menu.reorganizeItem(second);
    EXPECT_EQ(titles(), QStringList({"Apple", ">Apple 2", "Zebra", "loose"}));
    menu.removeItem(loose);
    EXPECT_EQ(titles(), QStringList({"Apple", ">Apple 2", "Zebra"}));
    menu.reorganizeItem(nullptr); // no item: nothing happens
    EXPECT_EQ(menu.items().size(), 3);
}

} // namespace

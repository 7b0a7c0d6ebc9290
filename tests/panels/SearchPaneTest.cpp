/*
 * Exercises the sidebar's search pane: splitting typed text into terms, the case and whole-word
 * options, listing and stepping through hits, and completion from recent searches. A test that
 * searches first opens a generated PDF, which creates the sidebar and view, then starts a find and
 * waits while the event loop runs, since hits arrive during that time. Results are then read from
 * the sidebar's items, table and status label and from the view, which have to agree. Search
 * options and recent searches outlive a single controller, so a test cannot assume their starting
 * state.
 */
#include "platform/pdf/PDFSelection.h"
#include "tests/panels/SidebarFixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

namespace {

using fixtures::SidebarFixture;

struct RecordingDelegate : HVQVLeftViewControllerDelegate {
    void HVQVLeftViewControllerDidSelectedSearchResults(HVQVLeftViewController*,
                                                        const std::vector<HVSearchItemRef>& items) override
    {
        // Replaces the earlier report, so a size of 1 means the latest step reported one item, not
        // that only one step was made.
        chosen = items;
    }
    std::vector<HVSearchItemRef> chosen;
};

class SearchPaneTest : public SidebarFixture {
protected:
    void openText()
    {
        QStringList many;
        // Thirty lines of ten words give the 300 hits that the listing test counts, all on the
        // third page.
        for (int i = 0; i < 30; ++i)
            many << "dog dog dog dog dog dog dog dog dog dog";
        // The hyphenated word breaks across two lines of page two, so "family" is found only if
        // the search joins them. "concatenate" and "cats" contain "cat" without being the whole
        // word.
        open(fixtures::pdfWithPages({{{612, 792}, 0, {"The Cat sat on the cat mat", "concatenate CAT"}},
                                     {{612, 792}, 0, {"A fami-", "ly of cats"}},
                                     {{612, 792}, 0, many}}));
        sidebar->setDelegate(&delegate);
        sidebar->selectTabAtIndex(HVQVLeftViewTabSearch);
    }
    // Types the text into the field and waits for the find to end.
    void search(const QString& text)
    {
        sidebar->searchField()->clear();
        QTest::keyClicks(sidebar->searchField(), text);
        // The wait returns at once when no find is running, so this relies on the typed keys
        // having started one already.
        waitForFind();
    }
    void waitForFind()
    {
        QElapsedTimer clock;
        clock.start();
        // The find needs the event loop, which qWait runs. After ten seconds the wait gives up, so
        // a stuck find fails the checks instead of hanging the run.
        while (document->isFinding() && clock.elapsed() < 10000)
            QTest::qWait(5);
    }
    QStringList hits() const
    {
        QStringList texts;
        for (const HVSearchItemRef& item : sidebar->ma_searchItems())
            texts << item->selection()->string();
        return texts;
    }
    void setOptions(bool ignoringCase, bool wholeWords)
    {
        // The option calls only toggle, so each is made just when the stored value differs. A
        // toggle can start a find on text left in the field, hence the wait at the end.
        if (sidebar->caseInsensitiveSearch() != ignoringCase)
            sidebar->changeSearchOptions_CaseInsensitive();
        if (sidebar->wholeWordSearch() != wholeWords)
            sidebar->changeSearchOptions_WholeWords();
        waitForFind();
    }
    RecordingDelegate delegate;
};

TEST_F(SearchPaneTest, TheTextSplitsIntoQuotedPhrasesAndWords)
{
    // An unclosed quote runs to the end of the text, empty quotes give no term, and tabs separate
    // words as spaces do.
    const std::pair<const char*, QStringList> cases[] = {
        {"\"black cat\" dog", {"black cat", "dog"}},
        {"  one\ttwo  ", {"one", "two"}},
        {"\"open", {"open"}},
        {"\"\" x", {"x"}},
        {"", {}},
    };
    for (const auto& [text, terms] : cases)
        EXPECT_EQ(HVQVLeftViewController::searchTerms(QString::fromLatin1(text)), terms) << text;
}

TEST_F(SearchPaneTest, EachOptionGivesItsOwnHits)
{
    openText();
    // Hits are expected in page order. Plain "cat" with case respected matches in "cat",
    // "concatenate" and "cats", so 3 hits on 2 pages.
    struct Case {
        bool ignoringCase, wholeWords;
        const char* text;
        QStringList hits;
        const char* status;
    } cases[] = {
        {false, false, "cat", {"cat", "cat", "cat"}, "3 in 2 pages"},              // mat cat, concatenate, cats
        {true, false, "cat", {"Cat", "cat", "cat", "CAT", "cat"}, "5 in 2 pages"},
        {true, true, "cat", {"Cat", "cat", "CAT"}, "3 in 1 pages"},
        {false, true, "CAT", {"CAT"}, "1 in 1 pages"},
        {false, false, "family", {"fami-\nly"}, "1 in 1 pages"},
        {false, false, "\"the cat\" mat", {"the cat", "mat"}, "2 in 1 pages"},
        {false, true, "\"the cat\" mat", {}, "No Results"},
        {false, false, "zebra", {}, "No Results"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        setOptions(c.ignoringCase, c.wholeWords);
        search(QString::fromLatin1(c.text));
        QStringList found = hits();
        // The "family" hit spans two lines, and its line break may be read as either form.
        for (QString& hit : found)
            hit.replace("\r\n", "\n");
        EXPECT_EQ(found, c.hits);
        EXPECT_EQ(sidebar->searchStatus()->text(), QString::fromLatin1(c.status));
        EXPECT_EQ(view->searchItems().size(), c.hits.size());
    }
}

TEST_F(SearchPaneTest, ManyHitsAreListedSteppedThroughAndCleared)
{
    openText();
    sidebar->searchField()->setText("dog");
    sidebar->findNow();
    waitForFind();
    EXPECT_EQ(sidebar->ma_searchItems().size(), 300u);
    EXPECT_EQ(sidebar->searchTable()->model()->rowCount(), 300);
    EXPECT_EQ(sidebar->ma_searchItems().front()->pageIndex(), 3);

    // Stepping through the results reports each.
    sidebar->navgateFindResults(1);
    ASSERT_EQ(delegate.chosen.size(), 1u);
    EXPECT_EQ(delegate.chosen.front(), sidebar->ma_searchItems()[0]);
    sidebar->navgateFindResults(1);
    EXPECT_EQ(delegate.chosen.front(), sidebar->ma_searchItems()[1]);
    // After steps to items 0 and 1, the first step back reaches item 0. The second must leave it
    // there and not wrap round to the last hit.
    sidebar->navgateFindResults(0);
    sidebar->navgateFindResults(0);
    EXPECT_EQ(delegate.chosen.front(), sidebar->ma_searchItems()[0]);

    sidebar->searchField()->clear();
    // There is no wait here: finding with an empty field has to clear the list, status and view
    // before it returns.
    sidebar->findNow();
    EXPECT_TRUE(sidebar->ma_searchItems().empty());
    EXPECT_EQ(sidebar->searchStatus()->text(), "Input Keywords");
    EXPECT_TRUE(view->searchItems().empty());
    sidebar->navgateFindResults(1); // nothing to step to
}

TEST_F(SearchPaneTest, AFindReportsItsFirstHitsBeforeTheLastPageIsSearched)
{
    QStringList word = {"needle"};
    std::vector<fixtures::PageSpec> pages(40, fixtures::PageSpec{{612, 792}, 0, word});
    open(fixtures::pdfWithPages(pages));
    sidebar->searchField()->setText("needle");
    sidebar->findNow();
    QElapsedTimer clock;
    clock.start();
    // Waiting zero milliseconds at a time lets the test look at the table as soon as the first
    // rows arrive, while later pages are still to be searched.
    while (sidebar->searchTable()->model()->rowCount() == 0 && clock.elapsed() < 10000)
        QTest::qWait(0);
    EXPECT_TRUE(document->isFinding());
    waitForFind();
    EXPECT_EQ(sidebar->searchTable()->model()->rowCount(), 40);
}

TEST_F(SearchPaneTest, RecentSearchesFeedCompletionAsTheyCome)
{
    openText();
    search("cat");
    QTest::keyClick(sidebar->searchField(), Qt::Key_Return);
    EXPECT_EQ(sidebar->recentSearches(), QStringList({"cat"}));
    EXPECT_EQ(sidebar->completionsForPartialWord("CA"), QStringList({"cat"}));
    // This word is not in the document, yet Return still has to remember it.
    search("catalogue");
    QTest::keyClick(sidebar->searchField(), Qt::Key_Return);
    EXPECT_EQ(sidebar->completionsForPartialWord("ca"), QStringList({"cat", "catalogue"}));
    EXPECT_TRUE(sidebar->completionsForPartialWord("x").isEmpty());
    EXPECT_EQ(HVQVLeftViewController::findPasteboardString(), "catalogue");

    // An option changed with an empty field is stored and starts no find.
    sidebar->searchField()->clear();
    sidebar->findNow();
    sidebar->changeSearchOptions_WholeWords();
    EXPECT_FALSE(document->isFinding());
    // A newly built controller shows that the option and the recent searches were stored outside
    // the first one.
    HVQVLeftViewController second;
    EXPECT_TRUE(second.wholeWordSearch());
    EXPECT_EQ(second.completionsForPartialWord("cat"), QStringList({"cat", "catalogue"}));
}

} // namespace

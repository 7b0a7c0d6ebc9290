/*
 * Searches a small three-page document in each way PDFDocument offers: all matches at once, one
 * page, the next match from a selection, and a find that runs in the event loop and reports by
 * signals. Results are reduced to page, location and length, so tables can state them as plain
 * numbers. For the running find, a log is connected first, the find is begun, and then the event
 * loop is turned by hand; each turn searches one page. That pace is what lets the tests cancel a
 * find, replace it or destroy its document at a known point.
 */
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFSelection.h"
#include "tests/support/PdfFixtures.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Page 0: "The cat sat on the mat\nConcatenate CAT".
// Page 1: "a black\ncat here\nblack\ncat"; the last two lines stand far apart, each its own block.
// Page 2: "nothing exam-\nple".
PDFDocumentRef findFixture()
{
    // Empty lines leave a vertical gap but no characters in the page's text. "a black" ends at 7,
    // so the first "cat" is at 8; the lone "black" is at 17 and the last "cat" at 23.
    const QStringList spaced = {"a black", "cat here", "", "", "", "black", "", "", "", "", "", "", "cat"};
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPages(
        {{{612, 792}, 0, {"The cat sat on the mat", "Concatenate CAT"}}, {{612, 792}, 0, spaced}, {{612, 792}, 0, {"nothing exam-", "ple"}}}));
    EXPECT_TRUE(doc);
    return doc;
}

struct Match {
    int page;
    int location;
    int length;
    bool operator==(const Match&) const = default;
};

// The test library prints a failed comparison with this operator; it has to be in the namespace of
// Match to be found.
std::ostream& operator<<(std::ostream& os, const Match& m)
{
    return os << "{" << m.page << ", " << m.location << ", " << m.length << "}";
}

// Looks at the first page and first range only, so it suits selections that lie on one page in one
// piece. A match over a line break is still one range: "black\ncat" is location 2, length 9.
Match matchOf(const PDFSelection& s)
{
    const PDFPageRef page = s.pages().at(0);
    const PDFTextRange r = s.rangeAtIndexOnPage(0, page);
    return {page->pageIndex(), r.location, r.length};
}

// Every signal of the asynchronous find, as text.
struct FindLog {
    // The connected lambdas hold this, so a log must not be copied or moved and must live for as
    // long as the document may send signals.
    explicit FindLog(PDFDocument* doc)
    {
        QObject::connect(doc, &PDFDocument::didBeginFind, [this] { lines << "begin"; });
        QObject::connect(doc, &PDFDocument::didBeginPageFind, [this](int i) { lines << QString("page %1").arg(i); });
        QObject::connect(doc, &PDFDocument::didMatchString, [this](const PDFSelectionRef& s) {
            const Match m = matchOf(*s);
            lines << QString("match %1:%2").arg(m.page).arg(m.location);
        });
        QObject::connect(doc, &PDFDocument::didEndPageFind, [this](int i) { lines << QString("end page %1").arg(i); });
        QObject::connect(doc, &PDFDocument::didEndFind, [this] { lines << "end"; });
    }
    QStringList lines;
};

// A find on the three-page fixture needs three turns, so 20 leaves room to show that nothing more
// arrives. A turn without pending events returns at once.
void runEvents(int turns = 20)
{
    for (int i = 0; i < turns; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(DocumentFind, MatchesByOptions)
{
    PDFDocumentRef doc = findFixture();
    const unsigned ci = PDFFindCaseInsensitive, ww = PDFFindWholeWords;
    // Locations count the line break as one character. On page 0 "mat" starts at 19 and the break
    // is at 22, so "mat Concat" has length 3+1+6 = 10. On page 2 the match for "example" takes in
    // the hyphen and the break: 5+1+3 = 9.
    const struct {
        QString text;
        unsigned options;
        // Expected in the order found: by page, then by location, with both reversed for a
        // backward search. Whole words drop the "cat" inside "Concatenate" at 26, and "t sat"
        // finds nothing because it begins inside a word.
        std::vector<Match> matches;
    } cases[] = {
        {"cat", 0, {{0, 4, 3}, {0, 26, 3}, {1, 8, 3}, {1, 23, 3}}},
        {"cat", ci, {{0, 4, 3}, {0, 26, 3}, {0, 35, 3}, {1, 8, 3}, {1, 23, 3}}},
        {"cat", ww, {{0, 4, 3}, {1, 8, 3}, {1, 23, 3}}},
        {"CAT", ci | ww, {{0, 4, 3}, {0, 35, 3}, {1, 8, 3}, {1, 23, 3}}},
        {"CAT", 0, {{0, 35, 3}}},
        {"cat", PDFFindBackwards, {{1, 23, 3}, {1, 8, 3}, {0, 26, 3}, {0, 4, 3}}},
        // Across a line break within a block, never across blocks.
        {"black cat", 0, {{1, 2, 9}}},
        {"black   cat", 0, {{1, 2, 9}}},
        {"mat Concat", ci, {{0, 19, 10}}},
        {"t sat", ww, {}},
        {"example", ww, {{2, 8, 9}}}, // hyphenated at the line's end
        {"exam-", 0, {{2, 8, 5}}},
        {"dog", ci, {}},
        {"", 0, {}},
    };
    for (const auto& c : cases) {
        std::vector<Match> found;
        for (const auto& s : doc->findString(c.text, c.options))
            found.push_back(matchOf(*s));
        EXPECT_EQ(found, c.matches) << c.text.toStdString() << " options " << c.options;
    }

    const auto across = doc->findStringOnPage("black cat", 1, 0);
    ASSERT_EQ(across.size(), 1u);
    // The selection's text keeps the break as it is on the page, though the search text had a
    // space.
    EXPECT_EQ(across[0]->string(), "black\ncat");
    EXPECT_EQ(across[0]->lineBoundsForPage(doc->page(1)).size(), 2u);
    EXPECT_EQ(doc->findStringOnPage("cat", 0, 0).size(), 2u);
    // Index 3 is past the last page and gives an empty result.
    EXPECT_TRUE(doc->findStringOnPage("cat", 3, 0).empty());
}

TEST(DocumentFind, NextMatchFromASelection)
{
    PDFDocumentRef doc = findFixture();
    const unsigned back = PDFFindBackwards;
    auto at = [&](int page, int location, int length) {
        return std::make_shared<PDFSelection>(doc->page(page), PDFTextRange{location, length});
    };
    // No selection means the search starts at the document's beginning, or at its end when going
    // backwards. Otherwise a forward match has to start after the selection: one covering 4 and 5
    // overlaps the "cat" at 4, so the next is at 26.
    const struct {
        PDFSelectionRef from;
        unsigned options;
        std::optional<Match> next;
    } cases[] = {
        {nullptr, 0, Match{0, 4, 3}},
        {nullptr, back, Match{1, 23, 3}},
        {at(0, 4, 3), 0, Match{0, 26, 3}},
        {at(0, 4, 2), 0, Match{0, 26, 3}}, // overlapping the selection: not a match after it
        {at(0, 26, 3), 0, Match{1, 8, 3}}, // on to the next page
        {at(0, 26, 3), back, Match{0, 4, 3}},
        {at(1, 8, 3), back, Match{0, 26, 3}},
        {at(1, 23, 3), 0, std::nullopt},   // no wrapping
        {at(0, 4, 3), back, std::nullopt},
    };
    for (const auto& c : cases) {
        const PDFSelectionRef found = doc->findStringFromSelection("cat", c.from, c.options);
        // Stops the test unless both are set or both are empty, so the value read below is there
        // whenever something was found.
        ASSERT_EQ(found != nullptr, c.next.has_value());
        if (found) {
            EXPECT_EQ(matchOf(*found), *c.next);
        }
    }
}

TEST(DocumentFind, AsynchronousSignalsInOrder)
{
    PDFDocumentRef doc = findFixture();
    FindLog log(doc.get());
    doc->beginFindString("cat", 0);
    EXPECT_TRUE(doc->isFinding());
    EXPECT_EQ(log.lines, QStringList{"begin"}); // no page searched before the event loop runs
    runEvents();
    EXPECT_FALSE(doc->isFinding());
    // A page without matches still gets its begin and end signals, as page 2 does. The "CAT" at 35
    // is missing because the search respects case.
    EXPECT_EQ(log.lines, (QStringList{"begin", "page 0", "match 0:4", "match 0:26", "end page 0", "page 1", "match 1:8",
                                      "match 1:23", "end page 1", "page 2", "end page 2", "end"}));

    log.lines.clear();
    doc->beginFindString("cat", PDFFindBackwards | PDFFindWholeWords);
    runEvents();
    // Going backwards reverses the pages and the matches within a page; whole words leave out
    // 0:26.
    EXPECT_EQ(log.lines, (QStringList{"begin", "page 2", "end page 2", "page 1", "match 1:23", "match 1:8",
                                      "end page 1", "page 0", "match 0:4", "end page 0", "end"}));
}

TEST(DocumentFind, CancellingStopsBetweenPagesAndInSlots)
{
    PDFDocumentRef doc = findFixture();
    FindLog log(doc.get());

    doc->beginFindString("cat", 0);
    // One turn searches one page, so the cancel below falls between pages 0 and 1.
    QCoreApplication::processEvents(); // page 0
    doc->cancelFindString();
    EXPECT_FALSE(doc->isFinding());
    runEvents();
    // A cancelled find sends no "end".
    EXPECT_EQ(log.lines, (QStringList{"begin", "page 0", "match 0:4", "match 0:26", "end page 0"}));

    // A new find replaces the running one.
    log.lines.clear();
    doc->beginFindString("cat", 0);
    doc->beginFindString("sat", 0);
    runEvents();
    // Both finds announce themselves at once, but the first is replaced before it gets a turn: it
    // has no page and no "end" of its own.
    EXPECT_EQ(log.lines, (QStringList{"begin", "begin", "page 0", "match 0:8", "end page 0", "page 1", "end page 1",
                                      "page 2", "end page 2", "end"}));

    // Cancelled by a slot at the first match: nothing more from that page either.
    log.lines.clear();
    // Slots run in the order they were connected, so the log notes the match before this one
    // cancels.
    auto connection = QObject::connect(doc.get(), &PDFDocument::didMatchString, [&] { doc->cancelFindString(); });
    doc->beginFindString("cat", 0);
    runEvents();
    QObject::disconnect(connection);
    EXPECT_EQ(log.lines, (QStringList{"begin", "page 0", "match 0:4"}));
}

TEST(DocumentFind, DocumentDestroyedDuringFind)
{
    PDFDocumentRef doc = findFixture();
    doc->beginFindString("cat", 0);
    QCoreApplication::processEvents();
    doc.reset();
    runEvents(); // the next turn finds no document

    // Destroyed by a slot while it reports a match.
    doc = findFixture();
    int matches = 0;
    // The lambda resets the test's own reference while the document is still sending the signal.
    // At the second match the reference is already empty and the reset does nothing.
    QObject::connect(doc.get(), &PDFDocument::didMatchString, [&] {
        ++matches;
        doc.reset();
    });
    doc->beginFindString("cat", 0);
    runEvents();
    EXPECT_FALSE(doc);
    EXPECT_EQ(matches, 2); // the page's matches were in hand; no further page was searched
}

TEST(DocumentFind, LargeDocumentOnePagePerTurn)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(200));
    ASSERT_TRUE(doc);
    // Taken before the find, so its text can be asked for after page 0 was searched and left
    // behind.
    const PDFSelectionRef first = doc->page(0)->selectionForRange(0, 6);
    int pagesDone = 0, matches = 0, ends = 0;
    QObject::connect(doc.get(), &PDFDocument::didEndPageFind, [&] { ++pagesDone; });
    QObject::connect(doc.get(), &PDFDocument::didMatchString, [&] { ++matches; });
    QObject::connect(doc.get(), &PDFDocument::didEndFind, [&] { ++ends; });
    doc->beginFindString("Page", 0);
    EXPECT_EQ(pagesDone, 0);
    int turns = 0;
    // The limit of 1000 ends the loop if the find never finishes.
    while (doc->isFinding() && turns < 1000) {
        const int before = pagesDone;
        QCoreApplication::processEvents();
        ASSERT_LE(pagesDone - before, 1) << "turn " << turns;
        ++turns;
    }
    // Exactly one turn per page: the find must end in the same turn as its last page, or there
    // would be 201.
    EXPECT_EQ(turns, 200);
    EXPECT_EQ(pagesDone, 200);
    EXPECT_EQ(matches, 200);
    EXPECT_EQ(ends, 1);
    // Pages searched long ago give their text up and read it again when asked.
    EXPECT_EQ(first->string(), "Page 1");
    // Without whole words, "Page 70" to "Page 79" would match as well, eleven in all.
    EXPECT_EQ(doc->findString("Page 7", PDFFindWholeWords).size(), 1u);
}

/*
 * Drives a type-select helper with made-up key and input method events and checks what it tells
 * its delegate. FakeList is that delegate: it supplies the strings, lets a selection move its
 * current row and records the selections, failures and search string updates. The functions that
 * send events return whether the helper took them, so a test can check both that answer and the
 * list's records. The fixture shortens the typing pause through the key repeat setting, because
 * several tests have to wait it out. The timeout rule and the word-start search are tested on
 * their own.
 */
#include "KitTestSupport.h"
#include "platform/UserDefaults.h"
#include "uikit/SKTypeSelectHelper.h"

#include <QInputMethodEvent>
#include <gtest/gtest.h>

namespace {

// A list whose selection follows what the helper selects.
class FakeList : public SKTypeSelectDelegate {
public:
    // Without a second argument the list starts with nothing selected, so a search has no row to
    // move on from.
    explicit FakeList(QStringList strings, qsizetype current = NotFound) : strings(std::move(strings)), current(current) {}

    QStringList typeSelectHelperSelectionStrings(SKTypeSelectHelper*) override
    {
        // Counted so that a test can tell a new fetch from the reuse of cached strings.
        ++stringRequests;
        return strings;
    }
    qsizetype typeSelectHelperCurrentlySelectedIndex(SKTypeSelectHelper*) override { return current; }
    void typeSelectHelperSelectItemAtIndex(SKTypeSelectHelper*, qsizetype index) override
    {
        // The helper asks for the current row again later, so storing it here lets the next key
        // search on from the row just selected, as in a real list.
        current = index;
        selections.append(index);
    }
    void typeSelectHelperDidFailToFindMatchForSearchString(SKTypeSelectHelper*, const QString& string) override
    {
        failures.append(string);
    }
    void typeSelectHelperUpdateSearchString(SKTypeSelectHelper*, const QString& string) override
    {
        // The end of a search arrives here as a null string. The tests look for it with isNull(),
        // because comparing with == would not tell null from empty.
        updates.append(string);
    }

    QStringList strings;
    qsizetype current;
    QList<qsizetype> selections;
    QStringList failures;
    QStringList updates;
    int stringRequests = 0;
};

// Sends one key press per character and returns true only if the helper took every one. Letters
// become key codes by their distance from 'a', so "c" gives Key_A + 2; this holds for ASCII
// letters only. Digits and punctuation other than "/" go out as Key_unknown and can be recognised
// by their text alone.
bool type(SKTypeSelectHelper& helper, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    bool taken = true;
    for (QChar c : text) {
        const Qt::Key key = c.isLetter() ? Qt::Key(Qt::Key_A + (c.toLower().unicode() - 'a'))
                            : c == u'/'  ? Qt::Key_Slash
                            : c == u' '  ? Qt::Key_Space
                                         : Qt::Key_unknown;
        QKeyEvent event = kit::keyPress(key, QString(c), modifiers);
        // handleEvent() stands on the left of && so that it runs for each character; the other way
        // round, one refused key would keep the rest from being sent.
        taken = helper.handleEvent(&event) && taken;
    }
    return taken;
}

// For keys whose text does not follow from a character: arrows and Shift have none, and Escape
// carries a control character.
bool press(SKTypeSelectHelper& helper, Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent event = kit::keyPress(key, text, modifiers);
    return helper.handleEvent(&event);
}

// Gives each test a pause of 0.1 s in place of the default 35/30 s. SetUp() runs before the test
// body, so the setting is in place before a helper is made.
class TypeSelect : public ::testing::Test {
protected:
    // 3/30 s: pauses short enough to wait for.
    void SetUp() override { UserDefaults::standardUserDefaults().setIntegerForKey(3, "InitialKeyRepeat"); }
    // Waits for the typing pause to end the running search.
    static void pause(const SKTypeSelectHelper& helper)
    {
        // qWaitFor() runs the event loop, which lets the timer fire, and returns as soon as the
        // search has ended. The 5000 ms are only an upper limit for slow machines.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !helper.isProcessing(); }, 5000));
    }
};

// Traced from row 0: "b" looks past the current row and finds banana (1), and "ba" and "ban" still
// match it, so no new selection is made. After the pause "b" moves on to berry (2), which "bl" no
// longer matches, so the search goes on to blueberry (3).
TEST_F(TypeSelect, PrefixSearchMovesOnAndThenKeepsTheItemWhileItMatches)
{
    FakeList list({"apple", "banana", "berry", "blueberry", "cherry"}, 0);
    SKTypeSelectHelper helper;
    helper.setDelegate(&list);
    EXPECT_TRUE(type(helper, "b"));
    EXPECT_EQ(list.selections, QList<qsizetype>({1}));
    EXPECT_TRUE(type(helper, "a"));
    EXPECT_EQ(list.selections, QList<qsizetype>({1})) << "banana still matches and stays selected";
    EXPECT_TRUE(type(helper, "n"));
    EXPECT_EQ(list.selections, QList<qsizetype>({1}));
    pause(helper);
    type(helper, "bl");
    EXPECT_EQ(list.selections, QList<qsizetype>({1, 2, 3})) << "b moves past the current item, bl goes on";
    EXPECT_EQ(helper.searchString(), "bl");
    // Without a pause before it, this key extends "bl" to "blx". Nothing matches, and the delegate
    // is given the whole string, not just the last key.
    type(helper, "x");
    EXPECT_EQ(list.failures, QStringList({"blx"}));
}

TEST_F(TypeSelect, FirstKeyMustBeALetterOrDigitAndLaterKeysMayBeAnything)
{
    FakeList list({"a b", "a.c", "1st"});
    SKTypeSelectHelper helper;
    helper.setDelegate(&list);
    EXPECT_FALSE(type(helper, " "));
    EXPECT_FALSE(type(helper, "."));
    EXPECT_FALSE(press(helper, Qt::Key_Left)) << "keys that type nothing are not characters";
    EXPECT_FALSE(press(helper, Qt::Key_Shift));
    EXPECT_FALSE(type(helper, "a", Qt::ControlModifier));
    // None of the refused keys may have started a search, or the "1" below would be added to its
    // string.
    EXPECT_FALSE(helper.isProcessing());
    EXPECT_TRUE(type(helper, "1"));
    EXPECT_EQ(list.current, 2);
    // Needed to end the search for "1"; otherwise the next keys would make "1a.".
    pause(helper);
    EXPECT_TRUE(type(helper, "a."));
    EXPECT_EQ(helper.searchString(), "a.");
    EXPECT_EQ(list.current, 1);
    // Control with a letter was refused above, while Shift with a letter is ordinary typing.
    EXPECT_TRUE(type(helper, "A", Qt::ShiftModifier)) << "shift composes characters";
}

TEST_F(TypeSelect, SlashRepeatsAfterThePauseAndIsTypedDuringASearch)
{
    FakeList list({"one", "two", "three", "ten"}, 0);
    SKTypeSelectHelper helper;
    helper.setDelegate(&list);
    EXPECT_TRUE(type(helper, "/")) << "a repeat with nothing to repeat is still taken";
    EXPECT_TRUE(list.selections.isEmpty());

    type(helper, "t");
    EXPECT_EQ(list.current, 1);
    // Sent while the search for "t" still runs, so it is added to the string instead of repeating
    // the search.
    type(helper, "/");
    EXPECT_EQ(helper.searchString(), "t/") << "during a search / is part of the string";
    pause(helper);
    // A second list starts again at row 0 with an empty record. From there "t" finds two (1), and
    // the slashes find three (2), ten (3) and then, past the end and over "one", two (1) again.
    FakeList cycling({"one", "two", "three", "ten"}, 0);
    helper.setDelegate(&cycling);
    type(helper, "t");
    pause(helper);
    type(helper, "/");
    type(helper, "/");
    type(helper, "/");
    EXPECT_EQ(cycling.selections, QList<qsizetype>({1, 2, 3, 1})) << "each / finds the next match, cycling";
    // A repeat leaves no search running, which is why the next letter starts a new string and is
    // not added to "t".
    EXPECT_FALSE(helper.isProcessing());
    EXPECT_TRUE(type(helper, "o")) << "a letter after a repeat starts a new string";
    EXPECT_EQ(helper.searchString(), "o");
}

TEST_F(TypeSelect, EscapeCancelsOnlyARunningSearch)
{
    FakeList list({"alpha", "beta"});
    SKTypeSelectHelper helper;
    helper.setDelegate(&list);
    EXPECT_FALSE(press(helper, Qt::Key_Escape, "\x1b"));
    type(helper, "b");
    // An ASSERT, because without a running search the checks below would say nothing about
    // cancelling.
    ASSERT_TRUE(helper.isProcessing());
    EXPECT_TRUE(press(helper, Qt::Key_Escape, "\x1b"));
    EXPECT_FALSE(helper.isProcessing());
    // Cancelling sends the same null string as the end of the pause, so a delegate can clear its
    // display in one place.
    EXPECT_TRUE(list.updates.last().isNull()) << "the delegate hears that the search ended";
    EXPECT_FALSE(press(helper, Qt::Key_Escape, "\x1b"));
}

TEST_F(TypeSelect, PauseEndsTheSearchAndKeepsTheString)
{
    FakeList list({"alpha", "beta"});
    SKTypeSelectHelper helper;
    helper.setDelegate(&list);
    type(helper, "be");
    // The delegate gets the whole string so far after each key, not the single character.
    EXPECT_EQ(list.updates, QStringList({"b", "be"}));
    EXPECT_TRUE(helper.isProcessing());
    pause(helper);
    EXPECT_FALSE(helper.isProcessing());
    EXPECT_TRUE(list.updates.last().isNull());
    // The string outlives the search; this is what "/" repeats after a pause.
    EXPECT_EQ(helper.searchString(), "be");
}

// The list starts on the second "iv" (3), yet "iv" selects the first one (1), since this match
// type searches from the top and not from the current row. "I" then selects "i" (2) and not "ii"
// (0), because the whole item has to match.
TEST_F(TypeSelect, WholeStringMatchSelectsOnlyAfterThePauseFromTheFirstItem)
{
    FakeList list({"ii", "iv", "i", "iv"}, 3);
    SKTypeSelectHelper helper(SKFullStringMatch);
    helper.setDelegate(&list);
    type(helper, "iv");
    // With whole-string matching a half-typed string would select the wrong item, so nothing may
    // be selected before the pause.
    EXPECT_TRUE(list.selections.isEmpty());
    pause(helper);
    EXPECT_EQ(list.selections, QList<qsizetype>({1}));
    type(helper, "I", Qt::ShiftModifier);
    pause(helper);
    EXPECT_EQ(list.selections, QList<qsizetype>({1, 2})) << "case is ignored";
}

// "Prepare" has "re" only inside a word and is passed over; "Print Report" has it at the start of
// its second word, so row 1 is selected. The prefix helper looks at the start of the item alone
// and finds nothing for the same keys.
TEST_F(TypeSelect, SubstringMatchFindsTheStartOfAnyWord)
{
    FakeList list({"Prepare", "Print Report", "Preview"});
    SKTypeSelectHelper helper(SKSubstringMatch);
    helper.setDelegate(&list);
    type(helper, "re");
    EXPECT_EQ(list.selections, QList<qsizetype>({1}));
    SKTypeSelectHelper prefix(SKPrefixMatch);
    FakeList other({"Prepare", "Print Report"});
    prefix.setDelegate(&other);
    type(prefix, "re");
    EXPECT_TRUE(other.selections.isEmpty());
}

// Nothing in the test connects the two helpers, so the running search has to be tracked across all
// helpers: typing into the second ends the search of the first and tells its delegate.
TEST_F(TypeSelect, StartingASearchInAnotherListEndsTheFirst)
{
    FakeList first({"alpha"});
    FakeList second({"beta"});
    SKTypeSelectHelper one;
    SKTypeSelectHelper two;
    one.setDelegate(&first);
    two.setDelegate(&second);
    type(one, "a");
    ASSERT_TRUE(one.isProcessing());
    type(two, "b");
    EXPECT_FALSE(one.isProcessing());
    EXPECT_TRUE(first.updates.last().isNull());
    EXPECT_TRUE(two.isProcessing());
}

TEST_F(TypeSelect, ClosingTheKeyWindowEndsTheSearch)
{
    QWidget window;
    kit::showWindow(window);
    FakeList list({"alpha"});
    SKTypeSelectHelper helper;
    helper.setDelegate(&list);
    type(helper, "a");
    ASSERT_TRUE(helper.isProcessing());
    window.close();
    // Checked straight after close() without waiting, so the end comes from the closing and not
    // from the pause.
    EXPECT_FALSE(helper.isProcessing());
}

TEST_F(TypeSelect, CacheIsFetchedOnceUntilRebuiltOrTheDelegateChanges)
{
    FakeList list({"alpha", "beta"});
    SKTypeSelectHelper helper;
    helper.setDelegate(&list);
    type(helper, "ab");
    // Two keys, one fetch: the second search uses the strings kept from the first.
    EXPECT_EQ(list.stringRequests, 1);
    helper.rebuildTypeSelectSearchCache();
    list.strings = {"gamma"};
    pause(helper);
    type(helper, "g");
    // The rebuild and the new search together cost a single further fetch.
    EXPECT_EQ(list.stringRequests, 2);
    EXPECT_EQ(list.current, 0);
    FakeList other({"x"});
    helper.setDelegate(&other);
    // A new delegate drops the old strings, and asking for the cache fetches the new ones without
    // a key being typed.
    EXPECT_EQ(helper.searchCache(), QStringList({"x"}));
}

// The timeout is the setting divided by 30, at most 2 s: 15 gives 0.5 s, 60 gives 2 s, and 120
// would give 4 s but is cut to 2 s. A missing setting and 0 both count as 35.
TEST(TypeSelectTimeout, FollowsTheKeyRepeatSettingUpToTwoSeconds)
{
    struct Case {
        QVariant setting;
        double seconds;
    };
    const Case cases[] = {{QVariant(), 35.0 / 30}, {0, 35.0 / 30}, {15, 0.5}, {60, 2.0}, {120, 2.0}};
    for (const Case& c : cases) {
        UserDefaults::standardUserDefaults().setObjectForKey(c.setting, "InitialKeyRepeat");
        EXPECT_DOUBLE_EQ(SKTypeSelectHelper().timeoutInterval(), c.seconds) << c.setting.toString().toStdString();
    }
}

TEST(ContainsStringStartingAtWord, MatchesOnlyAtWordStarts)
{
    using namespace StringExtensions;
    struct Case {
        const char* text;
        const char* string;
        int options;
        bool found;
    };
    // The backwards rows check that a match inside a word does not stop the search: "rereread" has
    // "re" at 4, 2 and 0, and only the one at 0 starts a word. "xrerere" has it at 5, 3 and 1,
    // none of them a word start. An empty search string is never found.
    const Case cases[] = {
        {"Print Report", "re", CaseInsensitiveSearch, true},
        {"Prepare", "re", CaseInsensitiveSearch, false},
        {"Print Report", "RE", CaseInsensitiveSearch, true},
        {"Print Report", "RE", 0, false},
        {"Print Report", "re", CaseInsensitiveSearch | AnchoredSearch, false},
        {"Report", "re", CaseInsensitiveSearch | AnchoredSearch, true},
        {"prepare re-do", "re", CaseInsensitiveSearch, true},
        {"a-b", "b", 0, true},
        {"ab", "b", 0, false},
        {"x reread", "re", CaseInsensitiveSearch | BackwardsSearch, true},
        {"rereread", "re", BackwardsSearch, true},
        {"xrerere", "re", BackwardsSearch, false},
        {"", "a", 0, false},
        {"abc", "", 0, false},
        {"ab", "abc", 0, false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(containsStringStartingAtWordOptionsRange(text, QString::fromUtf8(c.string), c.options, 0, text.size()),
                  c.found)
            << c.text << " / " << c.string << " / " << c.options;
    }
    // The range covers "ab c", which cuts "cd" in half, so it must not be found.
    EXPECT_FALSE(containsStringStartingAtWordOptionsRange("ab cd", "cd", 0, 0, 4)) << "only within the range";
}

} // namespace

namespace {

// Sends the helper what an input method sends while composing (`preedit`) and when it commits.
bool compose(SKTypeSelectHelper& helper, const QString& preedit, const QString& commit = {})
{
    // Preedit text alone means composing goes on, a commit string with no preedit means it is
    // finished, and with both empty the event carries nothing.
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    return helper.handleInputMethodEvent(&event);
}

TEST_F(TypeSelect, InputMethodsAndDeadKeysSearchForWhatTheyCommit)
{
    SKTypeSelectHelper helper;
    FakeList list({"zeta", "émile", "étude", "東京", "日本"});
    helper.setDelegate(&list);

    // A dead key, then its letter: the input method composes "é".
    EXPECT_FALSE(press(helper, Qt::Key_Dead_Acute)) << "a dead key types nothing itself";
    // The event is taken although no search starts, because the composed text may still become the
    // first character of one.
    EXPECT_TRUE(compose(helper, QString(QChar(0x00B4))));
    EXPECT_FALSE(helper.isProcessing()) << "nothing is searched while composing";
    EXPECT_TRUE(compose(helper, {}, "é"));
    EXPECT_TRUE(type(helper, "t"));
    EXPECT_EQ(helper.searchString(), "ét");
    // "é" selects émile (1); "ét" no longer matches it and moves on to étude (2).
    EXPECT_EQ(list.selections, QList<qsizetype>({1, 2}));
    pause(helper);

    // A CJK word composed in two parts; what is being composed is not part of the string.
    list.selections.clear();
    EXPECT_TRUE(compose(helper, "に"));
    EXPECT_TRUE(compose(helper, {}, "日"));
    // Composing the second part leaves the search string as it was committed; only the commit
    // below adds to it.
    EXPECT_TRUE(compose(helper, "ほん"));
    EXPECT_EQ(helper.searchString(), "日");
    EXPECT_TRUE(compose(helper, {}, "本"));
    EXPECT_EQ(helper.searchString(), "日本");
    // Both commits match the same item, so the second one keeps the row and adds no selection.
    EXPECT_EQ(list.selections, QList<qsizetype>({4}));
    pause(helper);

    // The rule for the first typed key holds for committed text too, now that the pause has ended
    // the last search.
    EXPECT_FALSE(compose(helper, {}, "-")) << "a search starts with a letter or digit";
    EXPECT_FALSE(compose(helper, {})) << "an empty event is nothing to take";
    EXPECT_TRUE(list.failures.isEmpty());
}

} // namespace

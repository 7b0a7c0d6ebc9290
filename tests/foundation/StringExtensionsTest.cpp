/*
 * Exercises the helpers for text, counters, fonts, rich text and bracketed geometry strings, and
 * the character scanner, by comparing their results with literal or separately computed values.
 * Where many inputs go through one call, a test lists them in a local table and loops over it. The
 * tests share no fixture, so each can run alone; the one that replaces the application palette
 * puts the old one back when it ends. Fonts, text layout and palettes need a QGuiApplication that
 * exists before the tests run.
 */
#include "foundation/AttributedStringExtensions.h"
#include "foundation/BracketedStrings.h"
#include "foundation/FontExtensions.h"
#include "foundation/NumberExtensions.h"
#include "foundation/Scanner.h"
#include "foundation/StringExtensions.h"

#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace StringExtensions;

TEST(StringExtensions, CollapsesWhitespace)
{
    // A run of whitespace becomes one space, and line breaks include U+2028 and U+2029. A hyphen
    // directly before a break is taken as hyphenation: hyphen, break and following spaces vanish,
    // so "b-\n  c" gives "bc". With a space between hyphen and break, as in "well- \nknown", the
    // hyphen stays.
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {"  a \tb-\n  c  ", "a bc"},
        {"     ", ""},
        {"", ""},
        {"well- \nknown", "well- known"},
        {"one\r\n\r\ntwo\u2028three", "one two three"},
        {"x-\u2029y", "xy"},
        {"-\n", ""},
        {"a\u00a0\u00a0b", "a b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringByCollapsingWhitespaceAndNewlinesAndRemovingSurroundingWhitespaceAndNewlines(c.text),
                  c.expected) << c.text.toStdString();
}

TEST(StringExtensions, RemovesAliens)
{
    // Lies outside the basic plane, so the QString holds it as two surrogates; removing code units
    // one by one would destroy it.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // Also a valid surrogate pair, but from a private use plane, so it has to go although the
    // emoji stays.
    const QString privatePlane = QString::fromUcs4(U"\U000F0001");
    const QString loneHigh(QChar(0xD83D));
    const QString loneLow(QChar(0xDE00));
    EXPECT_EQ(stringByRemovingAliens("a" + QString(QChar(0xE001)) + loneHigh + "b" + emoji), "ab" + emoji);
    // The low half stands before the high half, so the two do not form a pair and both are
    // dropped. In the opposite order they would be the emoji U+1F600 and would have to stay.
    EXPECT_EQ(stringByRemovingAliens(privatePlane + "c" + loneLow + loneHigh), "c");
    const QString clean = "plain " + emoji;
    EXPECT_EQ(stringByRemovingAliens(clean), clean);
}

TEST(StringExtensions, DashFormat)
{
    // The text is split at every single space and empty parts are kept: "4  2" has two spaces and
    // so gives "4", "" and "2". Only digits and spaces make a dash format, but the split does not
    // depend on that: "-4 2" is refused and still comes back in two parts.
    const struct {
        QString text;
        bool isDash;
        QStringList pattern;
    } cases[] = {
        {"4 2", true, {"4", "2"}},
        {"", true, {""}},
        {"4  2", true, {"4", "", "2"}},
        {" 3 ", true, {"", "3", ""}},
        {"4,2", false, {"4,2"}},
        {"4\t2", false, {"4\t2"}},
        {"-4 2", false, {"-4", "2"}},
        {"1.5", false, {"1.5"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isDashFormat(c.text), c.isDash) << c.text.toStdString();
        EXPECT_EQ(dashPattern(c.text), c.pattern) << c.text.toStdString();
    }
    // The set holds the space but not the line break, whatever "WhiteSpace" in its name suggests.
    EXPECT_TRUE(characterSetWithWhiteSpaceAndDecimal().contains(' '));
    EXPECT_FALSE(characterSetWithWhiteSpaceAndDecimal().contains('\n'));
}

TEST(StringExtensions, NoteTypeOrder)
{
    // Different type names can share a rank, so a result of 0 does not mean that the names are
    // equal.
    EXPECT_EQ(noteTypeCompare("Text", "Note"), 0);
    EXPECT_LT(noteTypeCompare("FreeText", "Note"), 0);
    EXPECT_EQ(noteTypeCompare("Stamp", "Link"), 0);
    EXPECT_GT(noteTypeCompare("Stamp", "Ink"), 0);
    const char* order[] = {"FreeText", "Note", "Circle", "Square", "MarkUp", "Underline", "StrikeOut", "Line", "Ink",
                           "Widget"};
    // The index in the array is the expected rank, so the order of the names above is itself the
    // expectation.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(noteTypeOrder(order[i]), i) << order[i];
    // This name is not in the list above and gets the same rank as "Widget", the last one.
    EXPECT_EQ(noteTypeOrder("highlight"), 9);
}

TEST(StringExtensions, EntitiesAndTokens)
{
    const QString text = "a & b < c && d > e \"q\" 'x' <<>>";
    const QString escaped = stringByEscapingEntities(text);
    // The ampersands that escaping inserts must not be escaped again: "<" has to give "&lt;" and
    // not "&amp;lt;".
    EXPECT_EQ(escaped, "a &amp; b &lt; c &amp;&amp; d &gt; e &quot;q&quot; &#x27;x&#x27; &lt;&lt;&gt;&gt;");
    EXPECT_EQ(stringByUnescapingEntities(escaped), text);
    // Unescaping knows more forms than escaping writes: these three also become an apostrophe,
    // while escaping produced &#x27; above.
    EXPECT_EQ(stringByUnescapingEntities("&#x39;&#x92;&#x96;"), "'''");
    // Line feed and carriage return both become &#xA;, so unescaping cannot tell which of them was
    // there.
    EXPECT_EQ(stringByEscapingEntitiesAndWhitespace("a b\n<\r"), "a&#x20;b&#xA;&lt;&#xA;");
    // Quotes stay as they are here, unlike in stringByEscapingEntities().
    EXPECT_EQ(xmlString("a<b & \"c\""), "a&lt;b &amp; \"c\"");

    const CharacterSet tabs = CharacterSet::withCharacters(u"\t");
    // Empty tokens are dropped, between separators as well as at the end, whereas dashPattern()
    // keeps them.
    EXPECT_EQ(tokensSeparatedByCharactersFromSet("a\t\tb\t", tabs), QStringList({"a", "b"}));
    EXPECT_EQ(tokensSeparatedByCharactersFromSet("\t\t", tabs), QStringList());
    // Quote, dollar sign, backtick and backslash each get one backslash in front; half of the
    // backslashes seen here belong to the C++ literals.
    EXPECT_EQ(stringByEscapingShellChars("echo \"$HOME\" `x` \\"), "echo \\\"\\$HOME\\\" \\`x\\` \\\\");
    EXPECT_EQ(stringByEscapingParenthesis("f(a)"), "f\\(a\\)");
}

TEST(StringExtensions, ConditionalPunctuation)
{
    using Form = QString (*)(const QString&);
    // All these helpers have one signature, so function pointers let each run on "T" and on empty
    // text, which must stay empty without any punctuation.
    const struct {
        Form form;
        const char* result;
    } cases[] = {
        {stringBySurroundingWithSpacesIfNotEmpty, " T "}, {stringByAppendingSpaceIfNotEmpty, "T "},
        {stringByAppendingDoubleSpaceIfNotEmpty, "T  "}, {stringByPrependingSpaceIfNotEmpty, " T"},
        {stringByAppendingCommaIfNotEmpty, "T,"}, {stringByAppendingFullStopIfNotEmpty, "T."},
        {stringByAppendingCommaAndSpaceIfNotEmpty, "T, "}, {stringByAppendingFullStopAndSpaceIfNotEmpty, "T. "},
        {stringByPrependingCommaAndSpaceIfNotEmpty, ", T"}, {stringByPrependingFullStopAndSpaceIfNotEmpty, ". T"},
        {parenthesizedStringIfNotEmpty, "(T)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.form("T"), c.result);
        EXPECT_EQ(c.form(""), "");
    }
    // A "%1" inside the text has to come through unchanged and must not be taken for a placeholder
    // of QString::arg().
    EXPECT_EQ(parenthesizedStringIfNotEmpty("100%1"), "(100%1)");
    EXPECT_EQ(stringByAppendingEllipsis("Open"), QString("Open") + QChar(0x2026));
}

TEST(StringExtensions, ComparisonsConversionsAndValidation)
{
    // Digits are compared as whole numbers: 9 comes before 10, although the character '9' sorts
    // after '1'.
    EXPECT_LT(localizedCaseInsensitiveNumericCompare("page 9", "Page 10"), 0);
    EXPECT_EQ(localizedCaseInsensitiveNumericCompare("ABC", "abc"), 0);
    EXPECT_GT(localizedCaseInsensitiveNumericCompare("file100", "File20"), 0);
    EXPECT_LT(localizedCaseInsensitiveNumericCompare("a 2", "a 2 b"), 0);
    // Both sides contain the same ß, so this does not say whether ß equals "SS".
    EXPECT_TRUE(isCaseInsensitiveEqual("Straße", "STRAßE"));
    EXPECT_FALSE(isCaseInsensitiveEqual("a", "b"));
    // An accented letter falls back to its base letter; the euro sign has none and becomes a
    // question mark.
    EXPECT_EQ(lossyASCIIString(QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac")), "cafe ?");
    // Latin-1 has é, so it is kept; ō is not in Latin-1 and falls back to "o".
    EXPECT_EQ(lossyISOLatin1String(QString::fromUtf8("caf\xc3\xa9 \xc5\x8d \xe2\x82\xac")),
              QString::fromUtf8("caf\xc3\xa9 o ?"));

    EXPECT_EQ(rectString("{{1.5, 2}, {3, 4}}"), "{{1.5, 2}, {3, 4}}");
    // Origin plus half the size: 10 + 30 / 2 = 25 and 20 + 40 / 2 = 40.
    EXPECT_EQ(midPointString("{{10, 20}, {30, 40}}"), "{25, 40}");
    EXPECT_EQ(sizeString("{{10, 20}, {30, 40}}"), "{30, 40}");
    // Text that cannot be parsed gives zeros rather than an error.
    EXPECT_EQ(pointString("garbage"), "{0, 0}");
    // A negative height is returned as written; the rectangle is not normalized.
    EXPECT_DOUBLE_EQ(rectHeight("{{1, 2}, {3, -4.5}}"), -4.5);
    EXPECT_DOUBLE_EQ(pointY("{7, 8}"), 8);

    EXPECT_EQ(url("~/docs/a.pdf"), QUrl::fromLocalFile(QDir::homePath() + "/docs/a.pdf"));
    EXPECT_EQ(url("https://example.org/x"), QUrl("https://example.org/x"));

    // Only spaces and tabs are trimmed. From the end, trimming stops at the line break, so that
    // and the space before it remain.
    EXPECT_EQ(trim(" \t a b \n\t "), "a b \n");
    // The domain needs a dot and more than one letter after it. An address followed by a line
    // break is refused; a regular expression that merely ends in "$" could let it through. Empty
    // text does not count as digits.
    const struct {
        const char* text;
        bool email, digits;
    } cases[] = {
        {"john.doe+x@mail.example.org", true, false}, {"JOHN@EXAMPLE.COM", true, false},
        {"john@example", false, false},               {"john@example.c", false, false},
        {"a@b.com\n", false, false},                  {"0123", false, true},
        {"12a", false, false},                        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isEmail(c.text), c.email) << c.text;
        EXPECT_EQ(isDigits(c.text), c.digits) << c.text;
    }
    EXPECT_TRUE(isURL("https://example.org/a?b=c"));
    EXPECT_FALSE(isURL("not a url"));
}

TEST(StringExtensions, SizeOfLaidOutText)
{
    // The height is what the layout needs plus one point: one line of "word", then three
    // lines of it wrapped at a width that holds one word.
    const QFont font("DejaVu Sans", 12);
    const QFontMetricsF metrics(font);
    // Expected sizes are measured with the same font object, so they hold even if another family
    // is substituted for the one named.
    const double word = metrics.horizontalAdvance("word");
    const QSizeF one = sizeWithCTFontConstrainedToSize("word", font, QSizeF(200, 1000));
    EXPECT_DOUBLE_EQ(one.width(), word);
    EXPECT_DOUBLE_EQ(one.height(), metrics.height() + 1);
    // One and a half words of width fit one word but never two, so each word gets its own line.
    const QSizeF wrapped = sizeWithCTFontConstrainedToSize("word word word", font, QSizeF(word * 1.5, 1000));
    // Equal sizes also show that the width returned is that of the text and not the limit, as the
    // two limits differ.
    EXPECT_EQ(wrapped, sizeWithCTFontConstrainedToSize("word\nword\nword", font, QSizeF(200, 1000)));
    // Three lines need more than three font heights, so multiplying metrics.height() by the number
    // of lines would give too little.
    EXPECT_GT(wrapped.height(), 3 * metrics.height() + 1);
    // Empty text still takes the point.
    EXPECT_GE(sizeWithCTFontConstrainedToSize("", font, QSizeF(200, 1000)).height(), 1);
}

TEST(NumberExtensions, Counters)
{
    // Letters repeat instead of counting in base 26: the letter is (n - 1) % 26 and its count (n -
    // 1) / 26 + 1. For 53 that is 0 and 3, "aaa"; for 90 it is 11 and 4, "llll". A null alpha
    // means that only the roman numeral is checked.
    const struct {
        quint64 n;
        const char* roman;
        const char* alpha;
    } cases[] = {
        {0, "", ""},        {1, "i", "a"},       {4, "iv", "d"},           {9, "ix", "i"},
        {14, "xiv", "n"},   {26, "xxvi", "z"},   {27, "xxvii", "aa"},      {28, "xxviii", "bb"},
        {40, "xl", "nn"},   {52, "lii", "zz"},   {53, "liii", "aaa"},      {90, "xc", "llll"},
        {400, "cd", nullptr},    {900, "cm", nullptr},     {1994, "mcmxciv", nullptr},
        {3999, "mmmcmxcix", nullptr}, {4000, "mmmm", nullptr}, {4999, "mmmmcmxcix", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberExtensions::romanNumeralValue(c.n), c.roman) << c.n;
        if (c.alpha) {
            EXPECT_EQ(NumberExtensions::alphaCounterValue(c.n), c.alpha) << c.n;
        }
    }
    // The exception is caught by hand because its message is checked too; the ADD_FAILURE line is
    // reached only if nothing was thrown.
    try {
        NumberExtensions::romanNumeralValue(5000);
        ADD_FAILURE() << "5000 was accepted";
    } catch (const NumberExtensions::RomanNumeralException& e) {
        EXPECT_STREQ(e.what(), "The number 5000 is too big to represent as a roman numeral.");
    }
    EXPECT_EQ(NumberExtensions::greekCounterValue(0), "");
    EXPECT_EQ(NumberExtensions::greekCounterValue(1), QString(QChar(0x03B1)));
    EXPECT_EQ(NumberExtensions::greekCounterValue(17), QString(QChar(0x03C1)));
    // U+03C2, the final sigma, is left out, so from the 18th letter on the code point is one
    // further than counting from alpha gives. That leaves 24 letters, and 25 starts again with a
    // doubled alpha.
    EXPECT_EQ(NumberExtensions::greekCounterValue(18), QString(QChar(0x03C3)));
    EXPECT_EQ(NumberExtensions::greekCounterValue(24), QString(QChar(0x03C9)));
    EXPECT_EQ(NumberExtensions::greekCounterValue(25), QString(QChar(0x03B1)).repeated(2));
}

TEST(FontExtensions, ConvertedCopiesLeaveTheFontAlone)
{
    const QFont regular("Sans", 12);
    EXPECT_FALSE(FontExtensions::isBold(regular));
    const QFont bold = FontExtensions::setBold(regular, true);
    const QFont boldItalic = FontExtensions::setItalic(bold, true);
    EXPECT_TRUE(FontExtensions::isBold(bold));
    EXPECT_FALSE(FontExtensions::isItalic(bold));
    EXPECT_TRUE(FontExtensions::isBoldItalic(boldItalic));
    EXPECT_FALSE(FontExtensions::isBold(regular));
    // Setting a trait to the value it already has must give an equal font.
    EXPECT_EQ(FontExtensions::setBold(regular, false), regular);
    EXPECT_FALSE(FontExtensions::isItalic(FontExtensions::setItalic(boldItalic, false)));
    EXPECT_DOUBLE_EQ(FontExtensions::setFontSize(regular, 20.5).pointSizeF(), 20.5);
    EXPECT_DOUBLE_EQ(regular.pointSizeF(), 12);
}

TEST(AttributedStringExtensions, ControlTextColourOnRunsWithoutOrInTextColour)
{
    // Text and control text in colours of their own, so that the run in text colour shows
    // whether it was recoloured.
    const struct Restore {
        // Saved when the struct is created and restored by its destructor, so the palette comes
        // back even if the ASSERT below leaves the test early.
        QPalette saved = QGuiApplication::palette();
        ~Restore() { QGuiApplication::setPalette(saved); }
    } restore;
    QPalette palette = restore.saved;
    palette.setColor(QPalette::Text, QColor(10, 20, 30));
    palette.setColor(QPalette::ButtonText, QColor(200, 100, 0));
    QGuiApplication::setPalette(palette);
    const QColor text = QGuiApplication::palette().color(QPalette::Text);
    auto document = std::make_shared<QTextDocument>();
    QTextCursor cursor(document.get());
    cursor.insertText("plain ");
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    cursor.insertText("red ", red);
    QTextCharFormat inText;
    inText.setForeground(text);
    cursor.insertText("text", inText);

    auto copy = AttributedStringExtensions::attributedStringByAddingControlTextColorAttribute(document);
    // A new document is returned when something has to be recoloured; the source must keep its
    // colours, which is checked further down.
    ASSERT_NE(copy, document);
    const QColor control = QGuiApplication::palette().color(QPalette::ButtonText);
    auto colorAt = [](QTextDocument& d, int position) {
        QTextCursor c(&d);
        // The cursor reports the format of the character before it. The runs cover 0 to 6, 6 to 10
        // and 10 to 14, so positions 2, 8 and 12 each fall inside a different one.
        c.setPosition(position);
        return c.charFormat().foreground().color();
    };
    EXPECT_EQ(colorAt(*copy, 2), control);
    EXPECT_EQ(colorAt(*copy, 8), QColor(Qt::red));
    EXPECT_EQ(colorAt(*copy, 12), control); // was in text colour
    EXPECT_EQ(colorAt(*document, 12), text);
    // At the start of a block the cursor reports the first character, here the plain run, which
    // must still have no colour of its own.
    EXPECT_FALSE(QTextCursor(document.get()).charFormat().hasProperty(QTextFormat::ForegroundBrush));

    auto unchanged = std::make_shared<QTextDocument>();
    QTextCursor(unchanged.get()).insertText("only red", red);
    // With nothing to recolour, the same pointer comes back instead of a copy.
    EXPECT_EQ(AttributedStringExtensions::attributedStringByAddingControlTextColorAttribute(unchanged), unchanged);
    // These two edit the document in place and return whether they changed it: the second removal
    // finds nothing left.
    EXPECT_TRUE(AttributedStringExtensions::addTextColorAttribute(*document));
    EXPECT_TRUE(AttributedStringExtensions::removeTextColorAttribute(*document));
    EXPECT_FALSE(AttributedStringExtensions::removeTextColorAttribute(*document));
}

TEST(BracketedStrings, SixDecimals)
{
    EXPECT_EQ(BracketedRectString(QRectF(1, 2.5, 3, 4)), "[1.000000, 2.500000, 3.000000, 4.000000]");
    EXPECT_EQ(BracketedPointString(QPointF(-1, 0)), "[-1.000000, 0.000000]");
    EXPECT_EQ(BracketedSizeString(QSizeF(5, 6)), "[5.000000, 6.000000]");
    // The six numbers come out in the order in which this constructor takes them.
    EXPECT_EQ(BracketedTransformString(QTransform(1, 2, 3, 4, 5, 6)),
              "[1.000000, 2.000000, 3.000000, 4.000000, 5.000000, 6.000000]");
}

namespace {

TEST(Scanner, ScanAndPeekOneCharacter)
{
    // Indexes: 'a' is 3, the tab 4, 'b' 5 and the last space 6. Space, tab and line break are
    // skipped by default.
    Scanner scanner(" \n a\tb ");
    char16_t c = 0;
    // Peeking skips what is to be skipped but leaves the location alone, with or without a
    // place for the character.
    EXPECT_TRUE(scanner.peekCharacter(&c));
    EXPECT_EQ(c, u'a');
    EXPECT_TRUE(scanner.peekCharacter(nullptr));
    EXPECT_EQ(scanner.scanLocation(), 0);

    EXPECT_TRUE(scanner.scanCharacter(&c));
    EXPECT_EQ(c, u'a');
    // The location is just after the character read, so skipped characters in front of it are
    // consumed as well.
    EXPECT_EQ(scanner.scanLocation(), 4);
    // Skips the tab and consumes 'b', although there is nowhere to store it.
    EXPECT_TRUE(scanner.scanCharacter(nullptr));
    EXPECT_EQ(scanner.scanLocation(), 6);

    // Only skipped characters are left: no character, the location stays.
    c = u'x';
    EXPECT_FALSE(scanner.peekCharacter(&c));
    EXPECT_FALSE(scanner.scanCharacter(&c));
    // A failed call must leave the caller's variable untouched.
    EXPECT_EQ(c, u'x');
    EXPECT_EQ(scanner.scanLocation(), 6);

    // Skipping nothing, a space is a character like any other.
    scanner.setCharactersToBeSkipped(std::nullopt);
    scanner.setScanLocation(0);
    EXPECT_TRUE(scanner.scanCharacter(&c));
    EXPECT_EQ(c, u' ');
    EXPECT_EQ(scanner.scanLocation(), 1);
    // The tab is not in this set, so after 'a' it is returned as a character.
    scanner.setCharactersToBeSkipped(CharacterSet::withCharacters(u"\n "));
    EXPECT_TRUE(scanner.scanCharacter(&c));
    EXPECT_EQ(c, u'a');
    EXPECT_TRUE(scanner.scanCharacter(&c));
    EXPECT_EQ(c, u'\t');
}

} // namespace

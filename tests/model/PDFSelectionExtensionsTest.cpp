/*
 * Checks what the selection helpers derive from ranges of page text: whole words, page numbers,
 * cleaned text, highlighted context, first and last pages, character indexes and destinations. The
 * fixture opens a two-page document and keeps the first page's text. Tests look up positions in
 * that string and pass them to selectionForRange(), so they rely on string indexes and the page's
 * character indexes being the same.
 */
#include "model/PDFSelectionExtensions.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"

#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using namespace PDFSelectionExtensions;

class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first page holds near misses on purpose: "cat" stands inside "concatenate" and
        // alone, and "12" stands alone and before a letter.
        doc = PDFDocument::openData(fixtures::pdfWithPages(
            {{{612, 792}, 0, {"concatenate the cat", "12", "12a", " 7 ", "1 2"}}, {{612, 792}, 0, {"second page"}}}));
        ASSERT_TRUE(doc);
        text = doc->page(0)->string();
    }
    // The selection of the first occurrence of `word` on page 1 at or after `from`.
    PDFSelectionRef find(const QString& word, qsizetype from = 0)
    {
        const qsizetype at = text.indexOf(word, from);
        EXPECT_GE(at, 0) << word.toStdString();
        return doc->page(0)->selectionForRange(int(at), int(word.size()));
    }
    PDFDocumentRef doc;
    QString text;
};

TEST_F(SelectionTest, WholeWords)
{
    EXPECT_FALSE(isMatchWholeWord(*find("cat"))); // inside "concatenate"
    // Starting at "the" skips the "cat" at index 3, inside "concatenate", and finds the separate
    // word at 16.
    EXPECT_TRUE(isMatchWholeWord(*find("cat", text.indexOf("the"))));
    EXPECT_TRUE(isMatchWholeWord(*find("concatenate"))); // at the start of the text
}

TEST_F(SelectionTest, PageNumbersFromText)
{
    // -1 means that the text gives no page number. A letter right after the digits or white space
    // round them rules it out, while "1 2" gives its first number.
    const struct { const char* line; qint64 value; } cases[] = {{"12", 12}, {"12a", -1}, {" 7 ", -1}, {"1 2", 1}};
    for (const auto& c : cases) {
        // A line given with spaces round it is selected with the white space round it.
        const QString line = QString::fromUtf8(c.line);
        const bool padded = line.startsWith(' ');
        // The line break in front ties the match to the start of a line. Two lines begin with
        // "12", and the search finds the bare one because it comes first.
        const qsizetype at = text.indexOf("\n" + line.trimmed()) + 1 - (padded ? 1 : 0);
        const PDFSelectionRef selection =
            doc->page(0)->selectionForRange(int(at), int(line.trimmed().size()) + (padded ? 2 : 0));
        EXPECT_EQ(integerPageValue(*selection), c.value) << c.line << " [" << selection->string().toStdString() << "]";
    }
}

TEST_F(SelectionTest, CleanedTextContextAndPages)
{
    // The range ends just before "12a", so it takes in two lines. The break between them becomes a
    // space in the cleaned string and the one at the end is dropped.
    const PDFSelectionRef lines = doc->page(0)->selectionForRange(0, int(text.indexOf("12a")));
    EXPECT_EQ(cleanedString(*lines), "concatenate the cat 12");
    EXPECT_TRUE(hasString(*lines));
    EXPECT_FALSE(hasString(PDFSelection()));

    // Without a layout of the text, hasString answers as the cleaned string does: white
    // space and line breaks alone hold nothing, whichever page and range they are on.
    const qsizetype spaces = text.indexOf(" 7 ");
    PDFSelection blank(doc->page(0), {{int(text.indexOf("\n")), 1}, {int(spaces), 1}});
    // In "second page" index 6 is the space; the range {7, 4} added further down is the word
    // "page".
    blank.addSelection(PDFSelection(doc->page(1), PDFTextRange{6, 1}));
    // A copy is extended, because `blank` itself must stay without text for the checks below.
    PDFSelection lateText = blank;
    lateText.addSelection(PDFSelection(doc->page(1), PDFTextRange{7, 4}));
    for (const PDFSelection* selection : {&blank, &lateText, lines.get()})
        EXPECT_EQ(hasString(*selection), !cleanedString(*selection).isEmpty()) << selection->string().toStdString();
    EXPECT_FALSE(hasString(blank));
    EXPECT_TRUE(hasString(lateText));

    const auto context = contextString(*find("the"));
    const QString shown = context->toPlainText();
    EXPECT_TRUE(shown.startsWith(QChar(0x2026)));
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    const qsizetype at = shown.indexOf("the");
    QTextCursor cursor(context.get());
    // charFormat() describes the character before the cursor, so at + 1 reads the "t" of "the" and
    // at - 1 reads a character ahead of the match.
    cursor.setPosition(int(at) + 1);
    EXPECT_EQ(cursor.charFormat().background().color(), QColor(Qt::yellow));
    cursor.setPosition(int(at) - 1);
    EXPECT_NE(cursor.charFormat().background().color(), QColor(Qt::yellow));

    // find() starts at index 0, so the part on the first page is the "cat" inside "concatenate",
    // characters 3 to 5. The other part is "second".
    PDFSelectionRef both = selectionByAddingSelections({find("cat"), doc->page(1)->selectionForRange(0, 6)});
    ASSERT_TRUE(both);
    EXPECT_EQ(safeFirstPage(*both), doc->page(0));
    EXPECT_EQ(safeLastPage(*both), doc->page(1));
    EXPECT_EQ(pageForLineSelection(*both), doc->page(1));
    EXPECT_TRUE(hasCharacters(*both));
    // An empty list gives a null selection, not an empty one.
    EXPECT_FALSE(selectionByAddingSelections({}));
    EXPECT_FALSE(hasCharacters(PDFSelection()));
    EXPECT_EQ(firstPageLabel(*both), "1");
    const int first = safeIndexOfFirstCharacterOnPage(*both, doc->page(0));
    EXPECT_EQ(first, text.indexOf("cat"));
    // The last index is inclusive: 3 + 2 = 5 for three characters.
    EXPECT_EQ(safeIndexOfLastCharacterOnPage(*both, doc->page(0)), first + 2);
    // -1 answers for a page that the selection does not touch.
    EXPECT_EQ(safeIndexOfFirstCharacterOnPage(*find("cat"), doc->page(1)), -1);

    const PDFDestination dest = destination(*find("the"));
    const QRectF bounds = find("the")->boundsForPage(doc->page(0));
    EXPECT_EQ(dest.page(), doc->page(0));
    // With y growing upward, y + height is the top edge, so the destination is the upper-left
    // corner of the selection.
    EXPECT_EQ(dest.point(), QPointF(bounds.x(), bounds.y() + bounds.height()));
    EXPECT_FALSE(destination(PDFSelection()).isValid());
}

} // namespace

/*
 * Checks the styled text that a PDFSelection yields as a QTextDocument. One line with three known
 * fonts, sizes and colours is selected in part, and the document is taken apart into runs that are
 * compared with a table. A second test holds its plain text against string() for a selection over
 * several ranges and pages.
 */
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFSelection.h"
#include "tests/support/PdfFixtures.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

TEST(PDFSelectionRichText, CarriesTheFontSizeWeightSlantAndColourOfEachRun)
{
    const QByteArray pdf = fixtures::withStyledLine(fixtures::pdfWithPageCount(1), 0,
                                                    {{"Helvetica", 12, 0x000000, "plain "},
                                                     {"Times-BoldItalic", 18, 0xff0000, "loud "},
                                                     {"Courier-Oblique", 9, 0x0000ff, "quiet"}});
    PDFDocumentRef doc = PDFDocument::openData(pdf);
    const PDFPageRef page = doc->page(0);
    ASSERT_EQ(page->string(), "plain loud quiet");
    // From the middle of the first run to the middle of the last.
    auto selection = page->selectionForRange(2, 11);
    // The 11 characters from index 2 are "ain " (4), "loud " (5) and "qu" (2), so the first and
    // last runs are cut and must still keep their style.
    const auto rich = selection->attributedString();
    EXPECT_EQ(rich->toPlainText(), "ain loud qu");

    struct Run {
        QString text, family;
        double size;
        bool bold, italic;
        QColor color;
    };
    std::vector<Run> runs;
    // Qt joins neighbouring text of the same format into one fragment, so a fragment is one styled
    // run.
    for (QTextBlock block = rich->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // value(0) gives an empty name when no family is set, which fails the comparison
            // instead of reading past the list.
            runs.push_back({it.fragment().text(), f.fontFamilies().toStringList().value(0), f.fontPointSize(),
                            f.fontWeight() >= QFont::Bold, f.fontItalic(), f.foreground().color()});
        }
    // The family is expected without the style part of the font name: "Times-BoldItalic" gives
    // "Times" with both flags set.
    const Run expected[] = {
        {"ain ", "Helvetica", 12, false, false, Qt::black},
        {"loud ", "Times", 18, true, true, Qt::red},
        {"qu", "Courier", 9, false, true, Qt::blue},
    };
    // Must stop the test on a mismatch, as the loop indexes both lists by the same number.
    ASSERT_EQ(runs.size(), std::size(expected));
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(expected[i].text.toStdString());
        EXPECT_EQ(runs[i].text, expected[i].text);
        EXPECT_EQ(runs[i].family, expected[i].family);
        EXPECT_DOUBLE_EQ(runs[i].size, expected[i].size);
        EXPECT_EQ(runs[i].bold, expected[i].bold);
        EXPECT_EQ(runs[i].italic, expected[i].italic);
        EXPECT_EQ(runs[i].color, expected[i].color);
    }
    // The HTML form keeps them.
    const QString html = rich->toHtml();
    EXPECT_TRUE(html.contains("Times")) << html.toStdString();
    EXPECT_TRUE(html.contains("font-style:italic"));
    EXPECT_TRUE(html.contains("#ff0000"));
}

TEST(PDFSelectionRichText, RangesAndPagesAreJoinedByLineBreaks)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(2));
    // The ranges take "Pa" and "1" from the first page and skip what lies between; the break in
    // the result stands for that gap.
    PDFSelection selection(doc->page(0), {{0, 2}, {5, 1}});
    selection.addSelection(PDFSelection(doc->page(1), PDFTextRange{0, 4}));
    EXPECT_EQ(selection.attributedString()->toPlainText(), selection.string());
    EXPECT_EQ(selection.string(), "Pa\n1\nPage");
}

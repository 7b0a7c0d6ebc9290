/*
 * Opens generated PDFs with one entry added to the catalog and checks what the document derives
 * from it: page labels from a number tree, and initial view settings from the page layout and
 * viewer preferences. The cases are tables of raw PDF syntax beside the expected results.
 * Sequential numbering is a static switch that also changes the labels of documents already open,
 * so the test that turns it on must turn it off again.
 */
#include "model/SKPDFDocument.h"
#include "model/SKPDFPage.h"
#include "tests/support/PdfFixtures.h"

#include <gtest/gtest.h>

namespace {

// `key` goes without its slash and `value` is PDF syntax. The result is null when the document
// cannot be opened, so label tests assert it first.
std::shared_ptr<SKPDFDocument> withCatalog(int pages, const char* key, const char* value)
{
    return std::dynamic_pointer_cast<SKPDFDocument>(
        PDFDocument::openData(fixtures::withCatalogEntry(fixtures::pdfWithPageCount(pages), key, value)));
}

TEST(PageLabelsTest, NumberTreeCases)
{
    // Keys in /Nums are zero-based page indexes, and a range runs until the next key. /S is the
    // style, /P a prefix and /St the first number, 1 if absent. In the third tree, letters from 25
    // give Y, Z and then AA for 27; the range with only a prefix repeats "A-"; and Roman numerals
    // from 4 give xIV.
    const struct {
        const char* tree;
        QStringList labels;
    } cases[] = {
        {"<< /Nums [0 << /S /r >> 4 << /S /D >>] >>", {"i", "ii", "iii", "iv", "1", "2", "3", "4", "5", "6"}},
        // The same ranges in two leaves of /Kids.
        {"<< /Kids [<< /Limits [0 0] /Nums [0 << /S /r >>] >> << /Limits [4 4] /Nums [4 << /S /D >>] >>] >>",
         {"i", "ii", "iii", "iv", "1", "2", "3", "4", "5", "6"}},
        {"<< /Nums [0 << /S /A /St 25 >> 3 << /P (A-) >> 5 << /S /R /P (x) /St 4 >>] >>",
         {"Y", "Z", "AA", "A-", "A-", "xIV", "xV", "xVI", "xVII", "xVIII"}},
        // No range for the first pages: each page's own label.
        {"<< /Nums [2 << /S /D /St 7 >>] >>", {"1", "2", "7", "8", "9", "10", "11", "12", "13", "14"}},
        // A damaged pair drops the tree's labels for the pages' own ones.
        {"<< /Nums [0 << /S /r >> (x) << /S /D >>] >>", {"i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix", "x"}},
        {"<< >>", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        // A start far below zero is refused, not walked.
        {"<< /Nums [-4000000000 << /S /D >>] >>", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        // Letters for a huge first number would be gigabytes long: digits instead.
        {"<< /Nums [0 << /S /a /St 2000000000 >>] >>",
         {"2000000000", "2000000001", "2000000002", "2000000003", "2000000004", "2000000005", "2000000006",
          "2000000007", "2000000008", "2000000009"}},
    };
    for (const auto& c : cases) {
        const auto doc = withCatalog(10, "PageLabels", c.tree);
        ASSERT_TRUE(doc) << c.tree;
        // Joining the labels makes a failure print the whole list in one piece.
        EXPECT_EQ(doc->pageLabels().join(','), c.labels.join(',')) << c.tree;
    }
}

TEST(PageLabelsTest, SequentialNumberingAndDisplayLabels)
{
    const auto doc = withCatalog(3, "PageLabels", "<< /Nums [0 << /S /r >>] >>");
    EXPECT_EQ(SKPDFPage::displayLabel(*doc->page(1)), "ii");
    SKPDFPage::setUsesSequentialPageNumbering(true);
    EXPECT_EQ(doc->pageLabels(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(SKPDFPage::displayLabel(*doc->page(1)), "2");
    // The checks above do not leave the test when they fail, so this reset runs anyway and later
    // tests in the same process see normal labels.
    SKPDFPage::setUsesSequentialPageNumbering(false);
    const auto plain = std::dynamic_pointer_cast<SKPDFDocument>(PDFDocument::openData(fixtures::pdfWithPageCount(2)));
    EXPECT_EQ(plain->pageLabels(), (QStringList{"1", "2"}));
}

TEST(InitialSettingsTest, CatalogEntries)
{
    // The map holds only what could be derived: a layout without a matching setting, /BleedBox,
    // and a /FitWindow that is a number and not a boolean add no key. Both two-column layouts
    // share display mode 3 and differ in displaysAsBook.
    const struct {
        const char* key;
        const char* value;
        QVariantMap settings;
    } cases[] = {
        {"PageLayout", "/TwoColumnRight", {{"displayMode", 3}, {"displaysAsBook", true}}},
        {"PageLayout", "/TwoColumnLeft", {{"displayMode", 3}, {"displaysAsBook", false}}},
        {"PageLayout", "/SinglePage", {{"displayMode", 0}}},
        {"PageLayout", "/OneColumn", {{"displayMode", 1}}},
        {"PageLayout", "/TwoPageLeft", {}},
        {"ViewerPreferences", "<< /ViewArea /CropBox /FitWindow true >>", {{"displayBox", 1}, {"fitWindow", true}}},
        {"ViewerPreferences", "<< /ViewArea /MediaBox /FitWindow false >>", {{"displayBox", 0}, {"fitWindow", false}}},
        {"ViewerPreferences", "<< /ViewArea /BleedBox /FitWindow 1 >>", {}},
        {"Lang", "(en)", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withCatalog(1, c.key, c.value)->initialSettings(), c.settings) << c.key << " " << c.value;
}

} // namespace

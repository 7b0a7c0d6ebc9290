#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"

#include <gtest/gtest.h>

TEST(PDFPageLabel, FollowsThePageLabelTree)
{
    const struct {
        const char* tree; // the /PageLabels dictionary, or null for none
        int pages;
        QStringList labels;
    } cases[] = {
        {nullptr, 3, {"1", "2", "3"}},
        {"<< /Nums [0 << /S /r >> 4 << /S /D >>] >>", 7, {"i", "ii", "iii", "iv", "1", "2", "3"}},
        {"<< /Nums [0 << /S /D /P (A-) /St 5 >>] >>", 2, {"A-5", "A-6"}},
        {"<< /Nums [0 << /P (Cover) >> 1 << /S /R /St 4 >>] >>", 3, {"Cover", "IV", "V"}},
        {"<< /Nums [0 << /S /a /St 25 >> 3 << /S /A /St 52 >>] >>", 5, {"y", "z", "aa", "ZZ", "AAA"}},
        {"<< /Nums [0 << /S /R /St 4999 >>] >>", 2, {"MMMMCMXCIX", "5000"}},
        // Starts near the integer limit count on past it; letters give way to numbers
        // where the label would grow past 64 letters.
        {"<< /Nums [0 << /S /D /St 2147483647 >>] >>", 2, {"2147483647", "2147483648"}},
        {"<< /Nums [0 << /S /a /St 1664 >>] >>", 2, {QString(64, 'z'), "1665"}},
        {"<< /Nums [0 << /S /A /St 2147483647 >>] >>", 1, {"2147483647"}},
        // Pages before the first range show their number.
        {"<< /Nums [2 << /S /D >>] >>", 4, {"1", "2", "1", "2"}},
        {"<< /Kids [<< /Limits [0 1] /Nums [0 << /S /R >>] >> << /Limits [2 9] /Nums [2 << /S /a >>] >>] >>", 4,
         {"I", "II", "a", "b"}},
    };
    for (const auto& c : cases) {
        QByteArray pdf = fixtures::pdfWithPageCount(c.pages);
        if (c.tree)
            pdf = fixtures::withCatalogEntry(pdf, "PageLabels", c.tree);
        PDFDocumentRef doc = PDFDocument::openData(pdf);
        ASSERT_TRUE(doc);
        QStringList labels;
        for (int i = 0; i < doc->pageCount(); ++i)
            labels << doc->page(i)->label();
        EXPECT_EQ(labels, c.labels) << (c.tree ? c.tree : "no labels");
    }
}

TEST(PDFPageLabel, FollowsThePageWhenPagesMove)
{
    const QByteArray pdf = fixtures::withCatalogEntry(fixtures::pdfWithPageCount(3), "PageLabels", "<< /Nums [0 << /S /r >>] >>");
    PDFDocumentRef doc = PDFDocument::openData(pdf);
    ASSERT_TRUE(doc);
    const PDFPageRef first = doc->page(0);
    doc->removePageAtIndex(0);
    EXPECT_EQ(first->label(), ""); // no longer in the document
    doc->insertPageAtIndex(first, 2);
    EXPECT_EQ(first->label(), "iii"); // labels belong to positions
}

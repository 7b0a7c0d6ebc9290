/*
 * Builds PDF bytes with the fixture helpers, opens them through PDFDocument and checks page count,
 * box, rotation and rendered pixels.
 */
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"

#include <gtest/gtest.h>

// The fixture builder itself: every other engine test stands on it.
TEST(PdfFixtures, MakesPagesOfTheGivenSizesAndRotations)
{
    const QByteArray data = fixtures::pdfWithPages({{{612, 792}, 0, {"One"}}, {{300, 200}, 90, {}}});
    QString error;
    PDFDocumentRef doc = PDFDocument::openData(data, &error);
    ASSERT_TRUE(doc) << error.toStdString();
    ASSERT_EQ(doc->pageCount(), 2);
    // The media box stays unrotated: 300 by 200 is not swapped although the page is turned by 90.
    EXPECT_EQ(doc->page(1)->boundsForBox(kPDFDisplayBoxMediaBox), QRectF(0, 0, 300, 200));
    EXPECT_EQ(doc->page(1)->rotation(), 90);
}

TEST(PdfFixtures, PagesShowTheirText)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    ASSERT_TRUE(doc);
    const QImage image = doc->page(0)->render(1.0);
    int dark = 0;
    // Counts dark pixels in a window of 50 by 30, 1500 in all.
    for (int y = 60; y < 90; ++y)
        for (int x = 70; x < 120; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20); // "Page 1" drawn near the top left
}

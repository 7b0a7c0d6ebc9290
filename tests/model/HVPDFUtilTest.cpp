/*
 * Pins the lookups that turn menu titles, keys and annotation objects into tool numbers, along
 * with the yes-or-no questions about tools, the scale factor table and the search for flattenable
 * annotations. The first five tests need no document and walk through tables of input and expected
 * result. The number 50 is the answer for whatever has no tool. The last test builds a two-page
 * document, since its search depends on which page holds an annotation.
 */
#include "model/HVPDFUtil.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(HVPDFUtilTest, MenuTitlesAreMatchedExactly)
{
    // The last rows are near misses that give 50: a lower-case "line", a real ellipsis in place of
    // three dots, and "Square", which is a key while the menu says "Rectangle".
    const struct { const char* title; unsigned tool; } cases[] = {
        {"Highlight Text", 11}, {"StrikeOut Text", 12}, {"Underline Text", 13}, {"Line", 0},
        {"Arrow", 15},          {"Rectangle", 2},       {"Oval", 1},            {"Draw", 3},
        {"Eraser", 16},         {"Note", 5},            {"Text", 4},            {"Stamp...", 14},
        {"Signature...", 18},   {"line", 50},           {"Stamp\u2026", 50},    {"Square", 50},
        {"", 50},
    };
    // Decoding as UTF-8 turns the ellipsis into one character; otherwise that row would not test
    // what it is meant to.
    for (const auto& c : cases)
        EXPECT_EQ(HVPDFUtil::PDFAnnotationToolForMenuTitle(QString::fromUtf8(c.title)), c.tool) << c.title;
}

TEST(HVPDFUtilTest, KeysAreMatchedExactly)
{
    // Keys and menu titles must not be mixed up: "Text" is 5 as a key but 4 as a title, where the
    // key for 4 is "FreeText". "Eraser" and "Signature" have tools but no keys, so they give 50.
    const struct { const char* key; unsigned tool; } cases[] = {
        {"Line", 0},          {"Arrow", 15},        {"Square", 2},     {"Circle", 1},     {"Ink", 3},
        {"FreeText", 4},      {"Text", 5},          {"PopUp", 6},      {"ButtonWidget", 7},
        {"ChoiceWidget", 8},  {"Link", 10},         {"Highlight", 11}, {"StrikeOut", 12},
        {"Underline", 13},    {"Stamp", 14},        {"Eraser", 50},    {"Signature", 50}, {"text", 50},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HVPDFUtil::PDFAnnotationToolForKey(QString::fromUtf8(c.key)), c.tool) << c.key;
}

TEST(HVPDFUtilTest, AnnotationsMapByTypeAndMarkupType)
{
    const QRectF r(10, 10, 50, 20);
    // Differs from the key lookup for two types: a stamp and a link give 50 here, though their
    // keys give 14 and 10.
    const struct { const char* type; unsigned tool; } cases[] = {
        {"Line", 0}, {"Circle", 1}, {"Square", 2}, {"Ink", 3}, {"Text", 5}, {"FreeText", 4},
        {"Stamp", 50}, {"Link", 50}, {"Highlight", 11}, {"StrikeOut", 12}, {"Underline", 13},
    };
    for (const auto& c : cases) {
        const PDFAnnotationRef annotation = PDFAnnotation::create(c.type, r);
        ASSERT_TRUE(annotation) << c.type;
        EXPECT_EQ(HVPDFUtil::PDFAnnotationToolForAnnotaion(*annotation), c.tool) << c.type;
    }
    // The markup type decides, not the type string it was made with.
    const auto markup = std::dynamic_pointer_cast<PDFAnnotationMarkup>(PDFAnnotation::create("Highlight", r));
    ASSERT_TRUE(markup);
    markup->setMarkupType(kPDFMarkupTypeStrikeOut);
    EXPECT_EQ(HVPDFUtil::PDFAnnotationToolForAnnotaion(*markup), HVPDFAnnotationToolStrikeOut);
}

TEST(HVPDFUtilTest, ToolQuestions)
{
    // Runs past 50 so that numbers without a tool are covered too; they must answer no to both
    // questions.
    for (unsigned tool = 0; tool <= 60; ++tool) {
        EXPECT_EQ(HVPDFUtil::IsPDFAnnotationMarkupTool(tool), tool >= 11 && tool <= 13) << tool;
        const bool empty = tool == 4 || tool == 5 || tool == 7 || tool == 8 || tool == 9 || (tool >= 11 && tool <= 14)
            || tool == 18;
        EXPECT_EQ(HVPDFUtil::canAddAnnotationWithEmptyBounds(tool), empty) << tool;
    }
}

TEST(HVPDFUtilTest, ScaleFactorsOutsideTheTableAreOne)
{
    // The index counts from 0, so 1 sits at index 7 and the last entry, 32, at index 14. The
    // negative entries are returned as they stand.
    const double table[] = {-1, -2, -3, 0.1, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 4, 8, 16, 32};
    for (unsigned i = 0; i < 15; ++i)
        EXPECT_EQ(HVPDFUtil::GetScaleFactorAtIndex(i), table[i]) << i;
    EXPECT_EQ(HVPDFUtil::GetScaleFactorAtIndex(15), 1.0);
    // The cast gives the largest unsigned value; a range check made on a signed index would see -1
    // and let it through.
    EXPECT_EQ(HVPDFUtil::GetScaleFactorAtIndex(static_cast<unsigned long long>(-1)), 1.0);
}

TEST(HVPDFUtilTest, FindsTheFlattenableAnnotationsOfOnePage)
{
    const PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(2));
    const auto add = [&](const char* type, int page) {
        const PDFAnnotationRef annotation = PDFAnnotation::create(type, QRectF(100, 100, 50, 50));
        doc->page(page)->addAnnotation(annotation);
        return annotation;
    };
    const PDFAnnotationRef square = add("Square", 0), link = add("Link", 0), ink = add("Ink", 0), other = add("Square", 1);
    const PDFAnnotationRef detached = PDFAnnotation::create("Circle", QRectF(0, 0, 10, 10));
    // The result follows the order of the list passed in, not that of the page, where the square
    // came first. The link drops out for its type, "other" for its page, and the detached circle
    // for having no page.
    EXPECT_EQ(HVPDFUtil::FindAnnotationsInPage({ink, link, other, square, detached}, doc->page(0)),
              (std::vector<PDFAnnotationRef>{ink, square}));
    EXPECT_TRUE(HVPDFUtil::FindAnnotationsInPage({}, doc->page(0)).empty());
}

} // namespace

#include "model/ArrayExtensionsSorting.h"
#include "model/SKPDFAnnotationLine.h"
#include "model/SKPDFAnnotationMarkup.h"
#include "model/SKPDFAnnotationShapes.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"

#include <gtest/gtest.h>

using namespace ArrayExtensions;

namespace {

struct Sample {
    const char* label;
    int page;
    const char* type;
    QColor color;
    QRectF bounds;
    int year;
    const char* contents;
};

// A on page 2; B low on page 1; C and D on one row at the top of page 1, D further left.
const Sample kSamples[] = {
    {"A", 1, "Square", Qt::red, {400, 700, 40, 20}, 2020, "item 10"},
    {"B", 0, "Ink", Qt::blue, {100, 100, 40, 20}, 2019, "Item 9"},
    {"C", 0, "FreeText", Qt::green, {300, 700, 40, 20}, 2021, "alpha"},
    {"D", 0, "Square", Qt::yellow, {50, 700, 40, 20}, 2018, "Beta"},
};

class Sorting : public ::testing::Test {
protected:
    void SetUp() override { open(fixtures::pdfWithPageCount(2)); }

    void open(const QByteArray& pdf)
    {
        doc = PDFDocument::openData(pdf);
        list.clear();
        for (const Sample& s : kSamples) {
            auto annotation = PDFAnnotation::create(s.type, s.bounds);
            doc->page(s.page)->addAnnotation(annotation);
            annotation->setColor(s.color);
            annotation->setContents(s.contents);
            annotation->setModificationDate(QDateTime(QDate(s.year, 1, 1), QTime(12, 0), Qt::UTC));
            list.push_back(annotation);
        }
    }

    QString labels(const Annotations& sorted) const
    {
        QString text;
        for (const auto& annotation : sorted)
            text += kSamples[std::find(list.begin(), list.end(), annotation) - list.begin()].label;
        return text;
    }

    PDFDocumentRef doc;
    Annotations list;
};

} // namespace

TEST_F(Sorting, EachOrderSortsByItsKeysInTurn)
{
    const struct {
        const char* name;
        Order order;
        const char* expected;
    } cases[] = {
        {"page and bounds", arraySortedByPageIndexAndBounds, "DCBA"},
        {"type", arraySortedByType, "CADB"}, // within a type: as given
        {"color", arraySortedByColor, "ADCB"},
        {"modification date", arraySortedByModificationDate, "DBAC"},
        {"page", arraySortedByPageIndex, "BCDA"},
        {"bounds", arraySortedByBounds, "DCAB"},
        {"page and type", arraySortedByPageIndexAndType, "CDBA"},
        {"page and date", arraySortedByPageIndexAndModificationDate, "DBCA"},
        {"contents", arraySortedByContents, "CDBA"},
        {"type and contents", arraySortedByTypeAndContents, "CDAB"},
        {"type and page", arraySortedByTypeAndPageIndex, "CDAB"},
        {"color and page", arraySortedByColorAndPageIndex, "ADCB"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(labels(test.order(list)), test.expected) << test.name;
    }
    EXPECT_EQ(labels(list), "ABCD"); // the list itself is not changed
}

TEST_F(Sorting, PositionIsEachAnnotationsOwnReadingOrder)
{
    // In a right-to-left document the right-hand annotation of a row comes first.
    open(fixtures::withCatalogEntry(fixtures::pdfWithPageCount(2), "Lang", "(ar)"));
    EXPECT_EQ(labels(arraySortedByPageIndexAndBounds(list)), "CDBA");
    EXPECT_EQ(labels(arraySortedByBounds(list)), "ACDB");

    // Three annotations whose bounds share a top edge (y 720) on a left-to-right page:
    // a square at x 200; a highlight whose first line starts at x 300 and whose second
    // line, below it, at x 50; a line whose upper end is at x 400 and lower end at x 100.
    // Their bounds alone would give highlight, line, square.
    doc = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    const PDFPageRef page = doc->page(0);
    auto square = SKPDFAnnotationSquare::initWithBounds({200, 700, 40, 20});
    auto markup = SKPDFAnnotationMarkup::initWithBoundsPointsType(
        {50, 680, 290, 40}, {{250, 40}, {290, 40}, {250, 20}, {290, 20}, {0, 20}, {100, 20}, {0, 0}, {100, 0}},
        kPDFMarkupTypeHighlight);
    auto line = SKPDFAnnotationLine::initWithBoundsStartPointEndPoint({96, 598, 308, 122}, {400, 718}, {100, 600});
    ASSERT_TRUE(square && markup && line);
    line->setLineWidth(1); // the ends' squares are 4 points wide: the upper one's top is 720
    const Annotations own{line, markup, square};
    for (const auto& annotation : own)
        page->addAnnotation(annotation);
    EXPECT_EQ(arraySortedByPageIndexAndBounds(own), (Annotations{square, markup, line}));
    EXPECT_EQ(arraySortedByBounds(own), (Annotations{square, markup, line}));
}

TEST_F(Sorting, EdgeCasesAndTheListSetting)
{
    EXPECT_TRUE(arraySortedByType({}).empty());
    EXPECT_EQ(firstObject({}), nullptr);
    EXPECT_EQ(firstObject(list), list.front());
    // A detached annotation has no page: it sorts after every page.
    auto detached = PDFAnnotation::create("Square", QRectF(0, 0, 10, 10));
    Annotations withDetached{detached, list[0], nullptr};
    EXPECT_EQ(arraySortedByPageIndex(withDetached), (Annotations{list[0], detached}));

    const Order expected[] = {nullptr, arraySortedByPageIndexAndBounds, arraySortedByType, arraySortedByColor,
                              arraySortedByModificationDate, nullptr};
    for (int setting = 0; setting <= 5; ++setting)
        EXPECT_EQ(annotationListOrderForSetting(setting), expected[setting]) << setting;
    EXPECT_EQ(annotationListOrderForSetting(-1), nullptr);
}

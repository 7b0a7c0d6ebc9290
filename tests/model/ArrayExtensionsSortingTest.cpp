#include "model/ArrayExtensionsSorting.h"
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
    void SetUp() override
    {
        doc = PDFDocument::openData(fixtures::pdfWithPageCount(2));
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

TEST_F(Sorting, ReadingOrderComesFromTheInstalledReader)
{
    // A reader that reads right to left within the page.
    setBoundsOrderReader([](const PDFAnnotation& a) { return -a.bounds().x(); });
    EXPECT_EQ(labels(arraySortedByPageIndexAndBounds(list)), "CBDA");
    setBoundsOrderReader({});
    EXPECT_EQ(labels(arraySortedByPageIndexAndBounds(list)), "DCBA");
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

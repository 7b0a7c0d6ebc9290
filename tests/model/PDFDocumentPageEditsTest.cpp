/*
 * Moves, exchanges, inserts and removes pages of a four-page PDF, and checks that links and
 * outline items still lead to the pages they led to before, both in memory and after a save and
 * reopen. The helpers turn a document into lists of strings built from page text, so the
 * expectations name pages by content and not by index, which the edits change. The fixture writes
 * its document to a temporary folder and opens it from there, so each test starts from a file read
 * from disk.
 */
#include "model/PDFOutlineExtensions.h"
#include "model/SKPDFDocument.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "tests/support/PdfFixtures.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The cast gives null for a null document and for one of another class, so the tests assert the
// result before they use it.
std::shared_ptr<SKPDFDocument> asModel(const PDFDocumentRef& doc)
{
    return std::dynamic_pointer_cast<SKPDFDocument>(doc);
}

// The first line of a page's text ("Page N" in these fixtures) tells which page it is.
QString content(const PDFPageRef& page)
{
    // A null page gives "(none)", so a link or outline item that lost its target shows up as a
    // differing string in a comparison and not as a null dereference.
    return page ? page->string().section('\n', 0, 0).trimmed() : QStringLiteral("(none)");
}

std::vector<QString> contents(PDFDocument& doc)
{
    std::vector<QString> texts;
    for (int i = 0; i < doc.pageCount(); ++i)
        texts.push_back(content(doc.page(i)));
    return texts;
}

// Where each link leads, as "<content of its page> -> <content of the target>".
std::vector<QString> links(PDFDocument& doc)
{
    std::vector<QString> found;
    for (int i = 0; i < doc.pageCount(); ++i)
        for (const auto& annotation : doc.page(i)->annotations())
            if (const auto link = std::dynamic_pointer_cast<PDFAnnotationLink>(annotation))
                found.push_back(content(doc.page(i)) + " -> " + content(link->destination().page()));
    // Links are gathered in page order, which the edits change: once page 3 stands before page 1,
    // its link is found first. Sorting lets one expected list serve before and after.
    std::sort(found.begin(), found.end());
    return found;
}

// Each outline item as "<label> -> <content of its page>".
std::vector<QString> outline(PDFDocument& doc)
{
    std::vector<QString> found;
    const PDFOutlineRef root = doc.outlineRoot();
    // A document without an outline gives an empty list. Only direct children of the root are
    // visited, and they are not sorted, so a comparison also checks the order of the items.
    for (int i = 0; root && i < root->numberOfChildren(); ++i) {
        const PDFOutlineRef item = root->childAtIndex(i);
        found.push_back(item->label() + " -> " + content(PDFOutlineExtensions::page(*item)));
    }
    return found;
}

class PageEditsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Four pages; links on pages 1 and 3 to pages 4 and 2; an outline item per page.
        QByteArray pdf = fixtures::pdfWithPageCount(4);
        // Page and target are zero-based here: 0 and 3 make the link "Page 1 -> Page 4".
        pdf = fixtures::withLink(pdf, 0, QRectF(72, 600, 100, 20), 3);
        pdf = fixtures::withLink(pdf, 2, QRectF(72, 600, 100, 20), 1);
        const PDFDocumentRef made = PDFDocument::openData(pdf);
        const PDFOutlineRef root = PDFOutline::create();
        made->setOutlineRoot(root);
        for (int i = 0; i < 4; ++i) {
            const PDFOutlineRef item = PDFOutline::create();
            item->setLabel(QStringLiteral("Chapter %1").arg(i + 1));
            // PDF coordinates grow upward, so y = 792 is the top edge of a page 792 points high.
            item->setDestination(PDFDestination(made->page(i), QPointF(0, 792)));
            root->insertChildAtIndex(item, i);
        }
        path = dir.filePath("book.pdf");
        ASSERT_TRUE(made->writeToFile(path));
        doc = asModel(PDFDocument::openFile(path));
        ASSERT_TRUE(doc);
    }

    // Members are destroyed in reverse order, so the document is released before the folder that
    // holds its file is removed.
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<SKPDFDocument> doc;
};

// Kept in sorted order, because links() sorts what it finds.
const std::vector<QString> kLinks = {"Page 1 -> Page 4", "Page 3 -> Page 2"};
const std::vector<QString> kOutline = {"Chapter 1 -> Page 1", "Chapter 2 -> Page 2", "Chapter 3 -> Page 3",
                                       "Chapter 4 -> Page 4"};

TEST_F(PageEditsTest, LinksAndOutlineFollowPagesThroughEditsSavingAndReopening)
{
    ASSERT_EQ(links(*doc), kLinks);
    ASSERT_EQ(outline(*doc), kOutline);

    // Move page 4 to the front as the thumbnails pane does: remove it, insert it again.
    const std::vector<PDFPageRef> moved = doc->pagesAtIndexes({3});
    // `moved` keeps the page alive while it is out of the document, so the insertion can put the
    // same object back.
    doc->removePages(moved);
    const std::vector<PDFPageRef> inserted = doc->insertPagesAtIndexes(moved, {0});
    EXPECT_EQ(inserted, moved); // the page itself, not a copy
    // Exchange the pages now at 1 and 3 (pages 1 and 3).
    const auto exchanged = doc->exchangePageAtIndexWithIndex(1, 3);
    // The move left the order 4, 1, 2, 3; exchanging indexes 1 and 3 makes it 4, 3, 2, 1.
    ASSERT_TRUE(exchanged);
    EXPECT_EQ(exchanged->size(), 2u);
    // A page of another document, inserted and one of ours removed.
    const PDFDocumentRef other = PDFDocument::openData(fixtures::pdfWithPageCount(5));
    // Index 4 of the other document is "Page 5", a text that none of the four pages has, so the
    // newcomer can be told apart.
    ASSERT_EQ(doc->insertPagesAtIndexes({other->page(4)}, {2}).size(), 1u);
    EXPECT_EQ(contents(*doc), (std::vector<QString>{"Page 4", "Page 3", "Page 5", "Page 2", "Page 1"}));
    // Index 2 still holds the page of the other document, so this takes out "Page 5" and leaves
    // the four original pages.
    doc->removePagesAtIndexes({2});

    EXPECT_EQ(contents(*doc), (std::vector<QString>{"Page 4", "Page 3", "Page 2", "Page 1"}));
    EXPECT_EQ(links(*doc), kLinks);
    EXPECT_EQ(outline(*doc), kOutline);

    const QString saved = dir.filePath("edited.pdf");
    ASSERT_TRUE(doc->writeToFile(saved));
    const auto reopened = asModel(PDFDocument::openFile(saved));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(contents(*reopened), (std::vector<QString>{"Page 4", "Page 3", "Page 2", "Page 1"}));
    EXPECT_EQ(links(*reopened), kLinks);
    EXPECT_EQ(outline(*reopened), kOutline);

    const fixtures::QpdfCheck check = fixtures::qpdfCheck(saved);
    if (check.available) {
        EXPECT_TRUE(check.passed) << check.output.toStdString();
    }
    QProcess mutool;
    mutool.start("mutool", {"show", saved, "outline"});
    // This is also false when mutool cannot be started, so the outline check is skipped where the
    // tool is not installed or takes longer than ten seconds.
    if (mutool.waitForFinished(10000)) {
        // Chapter 4's page is now the first, chapter 1's the last.
        const QString shown = QString::fromUtf8(mutool.readAllStandardOutput());
        // The quote after the label is optional, and \b keeps page 1 from matching page 10.
        EXPECT_TRUE(shown.contains(QRegularExpression("Chapter 4\"?\\s+#page=1\\b"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QRegularExpression("Chapter 1\"?\\s+#page=4\\b"))) << shown.toStdString();
    }
}

TEST_F(PageEditsTest, PastingAPageStillInTheDocumentDuplicatesIt)
{
    const PDFPageRef second = doc->page(1);
    // Index 4 equals the page count, so the page is appended. It still has its place at index 1,
    // and one object cannot stand in two places, so a new page comes back.
    const std::vector<PDFPageRef> pasted = doc->insertPagesAtIndexes({second}, {4});
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_NE(pasted[0], second);
    EXPECT_EQ(contents(*doc), (std::vector<QString>{"Page 1", "Page 2", "Page 3", "Page 4", "Page 2"}));
    EXPECT_EQ(outline(*doc), kOutline); // the outline stays with the original
}

TEST_F(PageEditsTest, ExchangeAndIndexEdgeCases)
{
    // Equal indexes give a result that tests false, while an index out of range gives an empty
    // list. With four pages, 4 is already one past the end.
    EXPECT_FALSE(doc->exchangePageAtIndexWithIndex(2, 2));
    EXPECT_EQ(doc->exchangePageAtIndexWithIndex(0, 4), std::vector<PDFPageRef>());
    EXPECT_EQ(doc->exchangePageAtIndexWithIndex(-1, 0), std::vector<PDFPageRef>());
    EXPECT_EQ(contents(*doc), (std::vector<QString>{"Page 1", "Page 2", "Page 3", "Page 4"}));
    const PDFPageRef first = doc->page(0), last = doc->page(3);
    // The pages come back in the order of the arguments, as they stood before the exchange.
    EXPECT_EQ(doc->exchangePageAtIndexWithIndex(0, 3), (std::vector<PDFPageRef>{first, last}));
    EXPECT_EQ(doc->page(3), first);

    // The pages come in ascending index order, and index 9, past the end, is dropped without an
    // error.
    EXPECT_EQ(doc->pagesAtIndexes({3, 1, 9}), (std::vector<PDFPageRef>{doc->page(1), doc->page(3)}));
    const PDFDocumentRef other = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    // A page of another document has no index here and is left out of the set.
    EXPECT_EQ(doc->indexesOfPages({doc->page(2), other->page(0)}), (std::set<int>{2}));
    EXPECT_TRUE(doc->containPage(first));
    // Naming a page twice removes it once: four pages become three, and its neighbour stays.
    doc->removePages({first, first});
    EXPECT_FALSE(doc->containPage(first));
    EXPECT_EQ(doc->pageCount(), 3);
}

} // namespace

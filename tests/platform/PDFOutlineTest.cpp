/*
 * Builds small outline trees in memory, saves them through PDFDocument and checks the result from
 * two sides: the written file as MuPDF reads it, and the objects a reopened document hands out.
 * The fixture makes a fresh four-page document and tree for each test, which then edits the tree
 * or the pages and saves. readOutline turns a saved file into one short string plus a count, so a
 * whole tree can be compared in one line.
 */
#include "platform/pdf/Fz.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFOutline.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Makes an item that belongs to no document yet. Without a page it gets no destination, which
// leaves room for an action or for children only.
PDFOutlineRef item(const QString& label, const PDFPageRef& page = nullptr)
{
    PDFOutlineRef outline = PDFOutline::create();
    outline->setLabel(label);
    if (page)
        outline->setDestination(PDFDestination(page, QPointF(10, 700)));
    return outline;
}

// The outline as MuPDF reads it from a file: "label@page" per item, "+" for open items,
// children in brackets; and the root's /Count.
struct FileOutline {
    std::string tree;
    int rootCount = 0;
};

// Walks siblings in the loop and children by recursion, so a null node gives an empty string. An
// open B on page index 2 with one web link below it becomes "B@2+[B1@web]".
QString describe(fz_outline* node)
{
    QStringList items;
    for (; node; node = node->next) {
        // The uri is tested for null before MuPDF looks at it. Targets inside the file fall
        // through to the page index, whether they were written as a destination or as a go-to
        // action.
        const bool external = node->uri && fz_is_external_link(fz::ctx(), node->uri);
        QString text = QString::fromUtf8(node->title) + "@" + (external ? "web" : QString::number(node->page.page));
        if (node->is_open)
            text += "+";
        if (node->down)
            text += "[" + describe(node->down) + "]";
        items << text;
    }
    return items.join(' ');
}

FileOutline readOutline(const QString& path)
{
    // The handles live outside the lambda because the string is built from the nodes and both are
    // dropped after it has run.
    fz_context* c = fz::ctx();
    pdf_document* doc = nullptr;
    fz_outline* outline = nullptr;
    int count = 0;
    const QByteArray file = path.toLocal8Bit();
    fz::attempt([&] {
        doc = pdf_open_document(c, file.constData());
        outline = fz_load_outline(c, &doc->super);
        // A file without an outline has no such entry; MuPDF then passes null along and the count
        // reads as 0.
        pdf_obj* root = pdf_dict_get(c, pdf_dict_get(c, pdf_trailer(c, doc), PDF_NAME(Root)), PDF_NAME(Outlines));
        count = pdf_dict_get_int(c, root, PDF_NAME(Count));
    });
    // The text has to be copied out here, before the drop below frees the nodes it comes from.
    FileOutline result{describe(outline).toStdString(), count};
    fz_drop_outline(c, outline);
    pdf_drop_document(c, doc);
    return result;
}

class PDFOutlineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = PDFDocument::openData(fixtures::pdfWithPageCount(4));
        ASSERT_TRUE(doc);
        ASSERT_FALSE(doc->outlineRoot());
        // root: A -> page 0; B -> page 2, open, with B1 (a web link); C -> page 1 by action
        root = PDFOutline::create();
        a = item("A", doc->page(0));
        b = item("B", doc->page(2));
        b1 = item("B1");
        b1->setAction(std::make_shared<PDFActionURL>(QUrl("https://example.com/x")));
        b->insertChildAtIndex(b1, 0);
        b->setIsOpen(true);
        c = item("C");
        c->setAction(std::make_shared<PDFActionGoTo>(PDFDestination(doc->page(1), QPointF(0, 792))));
        root->insertChildAtIndex(a, 0);
        root->insertChildAtIndex(c, 1);
        // Inserting at 1 pushes C from 1 to 2, so the order becomes A, B, C although C went in
        // first.
        root->insertChildAtIndex(b, 1);
        doc->setOutlineRoot(root);
    }

    QString save(PDFDocument& document)
    {
        // The counter gives each save its own name, so a test can save again without overwriting
        // the file its reopened document came from.
        const QString path = dir.filePath(QString("saved%1.pdf").arg(++saves));
        EXPECT_TRUE(document.writeToFile(path));
        return path;
    }

    // Declared before the document, so it is destroyed, and its files deleted, after the document
    // is gone.
    QTemporaryDir dir;
    int saves = 0;
    PDFDocumentRef doc;
    PDFOutlineRef root, a, b, b1, c;
};

} // namespace

TEST_F(PDFOutlineTest, BuiltTreeIsWrittenAndReadBack)
{
    EXPECT_EQ(doc->outlineRoot(), root);
    EXPECT_EQ(a->document(), doc);
    EXPECT_EQ(b1->document(), doc);
    EXPECT_TRUE(doc->hasUnsavedChanges());
    const QString path = save(*doc);
    const FileOutline file = readOutline(path);
    EXPECT_EQ(file.tree, "A@0 B@2+[B1@web] C@1");
    // The count covers the items visible under the root: A, B and C, plus B1 because B is open.
    EXPECT_EQ(file.rootCount, 4);

    PDFDocumentRef reopened = PDFDocument::openFile(path);
    ASSERT_TRUE(reopened);
    PDFOutlineRef top = reopened->outlineRoot();
    ASSERT_TRUE(top);
    ASSERT_EQ(top->numberOfChildren(), 3);
    PDFOutlineRef second = top->childAtIndex(1);
    EXPECT_EQ(second->label(), "B");
    EXPECT_TRUE(second->isOpen());
    EXPECT_EQ(second->destination().page(), reopened->page(2));
    EXPECT_EQ(second->destination().point(), QPointF(10, 700));
    auto url = std::dynamic_pointer_cast<PDFActionURL>(second->childAtIndex(0)->action());
    ASSERT_TRUE(url);
    EXPECT_EQ(url->URL(), QUrl("https://example.com/x"));
    auto goTo = std::dynamic_pointer_cast<PDFActionGoTo>(top->childAtIndex(2)->action());
    ASSERT_TRUE(goTo);
    EXPECT_EQ(goTo->destination().page(), reopened->page(1));
    // C got its target through an action, so it comes back as an action and its destination stays
    // invalid.
    EXPECT_FALSE(top->childAtIndex(2)->destination().isValid());
    EXPECT_FALSE(top->childAtIndex(3));
}

TEST_F(PDFOutlineTest, SameObjectsEveryTimeAfterAReopen)
{
    PDFDocumentRef reopened = PDFDocument::openFile(save(*doc));
    ASSERT_TRUE(reopened);
    PDFOutlineRef top = reopened->outlineRoot();
    ASSERT_TRUE(top);
    // These compare pointers, not contents: asking twice must give the same object, or edits
    // through one reference would miss the other.
    EXPECT_EQ(reopened->outlineRoot(), top);
    PDFOutlineRef second = top->childAtIndex(1);
    EXPECT_EQ(top->childAtIndex(1), second);
    EXPECT_EQ(second->parent(), top);
    EXPECT_EQ(second->index(), 1);
    EXPECT_EQ(second->childAtIndex(0)->parent(), second);
    EXPECT_EQ(top->index(), 0);
    EXPECT_FALSE(top->parent());
}

TEST_F(PDFOutlineTest, RemovedItemStaysUsableAndGoesBackWithItsChildren)
{
    PDFDocumentRef reopened = PDFDocument::openFile(save(*doc));
    ASSERT_TRUE(reopened);
    PDFOutlineRef top = reopened->outlineRoot();
    PDFOutlineRef second = top->childAtIndex(1);
    second->removeFromParent();
    EXPECT_FALSE(second->parent());
    EXPECT_EQ(top->numberOfChildren(), 2);
    EXPECT_EQ(top->childAtIndex(1)->label(), "C");
    EXPECT_EQ(second->label(), "B");
    EXPECT_EQ(second->numberOfChildren(), 1);
    // Saved while B is still held by the test: neither B nor its child may reach the file.
    EXPECT_EQ(readOutline(save(*reopened)).tree, "A@0 C@1");

    // Changes made while the item is detached must show up once it is back in the tree.
    second->setLabel("B again");
    second->setIsOpen(false);
    top->insertChildAtIndex(second, 0);
    EXPECT_EQ(second->index(), 0);
    const QString path = save(*reopened);
    const fixtures::QpdfCheck check = fixtures::qpdfCheck(path);
    EXPECT_TRUE(!check.available || check.passed) << check.output.toStdString();
    const FileOutline file = readOutline(path);
    EXPECT_EQ(file.tree, "B again@2[B1@web] A@0 C@1");
    EXPECT_EQ(file.rootCount, 3); // B1 is hidden under the closed item
}

TEST_F(PDFOutlineTest, MovesBetweenParentsAndRefusesLoops)
{
    a->insertChildAtIndex(c, 5); // clamped to the end; taken from the root
    EXPECT_EQ(root->numberOfChildren(), 2);
    EXPECT_EQ(c->parent(), a);
    b1->insertChildAtIndex(b, 0); // under its own child: refused
    b->insertChildAtIndex(b, 0);  // under itself: refused
    EXPECT_EQ(b->parent(), root);
    a->setIsOpen(true);
    const FileOutline file = readOutline(save(*doc));
    EXPECT_EQ(file.tree, "A@0+[C@1] B@2+[B1@web]");
    // A, C, B and B1 all count, since both parents are open.
    EXPECT_EQ(file.rootCount, 4);
}

TEST_F(PDFOutlineTest, NewItemTakesTheChildrenOfAnItemAndReplacesIt)
{
    // A copy of B made outside the document takes B's children, then takes B's place.
    PDFOutlineRef copy = item(b->label());
    copy->setDestination(b->destination());
    // Inserting moves the child out of B, so index 0 is the next one each time and the loop ends.
    // Appending at the copy's current count keeps their order.
    while (b->numberOfChildren() > 0)
        copy->insertChildAtIndex(b->childAtIndex(0), copy->numberOfChildren());
    EXPECT_EQ(b1->parent(), copy);
    EXPECT_FALSE(copy->document());
    // Read before the removal, while B still has a position among its siblings; here it is 1,
    // between A and C.
    const int place = b->index();
    b->removeFromParent();
    root->insertChildAtIndex(copy, place);
    EXPECT_EQ(copy->document(), doc);
    // No "+" after B: only the label, destination and children were carried over, not the open
    // state.
    EXPECT_EQ(readOutline(save(*doc)).tree, "A@0 B@2[B1@web] C@1");
}

TEST_F(PDFOutlineTest, DestinationsFollowTheirPagesThroughPageEdits)
{
    const PDFPageRef third = doc->page(2);
    // By original index the pages go from 0 1 2 3 to 2 1 0 3, then to 2 1 0. A's page therefore
    // ends at index 2, B's at 0, and C's stays at 1.
    doc->exchangePageAtIndexWithPageAtIndex(0, 2);
    doc->removePageAtIndex(3);
    EXPECT_EQ(b->destination().page(), third);
    EXPECT_EQ(b->destination().page()->pageIndex(), 0);
    EXPECT_EQ(readOutline(save(*doc)).tree, "A@2 B@0+[B1@web] C@1");
}

TEST_F(PDFOutlineTest, RootCanBeRemovedAndItemsOutliveTheirDocument)
{
    doc->setOutlineRoot(nullptr);
    EXPECT_FALSE(doc->outlineRoot());
    PDFDocumentRef reopened = PDFDocument::openFile(save(*doc));
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(reopened->outlineRoot());

    // The fixture still holds the items after this, so they outlive the document. The old label is
    // no longer readable, but a new one can be set and read back.
    doc.reset();
    EXPECT_FALSE(a->document());
    EXPECT_EQ(a->label(), "");
    a->setLabel("still safe");
    EXPECT_EQ(a->label(), "still safe");
}

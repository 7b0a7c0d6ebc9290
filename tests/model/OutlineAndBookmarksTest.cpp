/*
 * Runs outline items and bookmarks through their whole life: added from a view, saved and
 * reopened, removed, moved to another page, put on the clipboard and copied. The fixture writes a
 * four-page file to a temporary folder, opens it as the model's document and shows it in a view.
 * Tests move that view before adding anything, because a new item takes its page and point from
 * where the view stands. Bookmarks are ordinary outline items kept under one item labelled "My
 * Bookmarks", so several tests also check that no second such item appears.
 */
#include "model/PDFOutlineExtensions.h"
#include "model/SKPDFDocument.h"
#include "platform/pdf/PDFSelection.h"
#include "platform/pdf/PDFView.h"
#include "tests/support/PdfFixtures.h"

#include <QCborMap>
#include <QCborValue>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives null when the document is null or of another class, otherwise a pointer sharing ownership
// with the one passed in.
std::shared_ptr<SKPDFDocument> asModel(const PDFDocumentRef& doc)
{
    return std::dynamic_pointer_cast<SKPDFDocument>(doc);
}

// Pages 1 to 3 show a line of text; page 4 is blank.
QByteArray fourPages()
{
    // Each line of text is six characters long, which lets a selection of the range (0, 6) take in
    // all of it.
    return fixtures::pdfWithPages({{{612, 792}, 0, {"Page 1"}},
                                   {{612, 792}, 0, {"Page 2"}},
                                   {{612, 792}, 0, {"Page 3"}},
                                   {{612, 792}, 0, {}}});
}

class OutlineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Opened from a file rather than from bytes because the outline root is labelled after the
        // file name. The two dots show that just the last suffix is dropped.
        path = fixtures::writeFile(dir.path(), "Manual.v2.pdf", fourPages());
        doc = asModel(PDFDocument::openFile(path));
        // A fatal failure here keeps the test body from running, so the tests use the document
        // without checking it again.
        ASSERT_TRUE(doc);
        view.resize(600, 800);
        view.setDocument(doc);
    }
    // The index counts from 0, so goTo(3) shows the page labelled "Page 4".
    void goTo(int index) { view.goToPage(doc->page(index)); }
    std::vector<QString> bookmarkLabels()
    {
        std::vector<QString> labels;
        for (const auto& item : doc->myBookmarks())
            labels.push_back(item->label());
        return labels;
    }

    QTemporaryDir dir;
    QString path;
    std::shared_ptr<SKPDFDocument> doc;
    // Declared last and so destroyed first, while the document it shows and the temporary folder
    // still exist.
    PDFView view;
};

TEST_F(OutlineTest, BookmarksLiveUnderTheirOwnItemAndSurviveSaving)
{
    // Half-way down the second page: the bookmark goes where the view is.
    view.goToDestination(PDFDestination(doc->page(1), QPointF(0, 400)));
    // The view may settle up to a point away from the 400 asked for, so its actual place is read
    // back and the bookmark is later compared with that exactly.
    const PDFDestination place = view.currentDestination();
    ASSERT_EQ(place.page(), doc->page(1));
    ASSERT_NEAR(place.point().y(), 400, 1);
    EXPECT_TRUE(doc->addBookmarkWithPDFView(view));
    EXPECT_FALSE(doc->addBookmarkWithPDFView(view)); // the same page again
    // This page has no text, so its label "Page 4" can only come from the page itself.
    goTo(3);
    EXPECT_TRUE(doc->addBookmarkWithPDFView(view));

    const PDFOutlineRef root = doc->outlineRoot();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->label(), "Manual.v2");
    ASSERT_EQ(root->numberOfChildren(), 1);
    EXPECT_EQ(root->childAtIndex(0)->label(), "My Bookmarks");
    // The item holding the bookmarks is a mere container and leads nowhere.
    EXPECT_FALSE(root->childAtIndex(0)->destination().isValid());
    EXPECT_EQ(bookmarkLabels(), (std::vector<QString>{"Page 2", "Page 4"}));
    const PDFOutlineRef second = doc->myBookmarks()[0];
    EXPECT_EQ(PDFOutlineExtensions::page(*second), doc->page(1));
    EXPECT_EQ(second->destination().point(), place.point());
    EXPECT_FALSE(second->action()); // a destination only, never both
    EXPECT_EQ(PDFOutlineExtensions::bookmarkSubTitle(*second), "Page 2");

    const QString saved = dir.filePath("saved.pdf");
    ASSERT_TRUE(doc->writeToFile(saved));
    // A separate program reads the saved file, so the check doesn't rest on the code that wrote
    // it. If it can't be started, the wait fails and so does the test, whereas the qpdf check
    // below is skipped when that tool is absent.
    QProcess mutool;
    mutool.start("mutool", {"show", saved, "outline"});
    ASSERT_TRUE(mutool.waitForFinished(10000));
    const QString shown = QString::fromUtf8(mutool.readAllStandardOutput());
    EXPECT_TRUE(shown.contains("My Bookmarks")) << shown.toStdString();
    // Pages are counted from 1 here, so index 1 appears as #page=2. The closing quote is optional,
    // and the word boundary keeps #page=20 from matching.
    EXPECT_TRUE(shown.contains(QRegularExpression("Page 2\"?\\s+#page=2\\b"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QRegularExpression("Page 4\"?\\s+#page=4\\b"))) << shown.toStdString();
    const fixtures::QpdfCheck check = fixtures::qpdfCheck(saved);
    if (check.available) {
        EXPECT_TRUE(check.passed) << check.output.toStdString();
    }

    // Reopened, the same bookmark root is found and its items kept.
    doc = asModel(PDFDocument::openFile(saved));
    view.setDocument(doc);
    EXPECT_EQ(bookmarkLabels(), (std::vector<QString>{"Page 2", "Page 4"}));
    EXPECT_EQ(doc->outlineRoot()->numberOfChildren(), 1);
}

TEST(OutlineFileTest, ABookmarkRootWrittenElsewhereKeepsItsItems)
{
    // An outline written with the engine's outline calls alone, not the bookmark code:
    // "Intro", then "My Bookmarks" holding "Kept".
    QByteArray pdf;
    {
        // The document lives only inside this block; nothing but its bytes reaches the part that
        // opens it again.
        const PDFDocumentRef plain = PDFDocument::openData(fixtures::pdfWithPageCount(2));
        const PDFOutlineRef root = PDFOutline::create();
        plain->setOutlineRoot(root);
        const char* labels[] = {"Intro", "My Bookmarks"};
        for (int i = 0; i < 2; ++i) {
            const PDFOutlineRef item = PDFOutline::create();
            item->setLabel(labels[i]);
            root->insertChildAtIndex(item, i);
        }
        const PDFOutlineRef kept = PDFOutline::create();
        kept->setLabel("Kept");
        kept->setDestination(PDFDestination(plain->page(0), QPointF(0, 792)));
        // Index 1 is "My Bookmarks", the second item inserted above.
        root->childAtIndex(1)->insertChildAtIndex(kept, 0);
        pdf = plain->dataRepresentation();
    }
    const auto doc = asModel(PDFDocument::openData(pdf));
    ASSERT_TRUE(doc);
    PDFView view;
    view.setDocument(doc);
    view.goToPage(doc->page(1));
    ASSERT_TRUE(doc->addBookmarkWithPDFView(view));
    std::vector<QString> labels;
    for (const auto& item : doc->myBookmarks())
        labels.push_back(item->label());
    // The new bookmark goes after the item already there.
    EXPECT_EQ(labels, (std::vector<QString>{"Kept", "Page 2"}));
    EXPECT_EQ(doc->outlineRoot()->numberOfChildren(), 2); // no second bookmark root
}

TEST_F(OutlineTest, BookmarkRootIsMatchedExactlyAndRemovalIsByIdentity)
{
    const PDFOutlineRef root = doc->documentOutlineRoot();
    const PDFOutlineRef lookalike = PDFOutline::create();
    // Differs from the real label in case alone, which must be enough for it not to be taken as
    // the bookmark root.
    lookalike->setLabel("my bookmarks");
    root->insertChildAtIndex(lookalike, 0);
    const PDFOutlineRef bookmarks = doc->myBookmarkRoot();
    EXPECT_NE(bookmarks, lookalike);
    // The new bookmark root is placed after the existing item, not before it.
    EXPECT_EQ(root->childAtIndex(1), bookmarks);

    for (int i : {0, 1, 2}) {
        goTo(i);
        ASSERT_TRUE(doc->addBookmarkWithPDFView(view));
    }
    // The list is taken once, before anything is removed, and holds the items themselves.
    // Positions 0 and 2 are therefore "Page 1" and "Page 3" throughout.
    const auto items = doc->myBookmarks();
    // Removing the first item and then the third: the third is what goes, not whatever
    // came to sit at its old index.
    doc->removeBookmarks({items[0], items[2], lookalike});
    EXPECT_EQ(bookmarkLabels(), (std::vector<QString>{"Page 2"}));
    // It was in the list to remove but isn't a bookmark, so it stays where it was.
    EXPECT_EQ(root->childAtIndex(0), lookalike);
    doc->removeAllBookmarks();
    EXPECT_TRUE(doc->myBookmarks().empty());
    // Removing every bookmark empties their root but leaves the same object in the outline.
    EXPECT_EQ(doc->myBookmarkRoot(), bookmarks);
}

TEST_F(OutlineTest, ItemsFromSelectionsAndTheView)
{
    const auto selection = doc->page(2)->selectionForRange(0, 6);
    const PDFOutlineRef fromText = doc->newOutlineWithPDFSelection(*selection);
    ASSERT_TRUE(fromText);
    EXPECT_EQ(fromText->label(), "Page 3");
    const QRectF bounds = selection->boundsForPage(doc->page(2));
    // The point is the left edge of the selection, 20 above its top, with y growing upwards. A
    // selection whose bottom is at 700 and height is 12 would give y = 732.
    EXPECT_EQ(fromText->destination().point(), QPointF(bounds.x(), bounds.y() + bounds.height() + 20));
    EXPECT_EQ(fromText->destination().page(), doc->page(2));

    goTo(0);
    // Label and place come from different sources: the text from the selection on the third page,
    // the destination from the view on the first.
    const PDFOutlineRef labelled = doc->newBookmarkWithPDFViewSelection(view, selection.get());
    EXPECT_EQ(labelled->label(), "Page 3");
    EXPECT_EQ(labelled->destination().page(), doc->page(0));

    EXPECT_TRUE(doc->addOutlineWithPDFView(view));
    const PDFOutlineRef added = doc->outlineRoot()->childAtIndex(0);
    goTo(3);
    // The action is there so that the update has something to clear; an item with a fresh
    // destination must not keep one that leads elsewhere.
    added->setAction(std::make_shared<PDFActionGoTo>(PDFDestination(doc->page(1), QPointF(0, 0))));
    EXPECT_EQ(doc->updateOutlineWithPDFView(added, view), added);
    // Updating moves the item but keeps its label, although it now leads to the fourth page.
    EXPECT_EQ(added->label(), "Page 1");
    EXPECT_EQ(added->destination().page(), doc->page(3));
    EXPECT_FALSE(added->action());

    // An empty title falls back to the label of the page the item leads to now, hence "Page 4" and
    // not the earlier "Page 1".
    PDFOutlineExtensions::setBookmarkTitle(*added, "");
    EXPECT_EQ(added->label(), "Page 4");
}

TEST_F(OutlineTest, ReplacingAPageRewritesOnlyWhatAnItemHas)
{
    const PDFOutlineRef root = doc->documentOutlineRoot();
    const PDFOutlineRef byDest = PDFOutline::create();
    byDest->setDestination(PDFDestination(doc->page(0), QPointF(10, 20)));
    const PDFOutlineRef byAction = PDFOutline::create();
    byAction->setAction(std::make_shared<PDFActionGoTo>(PDFDestination(doc->page(0), QPointF(30, 40))));
    root->insertChildAtIndex(byDest, 0);
    // One item is nested in the other, so the replacement has to go down through the levels to
    // reach both.
    byDest->insertChildAtIndex(byAction, 0);
    doc->replaceAllOutlinePageWithPage(doc->page(0), doc->page(2));
    EXPECT_EQ(byDest->destination().page(), doc->page(2));
    EXPECT_EQ(byDest->destination().point(), QPointF(10, 20));
    EXPECT_FALSE(byDest->action());
    // The item that had an action still has just that, now leading to the new page, and gains no
    // destination.
    EXPECT_FALSE(byAction->destination().isValid());
    EXPECT_EQ(PDFOutlineExtensions::page(*byAction), doc->page(2));
    EXPECT_EQ(PDFOutlineExtensions::pageLabel(*byAction), "3");
}

TEST_F(OutlineTest, ClipboardCarriesOpenStateAndLabelOnly)
{
    const PDFOutlineRef item = PDFOutline::create();
    item->setLabel("Intro");
    item->setIsOpen(true);
    item->setDestination(PDFDestination(doc->page(1), QPointF(5, 6), 2));
    item->setAction(std::make_shared<PDFActionURL>(QUrl("https://example.org")));
    // The properties describe the destination and the action too, unlike the clipboard data below,
    // which drops both.
    const QVariantMap properties = PDFOutlineExtensions::properties(*item);
    EXPECT_EQ(properties.value(HVPDFDestinationKey_Point), "{5, 6}");
    EXPECT_EQ(properties.value(HVPDFDestinationKey_Zoom), QVariant(2.0f));
    EXPECT_EQ(properties.value(HVPDFActionKey_Type), "URI");

    QMimeData data;
    PDFOutlineExtensions::writeToMimeData(*item, data);
    const PDFOutlineRef pasted = PDFOutlineExtensions::outlineFromMimeData(data);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->label(), "Intro");
    EXPECT_TRUE(pasted->isOpen());
    EXPECT_FALSE(pasted->destination().isValid());
    EXPECT_FALSE(pasted->action());
}

TEST(OutlineClipboardTest, UntrustedDataIsIgnored)
{
    QCborMap wrongTypes;
    wrongTypes.insert(HVPDFOutlineKey_Label, 12);
    wrongTypes.insert(HVPDFOutlineKey_IsOpen, QStringLiteral("yes"));
    // Data that is no map makes no item; a map of values of the wrong types makes an item
    // that takes none of them.
    const struct {
        const char* name;
        // The oversized case is 2 << 20, or 2,097,152, bytes long.
        QByteArray bytes;
        bool makesItem;
    } cases[] = {
        {"empty", QByteArray(), false},
        {"cut short", QByteArray("\xa1\x61", 2), false},
        {"a number", QCborValue(42).toCbor(), false},
        {"too large", QByteArray(2 << 20, '\x80'), false},
        {"wrong types", wrongTypes.toCborValue().toCbor(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        data.setData(HVPasteboardTypePDFOutline, c.bytes);
        const PDFOutlineRef item = PDFOutlineExtensions::outlineFromMimeData(data);
        // Fatal on a mismatch, so the item is known to exist before it is used below; it also ends
        // the cases that remain.
        ASSERT_EQ(bool(item), c.makesItem);
        if (c.makesItem) {
            EXPECT_TRUE(item->label().isEmpty());
            EXPECT_FALSE(item->isOpen());
        }
    }
    QMimeData other;
    other.setText("not an outline");
    // Data without the outline's own format gives no item, even if it holds text.
    EXPECT_FALSE(PDFOutlineExtensions::outlineFromMimeData(other));
}

TEST(OutlineCopyTest, CopyHoldsTheSameChildrenInOrder)
{
    EXPECT_FALSE(PDFOutlineExtensions::CopyOutline(nullptr));
    const PDFOutlineRef item = PDFOutline::create();
    item->setLabel("Part");
    const PDFOutlineRef a = PDFOutline::create(), b = PDFOutline::create();
    item->insertChildAtIndex(a, 0);
    item->insertChildAtIndex(b, 1);
    const PDFOutlineRef copy = PDFOutlineExtensions::CopyOutline(item);
    EXPECT_EQ(copy->label(), "Part");
    ASSERT_EQ(copy->numberOfChildren(), 2);
    // Pointers are compared: the copy is a new item, but its children are the very same objects,
    // not copies of them.
    EXPECT_EQ(copy->childAtIndex(0), a);
    EXPECT_EQ(copy->childAtIndex(1), b);
}

TEST(BookmarkRowTest, LongTitlesAreCappedInHeight)
{
    const PDFOutlineRef item = PDFOutline::create();
    // A default QSizeF is the invalid size of -1 by -1, not 0 by 0, and that is the result for an
    // item without a label.
    EXPECT_EQ(PDFOutlineExtensions::calculateSizeOfContent(*item), QSizeF());
    // Makes 2,000 characters, enough to run past the height limit, so the height is exactly 240.
    item->setLabel(QString("word ").repeated(400));
    const QSizeF size = PDFOutlineExtensions::calculateSizeOfContent(*item);
    EXPECT_EQ(size.height(), 240);
    EXPECT_LE(size.width(), 210);
}

} // namespace

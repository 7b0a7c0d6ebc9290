/*
 * Edits the page list of small documents by removing, inserting, exchanging and copying pages, and
 * checks that page objects, indexes, links and annotations stay in step. Most tests compare the
 * pages' texts, since the fixture writes "Page 1", "Page 2" and so on and the text shows which
 * page sits where. Several then save and reopen the result, or let MuPDF, qpdf or another renderer
 * read the file, so that an error shared by writing and reading does not hide. Later tests use
 * damaged page trees and files that MuPDF repairs while they are open.
 */
#include "platform/pdf/Fz.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using fixtures::differingShare;

// The text lines of every page, in page order: "Page 1", "Page 2"...
QStringList pageTexts(PDFDocument& doc)
{
    QStringList texts;
    // Each index must give a page, since the result is used without a check. A tree with gaps
    // cannot be read this way.
    for (int i = 0; i < doc.pageCount(); ++i)
        texts << doc.page(i)->string().trimmed();
    return texts;
}

// Saves `doc` as dir/name and has qpdf check it where installed; empty when saving fails.
QString savedAndChecked(PDFDocument& doc, const QTemporaryDir& dir, const char* name)
{
    const QString path = dir.filePath(name);
    if (!doc.writeToFile(path))
        return {};
    const fixtures::QpdfCheck check = fixtures::qpdfCheck(path);
    // Where qpdf is not installed the check counts as passed. A failed check marks the test as
    // failed but still returns the path.
    EXPECT_TRUE(!check.available || check.passed) << check.output.toStdString();
    return path;
}

// Where the first link of page `index` goes, read by MuPDF from the saved file.
int linkTargetInFile(const QString& path, int index)
{
    fz_context* c = fz::ctx();
    fz_document* doc = nullptr;
    fz_page* page = nullptr;
    fz_link* links = nullptr;
    // Stays -1 when the page has no link or when opening, loading or resolving fails.
    int target = -1;
    // Keeps the encoded path in memory for as long as MuPDF reads the pointer into it.
    const QByteArray file = path.toLocal8Bit();
    // The handles are declared outside, so whatever was opened before an error can still be
    // dropped afterwards.
    fz::attempt([&] {
        doc = fz_open_document(c, file.constData());
        page = fz_load_page(c, doc, index);
        links = fz_load_links(c, page);
        if (links)
            target = fz_page_number_from_location(c, doc, fz_resolve_link(c, doc, links->uri, nullptr, nullptr));
    });
    // The drop functions accept null, so this also works when the attempt stopped halfway. The
    // document goes last, after what was loaded from it.
    fz_drop_link(c, links);
    fz_drop_page(c, page);
    fz_drop_document(c, doc);
    return target;
}

} // namespace

TEST(PDFDocumentPages, RemovedPageGoesBackAsTheSameObject)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(4));
    ASSERT_TRUE(doc);
    QSignalSpy changed(doc.get(), &PDFDocument::pagesChanged);
    const PDFPageRef second = doc->page(1);
    const PDFPageRef third = doc->page(2);
    ASSERT_EQ(second->string().trimmed(), "Page 2"); // loaded before the edit

    doc->removePageAtIndex(1);
    EXPECT_EQ(doc->pageCount(), 3);
    // A page outside the document's list has index -1, while its object can still be used and put
    // back.
    EXPECT_EQ(second->pageIndex(), -1);
    EXPECT_EQ(doc->page(1), third);
    EXPECT_EQ(pageTexts(*doc), QStringList({"Page 1", "Page 3", "Page 4"}));

    // Three pages are left, so index 3 puts the page at the end.
    doc->insertPageAtIndex(second, 3);
    EXPECT_EQ(doc->page(3), second);
    EXPECT_EQ(second->pageIndex(), 3);
    // The original index is the place in the opened file and does not follow the page when it
    // moves.
    EXPECT_EQ(second->originalIndex(), 1);
    EXPECT_EQ(pageTexts(*doc), QStringList({"Page 1", "Page 3", "Page 4", "Page 2"}));
    // One signal for the removal and one for the insertion.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(doc->hasUnsavedChanges());
}

TEST(PDFDocumentPages, PagesLoadedBeforeAnEditAreNotHandedOutForOtherIndexes)
{
    // MuPDF finds loaded pages by number: the removed first page, still loaded, must not
    // come back for the page that is now first.
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(3));
    ASSERT_TRUE(doc);
    const PDFPageRef first = doc->page(0);
    ASSERT_EQ(first->string().trimmed(), "Page 1");
    doc->removePageAtIndex(0);
    EXPECT_EQ(doc->page(0)->string().trimmed(), "Page 2");
    // The page now at 0 was at 1 in the file, so this shows it is the right object and not only
    // the right text.
    EXPECT_EQ(doc->page(0)->originalIndex(), 1);
    EXPECT_EQ(first->string().trimmed(), "Page 1"); // the removed page is still readable
}

TEST(PDFDocumentPages, ExchangeSwapsTheObjectsAndIgnoresBadIndexes)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(3));
    ASSERT_TRUE(doc);
    const PDFPageRef a = doc->page(0);
    const PDFPageRef c = doc->page(2);
    QSignalSpy changed(doc.get(), &PDFDocument::pagesChanged);
    doc->exchangePageAtIndexWithPageAtIndex(2, 0);
    EXPECT_EQ(doc->page(0), c);
    EXPECT_EQ(doc->page(2), a);
    EXPECT_EQ(pageTexts(*doc), QStringList({"Page 3", "Page 2", "Page 1"}));

    // The same page twice, an index past the end and a negative index. None of them may change the
    // order or send a signal, so the count stays at 1.
    for (auto [i, j] : {std::pair{1, 1}, {0, 3}, {-1, 0}})
        doc->exchangePageAtIndexWithPageAtIndex(i, j);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(pageTexts(*doc), QStringList({"Page 3", "Page 2", "Page 1"}));
}

TEST(PDFDocumentPages, BlankPageIsNewAndSized)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(2));
    ASSERT_TRUE(doc);
    const PDFPageRef blank = doc->insertBlankPageAtIndex(QSizeF(300, 400), 1);
    ASSERT_TRUE(blank);
    EXPECT_EQ(doc->page(1), blank);
    EXPECT_EQ(blank->boundsForBox(kPDFDisplayBoxMediaBox), QRectF(0, 0, 300, 400));
    // A page that was not in the opened file has no original index. The page after it is now at 2
    // but still reports 1.
    EXPECT_EQ(blank->originalIndex(), -1);
    EXPECT_EQ(doc->page(2)->originalIndex(), 1);
    EXPECT_EQ(blank->string().trimmed(), "");
}

TEST(PDFDocumentPages, PageOfAnotherDocumentIsCopiedAndTheSourceStaysAsItWas)
{
    PDFDocumentRef target = PDFDocument::openData(fixtures::pdfWithPageCount(2));
    PDFDocumentRef source = PDFDocument::openData(fixtures::pdfWithPages({{{300, 300}, 90, {"Other"}}}));
    ASSERT_TRUE(target && source);
    const PDFPageRef page = source->page(0);
    const auto annotation = PDFAnnotation::create("Square", QRectF(100, 100, 50, 50));
    // Added before the copy is made, so the copy must get an annotation of its own while this
    // object stays with the source.
    page->addAnnotation(annotation);
    target->insertPageAtIndex(page, 1);

    ASSERT_EQ(target->pageCount(), 3);
    const PDFPageRef copy = target->page(1);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, page);
    EXPECT_EQ(copy->document(), target);
    EXPECT_EQ(copy->rotation(), 90);
    EXPECT_EQ(copy->originalIndex(), -1);
    // The copy counts as changed from the start, though nothing was set on it.
    EXPECT_TRUE(copy->isChanged());
    EXPECT_EQ(pageTexts(*target), QStringList({"Page 1", "Other", "Page 2"}));
    // The other document keeps its page, the same object with the same annotations.
    ASSERT_EQ(source->pageCount(), 1);
    EXPECT_EQ(source->page(0), page);
    EXPECT_EQ(page->document(), source);
    EXPECT_EQ(page->originalIndex(), 0);
    // Compares references, so it holds only if the page still has this very object and not an
    // equal one.
    EXPECT_EQ(page->annotations(), std::vector<PDFAnnotationRef>{annotation});
    EXPECT_EQ(annotation->page(), page);
    // Turning the source after the copy was made shows that the two pages share no rotation: the
    // copy keeps 90.
    page->setRotation(180);
    EXPECT_EQ(copy->rotation(), 90);
    ASSERT_EQ(copy->annotations().size(), 1u);
    EXPECT_NE(copy->annotations()[0], annotation);
    EXPECT_EQ(copy->annotations()[0]->page(), copy);

    QTemporaryDir dir;
    const QString path = dir.filePath("joined.pdf");
    ASSERT_TRUE(target->writeToFile(path));
    PDFDocumentRef reopened = PDFDocument::openFile(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(pageTexts(*reopened), QStringList({"Page 1", "Other", "Page 2"}));
    EXPECT_EQ(reopened->page(1)->rotation(), 90);
    EXPECT_EQ(reopened->page(1)->annotations().size(), 1u);
}

TEST(PDFDocumentPages, LinksFollowTheirPageThroughEditsAndASave)
{
    // A link on the first page to "Page 3".
    const QByteArray pdf = fixtures::withLink(fixtures::pdfWithPageCount(4), 0, QRectF(72, 72, 100, 20), 2);
    PDFDocumentRef doc = PDFDocument::openData(pdf);
    ASSERT_TRUE(doc);
    doc->exchangePageAtIndexWithPageAtIndex(2, 3);      // 1 2 4 3
    doc->insertBlankPageAtIndex(QSizeF(612, 792), 0);   // _ 1 2 4 3
    const PDFPageRef page2 = doc->page(2);
    doc->removePageAtIndex(2);                          // _ 1 4 3
    doc->insertPageAtIndex(page2, 4);                   // _ 1 4 3 2
    ASSERT_EQ(doc->page(3)->string().trimmed(), "Page 3");

    QTemporaryDir dir;
    const QString path = savedAndChecked(*doc, dir, "moved.pdf");
    ASSERT_FALSE(path.isEmpty());
    // "Page 1" is now at 1 and "Page 3" at 3. Had the link kept the number 2, it would lead to
    // "Page 4".
    EXPECT_EQ(linkTargetInFile(path, 1), 3);
    PDFDocumentRef reopened = PDFDocument::openFile(path);
    ASSERT_TRUE(reopened);
    // The blank page has no text, so its entry is empty.
    EXPECT_EQ(pageTexts(*reopened), QStringList({"", "Page 1", "Page 4", "Page 3", "Page 2"}));
}

TEST(PDFDocumentPages, RemovedPageOutlivesItsDocumentSafely)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(2));
    ASSERT_TRUE(doc);
    const PDFPageRef removed = doc->page(1);
    doc->removePageAtIndex(1);
    // The test's only reference to the document goes here, while the removed page is still held.
    doc.reset();
    // Without a document the page answers with nothing, an empty rectangle and a null image, and
    // does not fail.
    EXPECT_FALSE(removed->document());
    EXPECT_EQ(removed->boundsForBox(kPDFDisplayBoxMediaBox), QRectF());
    EXPECT_TRUE(removed->render(0.5).isNull());
}

TEST(PDFDocumentPages, InsertingAPageOfTheDocumentMovesIt)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(3));
    ASSERT_TRUE(doc);
    const PDFPageRef first = doc->page(0);
    // The index counts after the page has been taken out: with "Page 2" and "Page 3" left, 2 is
    // the end. The page count does not grow.
    doc->insertPageAtIndex(first, 2);
    EXPECT_EQ(doc->pageCount(), 3);
    EXPECT_EQ(doc->page(2), first);
    EXPECT_EQ(pageTexts(*doc), QStringList({"Page 2", "Page 3", "Page 1"}));
}

TEST(PDFDocumentPages, CopiedPageKeepsItsMarkupButNotLinksIntoTheOtherDocument)
{
    const QByteArray pdf = fixtures::withLink(fixtures::pdfWithPageCount(2), 0, QRectF(72, 72, 100, 20), 1);
    PDFDocumentRef source = PDFDocument::openData(pdf);
    PDFDocumentRef target = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    ASSERT_TRUE(source && target);
    const PDFPageRef page = source->page(0);
    page->addAnnotation(PDFAnnotation::create("Square", QRectF(100, 100, 50, 50)));
    // The link from the file and the new square, so the copy below starts from two annotations.
    ASSERT_EQ(page->annotations().size(), 2u);

    target->insertPageAtIndex(page, 0);
    const auto annotations = target->page(0)->annotations();
    // The linked page is not copied, so the link would have no target in this document and is left
    // out. Only the square comes along.
    ASSERT_EQ(annotations.size(), 1u);
    EXPECT_EQ(annotations[0]->type(), "Square");
    EXPECT_EQ(annotations[0]->page(), target->page(0));
    EXPECT_EQ(page->annotations().size(), 2u); // the original is untouched
    for (const auto& annotation : page->annotations())
        EXPECT_EQ(annotation->page(), page);

    QTemporaryDir dir;
    ASSERT_TRUE(target->writeToFile(dir.filePath("copy.pdf")));
    PDFDocumentRef reopened = PDFDocument::openFile(dir.filePath("copy.pdf"));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->pageCount(), 2);
    EXPECT_EQ(reopened->page(0)->annotations().size(), 1u);
}

// Links between pages copied from one document lead to the copies, whichever page was
// copied first, and still do in the saved file.
TEST(PDFDocumentPages, CopiedLinksLeadToTheCopiesOfTheirPages)
{
    // Page 1 links to page 3 and page 3 to pages 1 and 2 and to itself; page 2 is never copied.
    QByteArray pdf = fixtures::pdfWithPageCount(3);
    pdf = fixtures::withLink(pdf, 0, QRectF(72, 72, 100, 20), 2);
    pdf = fixtures::withLink(pdf, 2, QRectF(72, 72, 100, 20), 0);
    pdf = fixtures::withLink(pdf, 2, QRectF(72, 120, 100, 20), 1);
    // The three links on page 3 are added in the order of their targets, pages 1, 2 and 3, and the
    // source's list is expected in that order at the end.
    pdf = fixtures::withLink(pdf, 2, QRectF(72, 160, 100, 20), 2);
    PDFDocumentRef source = PDFDocument::openData(pdf);
    PDFDocumentRef target = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    ASSERT_TRUE(source && target);

    // Where the links of a page lead, as page texts.
    const auto linkTargets = [](const PDFPageRef& page) {
        // Gives one entry per link, in the order of the annotations; other kinds are passed over.
        // "here" means that the target is in the same document as the link, and "nowhere" that the
        // destination has no page.
        QStringList targets;
        for (const auto& annotation : page->annotations())
            if (auto link = std::dynamic_pointer_cast<PDFAnnotationLink>(annotation)) {
                const PDFPageRef to = link->destination().page();
                targets << (to ? QString("%1 of %2").arg(to->string().trimmed()).arg(to->document() == page->document() ? "here" : "there") : "nowhere");
            }
        return targets;
    };
    // Only the link to itself has a target in the new document so far. Those to pages 1 and 2 are
    // not shown.
    target->insertPageAtIndex(source->page(2), 1); // Page 1, Page 3
    EXPECT_EQ(linkTargets(target->page(1)), QStringList({"Page 3 of here"}));
    // Copying page 1 does two things: its own link finds the copy of page 3, and that copy, now at
    // 2, gets back its link to page 1. The returned link comes after the one already there.
    target->insertPageAtIndex(source->page(0), 1); // Page 1, Page 1, Page 3
    EXPECT_EQ(linkTargets(target->page(1)), QStringList({"Page 3 of here"}));
    EXPECT_EQ(linkTargets(target->page(2)), QStringList({"Page 3 of here", "Page 1 of here"}));
    // The link that came back later must belong to the page that lists it.
    EXPECT_EQ(target->page(2)->annotations()[1]->page(), target->page(2));
    // The source page still has all three links, and they still lead to its own document.
    EXPECT_EQ(linkTargets(source->page(2)), QStringList({"Page 1 of here", "Page 2 of here", "Page 3 of here"}));

    QTemporaryDir dir;
    const QString path = savedAndChecked(*target, dir, "copies.pdf");
    ASSERT_FALSE(path.isEmpty());
    // The order is "Page 1", the copy of page 1, the copy of page 3. The first link on each copied
    // page leads to index 2, from the last page to itself.
    EXPECT_EQ(linkTargetInFile(path, 1), 2);
    EXPECT_EQ(linkTargetInFile(path, 2), 2);
    PDFDocumentRef reopened = PDFDocument::openFile(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(linkTargets(reopened->page(2)), QStringList({"Page 3 of here", "Page 1 of here"}));
}

// Other readers draw the copy as they draw its source page, annotations included.
TEST(PDFDocumentPages, CopiedPageDrawsAsItsSourceInOtherReaders)
{
    QTemporaryDir dir;
    PDFDocumentRef original = PDFDocument::openData(fixtures::pdfWithPages({{{400, 300}, 90, {"Other", "page"}}}));
    ASSERT_TRUE(original);
    auto square = PDFAnnotation::create("Square", QRectF(100, 100, 120, 80));
    square->setColor(Qt::red);
    original->page(0)->addAnnotation(square);
    const QString sourcePath = dir.filePath("source.pdf");
    ASSERT_TRUE(original->writeToFile(sourcePath));
    // Opened again from disk, so the page copied is the one that the renderers read from the same
    // file.
    PDFDocumentRef source = PDFDocument::openFile(sourcePath);
    PDFDocumentRef target = PDFDocument::openData(fixtures::pdfWithPageCount(2));
    ASSERT_TRUE(source && target);
    target->insertPageAtIndex(source->page(0), 1);
    const QString copyPath = dir.filePath("copy.pdf");
    ASSERT_TRUE(target->writeToFile(copyPath));

    for (const char* renderer : {"mutool", "pdftoppm"}) {
        // The renderers count pages from 1: the source's only page is 1, and the copy, inserted at
        // index 1, is 2.
        const QImage theirs = fixtures::drawnBy(renderer, sourcePath, 1);
        // Without an image from this renderer there is nothing to compare, so it is passed over.
        if (theirs.isNull())
            continue;
        const QImage copy = fixtures::drawnBy(renderer, copyPath, 2);
        // Not one pixel may differ, because the same program draws both files.
        EXPECT_EQ(differingShare(theirs, copy), 0.0) << renderer;
        // Two drawings that both lack the annotation would also be equal, so the square must be
        // seen. White paper fails the test for green and black text the one for red.
        bool red = false; // the square's border
        for (int y = 0; y < copy.height() && !red; ++y)
            for (int x = 0; x < copy.width() && !red; ++x)
                red = copy.pixelColor(x, y).red() > 200 && copy.pixelColor(x, y).green() < 80;
        EXPECT_TRUE(red) << renderer;
    }
}

TEST(PDFDocumentPages, PageDataIsAOnePageDocumentOfThePageAsItIsNow)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(3));
    ASSERT_TRUE(doc);
    const PDFPageRef page = doc->page(1);
    // Rotation and annotation are set on the open document and not saved, so they can reach the
    // new document only through the page's present state.
    page->setRotation(270);
    page->addAnnotation(PDFAnnotation::create("Square", QRectF(100, 100, 50, 50)));
    PDFDocumentRef single = PDFDocument::openData(page->dataRepresentation());
    ASSERT_TRUE(single);
    ASSERT_EQ(single->pageCount(), 1);
    EXPECT_EQ(single->page(0)->string().trimmed(), "Page 2");
    EXPECT_EQ(single->page(0)->rotation(), 270);
    EXPECT_EQ(single->page(0)->annotations().size(), 1u);
    EXPECT_EQ(doc->page(1), page); // the page stays where it is
}

// The page objects are the ones MuPDF's own lookup finds index by index, in trees that
// nest and in damaged ones, before and after edits.
TEST(PDFDocumentPages, PageObjectsFollowThePageTree)
{
    const struct {
        const char* name;
        // The first entry is the root and %N1 is the second. %P0 is the first page. In the nested
        // case the root's kids hold 3, 1 and 4 pages, and the last of them has a node with 2 of
        // its own.
        QStringList tree;
        int editedCount; // the page count after the edits below, 0 for no edits
    } cases[] = {
        {"nested",
         {"<< /Type /Pages /Count 8 /Kids [%N1 %P3 %N2] >>", "<< /Type /Pages /Count 3 /Kids [%P0 %P1 %P2] >>",
          "<< /Type /Pages /Count 4 /Kids [%N3 %P6 %P7] >>", "<< /Type /Pages /Count 2 /Kids [%P4 %P5] >>"},
         8},
        {"a count too small cuts its subtree, the root's ends the list",
         {"<< /Type /Pages /Count 6 /Kids [%N1 %P5 %P6 %P7] >>", "<< /Type /Pages /Count 2 /Kids [%P0 %P1 %P2] >>"}, 0},
        {"a count too large leaves gaps",
         {"<< /Type /Pages /Count 8 /Kids [%N1 %P4 %P5 %P6] >>", "<< /Type /Pages /Count 4 /Kids [%P0 %P1] >>"}, 0},
        {"a zero count hides its subtree",
         {"<< /Type /Pages /Count 3 /Kids [%N1 %P2 %P3 %P4] >>", "<< /Type /Pages /Count 0 /Kids [%P0 %P1] >>"}, 0},
        {"a loop holds no pages",
         {"<< /Type /Pages /Count 4 /Kids [%P0 %N1 %P3] >>", "<< /Type /Pages /Count 2 /Kids [%N0 %P1] >>"}, 0},
        {"a negative count shifts the pages after it",
         {"<< /Type /Pages /Count 3 /Kids [%N1 %P0 %P1 %P2] >>", "<< /Type /Pages /Count -1 /Kids [%P3] >>"}, 0},
        {"a negative count at the root holds no pages", {"<< /Type /Pages /Count -2 /Kids [%P0 %P1] >>"}, 0},
        {"a kid of no type is a page", {"<< /Type /Pages /Count 2 /Kids [%P0 << /MediaBox [0 0 100 100] >>] >>"}, 0},
    };
    // Loaded pages are numbered by their index too: MuPDF hands a loaded page out by it.
    const auto expectLookups = [](PDFDocument& doc, const char* name) {
        for (int i = 0; i < doc.pageCount(); ++i) {
            // Stays null when MuPDF finds no page at this index, and then the document must have
            // none there either. This is how gaps are compared.
            pdf_obj* expected = nullptr;
            fz::attempt([&] { expected = pdf_lookup_page_obj(fz::ctx(), doc.pdf(), i); });
            const PDFPageRef page = doc.page(i);
            EXPECT_EQ(page ? page->object() : nullptr, expected) << name << ", page " << i;
            if (pdf_page* loaded = page ? page->pdf() : nullptr) {
                // A page is checked only when it has been loaded. A number left from before an
                // edit would make MuPDF hand it out for the wrong index.
                EXPECT_EQ(loaded->super.number, i) << name << ", page " << i;
            }
        }
    };
    for (const auto& c : cases) {
        PDFDocumentRef doc = PDFDocument::openData(fixtures::withPageTree(fixtures::pdfWithPageCount(8), c.tree));
        ASSERT_TRUE(doc) << c.name;
        // Looks up all pages before the edits, so the edits meet pages already known under their
        // old indexes.
        expectLookups(*doc, c.name);
        if (!c.editedCount)
            continue;
        // Step by step from 1 2 3 4 5 6 7 8: removing gives 1 2 4 5 6 7 8, the blank page 1 2 4 5
        // 6 _ 7 8, the exchange 7 2 4 5 6 _ 1 8, and the move 7 4 5 6 _ 1 8 2. That is eight pages
        // again.
        doc->removePageAtIndex(2);
        doc->insertBlankPageAtIndex({200, 200}, 5);
        doc->exchangePageAtIndexWithPageAtIndex(0, 6);
        doc->insertPageAtIndex(doc->page(1), 7);
        ASSERT_EQ(doc->pageCount(), c.editedCount) << c.name;
        expectLookups(*doc, c.name);
    }
}

// A count no file could hold is not believed: the pages are the ones the tree reaches.
TEST(PDFDocumentPages, AbsurdCountGivesThePagesTheTreeReaches)
{
    // 2147483647 is the largest 32-bit signed number. In the second case the subtree claims that
    // many pages, so no index is left for the page after it, and only its own two are expected.
    const struct {
        const char* name;
        QStringList tree;
        QStringList texts;
    } cases[] = {
        {"at the root", {"<< /Type /Pages /Count 2147483647 /Kids [%P0 %P1 %P2] >>"}, {"Page 1", "Page 2", "Page 3"}},
        {"in a subtree, whose pages come first",
         {"<< /Type /Pages /Count 2147483647 /Kids [%N1 %P3] >>", "<< /Type /Pages /Count 2147483647 /Kids [%P0 %P1] >>"},
         {"Page 1", "Page 2"}},
    };
    for (const auto& c : cases) {
        QString error;
        PDFDocumentRef doc = PDFDocument::openData(fixtures::withPageTree(fixtures::pdfWithPageCount(4), c.tree), &error);
        ASSERT_TRUE(doc) << c.name << ": " << error.toStdString();
        EXPECT_EQ(pageTexts(*doc), c.texts) << c.name;
        EXPECT_FALSE(doc->page(0)->render(0.1).isNull()) << c.name;
        // The pages are written and read again, so the saved file must give the same list as the
        // damaged one did.
        PDFDocumentRef written = PDFDocument::openData(doc->dataRepresentation());
        ASSERT_TRUE(written) << c.name;
        EXPECT_EQ(pageTexts(*written), c.texts) << c.name;
    }
}

TEST(PDFDocumentPages, ExchangeWithAPageThatCannotBeReadChangesNothing)
{
    // Page index 2 is missing: the subtree holding the first pages counts more than it has.
    PDFDocumentRef doc = PDFDocument::openData(fixtures::withPageTree(
        fixtures::pdfWithPageCount(4), {"<< /Type /Pages /Count 4 /Kids [%N1 %P3] >>", "<< /Type /Pages /Count 3 /Kids [%P0 %P1] >>"}));
    ASSERT_TRUE(doc);
    // The subtree claims indexes 0 to 2 but holds two pages, so index 2 is empty and the last page
    // is at 3.
    ASSERT_FALSE(doc->page(2));
    const PDFPageRef first = doc->page(0);
    QSignalSpy changed(doc.get(), &PDFDocument::pagesChanged);
    doc->exchangePageAtIndexWithPageAtIndex(0, 2);
    EXPECT_EQ(doc->page(0), first);
    // No signal either: the exchange must notice the missing page before it moves the other one.
    EXPECT_EQ(changed.count(), 0);
}

// Reading the link of the second page finds its object misplaced, and MuPDF rebuilds the
// cross-reference table of the open file: the pages read before must still draw.
TEST(PDFDocumentPages, PagesDrawAgainAfterARepairWhileOpen)
{
    // The object is found by its "/Subtype/Link" text. An empty result means that the fixture
    // could not be made.
    const QByteArray pdf = fixtures::withMisplacedObject(
        fixtures::withLink(fixtures::pdfWithPageCount(3), 1, QRectF(72, 72, 100, 20), 0), "/Subtype/Link");
    ASSERT_FALSE(pdf.isEmpty());
    PDFDocumentRef doc = PDFDocument::openData(pdf);
    ASSERT_TRUE(doc);
    const PDFPageRef first = doc->page(0);
    const PDFPageRef last = doc->page(2);
    const QImage before = first->render(0.25);
    ASSERT_FALSE(before.isNull());
    // Reading the text loads this page before the repair, so below it has to survive the change of
    // table.
    ASSERT_EQ(last->string().trimmed(), "Page 3");
    // Opening and drawing must not have caused the repair yet, or the test would not cover pages
    // read before it.
    ASSERT_FALSE(pdf_was_repaired(fz::ctx(), doc->pdf()));

    // Reading this page's annotations touches the misplaced object and so starts the repair.
    const auto links = doc->page(1)->annotations();
    ASSERT_TRUE(pdf_was_repaired(fz::ctx(), doc->pdf()));
    EXPECT_EQ(links.size(), 1u);
    EXPECT_EQ(first->render(0.25), before);
    last->setRotation(90); // drops the loaded page: it is loaded again from the new table
    EXPECT_FALSE(last->render(0.25).isNull());
    EXPECT_EQ(last->string().trimmed(), "Page 3");
    EXPECT_EQ(doc->page(0), first);
    // The repair leaves the page list alone: same objects, same indexes.
    EXPECT_EQ(doc->indexForPage(last.get()), 2);
}

// The objects of a page's annotations taken before the repair stay the page's, and what is
// set through them is saved.
TEST(PDFDocumentPages, AnnotationsTakenBeforeARepairStayThePages)
{
    const QByteArray pdf = fixtures::withMisplacedObject(
        fixtures::withFormFields(fixtures::withLink(fixtures::pdfWithPageCount(3), 1, QRectF(72, 72, 100, 20), 0), 0),
        "/Subtype/Link");
    ASSERT_FALSE(pdf.isEmpty());
    PDFDocumentRef doc = PDFDocument::openData(pdf);
    ASSERT_TRUE(doc);
    const PDFPageRef page = doc->page(0);
    // Taken before the repair and used after it, which is the point of the test. The second of
    // them is the button changed below.
    const auto fields = page->annotations();
    ASSERT_EQ(fields.size(), 2u);
    const auto box = std::dynamic_pointer_cast<PDFAnnotationButtonWidget>(fields[1]);
    ASSERT_TRUE(box);
    // Called only for its effect: it reads the misplaced link on the other page, which makes MuPDF
    // repair the file.
    doc->page(1)->annotations();
    ASSERT_TRUE(pdf_was_repaired(fz::ctx(), doc->pdf()));

    // Compares references, so the page must keep these objects and not build new ones after the
    // repair.
    EXPECT_TRUE(page->annotations() == fields);
    EXPECT_TRUE(box->page() == page);
    box->setState(1);
    EXPECT_EQ(box->state(), 1);
    // Read from newly written bytes, so the state must have reached the file's own object and not
    // only the annotation in memory.
    const auto read = PDFDocument::openData(doc->dataRepresentation())->page(0)->annotations();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<PDFAnnotationButtonWidget>(read[1])->state(), 1);
}

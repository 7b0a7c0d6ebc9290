/*
 * Exercises burning annotations into page content through three routes: a flattened copy of the
 * whole document written to a temporary file, replacement pages for chosen annotations, and
 * flattening in place. Documents are built from generated PDF bytes, annotated through the
 * platform classes, flattened, and mostly judged by reopening the written file, so that what was
 * saved is tested and not the live objects. What remains on a page is compared as an ordered list
 * of annotation types. The tests also hold the source document to its old state, except where it
 * is flattened or has a page swapped on purpose.
 */
#include "foundation/TemporaryFolder.h"
#include "model/HVPDFUtil.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDestination.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFOutline.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/AnnotationFixtures.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/RenderFixtures.h"

#include <QPainterPath>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Cipher = PDFWriteOptions::Encryption;

// Keeps the page's own order and any repeats, so a comparison with an expected list checks number
// and order as well as kind.
QStringList types(const PDFPageRef& page)
{
    QStringList list;
    for (const auto& annotation : page->annotations())
        list << annotation->type();
    return list;
}

// Builds an ink annotation that the flattening code takes for a signature. The stroke is one
// diagonal drawn 5 points inside the corners: bounds (100, 100, 200, 60) give a line from (105,
// 105) to (295, 155).
PDFAnnotationRef addSignature(const PDFPageRef& page, const QRectF& bounds, bool prints = true)
{
    auto ink = std::dynamic_pointer_cast<PDFAnnotationInk>(PDFAnnotation::create("Ink", bounds));
    QPainterPath stroke(bounds.topLeft() + QPointF(5, 5));
    stroke.lineTo(bounds.bottomRight() - QPointF(5, 5));
    ink->setPaths({stroke});
    ink->setColor(Qt::blue);
    // These contents are what sets a signature apart from plain ink; the ink marked "Just ink"
    // further down is kept where a signature is burnt in.
    ink->setContents("HVSignature");
    ink->setShouldPrint(prints);
    page->addAnnotation(ink);
    return ink;
}

// Three pages labelled i, ii, iii, a link from page 1 to page 3, form fields on page 2,
// encrypted with user password "user" and owner password "owner"; opened and unlocked.
PDFDocumentRef protectedDocument(const QString& dir)
{
    // Page numbers passed to the fixtures count from 0, so the link on page 0 leads to page 2. The
    // second and third pages use the default page description.
    QByteArray pdf = fixtures::pdfWithPages({{QSizeF(612, 792), 0, {"First page"}}, {}, {}});
    pdf = fixtures::withCatalogEntry(pdf, "PageLabels", "<< /Nums [0 << /S /r >>] >>");
    pdf = fixtures::withLink(pdf, 0, QRectF(72, 600, 100, 20), 2);
    pdf = fixtures::withFormFields(pdf, 1);
    // Encryption comes last, so the labels, link and form fields are added to plain bytes.
    pdf = fixtures::encrypted(pdf, Cipher::AES_256, "user", "owner", false, false);
    auto doc = PDFDocument::openFile(fixtures::writeFile(dir, "protected.pdf", pdf));
    // ASSERT macros need a function returning void, so a failure is recorded here with EXPECT, and
    // the caller's own ASSERT_TRUE stops the test on a null document.
    EXPECT_TRUE(doc && doc->unlockWithPassword("user"));
    return doc;
}

} // namespace

TEST(HVPDFUtilFlatten, FlattenedCopyKeepsEverythingButTheBurntInAnnotations)
{
    // Must live to the end of the test: the original written into it is rendered again by the last
    // comparison.
    QTemporaryDir dir;
    auto doc = protectedDocument(dir.path());
    ASSERT_TRUE(doc);
    auto first = doc->page(0);
    // A crop box smaller than the 612 by 792 page shows whether the box is carried into the copy.
    first->setBoundsForBox(QRectF(20, 20, 560, 750), kPDFDisplayBoxCropBox);
    // Adds a link as well, placed lower on the page than the fixture's link at y 600; the loop
    // over links below relies on that difference in height.
    fixtures::addEveryKind(first, QPointF(72, 120), false);
    addSignature(doc->page(2), QRectF(100, 100, 200, 60));
    auto root = PDFOutline::create();
    auto item = PDFOutline::create();
    item->setLabel("Third");
    item->setDestination(PDFDestination(doc->page(2), QPointF(0, 792)));
    root->insertChildAtIndex(item, 0);
    doc->setOutlineRoot(root);
    const QString original = dir.filePath("original.pdf");
    // Written with its annotations still live, to serve as the reference image for the flattened
    // pages.
    ASSERT_TRUE(doc->writeToFile(original));

    QString error;
    auto flat = HVPDFUtil::FlattenPDFDocumentApplyAll(doc, true, &error);
    ASSERT_TRUE(flat) << error.toStdString();
    EXPECT_TRUE(flat->filePath().startsWith(TemporaryFolder::path()));
    EXPECT_EQ(types(doc->page(2)), QStringList{"Ink"}); // the original is not changed

    // Read back from its file, as another reader would.
    auto copy = PDFDocument::openFile(flat->filePath());
    ASSERT_TRUE(copy && copy->isLocked());
    EXPECT_FALSE(copy->unlockWithPassword("wrong"));
    // The source was unlocked with the user password alone, yet the copy has to accept the owner
    // password as such, so both passwords must survive flattening.
    ASSERT_TRUE(copy->unlockWithPassword("owner"));
    EXPECT_TRUE(copy->unlockedWithOwnerPassword());
    ASSERT_EQ(copy->pageCount(), 3);
    EXPECT_EQ(copy->page(0)->label(), "i");
    EXPECT_EQ(copy->page(2)->label(), "iii");
    EXPECT_EQ(copy->page(0)->boundsForBox(kPDFDisplayBoxCropBox), QRectF(20, 20, 560, 750));
    // Links have to stay clickable, so they are kept as annotations while the other kinds on this
    // page are burnt in.
    EXPECT_EQ(types(copy->page(0)), QStringList({"Link", "Link"}));
    // Form fields stay live in the same way, even though everything was asked to be flattened.
    EXPECT_EQ(types(copy->page(1)), QStringList({"Widget", "Widget"}));
    EXPECT_EQ(types(copy->page(2)), QStringList());
    // Tells the two links apart by height: the one at y 600 leads to the third page, the lower one
    // to its own page. Comparing with pages of the copy proves that the destinations resolve
    // inside the new file.
    for (const auto& link : copy->page(0)->annotations())
        EXPECT_EQ(std::dynamic_pointer_cast<PDFAnnotationLink>(link)->destination().page(),
                  link->bounds().y() > 500 ? copy->page(2) : copy->page(0));
    ASSERT_TRUE(copy->outlineRoot());
    EXPECT_EQ(copy->outlineRoot()->childAtIndex(0)->label(), "Third");
    EXPECT_EQ(copy->outlineRoot()->childAtIndex(0)->destination().page(), copy->page(2));
    // Opens the file a second time because the first copy is already unlocked and could not show
    // whether an empty password is refused.
    EXPECT_FALSE(PDFDocument::openFile(flat->filePath())->unlockWithPassword("")) << "still encrypted";

    // The outside checker is optional: when it is not available the expectation passes, otherwise
    // its output explains a failure.
    const auto check = fixtures::qpdfCheck(flat->filePath(), "user");
    EXPECT_TRUE(!check.available || check.passed) << check.output.toStdString();
    // A null image is taken to mean that the renderer is missing. GTEST_SKIP leaves the test at
    // once, so this part stands last, after the checks that need no outside tool.
    const QImage expected = fixtures::renderWithMutool(original, 0, 144, "user");
    if (expected.isNull())
        GTEST_SKIP() << "mutool is not installed";
    // Pages 0 and 2 are the ones with burnt-in annotations. Their look must not change by a single
    // pixel against the original with live annotations.
    for (int page : {0, 2})
        EXPECT_EQ(fixtures::differingPixelShare(fixtures::renderWithMutool(original, page, 144, "user"),
                                            fixtures::renderWithMutool(flat->filePath(), page, 144, "user"), 0),
                  0)
            << page;
}

TEST(HVPDFUtilFlatten, SignaturesOnlyUnlessAllAreAsked)
{
    auto doc = PDFDocument::openData(fixtures::pdfWithPageCount(2));
    auto page = doc->page(0);
    auto square = PDFAnnotation::create("Square", QRectF(300, 300, 50, 50));
    square->setColor(Qt::red);
    page->addAnnotation(square);
    addSignature(page, QRectF(100, 100, 200, 60));
    // Differs from the signature above in place and in not printing, which separates the calls
    // that go by printing from the one that goes by display.
    addSignature(page, QRectF(100, 200, 200, 60), false);
    auto unsigned_ = std::dynamic_pointer_cast<PDFAnnotationInk>(PDFAnnotation::create("Ink", QRectF(10, 10, 50, 50)));
    // A path with a start point and no segment, so this ink has next to nothing to draw; it is
    // here for its type and contents.
    unsigned_->setPaths({QPainterPath(QPointF(12, 12))});
    unsigned_->setContents("Just ink");
    page->addAnnotation(unsigned_);

    // Starting from four annotations, the first row loses the printing signature and keeps three;
    // the second loses everything that prints and keeps the one non-printing signature.
    const struct {
        bool applyAll;
        QStringList kept;
    } cases[] = {
        {false, {"Square", "Ink", "Ink"}}, // the non-printing signature and the plain ink stay
        {true, {"Ink"}},                   // only what does not print stays
    };
    for (const auto& test : cases) {
        // The same source serves each case and the call after the loop, which works because
        // flattening writes a copy and leaves the source as it was.
        auto flat = HVPDFUtil::FlattenPDFDocumentApplyAll(doc, test.applyAll);
        ASSERT_TRUE(flat);
        EXPECT_EQ(types(PDFDocument::openFile(flat->filePath())->page(0)), test.kept) << test.applyAll;
    }
    // The displayed signatures, printing or not.
    auto shown = HVPDFUtil::FlattenPDFDocumentIfNeed(doc);
    ASSERT_TRUE(shown);
    // Both signatures are gone here, including the non-printing one; the one "Ink" left is the
    // plain ink.
    EXPECT_EQ(types(PDFDocument::openFile(shown->filePath())->page(0)), QStringList({"Square", "Ink"}));
}

TEST(HVPDFUtilFlatten, FailuresAreReportedAndChangeNothing)
{
    QTemporaryDir dir;
    // Opened below without a password, so the document is still locked when flattening is asked
    // for.
    const QByteArray locked = fixtures::encrypted(fixtures::pdfWithPageCount(1), Cipher::AES_128, "u", "o");
    QString error;
    EXPECT_FALSE(HVPDFUtil::FlattenPDFDocumentApplyAll(PDFDocument::openData(locked), true, &error));
    EXPECT_FALSE(error.isEmpty());
    // Leaves out the error pointer as well, so a null document must be refused without anywhere to
    // write a message.
    EXPECT_FALSE(HVPDFUtil::FlattenPDFDocumentApplyAll(nullptr, true));

    // A link cannot be flattened, so a request naming just this link has nothing to burn in and
    // counts as a failure.
    auto doc = PDFDocument::openData(fixtures::withLink(fixtures::pdfWithPageCount(2), 0, QRectF(72, 72, 50, 20), 1));
    const auto link = doc->page(0)->annotations().front();
    // Emptied so that the message checked below must come from the next call and not from the one
    // above.
    error.clear();
    EXPECT_FALSE(HVPDFUtil::ReplcePagesWithFlattenPDFDocumentWithAnnotations(doc, {link}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(HVPDFUtil::ReplcePagesWithFlattenPDFDocumentWithAnnotations(doc, {}));
    EXPECT_FALSE(HVPDFUtil::FlattenPDFDocumentWithAnnotations(doc, {link}));
    // After the refused calls the link must still sit on its page, and the document must not be
    // marked as changed.
    EXPECT_EQ(link->page(), doc->page(0));
    EXPECT_FALSE(doc->hasUnsavedChanges());
}

TEST(HVPDFUtilFlatten, ReplacementPagesForTheChosenAnnotationsOnly)
{
    auto doc = PDFDocument::openData(fixtures::pdfWithPageCount(10));
    auto page = doc->page(2);
    auto square = PDFAnnotation::create("Square", QRectF(100, 100, 50, 50));
    auto circle = PDFAnnotation::create("Circle", QRectF(200, 100, 50, 50));
    page->addAnnotation(square);
    page->addAnnotation(circle);
    doc->page(5)->addAnnotation(PDFAnnotation::create("Square", QRectF(100, 100, 50, 50)));

    // Pairs the pages to be replaced with their flattened versions and leaves the swap to the
    // caller; the document itself is not touched.
    const auto result = HVPDFUtil::ReplcePagesWithFlattenPDFDocumentWithAnnotations(doc, {square});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->oldPages, std::vector<PDFPageRef>{page});
    ASSERT_EQ(result->newPages.size(), 1u);
    EXPECT_EQ(types(result->newPages[0]), QStringList{"Circle"});
    EXPECT_TRUE(QFile::exists(result->path));
    // The new page lives in a separate document at the same index, 2, as in the source, so the
    // caller can match positions directly.
    EXPECT_EQ(result->newPages[0]->document(), result->document);
    EXPECT_EQ(result->newPages[0]->pageIndex(), 2);
    EXPECT_EQ(types(page), QStringList({"Square", "Circle"}));

    // In place: the page stays the same object, only the square leaves it.
    EXPECT_TRUE(HVPDFUtil::FlattenPDFDocumentWithAnnotations(doc, {square}));
    EXPECT_EQ(doc->page(2), page);
    EXPECT_EQ(page->annotations(), std::vector<PDFAnnotationRef>{circle});
    // A square of the same kind and bounds on another page was not chosen and must stay.
    EXPECT_EQ(types(doc->page(5)), QStringList{"Square"});
}

TEST(HVPDFUtilFlatten, WhatPointedAtAReplacedPagePointsAtItsReplacement)
{
    // The link on page 0 and the outline entry below are two separate kinds of reference to page
    // 2; both have to follow when that page is swapped.
    auto doc = PDFDocument::openData(fixtures::withLink(fixtures::pdfWithPageCount(3), 0, QRectF(72, 72, 50, 20), 2));
    auto old = doc->page(2);
    auto square = PDFAnnotation::create("Square", QRectF(100, 100, 50, 50));
    square->setColor(Qt::red);
    old->addAnnotation(square);
    auto root = PDFOutline::create();
    auto item = PDFOutline::create();
    item->setLabel("Third");
    item->setDestination(PDFDestination(old, QPointF(0, 792)));
    root->insertChildAtIndex(item, 0);
    doc->setOutlineRoot(root);
    const auto link = std::dynamic_pointer_cast<PDFAnnotationLink>(doc->page(0)->annotations().front());

    const auto result = HVPDFUtil::ReplcePagesWithFlattenPDFDocumentWithAnnotations(doc, {square});
    ASSERT_TRUE(result);
    // Checks go on with the returned page rather than newPages[0], because the returned one is
    // what the document then holds.
    const auto added = doc->replacePageAtIndexWithPage(2, result->newPages[0]);
    ASSERT_TRUE(added);
    EXPECT_EQ(doc->pageCount(), 3);
    EXPECT_EQ(doc->page(2), added);
    EXPECT_EQ(types(added), QStringList());
    // The link was fetched before the swap, so the existing object itself must now lead to the new
    // page.
    EXPECT_EQ(link->destination().page(), added);
    EXPECT_EQ(doc->outlineRoot()->childAtIndex(0)->destination().page(), added);

    // As saved, and back again (the undo of the swap).
    auto saved = PDFDocument::openData(doc->dataRepresentation());
    ASSERT_TRUE(saved);
    EXPECT_EQ(std::dynamic_pointer_cast<PDFAnnotationLink>(saved->page(0)->annotations().front())->destination().page(),
              saved->page(2));
    EXPECT_EQ(saved->outlineRoot()->childAtIndex(0)->destination().page(), saved->page(2));
    // Putting the old page back must give the very same object and not a copy, so that references
    // held from before, such as the square's page, are right again.
    ASSERT_EQ(doc->replacePageAtIndexWithPage(2, old), old);
    EXPECT_EQ(link->destination().page(), old);
    EXPECT_EQ(types(old), QStringList{"Square"});
    EXPECT_EQ(square->page(), old);
}

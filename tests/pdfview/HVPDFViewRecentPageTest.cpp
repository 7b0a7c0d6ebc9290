/*
 * Checks that a view stores its current page index for a document opened from a file, both when
 * saveRecentDocumentInfo() is called and once the view has been destroyed, and that a document
 * opened from bytes leaves the number of entries in the shared manager unchanged.
 */
#include "model/HVSharedManager.h"
#include "pdfview/HVPDFView.h"
#include "tests/support/PdfFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(HVPDFViewRecentPageTest, ClosingAViewRemembersItsPage)
{
    QTemporaryDir dir;
    const QString path = fixtures::writeFile(dir.path(), "three.pdf", fixtures::pdfWithPageCount(3));
    const QUrl url = QUrl::fromLocalFile(path);
    {
        auto view = std::make_unique<HVPDFView>();
        view->resize(400, 500);
        const PDFDocumentRef doc = PDFDocument::openFile(path);
        view->setDocument(doc);
        view->goToPage(doc->page(2));
        view->saveRecentDocumentInfo();
        EXPECT_EQ(HVSharedManager::sharedManager().pageIndexForRecentDocumentAtURL(url), 2);
        // Index 2 is already stored at this point, so reading 1 after the block proves a later
        // write and not the explicit save above.
        view->goToPage(doc->page(1));
    } // the view goes away
    EXPECT_EQ(HVSharedManager::sharedManager().pageIndexForRecentDocumentAtURL(url), 1);

    // A document read from bytes has no file to remember.
    const size_t entries = HVSharedManager::sharedManager().recentDocuments().size();
    {
        HVPDFView view;
        view.setDocument(PDFDocument::openData(fixtures::pdfWithPageCount(2)));
    }
    EXPECT_EQ(HVSharedManager::sharedManager().recentDocuments().size(), entries);
}

} // namespace

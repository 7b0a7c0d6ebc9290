/*
 * Checks that document attributes survive being set, saved and read again, that setting them
 * replaces the whole set, and that the version is taken from the file's header.
 */
#include "platform/pdf/PDFDocument.h"
#include "tests/support/PdfFixtures.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PDFDocumentInfo, AttributesRoundTripThroughASaveAndCreateTheInfoDictionary)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->documentAttributes().isEmpty()); // the fixture has no /Info
    // Whole seconds in UTC, so a date that keeps seconds but no fraction compares equal after the
    // save.
    const QDateTime created(QDate(2020, 2, 29), QTime(13, 45, 10), Qt::UTC);
    const QDateTime modified(QDate(2024, 12, 31), QTime(23, 59, 59), Qt::UTC);
    const QVariantMap attributes{
        {PDFDocumentTitleAttribute, QString::fromUtf8("Résumé – ✓")},
        {PDFDocumentAuthorAttribute, "A. Writer"},
        {PDFDocumentSubjectAttribute, "Tests"},
        {PDFDocumentKeywordsAttribute, QStringList{"one", "two words"}},
        {PDFDocumentCreatorAttribute, "Creator"},
        {PDFDocumentProducerAttribute, "Producer"},
        {PDFDocumentCreationDateAttribute, created},
        {PDFDocumentModificationDateAttribute, modified},
    };
    doc->setDocumentAttributes(attributes);
    EXPECT_TRUE(doc->hasUnsavedChanges());
    // The map is compared as a whole, so keywords have to come back as a list and dates as dates,
    // here before saving and below from the file.
    EXPECT_EQ(doc->documentAttributes(), attributes);

    QTemporaryDir dir;
    ASSERT_TRUE(doc->writeToFile(dir.filePath("info.pdf")));
    PDFDocumentRef reopened = PDFDocument::openFile(dir.filePath("info.pdf"));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->documentAttributes(), attributes);

    // Keys left out are removed.
    reopened->setDocumentAttributes({{PDFDocumentTitleAttribute, "Only"}});
    EXPECT_EQ(reopened->documentAttributes(), (QVariantMap{{PDFDocumentTitleAttribute, "Only"}}));
}

TEST(PDFDocumentInfo, VersionComesFromTheFile)
{
    // The new header is as long as the old, so the byte offsets in the file still hold.
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(1).replace("%PDF-1.7", "%PDF-1.4"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->majorVersion(), 1);
    EXPECT_EQ(doc->minorVersion(), 4);
}

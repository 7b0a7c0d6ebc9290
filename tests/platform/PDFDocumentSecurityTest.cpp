/*
 * Follows what an encrypted PDF lets its reader do as passwords are tried, and runs each test once
 * for each of four ciphers. The files are built in memory with known passwords and rights, then
 * opened, and the lock state, page count and rights are read after each attempt. The last test
 * goes on to a save: a file with a broken cross-reference table is unlocked, changed and written
 * over itself, and what was written is opened again with either password.
 */
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Cipher = PDFWriteOptions::Encryption;

// Holds no state; it exists so that GetParam() hands each test the cipher to encrypt with.
class PDFDocumentSecurity : public ::testing::TestWithParam<Cipher> {};

INSTANTIATE_TEST_SUITE_P(Ciphers, PDFDocumentSecurity,
                         ::testing::Values(Cipher::RC4_40, Cipher::RC4_128, Cipher::AES_128, Cipher::AES_256));

TEST_P(PDFDocumentSecurity, UserThenOwnerPasswordWidensTheRights)
{
    // The two refused rights bind a reader who has only the user password. The owner password is
    // expected to lift both.
    const QByteArray pdf = fixtures::encrypted(fixtures::pdfWithPageCount(2), GetParam(), "user", "owner",
                                               /*printing*/ false, /*copying*/ false);
    PDFDocumentRef doc = PDFDocument::openData(pdf);
    ASSERT_TRUE(doc);
    QSignalSpy unlocked(doc.get(), &PDFDocument::didUnlock);
    EXPECT_TRUE(doc->isEncrypted());
    EXPECT_TRUE(doc->isLocked());
    // A locked document reports no pages, although this file holds two.
    EXPECT_EQ(doc->pageCount(), 0);
    EXPECT_FALSE(doc->allowsPrinting());

    EXPECT_FALSE(doc->unlockWithPassword("wrong"));
    EXPECT_TRUE(doc->isLocked());

    ASSERT_TRUE(doc->unlockWithPassword("user"));
    EXPECT_FALSE(doc->isLocked());
    EXPECT_EQ(doc->pageCount(), 2);
    EXPECT_FALSE(doc->allowsPrinting());
    EXPECT_FALSE(doc->allowsCopying());
    EXPECT_FALSE(doc->unlockedWithOwnerPassword());
    // The spy was attached before the wrong attempt, so a count of 1 also shows that a refused
    // password emits nothing.
    EXPECT_EQ(unlocked.count(), 1);

    ASSERT_TRUE(doc->unlockWithPassword("owner"));
    EXPECT_TRUE(doc->allowsPrinting());
    EXPECT_TRUE(doc->allowsCopying());
    EXPECT_TRUE(doc->unlockedWithOwnerPassword());
    EXPECT_EQ(doc->password(), "user"); // the first password that unlocked it
    // The owner password emits the signal again although the document was already unlocked, so
    // listeners hear of the wider rights.
    EXPECT_EQ(unlocked.count(), 2);
}

TEST_P(PDFDocumentSecurity, OwnerOnlyFileOpensUnlockedWithItsRestrictions)
{
    // With an empty user password the file opens without asking, but the refused printing still
    // applies until the owner password is given.
    const QByteArray pdf = fixtures::encrypted(fixtures::pdfWithPageCount(1), GetParam(), "", "owner",
                                               /*printing*/ false, /*copying*/ true);
    PDFDocumentRef doc = PDFDocument::openData(pdf);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->isEncrypted());
    EXPECT_FALSE(doc->isLocked());
    EXPECT_EQ(doc->pageCount(), 1);
    EXPECT_FALSE(doc->allowsPrinting());
    EXPECT_TRUE(doc->allowsCopying());

    // A wrong password on an open document is reported as refused and leaves the rights alone.
    EXPECT_FALSE(doc->unlockWithPassword("wrong"));
    EXPECT_FALSE(doc->allowsPrinting());
    ASSERT_TRUE(doc->unlockWithPassword("owner"));
    EXPECT_TRUE(doc->allowsPrinting());
}

TEST_P(PDFDocumentSecurity, OwnerPasswordAloneUnlocksALockedFile)
{
    const QByteArray pdf = fixtures::encrypted(fixtures::pdfWithPageCount(1), GetParam(), "user", "owner", false, false);
    PDFDocumentRef doc = PDFDocument::openData(pdf);
    ASSERT_TRUE(doc);
    // The owner password works as the first one given; the user password need not come before it.
    ASSERT_TRUE(doc->unlockWithPassword("owner"));
    EXPECT_FALSE(doc->isLocked());
    EXPECT_TRUE(doc->unlockedWithOwnerPassword());
    EXPECT_TRUE(doc->allowsPrinting());
}

// MuPDF rebuilds the cross-reference table of a damaged file; a save over it must still
// open with both passwords and keep the rights, or not replace the file at all.
TEST_P(PDFDocumentSecurity, SavingARepairedFileKeepsItsPasswordsAndRights)
{
    const QByteArray pdf = fixtures::withBrokenXref(
        fixtures::encrypted(fixtures::pdfWithPageCount(3), GetParam(), "user", "owner", /*printing*/ false));
    ASSERT_FALSE(pdf.isEmpty());
    QTemporaryDir dir;
    const QString path = fixtures::writeFile(dir.path(), "damaged.pdf", pdf);
    PDFDocumentRef doc = PDFDocument::openFile(path);
    ASSERT_TRUE(doc);
    // Only the user password is given before the save, so keeping the owner password cannot depend
    // on its having been typed.
    ASSERT_TRUE(doc->unlockWithPassword("user"));
    doc->page(1)->setRotation(90);

    QString error;
    ASSERT_TRUE(doc->writeToFile(path, {}, &error)) << error.toStdString();
    const QByteArray data = doc->dataRepresentation({}, &error);
    // Unlocking changes a document, so both outputs are opened afresh for each password: two
    // passwords times two outputs make four openings.
    for (const auto& [password, printing] : {std::pair{"user", false}, std::pair{"owner", true}}) {
        for (PDFDocumentRef written : {PDFDocument::openFile(path), PDFDocument::openData(data)}) {
            ASSERT_TRUE(written);
            EXPECT_TRUE(written->isLocked());
            ASSERT_TRUE(written->unlockWithPassword(password)) << password;
            ASSERT_EQ(written->pageCount(), 3);
            EXPECT_EQ(written->page(1)->rotation(), 90);
            EXPECT_EQ(written->page(2)->string().trimmed(), "Page 3");
            EXPECT_EQ(written->allowsPrinting(), printing) << password;
        }
    }
}

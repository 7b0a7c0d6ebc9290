/*
 * Tests writing a document to a file or to bytes, and opening the kinds of file that can go wrong.
 * Most tests write, open the result as a new document and compare pages, passwords, rights or ID
 * strings with what went in. The failing cases check three things together: the call reports
 * failure, a message is given, and the target and its folder are as they were. Others follow the
 * state kept by the document itself, such as unsaved changes, changed pages and the signals sent
 * during a write.
 */
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/FileFixtures.h"
#include "tests/support/PdfFixtures.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using Cipher = PDFWriteOptions::Encryption;

namespace {

// Gives empty bytes when the file cannot be opened, which the comparisons with non-empty content
// then report as a difference.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Carries only the cipher parameter, so the round trip below runs once for each of the four.
class PDFDocumentWriteEncryption : public ::testing::TestWithParam<Cipher> {};

INSTANTIATE_TEST_SUITE_P(Ciphers, PDFDocumentWriteEncryption,
                         ::testing::Values(Cipher::RC4_40, Cipher::RC4_128, Cipher::AES_128, Cipher::AES_256));

TEST_P(PDFDocumentWriteEncryption, WritesPasswordsAndRightsThatReadBack)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(2));
    ASSERT_TRUE(doc);
    PDFWriteOptions options;
    options.encryption = GetParam();
    // The password has a letter outside ASCII, so the test fails if writing and unlocking turn it
    // into bytes differently.
    options.userPassword = QString::fromUtf8("öffnen");
    options.ownerPassword = "master";
    options.allowsPrinting = false;
    options.allowsCopying = false;
    QTemporaryDir dir;
    const QString path = dir.filePath("locked.pdf");
    QString error;
    ASSERT_TRUE(doc->writeToFile(path, options, &error)) << error.toStdString();

    const fixtures::QpdfCheck check = fixtures::qpdfCheck(path, QString::fromUtf8("öffnen"));
    // The outside check counts only where the tool is available; elsewhere this line passes and
    // the reopening below has to do the work.
    EXPECT_TRUE(!check.available || check.passed) << check.output.toStdString();

    PDFDocumentRef reopened = PDFDocument::openFile(path);
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(reopened->isLocked());
    ASSERT_TRUE(reopened->unlockWithPassword(QString::fromUtf8("öffnen")));
    EXPECT_FALSE(reopened->allowsPrinting());
    EXPECT_FALSE(reopened->allowsCopying());
    EXPECT_EQ(reopened->page(1)->string().trimmed(), "Page 2");
    // The document is already open through the user password; giving the owner password on top
    // lifts the printing restriction.
    ASSERT_TRUE(reopened->unlockWithPassword("master"));
    EXPECT_TRUE(reopened->allowsPrinting());
}

TEST(PDFDocumentWrite, KeepWritesTheFilesEncryptionBackAndNoneRemovesIt)
{
    const QByteArray pdf = fixtures::encrypted(fixtures::pdfWithPageCount(1), Cipher::AES_128, "user", "owner", false);
    PDFDocumentRef doc = PDFDocument::openData(pdf);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->dataRepresentation().isEmpty()); // locked: nothing to write
    ASSERT_TRUE(doc->unlockWithPassword("user"));

    // Default options keep the encryption the file came with. The user password was enough to
    // unlock it, and the refused printing has to come back with it.
    PDFDocumentRef kept = PDFDocument::openData(doc->dataRepresentation());
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->isLocked());
    ASSERT_TRUE(kept->unlockWithPassword("user"));
    EXPECT_FALSE(kept->allowsPrinting());

    PDFWriteOptions none;
    none.encryption = Cipher::None;
    // The same document is written a second time with other options, which also shows that the
    // first write did not change its encryption.
    PDFDocumentRef open = PDFDocument::openData(doc->dataRepresentation(none));
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->isEncrypted());
    EXPECT_EQ(open->page(0)->string().trimmed(), "Page 1");
}

TEST(PDFDocumentWrite, KeepDocumentIDKeepsTheSecondIDString)
{
    // Encrypted files always carry an ID.
    PDFDocumentRef doc = PDFDocument::openData(fixtures::encrypted(fixtures::pdfWithPageCount(1), Cipher::RC4_128, "", "o"));
    ASSERT_TRUE(doc);
    // Only the ID option differs from the defaults, so a new second string can come from nothing
    // else.
    PDFWriteOptions renew;
    renew.keepDocumentID = false;
    // Read before either write, so both results are compared with the ID the file was opened with.
    const QByteArray id = doc->documentIDSecond();
    ASSERT_FALSE(id.isEmpty());
    PDFDocumentRef kept = PDFDocument::openData(doc->dataRepresentation());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->documentIDSecond(), id);
    PDFDocumentRef renewed = PDFDocument::openData(doc->dataRepresentation(renew));
    ASSERT_TRUE(renewed);
    EXPECT_NE(renewed->documentIDSecond(), id);
    // Renewing touches the second string only; the first still ties the copy to the file it came
    // from.
    EXPECT_EQ(renewed->documentIDFirst(), doc->documentIDFirst());
}

TEST(PDFDocumentWrite, OverTheFileBeingReadTheDocumentKeepsWorking)
{
    QTemporaryDir dir;
    // The empty user password lets the file open unlocked. Twelve pages leave some that no earlier
    // step has read when the file is replaced.
    const QString path = fixtures::writeFile(dir.path(), "doc.pdf",
                                             fixtures::encrypted(fixtures::pdfWithPageCount(12), Cipher::RC4_128, "", "o"));
    PDFDocumentRef doc = PDFDocument::openFile(path);
    ASSERT_TRUE(doc);
    doc->page(0)->setRotation(90);
    ASSERT_TRUE(doc->writeToFile(dir.filePath("copy.pdf")));
    // Page 1 was not edited, and writing to another path does not mark it. The same page becomes
    // changed once the document's own file is overwritten.
    EXPECT_FALSE(doc->page(1)->isChanged());
    ASSERT_TRUE(doc->writeToFile(path));
    EXPECT_FALSE(doc->hasUnsavedChanges());
    // Copies of the file opened elsewhere may be old or new now: pages draw from here.
    EXPECT_TRUE(doc->page(1)->isChanged());

    // Pages never read before come from the file as it was opened.
    EXPECT_EQ(doc->page(11)->string().trimmed(), "Page 12");
    EXPECT_FALSE(doc->page(10)->render(0.25).isNull());
    // Held across the removal, so that the page can still be asked for its state after the next
    // save.
    const PDFPageRef sixth = doc->page(5);
    doc->removePageAtIndex(5);
    PDFWriteOptions aes;
    aes.encryption = Cipher::AES_256;
    aes.ownerPassword = "o2";
    ASSERT_TRUE(doc->writeToFile(path, aes));
    // Removing index 5 moves the later pages down by one: index 9 now holds what was at index 10,
    // whose text is "Page 11".
    EXPECT_EQ(doc->page(9)->string().trimmed(), "Page 11");
    EXPECT_TRUE(sixth->isChanged()); // removed before the save: drawn from here if it comes back

    const fixtures::QpdfCheck check = fixtures::qpdfCheck(path);
    EXPECT_TRUE(!check.available || check.passed) << check.output.toStdString();
    PDFDocumentRef reopened = PDFDocument::openFile(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->pageCount(), 11);
    EXPECT_EQ(reopened->page(0)->rotation(), 90);
    // The removal reached the file too: "Page 6" is gone, so index 5 reads "Page 7" and twelve
    // pages have become eleven.
    EXPECT_EQ(reopened->page(5)->string().trimmed(), "Page 7");
    // Two saves over doc.pdf and one copy leave just these two names, so no temporary file stays
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"copy.pdf", "doc.pdf"}));
}

TEST(PDFDocumentWrite, FailingPartWayLeavesTheTargetByteForByte)
{
    QTemporaryDir dir;
    const QByteArray original = fixtures::pdfWithPageCount(1);
    const QString target = fixtures::writeFile(dir.path(), "target.pdf", original);
    // The document must be well above the size limit set below, or the write would succeed and the
    // test would show nothing.
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(40));
    ASSERT_TRUE(doc);
    QSignalSpy ended(doc.get(), &PDFDocument::didEndWrite);

    // Files may grow to 2 KB only: the temporary file fills up half-way through.
    QString error;
    // The lambda confines the limit to this one write. It is lifted on return, before the later
    // write that has to succeed.
    const bool written = [&] {
        fixtures::FileSizeLimit limit(2048);
        return doc->writeToFile(target, {}, &error);
    }();

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(target), original);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"target.pdf"});
    // The end signal comes on failure as well, and once, so a listener that shows progress can
    // rely on it to finish.
    EXPECT_EQ(ended.count(), 1);

    // The document is unharmed: the next write succeeds.
    ASSERT_TRUE(doc->writeToFile(target));
    PDFDocumentRef reopened = PDFDocument::openFile(target);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->pageCount(), 40);
}

TEST(PDFDocumentWrite, UnwritableTargetsFailWithAMessage)
{
    QTemporaryDir dir;
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    ASSERT_TRUE(doc);
    QDir(dir.path()).mkdir("folder");
    // One target lies in a folder that does not exist, the other is itself a folder. Both must
    // fail with a message.
    for (const QString& target : {dir.filePath("missing/doc.pdf"), dir.filePath("folder")}) {
        QString error;
        EXPECT_FALSE(doc->writeToFile(target, {}, &error)) << target.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    if (geteuid() != 0) { // root writes into read-only folders
        QDir(dir.path()).mkdir("readonly");
        const QString target = fixtures::writeFile(dir.filePath("readonly"), "doc.pdf", "old");
        // The folder loses its write permission while the file inside is left as it was. The save
        // must then fail and keep the old content.
        QFile::setPermissions(dir.filePath("readonly"), QFile::ReadOwner | QFile::ExeOwner);
        QString error;
        EXPECT_FALSE(doc->writeToFile(target, {}, &error));
        EXPECT_EQ(readAll(target), "old");
        // Write permission has to come back, or the temporary folder could not delete its contents
        // at the end of the test.
        QFile::setPermissions(dir.filePath("readonly"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    PDFWriteOptions longPassword;
    longPassword.encryption = Cipher::AES_256;
    longPassword.userPassword = QString(200, 'x');
    QString error;
    EXPECT_FALSE(doc->writeToFile(dir.filePath("long.pdf"), longPassword, &error));
    // A refused password must not leave an empty or half-written file under the new name.
    EXPECT_FALSE(QFile::exists(dir.filePath("long.pdf")));
}

TEST(PDFDocumentWrite, ReportsProgressPageByPage)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(3));
    ASSERT_TRUE(doc);
    QStringList events;
    // The lambdas are connected without a receiver object, so they run directly while the write is
    // going on, and the list keeps the order of the signals.
    QObject::connect(doc.get(), &PDFDocument::didBeginWrite, [&] { events << "begin"; });
    QObject::connect(doc.get(), &PDFDocument::didBeginPageWrite, [&](int i) { events << QString("page %1").arg(i); });
    QObject::connect(doc.get(), &PDFDocument::didEndPageWrite, [&](int i) { events << QString("end %1").arg(i); });
    QObject::connect(doc.get(), &PDFDocument::didEndWrite, [&] { events << "end"; });
    QTemporaryDir dir;
    ASSERT_TRUE(doc->writeToFile(dir.filePath("out.pdf")));
    // Page numbers count from 0, and a page ends before the next one begins.
    EXPECT_EQ(events, QStringList({"begin", "page 0", "end 0", "page 1", "end 1", "page 2", "end 2", "end"}));
}

TEST(PDFDocumentWrite, UnsavedChangesUntilTheNextWrite)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(2));
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->hasUnsavedChanges());
    doc->page(1)->setRotation(180);
    EXPECT_TRUE(doc->hasUnsavedChanges());
    // Producing bytes in memory saves nothing to a file, so the changes still count as unsaved
    // afterwards; only writeToFile clears them.
    doc->dataRepresentation();
    EXPECT_TRUE(doc->hasUnsavedChanges());
    QTemporaryDir dir;
    ASSERT_TRUE(doc->writeToFile(dir.filePath("saved.pdf")));
    EXPECT_FALSE(doc->hasUnsavedChanges());
}

TEST(PDFDocumentWrite, DamagedAndForeignFilesGiveAnErrorAndStayAsTheyWere)
{
    const QByteArray pdf = fixtures::pdfWithPageCount(3);
    // The message is a fragment looked for inside the error. The name doubles as the file name, so
    // two cases must not share one.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, "The file is empty."},
        {"text", "Just some words, not a PDF at all.\n", "not a PDF document"},
        {"header only", "%PDF-1.7\n", "not a PDF document"},
        {"header and garbage", "%PDF-1.4\n" + QByteArray(2000, '\x07'), "not a PDF document"},
        {"cut after the header", pdf.left(20), "not a PDF document"},
        // Repaired down to its catalog, with no page left.
        {"cut before the page tree", pdf.left(pdf.indexOf("2 0 obj")), "not a PDF document"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = fixtures::writeFile(dir.path(), c.name, c.bytes);
        QString error;
        EXPECT_FALSE(PDFDocument::openFile(path, &error)) << c.name;
        EXPECT_TRUE(error.contains(c.message)) << c.name << ": " << error.toStdString();
        // A refused file must not be repaired or rewritten on disk by the attempt to open it.
        EXPECT_EQ(readAll(path), c.bytes) << c.name;
        // Cleared so that the check after openData cannot pass on the message openFile left
        // behind.
        error.clear();
        EXPECT_FALSE(PDFDocument::openData(c.bytes, &error)) << c.name;
        EXPECT_TRUE(error.contains(c.message)) << c.name << ": " << error.toStdString();
    }
    // One file for each case and nothing more: opening leaves no extra files in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), int(std::size(cases)));
}

TEST(PDFDocumentWrite, PathsThatAreNoFileSayWhatTheyAre)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.pdf"));
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"missing.pdf", "There is no file at this location."},
        {"folder.pdf", "This is a folder, not a file."},
    };
    // Unlike the damaged files above, these messages are compared whole, because the path alone
    // decides them.
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(PDFDocument::openFile(dir.filePath(c.name), &error)) << c.name;
        EXPECT_EQ(error, c.message) << c.name;
    }
}

TEST(PDFDocumentWrite, TruncatedFileIsRepairedOrRefusedNeverACrash)
{
    const QByteArray pdf = fixtures::pdfWithPageCount(5);
    // Cuts at 30, 60 and 90 percent of the bytes. Either outcome is accepted at each cut, but a
    // refusal must come with a message.
    for (const double part : {0.3, 0.6, 0.9}) {
        QString error;
        PDFDocumentRef doc = PDFDocument::openData(pdf.left(qsizetype(pdf.size() * part)), &error);
        if (!doc) {
            EXPECT_FALSE(error.isEmpty()) << part;
            continue;
        }
        // The images are not looked at; the loop makes the document read whatever is left of its
        // pages, which has to return without a crash.
        for (int i = 0; i < doc->pageCount(); ++i)
            doc->page(i)->render(0.1);
        QString writeError;
        const QByteArray written = doc->dataRepresentation({}, &writeError);
        // An empty result without a message would hide the failure from the caller.
        EXPECT_TRUE(!written.isEmpty() || !writeError.isEmpty()) << part;
    }
}

// A damaged file can hold two objects of one number. The table MuPDF rebuilds while saving
// (on first reading the page whose header was damaged) takes the later one for the
// catalog, and the writer would write a file without the pages the document shows: the
// save fails and the file stays as it was, with or without encryption.
TEST(PDFDocumentWrite, RepairLosingPagesWhileSavingFailsTheSave)
{
    const QByteArray plain = fixtures::pdfWithPageCount(5);
    // The copy column varies the second write: encryption is added to the plain file, removed from
    // one encrypted file and kept for the other.
    const struct {
        const char* name;
        QByteArray pdf;
        PDFWriteOptions::Encryption copy; // of a copy written beside it
    } cases[] = {
        {"plain", plain, Cipher::AES_128},
        {"AES-128", fixtures::encrypted(plain, Cipher::AES_128, "user", "owner"), Cipher::None},
        {"AES-256", fixtures::encrypted(plain, Cipher::AES_256, "user", "owner"), Cipher::Keep},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray damaged = fixtures::withObjectPosingAs(c.pdf, "/Type/Page/", "/Type/Catalog");
        ASSERT_FALSE(damaged.isEmpty());
        const QString path = fixtures::writeFile(dir.path(), c.name, damaged);
        PDFDocumentRef doc = PDFDocument::openFile(path);
        ASSERT_TRUE(doc);
        // The plain file is not locked, so the first half is true and no password is tried. The
        // encrypted ones have to accept "user".
        ASSERT_TRUE(!doc->isLocked() || doc->unlockWithPassword("user"));
        // The damage does not show on opening: five pages are counted here, and this is the number
        // the written file is held against.
        ASSERT_EQ(doc->pageCount(), 5);

        QString error;
        EXPECT_FALSE(doc->writeToFile(path, {}, &error));
        EXPECT_TRUE(error.contains("pages instead of 5.")) << error.toStdString();
        // The comparison is with the damaged bytes, since a failed save must not even put a
        // repaired version in place.
        EXPECT_EQ(readAll(path), damaged);
        PDFWriteOptions copy;
        copy.encryption = c.copy;
        copy.userPassword = "user";
        error.clear();
        // Later writes fail too, however the writer's earlier run left the document.
        EXPECT_FALSE(doc->writeToFile(dir.filePath("copy.pdf"), copy, &error));
        EXPECT_TRUE(error.startsWith("The document could not be written: the written file")) << error.toStdString();
        error.clear();
        // Writing to memory goes through the same check and gives empty bytes instead of a file
        // short of pages.
        EXPECT_TRUE(doc->dataRepresentation({}, &error).isEmpty());
        EXPECT_TRUE(error.startsWith("The document could not be written: the written file")) << error.toStdString();
    }
    // No copy.pdf and no temporary file may appear; only the three files written by the test
    // itself are left.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"AES-128", "AES-256", "plain"}));
}

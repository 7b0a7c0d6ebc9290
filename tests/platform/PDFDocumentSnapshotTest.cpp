/*
 * Checks that a snapshot freezes a document's state and can be written out as a separate PDF from
 * another thread. The tests change a document, take a snapshot into a temporary folder, write a
 * copy through writeOnThread and open that copy to compare it with what was set. They cover pages,
 * passwords and document attributes, and the failures after which an existing target must be
 * unchanged. A snapshot keeps a file of its own in the folder it was given, for as long as the
 * snapshot lives, so folder listings have to allow for it.
 */
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFDocumentSnapshot.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/FileFixtures.h"
#include "tests/support/PdfFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

using Cipher = PDFWriteOptions::Encryption;

namespace {

// A file that cannot be opened reads as empty, so comparing with non-empty original bytes also
// fails when the target has disappeared.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the snapshot's copy on a thread of its own, as the export does.
bool writeOnThread(const PDFDocumentSnapshot& snapshot, const QString& path, const PDFWriteOptions& options,
                   const QVariantMap& attributes = {}, QString* error = nullptr, bool cancelled = false)
{
    // The flag gets its value before the thread starts, so passing true tests a cancel that is
    // already pending when the writing begins.
    std::atomic<bool> cancel{cancelled};
    bool written = false;
    // The lambda captures locals by reference, so the thread has to be joined before this function
    // returns. The join also makes it correct to read written afterwards without a lock.
    std::thread([&] { written = snapshot.writeToFile(path, options, attributes, cancel, error); }).join();
    return written;
}

// Printing and copying are refused as soon as there is an owner password: passwords("open",
// "owner") allows neither, while an empty owner would allow both.
PDFWriteOptions passwords(const QString& user, const QString& owner)
{
    PDFWriteOptions options;
    options.encryption = Cipher::AES_256;
    options.userPassword = user;
    options.ownerPassword = owner;
    options.allowsPrinting = owner.isEmpty();
    options.allowsCopying = owner.isEmpty();
    return options;
}

} // namespace

TEST(PDFDocumentSnapshot, HoldsTheDocumentAsItWasWhenTaken)
{
    QTemporaryDir dir;
    const QString source = fixtures::writeFile(dir.path(), "source.pdf", fixtures::pdfWithPageCount(4));
    PDFDocumentRef doc = PDFDocument::openFile(source);
    ASSERT_TRUE(doc);
    // Three kinds of change go in before the snapshot: a rotation, an annotation and a removed
    // page. Four pages less one leaves the three expected below.
    doc->page(1)->setRotation(90);
    doc->page(2)->addAnnotation(PDFAnnotation::create("Square", QRectF(100, 100, 200, 150)));
    doc->removePageAtIndex(3);
    QString error;
    auto snapshot = doc->snapshot(dir.path(), &error);
    ASSERT_TRUE(snapshot) << error.toStdString();
    EXPECT_EQ(snapshot->pageCount(), 3);
    doc->page(0)->setRotation(180); // after the snapshot: not in the copy

    const QString copy = dir.filePath("copy.pdf");
    ASSERT_TRUE(writeOnThread(*snapshot, copy, passwords("open", "owner"), {}, &error)) << error.toStdString();
    PDFDocumentRef written = PDFDocument::openFile(copy);
    ASSERT_TRUE(written);
    ASSERT_TRUE(written->unlockWithPassword("open"));
    EXPECT_EQ(written->pageCount(), 3);
    // Page 0 was turned to 180 only after the snapshot was taken, so the copy has to show the
    // earlier 0.
    EXPECT_EQ(written->page(0)->rotation(), 0);
    EXPECT_EQ(written->page(1)->rotation(), 90);
    EXPECT_EQ(written->page(2)->annotations().size(), 1u);
    EXPECT_EQ(written->page(2)->string().trimmed(), "Page 3");
    EXPECT_FALSE(written->allowsPrinting());

    // The document goes on as before, and its snapshot's file goes with the snapshot.
    EXPECT_EQ(doc->page(0)->rotation(), 180);
    // Writing the snapshot's copy does not count as saving the document, so the late rotation is
    // still unsaved here.
    EXPECT_TRUE(doc->hasUnsavedChanges());
    // Saving the document over its source while the snapshot is alive must not take the snapshot's
    // file away.
    ASSERT_TRUE(doc->writeToFile(source));
    const QString snapshotFile = snapshot->filePath();
    EXPECT_TRUE(QFile::exists(snapshotFile));
    snapshot.reset();
    EXPECT_FALSE(QFile::exists(snapshotFile));
}

TEST(PDFDocumentSnapshot, EncryptedDocumentsAreWrittenWithTheNewPasswordsOnly)
{
    PDFDocumentRef doc =
        PDFDocument::openData(fixtures::encrypted(fixtures::pdfWithPageCount(2), Cipher::RC4_128, "old", "oldowner"));
    ASSERT_TRUE(doc);
    QTemporaryDir dir;
    // A snapshot needs an unlocked document; before that the call gives back nothing.
    EXPECT_FALSE(doc->snapshot(dir.path())); // locked
    ASSERT_TRUE(doc->unlockWithPassword("old"));
    const auto snapshot = doc->snapshot(dir.path());
    ASSERT_TRUE(snapshot);
    const QString copy = dir.filePath("copy.pdf");
    // The empty user password lets the copy open unlocked, and "new" takes the place of the old
    // owner password.
    ASSERT_TRUE(writeOnThread(*snapshot, copy, passwords("", "new")));
    PDFDocumentRef written = PDFDocument::openFile(copy);
    ASSERT_TRUE(written);
    EXPECT_FALSE(written->isLocked());
    // The copy must not accept the source's owner password any more, or whoever knew it would keep
    // full rights over the new file.
    EXPECT_FALSE(written->isOwnerPassword("oldowner"));
    EXPECT_TRUE(written->isOwnerPassword("new"));
    EXPECT_EQ(written->page(1)->string().trimmed(), "Page 2");
}

TEST(PDFDocumentSnapshot, AttributesReplaceRemoveOrKeepTheInformation)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(1));
    ASSERT_TRUE(doc);
    // One entry for each outcome: the title is replaced, the subject removed, and the creator,
    // which the write does not mention, is kept.
    doc->setDocumentAttributes({{PDFDocumentTitleAttribute, "Old title"},
                                {PDFDocumentSubjectAttribute, "Old subject"},
                                {PDFDocumentCreatorAttribute, "Maker"}});
    QTemporaryDir dir;
    const auto snapshot = doc->snapshot(dir.path());
    ASSERT_TRUE(snapshot);
    const QString copy = dir.filePath("copy.pdf");
    PDFWriteOptions none;
    none.encryption = Cipher::None;
    // A null string removes an entry, while a key left out of the map keeps its old value. The
    // keywords are new, and the title carries a letter outside ASCII to show that text survives
    // the round trip.
    ASSERT_TRUE(writeOnThread(*snapshot, copy, none,
                              {{PDFDocumentTitleAttribute, QString::fromUtf8("Neuer Titel é")},
                               {PDFDocumentSubjectAttribute, QString()},
                               {PDFDocumentKeywordsAttribute, QStringList{"one", "two"}}}));
    PDFDocumentRef written = PDFDocument::openFile(copy);
    ASSERT_TRUE(written);
    const QVariantMap attributes = written->documentAttributes();
    EXPECT_EQ(attributes.value(PDFDocumentTitleAttribute).toString(), QString::fromUtf8("Neuer Titel é"));
    EXPECT_FALSE(attributes.contains(PDFDocumentSubjectAttribute));
    EXPECT_EQ(attributes.value(PDFDocumentKeywordsAttribute).toStringList(), QStringList({"one", "two"}));
    EXPECT_EQ(attributes.value(PDFDocumentCreatorAttribute).toString(), "Maker");
    EXPECT_FALSE(written->isEncrypted());
}

// Whatever stops a copy (a cancel, a full disk, a password too long, a damaged file whose
// repair loses pages), what was at the target stays byte for byte and nothing is left beside it.
TEST(PDFDocumentSnapshot, FailuresLeaveTheTargetAsItWas)
{
    QTemporaryDir dir;
    const QByteArray original = "the file that was here";
    const QString target = fixtures::writeFile(dir.path(), "target.pdf", original);
    // Forty pages make the copy larger than the 2048 bytes allowed further down, so that write
    // runs out of room.
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(40));
    ASSERT_TRUE(doc);
    const auto snapshot = doc->snapshot(dir.path());
    ASSERT_TRUE(snapshot);
    QString error;

    // The last argument sets the cancel flag from the start. The target already exists, so this
    // also shows that a cancelled write does not empty it.
    EXPECT_FALSE(writeOnThread(*snapshot, target, passwords("u", "o"), {}, &error, true));
    EXPECT_EQ(error, "The writing was cancelled.");
    EXPECT_EQ(readAll(target), original);

    {
        // The limit lasts until the closing brace. It must be gone before the damaged fixture is
        // written to disk below.
        fixtures::FileSizeLimit limit(2048);
        EXPECT_FALSE(writeOnThread(*snapshot, target, passwords("u", "o"), {}, &error));
    }
    EXPECT_EQ(readAll(target), original);

    // A password of 200 characters is refused with a message of its own rather than being cut to
    // fit.
    EXPECT_FALSE(writeOnThread(*snapshot, target, passwords(QString(200, 'x'), "o"), {}, &error));
    EXPECT_EQ(error, "The password is too long.");
    EXPECT_EQ(readAll(target), original);

    const QString damagedPath = fixtures::writeFile(
        dir.path(), "damaged.pdf",
        fixtures::withObjectPosingAs(fixtures::pdfWithPageCount(5), "/Type/Page/", "/Type/Catalog"));
    PDFDocumentRef damaged = PDFDocument::openFile(damagedPath);
    ASSERT_TRUE(damaged);
    // The damaged file still opens with its five pages, and a snapshot of it can be taken. The
    // loss shows only when the copy is written, where the page count no longer matches.
    ASSERT_EQ(damaged->pageCount(), 5);
    const auto damagedSnapshot = damaged->snapshot(dir.path());
    ASSERT_TRUE(damagedSnapshot);
    EXPECT_FALSE(writeOnThread(*damagedSnapshot, target, passwords("u", "o"), {}, &error));
    EXPECT_TRUE(error.contains("pages instead of 5.")) << error.toStdString();
    EXPECT_EQ(readAll(target), original);

    // Both snapshots are still alive and their files lie in this folder, so they are taken out of
    // the list first. Whatever then remains besides the two named files would be a leftover of a
    // failed write.
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.removeAll(QFileInfo(snapshot->filePath()).fileName());
    left.removeAll(QFileInfo(damagedSnapshot->filePath()).fileName());
    EXPECT_EQ(left, QStringList({"damaged.pdf", "target.pdf"}));
}

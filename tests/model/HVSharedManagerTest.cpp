/*
 * Exercises the list of recently opened documents, which remembers a page index for each file and
 * finds the file again after it was renamed, moved or saved over. Each entry holds an alias, a
 * small record made from a file's URL, and lookups by URL go through it, with -1 as the answer
 * when there is no match. Real files in a temporary folder are used because finding them depends
 * on what the file system reports. The list reaches the store on disk when the application ends
 * and is read by the next manager, so the later tests also feed it edited and damaged stores. The
 * final test covers the alias record by itself.
 */
#include "model/HVSharedManager.h"
#include "platform/UserDefaults.h"
#include "tests/support/PdfFixtures.h"

#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives each test a folder of its own, deleted afterwards with its files. The manager's store lies
// elsewhere, under storeDomain().
class HVSharedManagerTest : public ::testing::Test {
protected:
    // Files share the same contents unless told otherwise, so a lookup that finds the right one
    // cannot be going by contents.
    QString makeFile(const QString& name, const QByteArray& data = "plain")
    {
        return fixtures::writeFile(dir.path(), name, data);
    }
    static QUrl url(const QString& path) { return QUrl::fromLocalFile(path); }
    QTemporaryDir dir;
};

TEST_F(HVSharedManagerTest, KeepsTheFiftyNewestEntriesOnePerFile)
{
    HVSharedManager manager;
    std::vector<QString> paths;
    // Adds one more than the list holds. The page index equals the file number, so file 0 has been
    // pushed out and file 1 is the oldest left.
    for (int i = 0; i < 51; ++i) {
        paths.push_back(makeFile(QStringLiteral("file%1.txt").arg(i)));
        manager.addRecentDocumentForURL(url(paths.back()), i);
    }
    EXPECT_EQ(manager.recentDocuments().size(), 50u);
    EXPECT_EQ(manager.pageIndexForRecentDocumentAtURL(url(paths[0])), -1);
    EXPECT_EQ(manager.pageIndexForRecentDocumentAtURL(url(paths[1])), 1);

    // Adding a listed file again replaces its entry: the count stays at 50, the page becomes 77
    // and the entry moves to the front.
    manager.addRecentDocumentForURL(url(paths[10]), 77);
    EXPECT_EQ(manager.recentDocuments().size(), 50u);
    EXPECT_EQ(manager.pageIndexForRecentDocumentAtURL(url(paths[10])), 77);
    // Compares addresses: the lookup hands out a pointer to the entry inside the list, not a copy.
    EXPECT_EQ(manager.recentDocumentInfoAtURL(url(paths[10])), &manager.recentDocuments().front());
}

TEST_F(HVSharedManagerTest, LookupsWithoutAnEntry)
{
    HVSharedManager manager;
    const QString kept = makeFile("kept.txt");
    const QString gone = makeFile("gone.txt");
    manager.addRecentDocumentForURL(url(kept), 3);
    manager.addRecentDocumentForURL(url(gone), 4);
    manager.addRecentDocumentForURL(url(dir.filePath("missing.txt")), 5); // not recorded
    manager.addRecentDocumentForURL(QUrl(), 6);
    // Removed after it was recorded, since a file has to exist when it is added.
    ASSERT_TRUE(QFile::remove(gone));

    // The missing file and the empty URL were not recorded. The deleted file keeps its entry,
    // though a lookup of its URL gives -1.
    EXPECT_EQ(manager.recentDocuments().size(), 2u);
    EXPECT_EQ(manager.pageIndexForRecentDocumentAtURL(QUrl()), -1);
    EXPECT_EQ(manager.pageIndexForRecentDocumentAtURL(url(gone)), -1);
    EXPECT_EQ(manager.pageIndexForRecentDocumentAtURL(url(dir.filePath("missing.txt"))), -1);
    // The deleted file's entry hides no other; names differing in case are other files.
    EXPECT_EQ(manager.pageIndexForRecentDocumentAtURL(url(kept)), 3);
    EXPECT_EQ(manager.pageIndexForRecentDocumentAtURL(url(dir.filePath("KEPT.txt"))), -1);
}

TEST_F(HVSharedManagerTest, FollowsARenameAndASaveOverTheFile)
{
    // Encrypted files carry a trailer ID (the engine writes none for plain ones).
    const QString pdf = makeFile("manual.pdf", fixtures::encrypted(fixtures::pdfWithPageCount(2),
                                                                   PDFWriteOptions::Encryption::AES_128, "", "owner"));
    const QString text = makeFile("notes.txt");
    HVSharedManager manager;
    manager.addRecentDocumentForURL(url(pdf), 1);
    manager.addRecentDocumentForURL(url(text), 2);

    const QString renamed = dir.filePath("renamed.txt");
    // A rename keeps the inode, so the entry can be matched under the new name, while the old path
    // must stop matching.
    ASSERT_TRUE(QFile::rename(text, renamed));
    EXPECT_EQ(manager.pageIndexForRecentDocumentAtURL(url(renamed)), 2);
    EXPECT_EQ(manager.pageIndexForRecentDocumentAtURL(url(text)), -1);

    // A save writes a new file (new inode) with the same trailer ID and renames it into place.
    const PDFDocumentRef doc = PDFDocument::openFile(pdf);
    ASSERT_TRUE(doc);
    // The match after the save rests on this ID, so the test stops here if there is none. The
    // empty user password lets the file open without unlocking.
    ASSERT_FALSE(doc->documentIDFirst().isEmpty());
    const QString saved = dir.filePath("saved.pdf");
    ASSERT_TRUE(doc->writeToFile(saved));
    // QFile::rename does not overwrite an existing file, so the old one has to go first.
    ASSERT_TRUE(QFile::remove(pdf));
    ASSERT_TRUE(QFile::rename(saved, pdf));
    EXPECT_EQ(manager.pageIndexForRecentDocumentAtURL(url(pdf)), 1);

    // Another file put at the recorded path is not the recorded file.
    makeFile("notes.txt", "other");
    // The new file has the recorded path and name but another inode, and plain text has no trailer
    // ID to match by.
    EXPECT_EQ(manager.pageIndexForRecentDocumentAtURL(url(text)), -1);
    EXPECT_EQ(manager.pageIndexForRecentDocumentAtURL(url(renamed)), 2);
}

TEST_F(HVSharedManagerTest, FindsAFileMovedToAnotherFolder)
{
    QDir root(dir.path());
    ASSERT_TRUE(root.mkpath("inbox") && root.mkpath("archive/2026") && root.mkpath("books"));
    const QString text = fixtures::writeFile(root.filePath("inbox"), "notes.txt", "plain");
    const QString pdf = fixtures::writeFile(
        root.filePath("books"), "handbook.pdf",
        fixtures::encrypted(fixtures::pdfWithPageCount(2), PDFWriteOptions::Encryption::AES_128, "", "owner"));
    HVSharedManager manager;
    // The two files take different routes below: the text file keeps its inode when moved, while
    // the PDF is copied and must be known by name and trailer ID.
    manager.addRecentDocumentForURL(url(text), 4);
    manager.addRecentDocumentForURL(url(pdf), 1);

    // Moved two folders down elsewhere; its old path no longer finds it.
    const QString moved = root.filePath("archive/2026/notes.txt");
    ASSERT_TRUE(QFile::rename(text, moved));
    EXPECT_EQ(manager.pageIndexForRecentDocumentAtURL(url(moved)), 4);
    EXPECT_EQ(manager.pageIndexForRecentDocumentAtURL(url(text)), -1);

    // Its folder renamed, and the file copied to a new inode (as onto another disk): the
    // PDF of the same name and trailer ID.
    ASSERT_TRUE(root.rename("books", "shelf"));
    const QString copied = root.filePath("archive/handbook.pdf");
    ASSERT_TRUE(QFile::copy(root.filePath("shelf/handbook.pdf"), copied));
    // The source goes after the copy, leaving the copy as the one handbook.pdf to be found.
    ASSERT_TRUE(QFile::remove(root.filePath("shelf/handbook.pdf")));
    EXPECT_EQ(manager.pageIndexForRecentDocumentAtURL(url(copied)), 1);

    // Moved again: what the alias found last no longer holds it, so it looks again.
    const QString again = root.filePath("notes.txt");
    ASSERT_TRUE(QFile::rename(moved, again));
    EXPECT_EQ(manager.pageIndexForRecentDocumentAtURL(url(again)), 4);
}

TEST_F(HVSharedManagerTest, SurvivesARestartStoringPageAndAliasOnly)
{
    const QString path = makeFile("book.pdf", fixtures::pdfWithPageCount(1));
    {
        // The inner block ends this manager before the store is read, and the terminate
        // notification is what writes the list.
        HVSharedManager manager;
        manager.addRecentDocumentForURL(url(path), 12);
        ASSERT_TRUE(manager.handleApplicationWillTerminateNotification());
    }
    const UserDefaults store(HVSharedManager::storeDomain());
    const QVariantList entries = store.arrayForKey("recentDocuments");
    ASSERT_EQ(entries.size(), 1);
    QStringList keys = entries[0].toMap().keys();
    keys.sort();
    // The stored keys must be exactly these two, so adding a field to the saved entry means
    // changing this test as well.
    EXPECT_EQ(keys, (QStringList{"_BDAlias", "pageIndex"}));

    HVSharedManager restarted;
    EXPECT_EQ(restarted.pageIndexForRecentDocumentAtURL(url(path)), 12);
}

TEST_F(HVSharedManagerTest, DamagedOrEditedStoreGivesEmptyOrPartialList)
{
    const QString path = makeFile("a.txt");
    // A valid alias shared by several entries below, so that in those the page index alone decides
    // whether the entry is taken.
    const QByteArray good = SKAlias::aliasWithURL(url(path))->data();
    QCborMap wrong;
    wrong.insert(QStringLiteral("path"), 42);
    {
        UserDefaults store(HVSharedManager::storeDomain());
        // Five bad entries come before the good one: a plain string, a page index stored as text,
        // two unreadable aliases and a negative page. Taking the "7" or the -2 would put a second
        // entry for the same file in the list, and the lookup could then differ from 5. The length
        // 9 is given because the bytes contain a zero, which would otherwise end the array early.
        store.setArrayForKey({QVariant("text"), QVariantMap{{"pageIndex", "7"}, {"_BDAlias", good}},
                              QVariantMap{{"pageIndex", 3}, {"_BDAlias", QByteArray("\xff\x00garbage", 9)}},
                              QVariantMap{{"pageIndex", 4}, {"_BDAlias", wrong.toCborValue().toCbor()}},
                              QVariantMap{{"pageIndex", -2}, {"_BDAlias", good}},
                              QVariantMap{{"pageIndex", 5}, {"_BDAlias", good}}},
                             "recentDocuments");
        // Written out before the next manager reads the store.
        ASSERT_TRUE(store.synchronize());
    }
    HVSharedManager edited;
    EXPECT_EQ(edited.pageIndexForRecentDocumentAtURL(url(path)), 5);

    {
        UserDefaults store(HVSharedManager::storeDomain());
        QFile file(store.filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a store at all");
    }
    // A store that cannot be parsed must give an empty list rather than stop the manager from
    // being made.
    HVSharedManager damaged;
    EXPECT_TRUE(damaged.recentDocuments().empty());
}

TEST(SKAliasTest, RecordsAreCheckedWhenRead)
{
    EXPECT_FALSE(SKAlias::aliasWithData({}));
    EXPECT_FALSE(SKAlias::aliasWithData("garbage"));
    EXPECT_FALSE(SKAlias::aliasWithURL(QUrl()));
    EXPECT_FALSE(SKAlias::aliasWithURL(QUrl("https://example.org/a.pdf")));
    EXPECT_FALSE(SKAlias::aliasWithURL(QUrl::fromLocalFile(QDir::tempPath()))); // a folder
    // Well-formed and with a value of the right kind in every field; the relative path is the one
    // reason to refuse it.
    QCborMap relative;
    relative.insert(QStringLiteral("path"), QStringLiteral("a.txt"));
    relative.insert(QStringLiteral("device"), 1);
    relative.insert(QStringLiteral("inode"), 2);
    EXPECT_FALSE(SKAlias::aliasWithData(relative.toCborValue().toCbor()));

    QTemporaryDir dir;
    const QString path = fixtures::writeFile(dir.path(), "x.txt", "x");
    const SKAliasRef alias = SKAlias::aliasWithURL(QUrl::fromLocalFile(path));
    ASSERT_TRUE(alias);
    // Makes a second alias from the bytes of the first, as happens across a restart, and it must
    // lead to the same file.
    const SKAliasRef copy = SKAlias::aliasWithData(alias->data());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->fileURL(), QUrl::fromLocalFile(path));
}

} // namespace

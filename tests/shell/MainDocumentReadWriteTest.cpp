#include "shell/MainDocument.h"
#include "shell/MainDocumentController.h"
#include "tests/shell/ShellTestSupport.h"

#include "model/SKPDFDocument.h"
#include "platform/pdf/PDFAnnotation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace shelltest;

namespace {

class MainDocumentFiles : public ::testing::Test {
protected:
    void TearDown() override { dismissBoxes(); }

    QString write(const QString& name, const QByteArray& data) { return fixtures::writeFile(dir.path(), name, data); }
    std::shared_ptr<MainDocument> open(const QString& path, Error* error = nullptr)
    {
        Error ignored;
        return controller.makeDocumentWithContentsOfURL(QUrl::fromLocalFile(path), error ? error : &ignored);
    }
    // Saves in place; answers whether the save succeeded.
    bool save(MainDocument& document)
    {
        bool saved = false;
        document.saveDocument([&](Document*, bool ok) { saved = ok; });
        dismissBoxes();
        return saved;
    }

    QTemporaryDir dir;
    MainDocumentController controller;
};

TEST_F(MainDocumentFiles, ReadingFailsWithAReadErrorThatNamesTheReason)
{
    QDir(dir.path()).mkdir("folder.pdf");
    struct Case {
        const char* name;
        QByteArray bytes; // null: nothing is written
        const char* reason;
    };
    const Case cases[] = {
        {"postscript.pdf", "%!PS-Adobe-3.0\n%%Pages: 1\nshowpage\n", "damaged or not a PDF file"},
        {"empty.pdf", QByteArray(""), "is empty"},
        {"missing.pdf", QByteArray(), "does not exist"},
        {"folder.pdf", QByteArray(), "is a folder"},
        {"garbage.pdf", "%PDF-1.7\nthis is not a document at all\n", "damaged or not a PDF file"},
        {"picture.ps", "%!PS-Adobe-3.0\nshowpage\n", "only PDF files can be opened"},
    };
    for (const Case& c : cases) {
        const QString path = QDir(dir.path()).filePath(c.name);
        if (!c.bytes.isNull())
            write(c.name, c.bytes);
        Error error;
        EXPECT_FALSE(open(path, &error)) << c.name;
        EXPECT_EQ(error.code, DocumentReadError) << c.name;
        EXPECT_TRUE(error.localizedDescription.contains(c.reason)) << c.name << ": " << error.localizedDescription.toStdString();
    }
    auto document = open(write("good.pdf", fixtures::pdfWithPageCount(2)));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->pdfDocument()->pageCount(), 2);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(document->originalData(), fixtures::pdfWithPageCount(2));
}

// Each file is opened (unlocked with the password given), saved in place, and what qpdf
// reports of the written file must hold what it reported of the original: the passwords
// and the permissions of the file survive a save.
TEST_F(MainDocumentFiles, SavingKeepsTheFilesPasswordsPermissionsAndID)
{
    const QByteArray plain = fixtures::pdfWithPageCount(2);
    using E = PDFWriteOptions::Encryption;
    struct Case {
        const char* name;
        QByteArray bytes;
        QString unlockWith; // empty: opened without a password
        QStringList reported; // lines of qpdf's report that must survive, read with reportPassword
        QString reportPassword;
    };
    const Case cases[] = {
        {"plain.pdf", plain, "", {"File is not encrypted"}, ""},
        {"owner-only.pdf", fixtures::encrypted(plain, E::AES_128, "", "own", true, false), "",
         {"User password = \n", "extract for any purpose: not allowed", "print high resolution: allowed"}, ""},
        {"owner-only-unlocked.pdf", fixtures::encrypted(plain, E::RC4_128, "", "own", true, false), "own",
         {"Supplied password is owner password", "extract for any purpose: not allowed"}, "own"},
        {"user-and-owner.pdf", fixtures::encrypted(plain, E::AES_256, "u", "o", true, false), "u",
         {"Supplied password is user password", "extract for any purpose: not allowed"}, "u"},
        {"owner-survives.pdf", fixtures::encrypted(plain, E::AES_256, "u", "o", true, false), "u",
         {"Supplied password is owner password"}, "o"},
        {"same-passwords.pdf", fixtures::encrypted(plain, E::AES_128, "same", "same", true, true), "same",
         {"Supplied password is owner password", "extract for any purpose: allowed"}, "same"},
    };
    for (const Case& c : cases) {
        const QString path = write(c.name, c.bytes);
        const QString before = qpdfEncryption(path, c.reportPassword);
        for (const QString& line : c.reported)
            ASSERT_TRUE(before.contains(line)) << c.name << " fixture: " << before.toStdString();
        auto document = open(path);
        ASSERT_TRUE(document) << c.name;
        if (!c.unlockWith.isEmpty())
            ASSERT_TRUE(document->pdfDocument()->unlockWithPassword(c.unlockWith)) << c.name;
        const QByteArray id = document->pdfDocument()->documentIDSecond();
        ASSERT_TRUE(save(*document)) << c.name;
        EXPECT_NE(QFile(path).size(), 0);
        const QString after = qpdfEncryption(path, c.reportPassword);
        for (const QString& line : c.reported)
            EXPECT_TRUE(after.contains(line)) << c.name << ": " << after.toStdString();
        auto reopened = PDFDocument::openFile(path);
        ASSERT_TRUE(reopened) << c.name;
        if (reopened->isLocked())
            EXPECT_TRUE(reopened->unlockWithPassword(c.unlockWith)) << c.name;
        EXPECT_EQ(reopened->pageCount(), 2) << c.name;
        EXPECT_EQ(reopened->documentIDSecond(), id) << c.name;
    }
}

TEST_F(MainDocumentFiles, ADocumentThatWithholdsPrintingIsNotSavedUntilItsOwnerPasswordIsGiven)
{
    const QByteArray bytes = fixtures::encrypted(fixtures::pdfWithPageCount(1), PDFWriteOptions::Encryption::AES_128,
                                                 "u", "o", false, true);
    const QString path = write("no-print.pdf", bytes);
    auto document = open(path);
    ASSERT_TRUE(document && document->pdfDocument()->unlockWithPassword("u"));
    Error error;
    EXPECT_FALSE(document->writeToURL(QUrl::fromLocalFile(path), PDFDocumentType, &error));
    EXPECT_EQ(error.code, DocumentWriteError);
    EXPECT_EQ(error.localizedDescription, NoPrintPermissionReason);
    EXPECT_FALSE(save(*document));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);

    ASSERT_TRUE(document->pdfDocument()->unlockWithPassword("o"));
    EXPECT_TRUE(save(*document));
    EXPECT_TRUE(qpdfEncryption(path, "u").contains("print high resolution: not allowed"));
    EXPECT_TRUE(qpdfEncryption(path, "o").contains("Supplied password is owner password"));
}

TEST_F(MainDocumentFiles, PasswordOptionsFollowTheUnlockSnapshot)
{
    using E = PDFWriteOptions::Encryption;
    const QByteArray plain = fixtures::pdfWithPageCount(1);
    struct Case {
        const char* name;
        QByteArray bytes;
        QString unlockWith;
        std::optional<QString> owner, user;
        std::optional<bool> printing;
    };
    const Case cases[] = {
        {"plain", plain, "", std::nullopt, std::nullopt, std::nullopt},
        {"user only", fixtures::encrypted(plain, E::AES_128, "u", "", true, true), "u", "u", "u", std::nullopt},
        {"owner given", fixtures::encrypted(plain, E::AES_128, "", "o", false, true), "o", "o", std::nullopt, false},
        {"both given", fixtures::encrypted(plain, E::AES_128, "u", "o", false, true), "u", "u", "u", std::nullopt},
    };
    for (const Case& c : cases) {
        auto document = open(write(QString(c.name) + ".pdf", c.bytes));
        ASSERT_TRUE(document) << c.name;
        if (!c.unlockWith.isEmpty())
            ASSERT_TRUE(document->pdfDocument()->unlockWithPassword(c.unlockWith)) << c.name;
        const MainDocument::PasswordOptions options = document->pdfOptions();
        EXPECT_EQ(options.ownerPassword, c.owner) << c.name;
        EXPECT_EQ(options.userPassword, c.user) << c.name;
        EXPECT_EQ(options.allowsPrinting, c.printing) << c.name;
        // Whatever they say, an encrypted file is written with its own encryption.
        EXPECT_EQ(document->writeOptions().encryption, PDFWriteOptions::Encryption::Keep) << c.name;
    }
}

TEST_F(MainDocumentFiles, RevertReadsTheFileAgainAndAFlattenedCopyNeedsASavedDocument)
{
    const QString path = write("revert.pdf", fixtures::pdfWithPageCount(2));
    auto document = open(path);
    ASSERT_TRUE(document);
    document->setFileURL(QUrl::fromLocalFile(path));
    const PDFDocumentRef before = document->pdfDocument();
    EXPECT_FALSE(document->canRevert());
    document->revertDocumentToSaved(); // unedited and not newer on disk: nothing
    EXPECT_EQ(document->pdfDocument(), before);
    EXPECT_TRUE(openBoxes().isEmpty());

    document->updateChangeCount(Document::ChangeDone);
    document->saveDocumentAsFlatten();
    EXPECT_EQ(openBoxText(), "You must save this file first");
    dismissBoxes();

    // Another program writes the file: the document reverts to what is on disk.
    before->removePageAtIndex(1);
    document->undoManager()->registerUndo(this, [] {});
    fixtures::writeFile(dir.path(), "revert.pdf", fixtures::pdfWithPageCount(3));
    EXPECT_TRUE(document->canRevert());
    document->revertDocumentToSaved();
    ASSERT_TRUE(answer("Revert"));
    EXPECT_NE(document->pdfDocument(), before);
    EXPECT_EQ(document->pdfDocument()->pageCount(), 3);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->undoManager()->canUndo());

    Error error;
    ASSERT_TRUE(document->writeFlattenedCopyToURL(QUrl::fromLocalFile(dir.filePath("flat.pdf")), &error))
        << error.localizedDescription.toStdString();
    auto flat = PDFDocument::openFile(dir.filePath("flat.pdf"));
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->pageCount(), 3);
}

} // namespace

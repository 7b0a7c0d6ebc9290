#include "shell/HVSettingsKeys.h"
#include "shell/MainDocument.h"
#include "shell/MainDocumentController.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/NoSessionBus.h"

#include "foundation/HVUtilities.h"
#include "platform/Keychain.h"
#include "platform/SystemInfo.h"

#include <QElapsedTimer>
#include <QUuid>
#include <gtest/gtest.h>

using namespace shelltest;

namespace {

const QString currentService = QStringLiteral("PDFPasswordServiceName");

// What the window does with an unlock report: it offers to keep the password.
struct OfferingWindow : HVPMainDocument_MainWindowControllerDelegate {
    void documentDidUnlockWithPassword(MainDocument* document, const QString& password) override
    {
        document->savePasswordInKeychain(password);
    }
};

class DocumentPasswords : public ::testing::Test {
protected:
    // A loaded machine can take longer than the opening bound to answer a lookup; tests that
    // are not about that bound wait for the keyring's answer.
    void SetUp() override { MainDocument::setKeychainTimeout(10000); }
    void TearDown() override
    {
        MainDocument::setKeychainTimeout(openingTimeout);
        dismissBoxes();
        for (const QString& id : stored)
            Keychain::remove(currentService, id);
    }

    // A new file locked with the user password "secret": each gets its own trailer ID. MuPDF
    // makes the ID from the clock, so files encrypted in the same second by test programs
    // running side by side share it; the inside of the second part (which names the keyring
    // item, while the key derives from the first) is replaced by fresh characters, keeping its
    // length and its delimiters, hex or literal as MuPDF wrote it.
    QString lockedFile()
    {
        const QByteArray pdf = fixtures::pdfWithPages({{{612, 792}, 0, {QUuid::createUuid().toString()}}});
        QByteArray locked = fixtures::encrypted(pdf, PDFWriteOptions::Encryption::AES_128, "secret", "owner");
        const qsizetype id = locked.lastIndexOf("/ID");
        const qsizetype first = id < 0 ? -1 : locked.indexOf('[', id) + 1;
        const qsizetype second = first <= 0 ? -1 : stringEnd(locked, skipSpace(locked, first));
        const qsizetype start = second < 0 ? -1 : skipSpace(locked, second);
        const qsizetype end = start < 0 ? -1 : stringEnd(locked, start);
        EXPECT_GT(end, start + 1);
        if (end > start + 1) {
            const QByteArray fresh = QUuid::createUuid().toRfc4122().toHex().toUpper().repeated(4);
            locked.replace(start + 1, end - start - 2, fresh.left(end - start - 2));
        }
        const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces) + ".pdf";
        return fixtures::writeFile(dir.path(), name, locked);
    }
    static qsizetype skipSpace(const QByteArray& bytes, qsizetype at)
    {
        while (at < bytes.size() && QChar::isSpace(uchar(bytes[at])))
            ++at;
        return at;
    }
    // Just past the PDF string starting at `at`: <hex> or (literal), with escapes and nesting.
    static qsizetype stringEnd(const QByteArray& bytes, qsizetype at)
    {
        if (at >= bytes.size())
            return -1;
        if (bytes[at] == '<') {
            const qsizetype close = bytes.indexOf('>', at);
            return close < 0 ? -1 : close + 1;
        }
        if (bytes[at] != '(')
            return -1;
        int depth = 0;
        for (qsizetype i = at; i < bytes.size(); ++i) {
            if (bytes[i] == '\\')
                ++i;
            else if (bytes[i] == '(')
                ++depth;
            else if (bytes[i] == ')' && --depth == 0)
                return i + 1;
        }
        return -1;
    }
    std::shared_ptr<MainDocument> open(const QString& path)
    {
        Error error;
        auto document = controller.makeDocumentWithContentsOfURL(QUrl::fromLocalFile(path), &error);
        if (document) {
            document->setMainWindowController(&window);
            stored.append(document->fileIDStringForDocument(document->pdfDocument()));
        }
        return document;
    }
    static void setPolicy(int way) { HVUtilities::SaveIntegerValueForKey(way, HVSettings_SavePassword); }

    const int openingTimeout = MainDocument::keychainTimeout();
    QTemporaryDir dir;
    MainDocumentController controller;
    OfferingWindow window;
    QStringList stored;
};

TEST_F(DocumentPasswords, TheFileIdentifierIsTheLastTrailerIDInHexElseTheDigestOfTheBytes)
{
    // Written by hand (MuPDF repairs the missing cross-reference table) to control the ID.
    const QByteArray withID = "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                              "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                              "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>endobj\n"
                              "trailer<</Root 1 0 R/ID[<FF0102><0A00BC>]>>\n%%EOF\n";
    auto identified = open(fixtures::writeFile(dir.path(), "id.pdf", withID));
    ASSERT_TRUE(identified);
    EXPECT_EQ(identified->fileIDStringForDocument(identified->pdfDocument()), "0a00bc");

    // Files without a trailer ID: the MD5 of their bytes, upper-case.
    auto one = open(fixtures::writeFile(dir.path(), "one.pdf", fixtures::pdfWithPageCount(1)));
    auto two = open(fixtures::writeFile(dir.path(), "two.pdf", fixtures::pdfWithPageCount(2)));
    ASSERT_TRUE(one && two);
    ASSERT_TRUE(MainDocument::fileIDStrings(one->pdfDocument()).isEmpty());
    const QString first = one->fileIDStringForDocument(one->pdfDocument());
    EXPECT_EQ(first, MainDocument::md5String(fixtures::pdfWithPageCount(1)));
    EXPECT_EQ(first, first.toUpper());
    EXPECT_EQ(first.size(), 32);
    EXPECT_NE(first, two->fileIDStringForDocument(two->pdfDocument()));
    EXPECT_EQ(MainDocument::md5String(QByteArray(10000, 'x')),
              QString::fromLatin1(QCryptographicHash::hash(QByteArray(10000, 'x'), QCryptographicHash::Md5).toHex().toUpper()));
}

TEST_F(DocumentPasswords, EachPolicyReadsAndKeepsPasswordsAsItSays)
{
    struct Case {
        int way;
        const char* answer;   // to "Remember Password?", when it is asked
        bool storedAfterUnlock;
    };
    const Case cases[] = {{0, nullptr, false}, {1, nullptr, true}, {-1, "No", false}, {-1, "Yes", true}, {7, nullptr, false}};
    for (const Case& c : cases) {
        setPolicy(c.way);
        const QString path = lockedFile();
        auto document = open(path);
        ASSERT_TRUE(document && document->pdfDocument()->isLocked()) << c.way;
        ASSERT_TRUE(document->pdfDocument()->unlockWithPassword("secret"));
        if (c.answer) {
            EXPECT_EQ(openBoxText(), "Remember Password?");
            ASSERT_TRUE(answer(c.answer));
        }
        EXPECT_TRUE(openBoxes().isEmpty()) << c.way;
        const QString id = document->fileIDStringForDocument(document->pdfDocument());
        const Keychain::Lookup found = Keychain::find(currentService, id);
        EXPECT_EQ(found.status == Keychain::Status::Success, c.storedAfterUnlock) << c.way << " " << c.answer;
        if (!c.storedAfterUnlock)
            continue;
        EXPECT_EQ(found.secret, QByteArray("secret"));
        const Keychain::Description item = Keychain::describe(currentService, id);
        EXPECT_EQ(item.label, "Zara: " + QFileInfo(path).fileName());
        EXPECT_EQ(item.comment, path);
        // The next opening finds the password, under every policy but 0.
        for (int way : {1, -1, 0}) {
            setPolicy(way);
            auto again = open(path);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->pdfDocument()->isLocked(), way == 0) << way;
        }
    }
}

TEST_F(DocumentPasswords, AnItemOfTheOlderFormUnlocksAndIsRewrittenInTheCurrentForm)
{
    setPolicy(1);
    const QString path = lockedFile();
    auto probe = open(path);
    ASSERT_TRUE(probe);
    const QString id = probe->fileIDStringForDocument(probe->pdfDocument());
    const QString login = LoginName();
    ASSERT_EQ(Keychain::store("Zara - " + id, login, "secret", "old item"), Keychain::Status::Success);
    QString password;
    EXPECT_EQ(probe->getPDFPasswordForFileID(&password, nullptr, id), MainDocument::FoundOlderForm);
    EXPECT_EQ(password, "secret");

    auto document = open(path);
    ASSERT_TRUE(document);
    EXPECT_FALSE(document->pdfDocument()->isLocked());
    EXPECT_EQ(document->getPDFPasswordForFileID(&password, nullptr, id), MainDocument::FoundCurrentForm);
    EXPECT_EQ(password, "secret");
    const Keychain::Description item = Keychain::describe(currentService, id);
    EXPECT_EQ(item.label, "Zara: " + QFileInfo(path).fileName());
    EXPECT_EQ(item.comment, path);
    EXPECT_EQ(Keychain::find("Zara - " + id, login).status, Keychain::Status::NotFound);

    // Storing a new password over an item rewrites it, never adds one beside it.
    document->doSavePasswordInKeychain("changed");
    EXPECT_EQ(Keychain::find(currentService, id).secret, QByteArray("changed"));
}

// Without a session bus the keyring cannot be reached: the file opens, locked, at once.
TEST_F(DocumentPasswords, WithoutAKeyringAFileOpensLockedWithoutDelay)
{
    if (!testing_bus::runsWithoutSessionBus()) {
        QByteArray output;
        EXPECT_TRUE(testing_bus::runTestWithoutSessionBus(
            "DocumentPasswords.WithoutAKeyringAFileOpensLockedWithoutDelay", &output))
            << output.toStdString();
        return;
    }
    setPolicy(1);
    MainDocument::setKeychainTimeout(openingTimeout);
    QElapsedTimer timer;
    timer.start();
    auto document = open(lockedFile());
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->pdfDocument()->isLocked());
    EXPECT_LT(timer.elapsed(), 1000);
    ASSERT_TRUE(document->pdfDocument()->unlockWithPassword("secret")); // the offer fails quietly
    EXPECT_TRUE(openBoxes().isEmpty());
}

// A locked keyring is not unlocked (that would ask the user): the file opens locked, and
// a password offered is not kept.
TEST_F(DocumentPasswords, ALockedKeyringLeavesTheFileLocked)
{
    if (qEnvironmentVariableIsEmpty("HV_TEST_LOCKED_KEYRING")) {
        QTemporaryDir home;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            environment.insert(name, home.path());
        environment.insert("XDG_RUNTIME_DIR", home.path());
        environment.insert("HV_TEST_LOCKED_KEYRING", "1");
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        environment.remove("DISPLAY");
        child.setProcessEnvironment(environment);
        const QString script = QStringLiteral(
            "printf %s pass | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; "
            "gnome-keyring-daemon --start --components=secrets >/dev/null 2>&1; "

            "exec \"$0\" --gtest_filter=DocumentPasswords.ALockedKeyringLeavesTheFileLocked");
        child.start("dbus-run-session", {"--", "sh", "-c", script, QCoreApplication::applicationFilePath()});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    setPolicy(1);
    const QString path = lockedFile();
    auto first = open(path);
    ASSERT_TRUE(first && first->pdfDocument()->unlockWithPassword("secret"));
    const QString id = first->fileIDStringForDocument(first->pdfDocument());
    ASSERT_EQ(Keychain::find(currentService, id).status, Keychain::Status::Success);
    QProcess lock;
    lock.start("gdbus", {"call", "--session", "--dest", "org.freedesktop.secrets", "--object-path",
                         "/org/freedesktop/secrets", "--method", "org.freedesktop.Secret.Service.Lock",
                         "['/org/freedesktop/secrets/collection/login']"});
    ASSERT_TRUE(lock.waitForFinished(10000) && lock.exitCode() == 0);

    MainDocument::setKeychainTimeout(openingTimeout);
    QElapsedTimer timer;
    timer.start();
    auto document = open(path);
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->pdfDocument()->isLocked());
    EXPECT_LT(timer.elapsed(), 2 * MainDocument::keychainTimeout() + 500);
    QString password;
    EXPECT_EQ(document->getPDFPasswordForFileID(&password, nullptr, id), MainDocument::KeychainError);
    EXPECT_TRUE(password.isEmpty());
}

} // namespace

/*
 * Opens documents built in memory and checks what SKPDFDocument records about them: the lock state
 * and permissions from before the first unlock, the user and owner passwords, the language
 * direction and the file identifiers. It also checks that synchronous searches stay silent. The
 * password tests depend on the order of the unlock calls: an unlock that widens access reports its
 * password to the handler, and one that adds nothing leaves the records alone.
 */
#include "model/SKPDFDocument.h"
#include "model/SKPDFPage.h"
#include "tests/support/PdfFixtures.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Encryption = PDFWriteOptions::Encryption;

// A document that needs a password still opens and is not null; it stays locked until
// unlockWithPassword() succeeds.
std::shared_ptr<SKPDFDocument> open(const QByteArray& pdf)
{
    return std::dynamic_pointer_cast<SKPDFDocument>(PDFDocument::openData(pdf));
}

// Collects the passwords that the unlock handler is given, in order.
struct Unlocks {
    std::vector<QString> passwords;
    void watch(SKPDFDocument& doc)
    {
        // The handler captures `this`, so the object must stay alive and in place for as long as
        // the document may be unlocked.
        doc.setDidUnlockWithPasswordHandler([this](SKPDFDocument&, const QString& p) { passwords.push_back(p); });
    }
};

TEST(SKPDFDocumentTest, NeverLockedDocumentKeepsItsInitialState)
{
    const auto doc = open(fixtures::pdfWithPageCount(1));
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->wasLocked());
    EXPECT_TRUE(doc->allowedPrinting());
    EXPECT_TRUE(doc->allowedCopying());
    EXPECT_EQ(doc->userPassword(), "");
    EXPECT_EQ(doc->ownerPassword(), "");
}

TEST(SKPDFDocumentTest, UserThenOwnerPasswordsAreRecordedApart)
{
    const auto doc = open(fixtures::encrypted(fixtures::pdfWithPageCount(1), Encryption::AES_128, "user", "owner",
                                              /*printing*/ false, /*copying*/ false));
    ASSERT_TRUE(doc);
    Unlocks unlocks;
    unlocks.watch(*doc);
    // A failed attempt records no password.
    EXPECT_FALSE(doc->unlockWithPassword("wrong"));
    EXPECT_TRUE(doc->wasLocked());
    EXPECT_EQ(doc->userPassword(), "");

    ASSERT_TRUE(doc->unlockWithPassword("user"));
    EXPECT_EQ(doc->userPassword(), "user");
    EXPECT_EQ(doc->ownerPassword(), ""); // the user password grants no owner rights
    EXPECT_EQ(unlocks.passwords, std::vector<QString>{"user"}); // it did open the document

    // The document is already open, but the owner password raises the access from user to owner,
    // so it is reported too. The user password recorded earlier stays.
    ASSERT_TRUE(doc->unlockWithPassword("owner"));
    EXPECT_EQ(doc->userPassword(), "user");
    EXPECT_EQ(doc->ownerPassword(), "owner");
    EXPECT_EQ(unlocks.passwords, (std::vector<QString>{"user", "owner"}));
    // The state before the first unlock stays recorded.
    EXPECT_TRUE(doc->wasLocked());
    // Both rights were withheld when the file was encrypted. The owner now has them, but these
    // methods answer with the state from before.
    EXPECT_FALSE(doc->allowedPrinting());
    EXPECT_FALSE(doc->allowedCopying());

    // Nothing more to widen: no report, nothing recorded.
    EXPECT_TRUE(doc->unlockWithPassword("user"));
    // The call succeeds, yet the count stays at two.
    EXPECT_EQ(unlocks.passwords.size(), 2u);
}

TEST(SKPDFDocumentTest, OwnerPasswordFirstIsNeverRecordedAsTheUserPassword)
{
    const auto doc = open(fixtures::encrypted(fixtures::pdfWithPageCount(1), Encryption::AES_128, "user", "owner",
                                              false, true));
    ASSERT_TRUE(doc);
    Unlocks unlocks;
    unlocks.watch(*doc);
    // The owner password opens the locked document in one step, so the user password is never
    // learned.
    ASSERT_TRUE(doc->unlockWithPassword("owner"));
    EXPECT_EQ(doc->userPassword(), ""); // unknown: saving keeps the file's encryption
    EXPECT_EQ(doc->ownerPassword(), "owner");
    EXPECT_EQ(unlocks.passwords, std::vector<QString>{"owner"});
}

TEST(SKPDFDocumentTest, OwnerOnlyDocument)
{
    // Opens without a password; the owner password widens printing.
    const QByteArray pdf = fixtures::encrypted(fixtures::pdfWithPageCount(1), Encryption::RC4_128, "", "owner", false, true);
    // The second round sets no handler: unlocking still succeeds, but the owner password is then
    // not recorded.
    for (bool withHandler : {true, false}) {
        // Each round opens the document anew, because an unlock changes its state.
        const auto doc = open(pdf);
        ASSERT_TRUE(doc);
        Unlocks unlocks;
        if (withHandler)
            unlocks.watch(*doc);
        ASSERT_TRUE(doc->unlockWithPassword("owner"));
        // The user password is empty, so the document was open from the start. Printing still
        // reads as refused, because that was the right before the owner password was given.
        EXPECT_FALSE(doc->wasLocked());
        EXPECT_FALSE(doc->allowedPrinting());
        EXPECT_TRUE(doc->allowedCopying());
        EXPECT_EQ(doc->ownerPassword(), withHandler ? "owner" : "");
        EXPECT_EQ(unlocks.passwords.size(), withHandler ? 1u : 0u);
    }
}

TEST(SKPDFDocumentTest, RightToLeftLanguageOfTheCatalog)
{
    const QByteArray pdf = fixtures::pdfWithPageCount(1);
    // The parentheses are PDF string syntax. A region after the language, as in "ar-EG", does not
    // change the direction.
    const struct { const char* lang; bool rtl; } cases[] = {{"(ar-EG)", true}, {"(he)", true}, {"(en-US)", false}};
    for (const auto& c : cases) {
        const auto doc = open(fixtures::withCatalogEntry(pdf, "Lang", c.lang));
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->hasRightToLeftLanguage(), c.rtl) << c.lang;
    }
    // A catalog without a language counts as left to right.
    EXPECT_FALSE(open(pdf)->hasRightToLeftLanguage());
}

TEST(SKPDFDocumentTest, SynchronousSearchReportsNoMatches)
{
    // A synchronous search in the middle of a search that reports its matches: it reports
    // none of its own and leaves the other to report all of its matches.
    const auto doc = open(fixtures::pdfWithPageCount(3));
    ASSERT_TRUE(doc);
    QSignalSpy matches(doc.get(), &PDFDocument::didMatchString);
    QSignalSpy ended(doc.get(), &PDFDocument::didEndFind);
    // This search runs asynchronously, so it is still pending while the two synchronous calls
    // below run and return.
    doc->beginFindString("Page", 0);
    EXPECT_EQ(doc->findString("Page", 0).size(), 3u);
    EXPECT_TRUE(doc->findStringFromSelection("Page", nullptr, 0));
    EXPECT_EQ(matches.count(), 0);
    EXPECT_TRUE(doc->isFinding());
    // wait() runs the event loop, in which the pending search delivers its matches. The count must
    // be three, one per page, with none added by the synchronous searches.
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_EQ(matches.count(), 3);
}

TEST(SKPDFDocumentTest, FileIdentifiersAsHex)
{
    EXPECT_TRUE(open(fixtures::pdfWithPageCount(1))->fileIDStrings().isEmpty());
    // The trailer's identifiers as written, whatever the case of their digits.
    QByteArray pdf = fixtures::pdfWithPageCount(1);
    // The keyword is sought from the end, where the trailer stands.
    const qsizetype trailer = pdf.lastIndexOf("trailer");
    ASSERT_GT(trailer, 0);
    // The + 2 steps past "<<". The entry goes in behind the cross-reference table, so the byte
    // offsets in that table stay right.
    pdf.insert(pdf.indexOf("<<", trailer) + 2, "/ID [<0123ABcd> <FF0009>]");
    EXPECT_EQ(open(pdf)->fileIDStrings(), (QStringList{"0123abcd", "ff0009"}));
    // An encrypted file's identifiers, made when it was written.
    const QStringList ids = open(fixtures::encrypted(fixtures::pdfWithPageCount(1), Encryption::AES_128, "", "o"))
                                ->fileIDStrings();
    ASSERT_EQ(ids.size(), 2);
    // These bytes are not known in advance, so only their form is checked: whole bytes, at least
    // one, as pairs of lower-case hex digits.
    for (const QString& id : ids)
        EXPECT_TRUE(QRegularExpression("^([0-9a-f]{2})+$").match(id).hasMatch()) << id.toStdString();
}

} // namespace

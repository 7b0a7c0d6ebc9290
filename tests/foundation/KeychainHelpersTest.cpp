/*
 * Checks two ways of keeping secrets in the desktop keyring, and the use of RSA keys read from
 * certificate and PKCS #12 files. The keyring tests store, read, replace and delete entries under
 * random names, then repeat the calls with no session bus to see how failure is reported. The key
 * tests share files generated once for the suite, one pair currently valid and one expired. They
 * contrast the extract calls, which refuse to replace a key and hold back untrusted ones, with the
 * load calls, which do neither.
 */
#include "foundation/HVCKeyChain.h"
#include "foundation/YRKeychain.h"
#include "tests/support/NoSessionBus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <gtest/gtest.h>

namespace {

// The entries go to a real keyring that outlives the process, so a random part keeps a run from
// meeting leftovers of an earlier one.
QString uniqueName(const char* prefix)
{
    return QLatin1String(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

TEST(HVCKeyChain, RoundTripInTheKeyring)
{
    // A fixed service name and an account made of application name and key identify an entry. An
    // empty key gives an empty query, and storing under one is refused at the end of this test.
    const HVCKeyChain::Query query = HVCKeyChain::queryDictionaryWithKey("token");
    EXPECT_EQ(query.service, "HVService");
    EXPECT_EQ(query.account, HVCKeyChain::appName() + " - token");
    EXPECT_TRUE(HVCKeyChain::queryDictionaryWithKey("").isEmpty());

    const QString key = uniqueName("key-");
    EXPECT_TRUE(HVCKeyChain::getDataWithKey(key).isNull());
    // The literal is split because a hex escape takes in all hex digits that follow: unsplit, the
    // "c" of "cret" would be read as part of \xa9.
    ASSERT_TRUE(HVCKeyChain::storeStringForKey(QString::fromUtf8("s\xc3\xa9" "cret"), key));
    EXPECT_EQ(HVCKeyChain::getStringWithKey(key), QString::fromUtf8("s\xc3\xa9" "cret"));
    // Storing under an existing key replaces the value; no deletion is needed first.
    ASSERT_TRUE(HVCKeyChain::storeDataForKey("updated", key));
    EXPECT_EQ(HVCKeyChain::getDataWithKey(key), "updated");
    EXPECT_TRUE(HVCKeyChain::deleteItemWithKey(key));
    EXPECT_TRUE(HVCKeyChain::getStringWithKey(key).isNull());
    // Nothing is left to delete, and the second call says so by returning false.
    EXPECT_FALSE(HVCKeyChain::deleteItemWithKey(key));

    EXPECT_FALSE(HVCKeyChain::storeDataForKey(QByteArray(), key));
    EXPECT_FALSE(HVCKeyChain::storeStringForKey("value", ""));
}

TEST(YRKeychain, PasswordRoundTripAndErrors)
{
    const QString user = uniqueName("user-");
    Error error;
    // A password that does not exist is null without an error. A caller has to look at the error
    // to tell a missing entry from a failed read.
    EXPECT_TRUE(YRKeychain::getPasswordForUsernameAndServiceNameError(user, "hvpdf-tests", &error).isNull());
    EXPECT_TRUE(error.domain.isEmpty());

    const QString longPassword(3000, QLatin1Char('p'));
    ASSERT_TRUE(YRKeychain::storeUsernameAndPasswordForServiceNameUpdateExistingError(user, "first", "hvpdf-tests",
                                                                                     false, &error));
    // The update flag is false and an item already exists, yet the call succeeds and the read
    // below returns the new value. The 3000 characters also show that a long password comes back
    // whole.
    ASSERT_TRUE(YRKeychain::storeUsernameAndPasswordForServiceNameUpdateExistingError(user, longPassword,
                                                                                     "hvpdf-tests", false, &error));
    EXPECT_EQ(YRKeychain::getPasswordForUsernameAndServiceNameError(user, "hvpdf-tests", &error), longPassword);
    const auto item = YRKeychain::getKeychainItemReferenceForUsernameAndServiceNameError(user, "hvpdf-tests", &error);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->username, user);
    EXPECT_TRUE(YRKeychain::deleteItemForUsernameAndServiceNameError(user, "hvpdf-tests", &error));

    EXPECT_FALSE(YRKeychain::getKeychainItemReferenceForUsernameAndServiceNameError(user, "hvpdf-tests", &error));
    Error missing;
    // Unlike reading, deleting a missing item is an error with a domain and code of its own.
    EXPECT_FALSE(YRKeychain::deleteItemForUsernameAndServiceNameError(user, "hvpdf-tests", &missing));
    EXPECT_EQ(missing.domain, "YRKeychainErrorDomain");
    EXPECT_EQ(missing.code, YRKeychain::ItemNotFoundCode);
    Error argument;
    // Empty arguments are rejected with different codes: 2000 when deleting, -2000 when reading.
    // Code that tests for bad arguments has to know which call it made.
    EXPECT_FALSE(YRKeychain::deleteItemForUsernameAndServiceNameError("", "hvpdf-tests", &argument));
    EXPECT_EQ(argument.code, 2000);
    EXPECT_TRUE(YRKeychain::getPasswordForUsernameAndServiceNameError(user, "", &argument).isNull());
    EXPECT_EQ(argument.code, -2000);
}

TEST(KeychainHelpers, RefusedStoreIsAFailure)
{
    // The test runs twice. In the normal environment it starts itself again by name without a
    // session bus, reports that run's result and returns; the inner run skips this block and makes
    // the real checks. The name in the string must match the TEST line, so rename both together.
    if (!testing_bus::runsWithoutSessionBus()) {
        QByteArray output;
        EXPECT_TRUE(testing_bus::runTestWithoutSessionBus("KeychainHelpers.RefusedStoreIsAFailure", &output))
            << output.toStdString();
        return;
    }
    EXPECT_FALSE(HVCKeyChain::storeStringForKey("value", "key"));
    // This helper returns the same null for an unreachable keyring as for an unknown key.
    EXPECT_TRUE(HVCKeyChain::getDataWithKey("key").isNull());
    Error error;
    EXPECT_FALSE(YRKeychain::storeUsernameAndPasswordForServiceNameUpdateExistingError("user", "p", "hvpdf-tests",
                                                                                      true, &error));
    EXPECT_EQ(error.code, YRKeychain::KeyringFailureCode);
    EXPECT_FALSE(error.localizedDescription.isEmpty());
    // YRKeychain also returns null here, but the error code sets the failure apart from a missing
    // password.
    EXPECT_TRUE(YRKeychain::getPasswordForUsernameAndServiceNameError("user", "hvpdf-tests", &error).isNull());
    EXPECT_EQ(error.code, YRKeychain::KeyringFailureCode);
}

namespace {

// A self-signed RSA certificate and its key, valid from `fromDays` to `toDays` days from now,
// written as a PKCS #12 file with the passphrase and as a DER certificate.
struct KeyFiles {
    QString pkcs12, certificate;
};
KeyFiles writeKeyFiles(const QString& folder, const char* name, long fromDays, long toDays, const char* passphrase)
{
    // The block sizes expected by the encryption test (256 bytes) follow from these 2048 bits.
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* certificate = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // The offsets are seconds from now, 86400 to a day. A start of -1 day avoids a certificate
    // that is not yet valid; -30 to -1 gives one that ran out yesterday.
    X509_gmtime_adj(X509_getm_notBefore(certificate), fromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(certificate), toDays * 86400);
    X509_set_pubkey(certificate, key);
    X509_NAME* subject = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
    // Using the subject as issuer makes the certificate self-signed. The name is copied, so its
    // entry has to be added before this call.
    X509_set_issuer_name(certificate, subject);
    // Signing comes last because the signature covers the fields set above; changing one
    // afterwards would invalidate it.
    X509_sign(certificate, key, EVP_sha256());
    // The zeros select OpenSSL's defaults for the encryption methods and iteration counts.
    PKCS12* bundle = PKCS12_create(passphrase, name, key, certificate, nullptr, 0, 0, 0, 0, 0);

    const KeyFiles files{QDir(folder).filePath(QString(name) + ".p12"), QDir(folder).filePath(QString(name) + ".cer")};
    // A null pointer tells the i2d functions to allocate the output themselves, and the caller
    // then frees it with OPENSSL_free.
    unsigned char* bytes = nullptr;
    int length = i2d_PKCS12(bundle, &bytes);
    QFile p12(files.pkcs12);
    p12.open(QIODevice::WriteOnly);
    p12.write(reinterpret_cast<const char*>(bytes), length);
    OPENSSL_free(bytes);
    // The pointer must be null again, otherwise the next call would write into the memory just
    // freed.
    bytes = nullptr;
    length = i2d_X509(certificate, &bytes);
    QFile der(files.certificate);
    der.open(QIODevice::WriteOnly);
    der.write(reinterpret_cast<const char*>(bytes), length);
    OPENSSL_free(bytes);
    PKCS12_free(bundle);
    X509_free(certificate);
    EVP_PKEY_free(key);
    // Both QFile objects close on return, which flushes the data before a test opens the files.
    return files;
}

// Key generation is slow, so the files are made once for the suite. The tests share them and must
// not alter them.
class YRKeychainKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        valid = writeKeyFiles(folder->path(), "valid", -1, 30, "secret");
        expired = writeKeyFiles(folder->path(), "expired", -30, -1, "secret");
    }
    // Deleting the QTemporaryDir also removes the key files from disk.
    static void TearDownTestSuite() { delete folder; }
    static inline QTemporaryDir* folder = nullptr;
    static inline KeyFiles valid, expired;
};

TEST_F(YRKeychainKeys, EncryptAndDecryptWithTrustedKeys)
{
    YRKeychain keys;
    EXPECT_EQ(keys.extractEveryThingFromPKCS12FilePassphrase(valid.pkcs12, "secret"), 0);
    EXPECT_EQ(keys.extractPublicKeyFromCertificateFile(valid.certificate), 0);
    ASSERT_TRUE(keys.privateKey());
    ASSERT_TRUE(keys.publicKey());

    // 2048-bit keys: 244 plain bytes per 256-byte block, so 500 bytes take three blocks.
    QByteArray plain(500, '\0');
    // The pattern repeats after 256 bytes, longer than one 244-byte block, so blocks that were
    // swapped or repeated would not go unnoticed.
    for (int i = 0; i < plain.size(); ++i)
        plain[i] = char(i * 7);
    const std::optional<QByteArray> cipher = keys.encryptWithPublicKey(plain);
    ASSERT_TRUE(cipher);
    // The last block carries just 500 - 2 × 244 = 12 bytes but still takes 256 in the cipher, so
    // decryption has to restore the true length.
    EXPECT_EQ(cipher->size(), 3 * 256);
    EXPECT_EQ(keys.decryptWithPrivateKey(*cipher), plain);
    EXPECT_NE(keys.encryptWithPublicKey(plain), cipher); // random padding

    // A held key is not replaced by extracting again.
    EXPECT_EQ(keys.extractEveryThingFromPKCS12FilePassphrase(valid.pkcs12, "secret"), YRKeychain::ReadFailedStatus);
    EXPECT_EQ(keys.extractPublicKeyFromCertificateFile(valid.certificate), YRKeychain::ReadFailedStatus);

    // A damaged block fails the whole decryption.
    QByteArray damaged = *cipher;
    // Byte 300 lies in the second block (256..511). The first is intact, yet no partial text is
    // returned.
    damaged[300] = char(damaged[300] ^ 0x55);
    EXPECT_FALSE(keys.decryptWithPrivateKey(damaged));
    // 300 bytes are one whole block and a fragment, which is refused as well.
    EXPECT_FALSE(keys.decryptWithPrivateKey(cipher->left(300)));
}

TEST_F(YRKeychainKeys, FailuresTakeNoKey)
{
    QTemporaryDir dir;
    const QString garbage = dir.filePath("garbage.p12");
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a key file");
    file.close();

    // An expired file still gives status 0, so success means that the file was read, not that a
    // key was taken. Callers have to check privateKey() too.
    const struct {
        QString path;
        const char* passphrase;
        int status;
    } imports[] = {
        {valid.pkcs12, "wrong", YRKeychain::AuthFailedStatus},
        {dir.filePath("missing.p12"), "secret", YRKeychain::ReadFailedStatus},
        {garbage, "secret", YRKeychain::DecodeFailedStatus},
        {expired.pkcs12, "secret", 0}, // read, but not trusted
    };
    for (const auto& c : imports) {
        SCOPED_TRACE(c.path.toStdString());
        // A fresh object for each row, since a key held from an earlier one would change the
        // status.
        YRKeychain keys;
        EXPECT_EQ(keys.extractEveryThingFromPKCS12FilePassphrase(c.path, c.passphrase), c.status);
        EXPECT_FALSE(keys.privateKey());
    }
    YRKeychain keys;
    EXPECT_EQ(keys.extractPublicKeyFromCertificateFile(expired.certificate), 0);
    EXPECT_FALSE(keys.publicKey());
    EXPECT_EQ(keys.extractPublicKeyFromCertificateFile(garbage), YRKeychain::DecodeFailedStatus);
    EXPECT_EQ(keys.extractPublicKeyFromCertificateFile(dir.filePath("missing.cer")), YRKeychain::ReadFailedStatus);
    // No call above left a key in this object, so encrypting and decrypting return nothing.
    EXPECT_FALSE(keys.encryptWithPublicKey("data"));
    EXPECT_FALSE(keys.decryptWithPrivateKey("data"));
}

TEST_F(YRKeychainKeys, LoadingReplacesTheKeyWithoutJudgingTrust)
{
    YRKeychain keys;
    // Certificate and PKCS #12 file come from the same pair, so the round trip below works
    // although both have expired. Success is read from the key accessors.
    keys.loadPublicKeyWithFilePath(expired.certificate);
    keys.loadPrivateKeyPassword(expired.pkcs12, "secret");
    ASSERT_TRUE(keys.publicKey());
    ASSERT_TRUE(keys.privateKey());
    const std::optional<QByteArray> cipher = keys.encryptWithPublicKey("hello");
    ASSERT_TRUE(cipher);
    EXPECT_EQ(keys.decryptWithPrivateKey(*cipher), QByteArray("hello"));

    // The valid pair's key replaces the expired one: the old cipher no longer decrypts.
    keys.loadPrivateKeyPassword(valid.pkcs12, "secret");
    ASSERT_TRUE(keys.privateKey());
    // The comparison accepts either no result or other bytes, as decrypting with the wrong key
    // need not be detected as an error.
    EXPECT_NE(keys.decryptWithPrivateKey(*cipher), std::optional<QByteArray>("hello"));
    // A failed load leaves no key.
    keys.loadPrivateKeyPassword(valid.pkcs12, "wrong");
    // The valid key loaded just before is gone too: a load drops the old key even when the new one
    // cannot be read.
    EXPECT_FALSE(keys.privateKey());
    // A PKCS #12 file is not a certificate, so this load fails and takes the earlier public key
    // with it.
    keys.loadPublicKeyWithFilePath(valid.pkcs12);
    EXPECT_FALSE(keys.publicKey());
}

} // namespace

#pragma once

#include "foundation/Error.h"

#include <QByteArray>
#include <QString>

#include <openssl/types.h>

#include <optional>

// Passwords kept in the desktop keyring by user name and service name, with errors in the
// domain "YRKeychainErrorDomain": -2000 for a missing argument, -25300 for a missing item,
// -1 for any refusal of the keyring (the keyring's message as description).
//
// An instance holds an RSA key pair for encrypting and decrypting data: the private key from
// a PKCS #12 file, the public key from a DER certificate. Keys are held in memory only and
// never written anywhere.
class YRKeychain {
public:
    YRKeychain() = default;
    ~YRKeychain();
    YRKeychain(const YRKeychain&) = delete;
    YRKeychain& operator=(const YRKeychain&) = delete;

    static constexpr qint64 MissingArgumentCode = -2000;
    static constexpr qint64 ItemNotFoundCode = -25300;
    static constexpr qint64 KeyringFailureCode = -1;

    // A keyring item, named by its account (the user name) and service.
    struct ItemReference {
        QString username;
        QString serviceName;
    };
    // The item; nothing with no error when there is none, nothing with an error when the
    // keyring fails.
    static std::optional<ItemReference> getKeychainItemReferenceForUsernameAndServiceNameError(
        const QString& username, const QString& serviceName, Error* error = nullptr);
    // The password; null with no error when there is no such item, null with an error when
    // the keyring fails.
    static QString getPasswordForUsernameAndServiceNameError(const QString& username, const QString& serviceName,
                                                             Error* error = nullptr);
    // Stores the password, replacing an existing one (the update flag is not consulted).
    static bool storeUsernameAndPasswordForServiceNameUpdateExistingError(const QString& username,
                                                                         const QString& password,
                                                                         const QString& serviceName,
                                                                         bool updateExisting, Error* error = nullptr);
    // False with an error when the item is missing or the keyring fails; a missing argument
    // gives the code 2000.
    static bool deleteItemForUsernameAndServiceNameError(const QString& username, const QString& serviceName,
                                                         Error* error = nullptr);

    // Status codes of the key operations besides 0 (success) and -1 (a key is already held,
    // or the file cannot be read).
    static constexpr int ReadFailedStatus = -1;
    static constexpr int DecodeFailedStatus = -26275; // not a PKCS #12 file or DER certificate
    static constexpr int AuthFailedStatus = -25293;   // wrong passphrase

    // The keys held; none until one is taken.
    const EVP_PKEY* privateKey() const { return privateKey_; }
    const EVP_PKEY* publicKey() const { return publicKey_; }

    // Imports the PKCS #12 file with the passphrase and, when it holds a key with its
    // certificate and that certificate is trusted on the file's own certificates as anchors
    // (valid now), takes the key as privateKey. Refused (-1) while a private key is held.
    int extractEveryThingFromPKCS12FilePassphrase(const QString& path, const QString& passphrase);
    // Takes the public key of the DER certificate file when the certificate, anchored on
    // itself, is trusted (valid now). Refused (-1) while a public key is held.
    int extractPublicKeyFromCertificateFile(const QString& path);
    // Release the key held and take the file's key without judging trust; none on failure.
    void loadPublicKeyWithFilePath(const QString& path);
    void loadPrivateKeyPassword(const QString& path, const QString& password);

    // The data encrypted with the public key in chunks of (key size - 12) bytes, or
    // decrypted with the private key in chunks of the key size, each with PKCS #1 v1.5
    // padding, the results joined in order; none without the key or when a chunk fails.
    std::optional<QByteArray> encryptWithPublicKey(const QByteArray& data) const;
    std::optional<QByteArray> decryptWithPrivateKey(const QByteArray& data) const;

private:
    EVP_PKEY* privateKey_ = nullptr;
    EVP_PKEY* publicKey_ = nullptr;
};

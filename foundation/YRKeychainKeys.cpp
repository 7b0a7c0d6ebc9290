/*
 * Reads RSA keys from PKCS #12 files and DER certificates and uses them to encrypt and decrypt
 * byte arrays. The extract methods refuse while their key slot is taken and ask trusted() before
 * filling it; the load methods empty the slot first and skip that test. OpenSSL objects live in
 * owning pointers while a file is read, and the two raw key members own what they receive until
 * the destructor or the next load frees it. Encryption and decryption share one chunk loop, which
 * needs the matching key to be held.
 */
#include "foundation/YRKeychain.h"

#include <QFile>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <memory>

namespace {

template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using PKCS12File = std::unique_ptr<PKCS12, Deleter<PKCS12, PKCS12_free>>;
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Store = std::unique_ptr<X509_STORE, Deleter<X509_STORE, X509_STORE_free>>;
using StoreContext = std::unique_ptr<X509_STORE_CTX, Deleter<X509_STORE_CTX, X509_STORE_CTX_free>>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;

// sk_X509_pop_free takes two arguments, so this gives it the one-argument form Deleter needs. It
// drops one reference on each certificate in the stack, so whatever is pushed must bring its own.
void freeCertificates(STACK_OF(X509) * certificates) { sk_X509_pop_free(certificates, X509_free); }
using Certificates = std::unique_ptr<STACK_OF(X509), Deleter<STACK_OF(X509), freeCertificates>>;

std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file gives an empty array, not nullopt, so the extract methods report it as a
    // decoding failure and not as a read failure.
    return file.readAll();
}

Certificate certificateOfDER(const QByteArray& data)
{
    // d2i_X509 moves the pointer it is given past the bytes it read, so it gets a local one.
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    return Certificate(d2i_X509(nullptr, &bytes, long(data.size())));
}

// Whether the certificate verifies, now, with the anchors as trusted certificates (any of
// them may end the chain) under the basic X.509 rules.
bool trusted(X509* certificate, STACK_OF(X509) * anchors)
{
    Store store(X509_STORE_new());
    StoreContext context(X509_STORE_CTX_new());
    if (!store || !context)
        return false;
    // The store takes its own reference to each certificate; the anchors still belong to the
    // caller.
    for (int i = 0; i < sk_X509_num(anchors); ++i)
        X509_STORE_add_cert(store.get(), sk_X509_value(anchors, i));
    // Without this flag a chain has to end at a self-signed certificate. It must be set before
    // X509_STORE_CTX_init, which takes over the store's parameters.
    X509_STORE_set_flags(store.get(), X509_V_FLAG_PARTIAL_CHAIN);
    if (X509_STORE_CTX_init(context.get(), store.get(), certificate, anchors) != 1)
        return false;
    return X509_verify_cert(context.get()) == 1;
}

// A status of 0 means the file was parsed; key and certificate can still be null when the file
// holds none.
struct Identity {
    int status = 0;
    Key key;
    Certificate certificate;
    Certificates chain; // the certificate itself first, then the file's others
};

Identity importPKCS12(const QString& path, const QString& passphrase)
{
    Identity identity;
    const std::optional<QByteArray> data = readFile(path);
    if (!data) {
        identity.status = YRKeychain::ReadFailedStatus;
        return identity;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(data->constData());
    const PKCS12File file(d2i_PKCS12(nullptr, &bytes, long(data->size())));
    if (!file) {
        identity.status = YRKeychain::DecodeFailedStatus;
        return identity;
    }
    const QByteArray pass = passphrase.toUtf8();
    // Checking the MAC before the parse gives a wrong passphrase its own status. A file without a
    // MAC skips this, and a failure there is reported by the parse as a decoding failure.
    if (PKCS12_mac_present(file.get()) && !PKCS12_verify_mac(file.get(), pass.constData(), int(pass.size()))) {
        identity.status = YRKeychain::AuthFailedStatus;
        return identity;
    }
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509)* others = nullptr;
    if (!PKCS12_parse(file.get(), pass.constData(), &key, &certificate, &others)) {
        identity.status = YRKeychain::DecodeFailedStatus;
        ERR_clear_error();
        return identity;
    }
    identity.key.reset(key);
    identity.certificate.reset(certificate);
    identity.chain.reset(others ? others : sk_X509_new_null());
    if (certificate && identity.chain) {
        // The certificate is now owned twice, by identity.certificate and by the chain, so it
        // needs a second reference or it would be freed twice.
        X509_up_ref(certificate);
        sk_X509_unshift(identity.chain.get(), certificate);
    }
    return identity;
}

// RSA encryption (in chunks of the key size - 12) or decryption (in chunks of the key size)
// of the data with PKCS #1 v1.5 padding; none without an RSA key or when a chunk fails.
std::optional<QByteArray> inChunks(EVP_PKEY* key, const QByteArray& data, bool encrypt)
{
    if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA)
        return std::nullopt;
    // PKCS #1 v1.5 padding takes at least 11 bytes, so size - 12 fits. With a 2048-bit key, block
    // is 256 and chunk 244: 500 bytes split into 244, 244 and 12 and encrypt to 3 x 256 = 768
    // bytes, which decryption cuts at every 256.
    const int block = EVP_PKEY_get_size(key);
    const int chunk = encrypt ? block - 12 : block;
    QByteArray result;
    // Empty data never enters the loop and gives an empty array, not nullopt.
    for (qsizetype at = 0; at < data.size(); at += chunk) {
        const KeyContext context(EVP_PKEY_CTX_new(key, nullptr));
        if (!context || (encrypt ? EVP_PKEY_encrypt_init(context.get()) : EVP_PKEY_decrypt_init(context.get())) != 1
            || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1) {
            ERR_clear_error();
            return std::nullopt;
        }
        const QByteArray in = data.mid(at, chunk);
        QByteArray out(block, '\0');
        size_t length = size_t(out.size());
        const auto* input = reinterpret_cast<const unsigned char*>(in.constData());
        auto* output = reinterpret_cast<unsigned char*>(out.data());
        const int done = encrypt ? EVP_PKEY_encrypt(context.get(), output, &length, input, size_t(in.size()))
                                 : EVP_PKEY_decrypt(context.get(), output, &length, input, size_t(in.size()));
        if (done != 1) {
            ERR_clear_error();
            return std::nullopt;
        }
        // length went in as the room in out and came back as the bytes written; cutting there
        // keeps the zero filling out of decrypted text.
        result += out.left(qsizetype(length));
    }
    return result;
}

} // namespace

YRKeychain::~YRKeychain()
{
    EVP_PKEY_free(privateKey_);
    EVP_PKEY_free(publicKey_);
}

int YRKeychain::extractEveryThingFromPKCS12FilePassphrase(const QString& path, const QString& passphrase)
{
    if (privateKey_)
        return ReadFailedStatus;
    Identity identity = importPKCS12(path, passphrase);
    // The status stays 0 when the certificate does not verify, but no key is taken, so callers
    // learn the outcome from privateKey().
    if (identity.status == 0 && identity.key && identity.certificate && identity.chain
        && sk_X509_num(identity.chain.get()) > 0 && trusted(identity.certificate.get(), identity.chain.get()))
        privateKey_ = identity.key.release();
    ERR_clear_error();
    return identity.status;
}

int YRKeychain::extractPublicKeyFromCertificateFile(const QString& path)
{
    if (publicKey_)
        return ReadFailedStatus;
    const std::optional<QByteArray> data = readFile(path);
    if (!data)
        return ReadFailedStatus;
    const Certificate certificate = certificateOfDER(*data);
    if (!certificate) {
        ERR_clear_error();
        return DecodeFailedStatus;
    }
    const Certificates anchors(sk_X509_new_null());
    if (anchors && sk_X509_push(anchors.get(), certificate.get()) > 0) {
        // The stack's deleter will release one reference, so the extra one is taken only once the
        // push has succeeded.
        X509_up_ref(certificate.get());
        if (trusted(certificate.get(), anchors.get()))
            publicKey_ = X509_get_pubkey(certificate.get());
    }
    ERR_clear_error();
    return 0;
}

void YRKeychain::loadPublicKeyWithFilePath(const QString& path)
{
    // Clearing the slot before reading means a failed load leaves no key, not a dangling pointer.
    EVP_PKEY_free(publicKey_);
    publicKey_ = nullptr;
    if (const std::optional<QByteArray> data = readFile(path)) {
        if (const Certificate certificate = certificateOfDER(*data))
            publicKey_ = X509_get_pubkey(certificate.get());
    }
    ERR_clear_error();
}

void YRKeychain::loadPrivateKeyPassword(const QString& path, const QString& password)
{
    EVP_PKEY_free(privateKey_);
    privateKey_ = nullptr;
    Identity identity = importPKCS12(path, password);
    if (identity.status == 0)
        privateKey_ = identity.key.release();
    ERR_clear_error();
}

std::optional<QByteArray> YRKeychain::encryptWithPublicKey(const QByteArray& data) const
{
    return inChunks(publicKey_, data, true);
}

std::optional<QByteArray> YRKeychain::decryptWithPrivateKey(const QByteArray& data) const
{
    return inChunks(privateKey_, data, false);
}

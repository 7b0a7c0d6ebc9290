// Writing the whole document: to a file (a temporary file beside the target, renamed
// over it once complete) or to bytes, with the file's own encryption or another.

#include "PDFDocument.h"

#include "Fz.h"
#include "PDFPage.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

int encryptionMethod(PDFWriteOptions::Encryption encryption)
{
    switch (encryption) {
    case PDFWriteOptions::Encryption::Keep: return PDF_ENCRYPT_KEEP;
    case PDFWriteOptions::Encryption::None: return PDF_ENCRYPT_NONE;
    case PDFWriteOptions::Encryption::RC4_40: return PDF_ENCRYPT_RC4_40;
    case PDFWriteOptions::Encryption::RC4_128: return PDF_ENCRYPT_RC4_128;
    case PDFWriteOptions::Encryption::AES_128: return PDF_ENCRYPT_AES_128;
    case PDFWriteOptions::Encryption::AES_256: return PDF_ENCRYPT_AES_256;
    }
    return PDF_ENCRYPT_KEEP;
}

// MuPDF's write options for ours; false when a password does not fit.
bool makeWriteOptions(const PDFWriteOptions& options, pdf_write_options& out, QString* error)
{
    out = pdf_default_write_options;
    out.do_garbage = 1; // leave out objects nothing refers to any more (removed pages)
    out.do_compress = 1;
    out.dont_regenerate_id = options.keepDocumentID;
    out.do_encrypt = encryptionMethod(options.encryption);
    if (options.encryption == PDFWriteOptions::Encryption::Keep
        || options.encryption == PDFWriteOptions::Encryption::None)
        return true;
    const QByteArray user = options.userPassword.toUtf8();
    const QByteArray owner = options.ownerPassword.toUtf8();
    if (user.size() >= qsizetype(sizeof out.upwd_utf8) || owner.size() >= qsizetype(sizeof out.opwd_utf8)) {
        if (error)
            *error = QStringLiteral("The password is too long.");
        return false;
    }
    qstrncpy(out.upwd_utf8, user.constData(), sizeof out.upwd_utf8);
    qstrncpy(out.opwd_utf8, owner.constData(), sizeof out.opwd_utf8);
    // Every right but the ones withheld; the two lowest bits must be clear.
    unsigned permissions = ~0u & ~3u;
    if (!options.allowsPrinting)
        permissions &= ~unsigned(PDF_PERM_PRINT | PDF_PERM_PRINT_HQ);
    if (!options.allowsCopying)
        permissions &= ~unsigned(PDF_PERM_COPY);
    out.permissions = int(permissions);
    return true;
}

// An fz_output that writes into a QSaveFile. MuPDF asks for the position to record
// object offsets; a failed write becomes a MuPDF error and ends the writing.
void writeToSaveFile(fz_context* c, void* state, const void* data, size_t size)
{
    if (static_cast<QSaveFile*>(state)->write(static_cast<const char*>(data), qint64(size)) != qint64(size))
        fz_throw(c, FZ_ERROR_GENERIC, "cannot write the file");
}

int64_t tellSaveFile(fz_context*, void* state)
{
    return static_cast<QSaveFile*>(state)->pos();
}

// Writes `doc` to `out`, which the caller made and drops.
bool writeDocument(pdf_document* doc, fz_output* out, const pdf_write_options& options, QString* error)
{
    fz_context* c = fz::ctx();
    return fz::attempt([&] {
        pdf_write_document(c, doc, out, &options);
        fz_close_output(c, out);
    }, error);
}

// The bytes of `doc` written with `options`; empty and a message on failure.
QByteArray writeBytes(pdf_document* doc, const pdf_write_options& options, QString* error)
{
    fz_context* c = fz::ctx();
    fz_buffer* buffer = nullptr;
    fz_output* out = nullptr;
    QByteArray data;
    const bool ok = fz::attempt([&] {
        buffer = fz_new_buffer(c, 64 * 1024);
        out = fz_new_output_with_buffer(c, buffer);
    }, error) && writeDocument(doc, out, options, error);
    if (ok)
        data = fz::bytes(c, buffer);
    fz_drop_output(c, out);
    fz_drop_buffer(c, buffer);
    return data;
}

// Whether `data` opens as a PDF that `password` unlocks (when it needs one) with `pages`
// pages.
bool opensWith(const QByteArray& data, const QString& password, int pages)
{
    fz_context* c = fz::ctx();
    const QByteArray utf8 = password.toUtf8();
    fz_buffer* buffer = nullptr;
    fz_stream* stream = nullptr;
    pdf_document* doc = nullptr;
    bool ok = false;
    fz::attempt([&] {
        buffer = fz_new_buffer_from_shared_data(c, reinterpret_cast<const unsigned char*>(data.constData()),
                                                size_t(data.size()));
        stream = fz_open_buffer(c, buffer);
        doc = pdf_open_document_with_stream(c, stream);
        ok = (!pdf_needs_password(c, doc) || pdf_authenticate_password(c, doc, utf8.constData()))
             && pdf_count_pages(c, doc) == pages;
    });
    pdf_drop_document(c, doc);
    fz_drop_stream(c, stream);
    fz_drop_buffer(c, buffer);
    return ok;
}

// Puts back into the /Encrypt dictionary the password hashes MuPDF authenticated with.
// Rebuilding the cross-reference table of a damaged file can read an indirect /Encrypt
// dictionary as if it were encrypted, garbling them, and the file written from it then
// opens with no password.
void restoreEncryptDictionary(pdf_document* doc)
{
    fz_context* c = fz::ctx();
    pdf_crypt* crypt = doc->crypt;
    fz::attempt([&] {
        pdf_obj* encrypt = pdf_dict_get(c, pdf_trailer(c, doc), PDF_NAME(Encrypt));
        if (!crypt || !pdf_is_dict(c, encrypt))
            return;
        const bool aes256 = pdf_crypt_revision(c, crypt) >= 5; // 48-byte hashes and wrapped keys
        const size_t hash = aes256 ? 48 : 32;
        pdf_dict_put_string(c, encrypt, PDF_NAME(O), reinterpret_cast<const char*>(pdf_crypt_owner_password(c, crypt)), hash);
        pdf_dict_put_string(c, encrypt, PDF_NAME(U), reinterpret_cast<const char*>(pdf_crypt_user_password(c, crypt)), hash);
        if (aes256) {
            pdf_dict_put_string(c, encrypt, PDF_NAME(OE), reinterpret_cast<const char*>(pdf_crypt_owner_encryption(c, crypt)), 32);
            pdf_dict_put_string(c, encrypt, PDF_NAME(UE), reinterpret_cast<const char*>(pdf_crypt_user_encryption(c, crypt)), 32);
            pdf_dict_put_string(c, encrypt, PDF_NAME(Perms), reinterpret_cast<const char*>(pdf_crypt_permissions_encryption(c, crypt)), 16);
        }
    });
}

// Whether the written file is encrypted, and so read back before it is handed out:
// MuPDF's writer can produce files whose password no longer opens them.
bool needsCheck(const PDFWriteOptions& options, bool encrypted)
{
    return options.encryption == PDFWriteOptions::Encryption::Keep ? encrypted
                                                                   : options.encryption != PDFWriteOptions::Encryption::None;
}

// The bytes of `doc` written with `options`, once they open with `password` and have
// as many pages as `doc`; written again with the /Encrypt dictionary restored when the
// file's own encryption is kept; empty and a message when they still do not.
QByteArray checkedBytes(pdf_document* doc, const pdf_write_options& options, const QString& password, QString* error)
{
    int pages = -1;
    fz::attempt([&] { pages = pdf_count_pages(fz::ctx(), doc); });
    QByteArray data = writeBytes(doc, options, error);
    if (data.isEmpty() || opensWith(data, password, pages))
        return data;
    if (options.do_encrypt == PDF_ENCRYPT_KEEP) {
        restoreEncryptDictionary(doc);
        data = writeBytes(doc, options, error);
        if (!data.isEmpty() && opensWith(data, password, pages))
            return data;
    }
    if (error)
        *error = QStringLiteral("The document could not be written: the written file does not open with its password.");
    return {};
}

} // namespace

bool PDFDocument::writeToFile(const QString& path, const PDFWriteOptions& options, QString* error)
{
    QString message;
    pdf_write_options mupdfOptions;
    bool ok = !locked_ && makeWriteOptions(options, mupdfOptions, &message);
    if (locked_)
        message = QStringLiteral("The document is locked.");
    if (ok && QFileInfo(path).isDir()) {
        message = QStringLiteral("%1 is a folder.").arg(path);
        ok = false;
    }

    // Whether the file being replaced is the one this document was opened from.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const bool ownFile = !path_.isEmpty() && !canonical.isEmpty() && canonical == QFileInfo(path_).canonicalFilePath();

    emit didBeginWrite();
    QSaveFile file(path);
    // Unbuffered: QSaveFile's own buffer can fail to flush and still commit a cut file,
    // so every write goes to the file at once and a short write is seen (MuPDF buffers).
    if (ok && !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        message = file.errorString();
        ok = false;
    }
    if (ok) {
        prepareForWrite();
        if (needsCheck(options, isEncrypted())) {
            const QByteArray data = checkedBytes(doc_, mupdfOptions, checkPassword(options), &message);
            ok = !data.isEmpty();
            if (ok && file.write(data) != data.size()) {
                message = file.errorString();
                ok = false;
            }
        } else {
            fz_context* c = fz::ctx();
            fz_output* out = nullptr;
            ok = fz::attempt([&] {
                out = fz_new_output(c, 64 * 1024, &file, writeToSaveFile, nullptr, nullptr);
                out->tell = tellSaveFile;
            }, &message) && writeDocument(doc_, out, mupdfOptions, &message);
            fz_drop_output(c, out);
        }
        // The rename: until here the target keeps its bytes; MuPDF goes on reading the
        // file it opened, which stays readable after it has been replaced.
        if (ok && (file.error() != QFileDevice::NoError || !file.commit())) {
            message = file.errorString();
            ok = false;
        }
        if (!ok)
            file.cancelWriting();
    }
    if (ok) {
        unsaved_ = false;
        if (ownFile)
            fileReplaced();
    } else if (error)
        *error = message.isEmpty() ? QStringLiteral("The document could not be written.") : message;
    emit didEndWrite();
    return ok;
}

QByteArray PDFDocument::dataRepresentation(const PDFWriteOptions& options, QString* error)
{
    pdf_write_options mupdfOptions;
    if (locked_ || !makeWriteOptions(options, mupdfOptions, error)) {
        if (locked_ && error)
            *error = QStringLiteral("The document is locked.");
        return {};
    }
    emit didBeginWrite();
    prepareForWrite();
    const QByteArray data = needsCheck(options, isEncrypted())
                                ? checkedBytes(doc_, mupdfOptions, checkPassword(options), error)
                                : writeBytes(doc_, mupdfOptions, error);
    emit didEndWrite();
    return data;
}

QString PDFDocument::checkPassword(const PDFWriteOptions& options) const
{
    return options.encryption == PDFWriteOptions::Encryption::Keep ? password_ : options.userPassword;
}

void PDFDocument::fileReplaced()
{
    // Renderers that open their own copy of filePath() may now get the new file or still
    // hold the old one, and page indexes differ between the two after page edits: every
    // page is drawn from this document from now on.
    materializePages();
    for (const auto& page : pages_)
        if (page)
            page->changed_ = true;
    for (const auto& weak : removedPages_) // they may come back
        if (const PDFPageRef page = weak.lock())
            page->changed_ = true;
}

void PDFDocument::prepareForWrite()
{
    // MuPDF writes in one call without progress: read each page's objects from the file
    // first, page by page, so that the page signals follow real work. (Appearances are
    // not touched here: annotations write their own.)
    fz_context* c = fz::ctx();
    for (int i = 0; i < pageCount(); ++i) {
        emit didBeginPageWrite(i);
        pdf_obj* page = pageObject(i);
        fz::attempt([&] {
            pdf_resolve_indirect(c, pdf_dict_get(c, page, PDF_NAME(Contents)));
            pdf_resolve_indirect(c, pdf_dict_get_inheritable(c, page, PDF_NAME(Resources)));
            pdf_resolve_indirect(c, pdf_dict_get(c, page, PDF_NAME(Annots)));
        });
        emit didEndPageWrite(i);
    }
}

bool PDFDocument::hasUnsavedChanges() const
{
    return unsaved_;
}

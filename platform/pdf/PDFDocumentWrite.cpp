// Writing the whole document: to a file (a temporary file beside the target, renamed
// over it once complete) or to bytes, with the file's own encryption or another. What is
// written is read back before it is handed out. The functions of PDFWriteInternal.h do it
// with any thread's context; the snapshots' copies (PDFDocumentSnapshot.cpp) use them too.

#include "PDFWriteInternal.h"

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

// Writes `doc` to `out`, which the caller made and drops.
bool writeDocument(fz_context* c, pdf_document* doc, fz_output* out, const pdf_write_options& options, QString* error)
{
    return fz::attempt(c, [&] {
        pdf_write_document(c, doc, out, &options);
        fz_close_output(c, out);
    }, error);
}

// Where a document is written and read back from: bytes in memory, or the temporary file
// of a save. The MuPDF calls are made inside fz::run by the caller.
class Target {
public:
    virtual ~Target() = default;
    // A new output writing from the start, over whatever an earlier one wrote.
    virtual fz_output* output(fz_context* c) = 0;
    // A stream over what was written.
    virtual fz_stream* written(fz_context* c) = 0;
};

class BytesTarget : public Target {
public:
    ~BytesTarget() override { fz_drop_buffer(fz::ctx(), buffer_); }
    fz_output* output(fz_context* c) override
    {
        fz_drop_buffer(c, buffer_);
        buffer_ = nullptr;
        buffer_ = fz_new_buffer(c, 64 * 1024);
        return fz_new_output_with_buffer(c, buffer_);
    }
    fz_stream* written(fz_context* c) override { return fz_open_buffer(c, buffer_); }
    QByteArray bytes() const { return fz::bytes(fz::ctx(), buffer_); }

private:
    fz_buffer* buffer_ = nullptr;
};

// The temporary file of an open QSaveFile, read back through its descriptor (QSaveFile
// does not tell its name). MuPDF asks for the position to record object offsets; a failed
// write, or one asked to stop, becomes a MuPDF error and ends the writing.
class SaveFileTarget : public Target {
public:
    SaveFileTarget(QSaveFile& file, const std::atomic<bool>* cancel)
        : file_(file), cancel_(cancel), path_("/proc/self/fd/" + QByteArray::number(file.handle()))
    {
    }
    fz_output* output(fz_context* c) override
    {
        if (!file_.seek(0) || !file_.resize(0))
            fz_throw(c, FZ_ERROR_GENERIC, "cannot write the file");
        fz_output* out = fz_new_output(c, 64 * 1024, this, write, nullptr, nullptr);
        out->tell = tell;
        return out;
    }
    fz_stream* written(fz_context* c) override { return fz_open_file(c, path_.constData()); }
    bool cancelled() const { return cancel_ && cancel_->load(); }

private:
    static void write(fz_context* c, void* state, const void* data, size_t size)
    {
        auto* target = static_cast<SaveFileTarget*>(state);
        if (target->cancelled())
            fz_throw(c, FZ_ERROR_GENERIC, "the writing was cancelled");
        if (target->file_.write(static_cast<const char*>(data), qint64(size)) != qint64(size))
            fz_throw(c, FZ_ERROR_GENERIC, "cannot write the file");
    }
    static int64_t tell(fz_context*, void* state) { return static_cast<SaveFileTarget*>(state)->file_.pos(); }

    QSaveFile& file_;
    const std::atomic<bool>* cancel_;
    QByteArray path_;
};

// Reads back the copy written to `target`: the pages it holds (-1 when it does not open
// or unlock), and in `fault` what else falls short of `expected`.
int readBack(fz_context* c, Target& target, const pdfwrite::Expected& expected, QString* fault)
{
    const PDFWriteOptions& asked = expected.options;
    const bool anew = asked.encryption != PDFWriteOptions::Encryption::Keep
                   && asked.encryption != PDFWriteOptions::Encryption::None;
    const QByteArray password = expected.password.toUtf8(), owner = asked.ownerPassword.toUtf8();
    fz_stream* stream = nullptr;
    pdf_document* doc = nullptr;
    bool needs = false, printing = false, copying = false;
    int unlocked = 0, ownerUnlocked = 0;
    fz::attempt(c, [&] {
        stream = target.written(c);
        doc = pdf_open_document_with_stream(c, stream);
        needs = pdf_needs_password(c, doc);
        unlocked = needs ? pdf_authenticate_password(c, doc, password.constData()) : 1;
        printing = pdf_has_permission(c, doc, FZ_PERMISSION_PRINT);
        copying = pdf_has_permission(c, doc, FZ_PERMISSION_COPY);
        if (anew && !owner.isEmpty())
            ownerUnlocked = pdf_authenticate_password(c, doc, owner.constData());
    });
    const int pages = doc && unlocked ? PDFDocument::treePageCountOf(c, doc) : -1;
    pdf_drop_document(c, doc);
    fz_drop_stream(c, stream);
    // The open password opens it, no password does when there is none, the owner password
    // is the owner's and a different open password is not, and the rights are as asked.
    const bool ownerAsAsked = owner.isEmpty() || ((ownerUnlocked & 4) && (owner == password || !(unlocked & 4)));
    const bool asAsked = !anew || pages < 0
                      || (needs == !asked.userPassword.isEmpty() && ownerAsAsked && printing == asked.allowsPrinting
                          && copying == asked.allowsCopying);
    if (!asAsked)
        *fault = QStringLiteral("The document could not be written: the written file does not take the passwords "
                                "or grant the rights asked for.");
    return pages;
}

// Puts back into the /Encrypt dictionary the password hashes MuPDF authenticated with.
// Rebuilding the cross-reference table of a damaged file can read an indirect /Encrypt
// dictionary as if it were encrypted, garbling them, and the file written from it then
// opens with no password.
void restoreEncryptDictionary(fz_context* c, pdf_document* doc)
{
    pdf_crypt* crypt = doc->crypt;
    fz::attempt(c, [&] {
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

// Writes `doc` into `target`; the pages the written copy holds (see readBack), or -2 and a
// message when writing failed.
int writeOnce(fz_context* c, pdf_document* doc, const pdf_write_options& options, const pdfwrite::Expected& expected,
              Target& target, QString* fault, QString* error)
{
    fz_output* out = nullptr;
    const bool ok = fz::attempt(c, [&] { out = target.output(c); }, error) && writeDocument(c, doc, out, options, error);
    fz_drop_output(c, out);
    return ok ? readBack(c, target, expected, fault) : -2;
}

// Writes `doc` into `target` and reads the copy back against `expected`. MuPDF's writer can
// lose pages of a file it had to repair, or write a file whose password no longer opens
// it; with the file's own encryption kept, a failing copy is written once more with the
// /Encrypt dictionary restored. False and a message when the copy still falls short.
bool writeChecked(fz_context* c, pdf_document* doc, const pdf_write_options& options,
                  const pdfwrite::Expected& expected, Target& target, QString* error)
{
    const bool encrypted = options.do_encrypt == PDF_ENCRYPT_KEEP ? doc->crypt != nullptr
                                                                   : options.do_encrypt != PDF_ENCRYPT_NONE;
    QString fault;
    int held = writeOnce(c, doc, options, expected, target, &fault, error);
    if (held != expected.pages && held != -2 && encrypted && options.do_encrypt == PDF_ENCRYPT_KEEP) {
        restoreEncryptDictionary(c, doc);
        held = writeOnce(c, doc, options, expected, target, &fault, error);
    }
    if (held == -1 && error)
        *error = encrypted ? QStringLiteral("The document could not be written: the written file does not open with its password.")
                           : QStringLiteral("The document could not be written: the written file does not open.");
    else if (held >= 0 && held != expected.pages && error)
        *error = QStringLiteral("The document could not be written: the written file holds %1 pages instead of %2.")
                     .arg(held)
                     .arg(expected.pages);
    else if (held >= 0 && !fault.isEmpty() && error)
        *error = fault;
    return held == expected.pages && fault.isEmpty();
}

} // namespace

namespace pdfwrite {

bool makeOptions(const PDFWriteOptions& options, pdf_write_options& out, QString* error)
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

Expected expected(const PDFWriteOptions& options, const QString& keptPassword, int pages)
{
    const bool kept = options.encryption == PDFWriteOptions::Encryption::Keep;
    return {pages, kept ? keptPassword : options.userPassword, options};
}

bool writeFile(fz_context* c, pdf_document* doc, const QString& path, const pdf_write_options& options,
               const Expected& expected, const std::atomic<bool>* cancel, QString* error)
{
    if (QFileInfo(path).isDir()) {
        *error = QStringLiteral("%1 is a folder.").arg(path);
        return false;
    }
    QSaveFile file(path);
    // Unbuffered: QSaveFile's own buffer can fail to flush and still commit a cut file,
    // so every write goes to the file at once and a short write is seen (MuPDF buffers).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    SaveFileTarget target(file, cancel);
    bool ok = writeChecked(c, doc, options, expected, target, error);
    if (target.cancelled()) {
        *error = QStringLiteral("The writing was cancelled.");
        ok = false;
    }
    // The rename: until here the target keeps its bytes; MuPDF goes on reading the file
    // it opened, which stays readable after it has been replaced.
    if (ok && (file.error() != QFileDevice::NoError || !file.commit())) {
        *error = file.errorString();
        ok = false;
    }
    if (!ok)
        file.cancelWriting();
    return ok;
}

} // namespace pdfwrite

bool PDFDocument::writeToFile(const QString& path, const PDFWriteOptions& options, QString* error)
{
    QString message;
    pdf_write_options mupdfOptions;
    bool ok = !locked_ && pdfwrite::makeOptions(options, mupdfOptions, &message);
    if (locked_)
        message = QStringLiteral("The document is locked.");

    // Whether the file being replaced is the one this document was opened from.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const bool ownFile = !path_.isEmpty() && !canonical.isEmpty() && canonical == QFileInfo(path_).canonicalFilePath();

    emit didBeginWrite();
    if (ok) {
        prepareForWrite();
        ok = pdfwrite::writeFile(fz::ctx(), doc_, path, mupdfOptions, pdfwrite::expected(options, password_, pageCount()), nullptr, &message);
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
    if (locked_ || !pdfwrite::makeOptions(options, mupdfOptions, error)) {
        if (locked_ && error)
            *error = QStringLiteral("The document is locked.");
        return {};
    }
    emit didBeginWrite();
    prepareForWrite();
    BytesTarget target;
    const QByteArray data = writeChecked(fz::ctx(), doc_, mupdfOptions, pdfwrite::expected(options, password_, pageCount()), target, error)
                                ? target.bytes()
                                : QByteArray();
    emit didEndWrite();
    return data;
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

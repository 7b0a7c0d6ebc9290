// Snapshots: MuPDF's snapshot of a document copies the bytes it was read from and appends
// the changes since as an update, without finishing the document's own pending changes.

#include "PDFDocumentSnapshot.h"

#include "PDFDocumentInfoInternal.h"
#include "PDFWriteInternal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

std::shared_ptr<PDFDocumentSnapshot> PDFDocument::snapshot(const QString& folder, QString* error)
{
    if (locked_) {
        if (error)
            *error = QStringLiteral("The document is locked.");
        return nullptr;
    }
    QTemporaryFile claim(QDir(folder).filePath(QStringLiteral("snapshot-XXXXXX.pdf")));
    // The file must outlive this QTemporaryFile, which only claims a unique name; the snapshot
    // object deletes it.
    claim.setAutoRemove(false);
    if (!claim.open()) {
        if (error)
            *error = claim.errorString();
        return nullptr;
    }
    // Made before writing, so that the file goes with it whatever happens.
    std::shared_ptr<PDFDocumentSnapshot> made(new PDFDocumentSnapshot(claim.fileName(), password_, pageCount()));
    claim.close();
    const QByteArray path = QFile::encodeName(made->filePath());
    fz_context* c = fz::ctx();
    // On failure the only reference to the snapshot goes with this return, and its destructor
    // removes the partly written file.
    if (!fz::attempt(c, [&] { pdf_save_snapshot(c, doc_, path.constData()); }, error))
        return nullptr;
    return made;
}

PDFDocumentSnapshot::PDFDocumentSnapshot(QString path, QString password, int pages)
    : path_(std::move(path)), password_(std::move(password)), pages_(pages)
{
}

PDFDocumentSnapshot::~PDFDocumentSnapshot()
{
    QFile::remove(path_);
}

// Each call opens the snapshot file afresh, so attributes put in for one copy don't show up in the
// next.
bool PDFDocumentSnapshot::writeToFile(const QString& path, const PDFWriteOptions& options,
                                      const QVariantMap& attributes, const std::atomic<bool>& cancel,
                                      QString* error) const
{
    QString message;
    pdf_write_options mupdfOptions;
    if (!pdfwrite::makeOptions(options, mupdfOptions, &message)) {
        if (error)
            *error = message;
        return false;
    }
    QVariantMap given;
    QStringList removed;
    // {Title: "", Author: "Ann"} gives removed = [Title] and given = {Author: "Ann"}. Lists are
    // tested on their own because toString() is also empty for a list of several strings.
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        if (it.value().typeId() == QMetaType::QStringList ? it.value().toStringList().isEmpty()
                                                           : it.value().toString().isEmpty())
            removed.append(it.key());
        else
            given.insert(it.key(), it.value());

    fz_context* c = fz::newWorkerContext();
    const QByteArray file = QFile::encodeName(path_), password = password_.toUtf8();
    pdf_document* doc = nullptr;
    bool ok = fz::attempt(c, [&] {
        doc = pdf_open_document(c, file.constData());
        // The password is tried only when the file asks for one; failing to unlock it ends the
        // attempt with an error.
        if (pdf_needs_password(c, doc) && !pdf_authenticate_password(c, doc, password.constData()))
            fz_throw(c, FZ_ERROR_GENERIC, "the snapshot cannot be unlocked");
    }, &message);
    ok = ok && putDocumentAttributes(c, doc, given, removed);
    // The copy is checked against the page count taken with the snapshot, and against the
    // snapshot's password when the encryption is kept.
    ok = ok && pdfwrite::writeFile(c, doc, path, mupdfOptions, pdfwrite::expected(options, password_, pages_), &cancel,
                                   &message);
    // The document goes before the context it was opened with, as dropping it needs that context.
    // It is still null when opening failed.
    pdf_drop_document(c, doc);
    fz_drop_context(c);
    // A failure in putDocumentAttributes leaves the message empty, as it isn't handed one, so the
    // general text stands in.
    if (!ok && error)
        *error = message.isEmpty() ? QStringLiteral("The document could not be written.") : message;
    return ok;
}

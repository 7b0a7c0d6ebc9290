#pragma once
// A document as it stood when the snapshot was taken (PDFDocument::snapshot, on the main
// thread), kept in a file of its own that is removed with the snapshot, so that another
// thread can write copies of it while the document goes on being used and edited. Each
// write opens the file with a MuPDF context of its own; one thread uses a snapshot at a time.

#include "PDFDocument.h"

#include <QString>
#include <QVariantMap>
#include <atomic>

class PDFDocumentSnapshot {
public:
    PDFDocumentSnapshot(const PDFDocumentSnapshot&) = delete;
    PDFDocumentSnapshot& operator=(const PDFDocumentSnapshot&) = delete;
    ~PDFDocumentSnapshot();

    QString filePath() const { return path_; }
    int pageCount() const { return pages_; }

    // Writes a copy to `path` as PDFDocument::writeToFile does: a temporary file beside it,
    // read back (it opens, each password unlocks it with the rights asked for, it holds the
    // document's pages), then renamed into place; on failure the target keeps its bytes.
    // `attributes` go into the copy's document information: a key with an empty value is
    // removed, keys not given stay as they were. Once `cancel` is set the writing stops and
    // fails with the target untouched.
    bool writeToFile(const QString& path, const PDFWriteOptions& options, const QVariantMap& attributes,
                     const std::atomic<bool>& cancel, QString* error) const;

private:
    friend class PDFDocument;
    PDFDocumentSnapshot(QString path, QString password, int pages);

    QString path_;
    QString password_; // unlocks the file when it asks for one
    int pages_;
};

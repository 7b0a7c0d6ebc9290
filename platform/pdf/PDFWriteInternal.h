#pragma once
// Internal to platform/pdf: writing a MuPDF document to a file on any thread, with that
// thread's context, the way every write goes: a temporary file beside the target, read
// back, then renamed over it (PDFDocumentWrite.cpp).

#include "Fz.h"
#include "PDFDocument.h"

#include <atomic>

namespace pdfwrite {

// MuPDF's write options for ours; false when a password does not fit.
bool makeOptions(const PDFWriteOptions& options, pdf_write_options& out, QString* error);

// What a written copy must show once read back: it opens, unlocked with `password` when it
// asks for one, and holds `pages` pages. A copy encrypted anew must also ask for a password
// exactly when it has an open password, take its owner password as the owner's and grant
// the rights asked for.
struct Expected {
    int pages = 0;
    QString password;
    PDFWriteOptions options;
};
// What a copy written with `options` must show: with the file's own encryption kept it
// opens with `keptPassword`, the password the document was unlocked with.
Expected expected(const PDFWriteOptions& options, const QString& keptPassword, int pages);

// Writes `doc` (of the context `c`) to `path`: until the copy has been read back and
// matches `expected` the target keeps its bytes. Once `cancel` (when given) is set, the
// writing stops and fails, the target untouched.
bool writeFile(fz_context* c, pdf_document* doc, const QString& path, const pdf_write_options& options,
               const Expected& expected, const std::atomic<bool>* cancel, QString* error);

} // namespace pdfwrite

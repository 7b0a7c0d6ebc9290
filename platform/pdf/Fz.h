#pragma once
// Internal to platform/pdf: the MuPDF context of the calling thread and the one place
// where MuPDF's setjmp-based errors become C++ errors. No header outside this folder
// includes this file.

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace fz {

// An error raised by MuPDF, carried out of the fz_try block as a C++ exception.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The context of the main (GUI) thread. It has locks, so worker threads may clone it
// to rasterise display lists made from the main thread's documents.
fz_context* ctx();

// A fresh, independent context for a worker thread that opens its own copy of a file, its
// store of decoded resources bounded to `storeBytes`. The caller drops it with fz_drop_context.
fz_context* newWorkerContext(size_t storeBytes = FZ_STORE_DEFAULT);

// Runs `body` inside fz_try on `c`; a MuPDF error is thrown as fz::Error after the try
// block has been left. `body` must hold no object with a destructor and must not return
// from the enclosing function: the error longjmps straight out of it.
template <typename F>
void run(fz_context* c, F&& body)
{
    char message[256] = {0};
    volatile bool failed = false;
    fz_try(c) { body(); }
    fz_catch(c)
    {
        failed = true;
        fz_strlcpy(message, fz_caught_message(c), sizeof message);
    }
    if (failed)
        throw Error(message);
}

template <typename F>
void run(F&& body) { run(ctx(), static_cast<F&&>(body)); }

// Same as run(), but reports failure as false (and the message through `error`).
template <typename F>
bool attempt(fz_context* c, F&& body, QString* error = nullptr)
{
    try {
        run(c, static_cast<F&&>(body));
        return true;
    } catch (const Error& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

template <typename F>
bool attempt(F&& body, QString* error = nullptr) { return attempt(ctx(), static_cast<F&&>(body), error); }

// Conversions between MuPDF's rectangles and PDF user-space rectangles are in
// PDFGeometry.h; string helpers:
inline QString str(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// The object number of a reference, or of the object a resolved one lies in.
inline int objectNumber(fz_context* c, pdf_obj* obj)
{
    return pdf_is_indirect(c, obj) ? pdf_to_num(c, obj) : pdf_obj_parent_num(c, obj);
}

// A copy of a buffer's bytes.
inline QByteArray bytes(fz_context* c, fz_buffer* buffer)
{
    unsigned char* data = nullptr;
    const size_t size = buffer ? fz_buffer_storage(c, buffer, &data) : 0;
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A new buffer holding a copy of `data`, for use inside run(); the caller drops it.
inline fz_buffer* newBuffer(fz_context* c, const QByteArray& data)
{
    return fz_new_buffer_from_copied_data(c, reinterpret_cast<const unsigned char*>(data.constData()),
                                          size_t(data.size()));
}

} // namespace fz

#include "Fz.h"

#include <mutex>

namespace fz {

namespace {

std::mutex locks[FZ_LOCK_MAX];

void lockMutex(void*, int lock) { locks[lock].lock(); }
void unlockMutex(void*, int lock) { locks[lock].unlock(); }

fz_context* makeMainContext()
{
    static fz_locks_context lockContext = {nullptr, lockMutex, unlockMutex};
    fz_context* c = fz_new_context(nullptr, &lockContext, FZ_STORE_DEFAULT);
    if (!c)
        throw Error("cannot create the PDF engine context");
    fz_register_document_handlers(c);
    // MuPDF prints warnings and errors to stderr by default; the application keeps no log.
    fz_set_warning_callback(c, [](void*, const char*) {}, nullptr);
    fz_set_error_callback(c, [](void*, const char*) {}, nullptr);
    return c;
}

} // namespace

fz_context* ctx()
{
    static fz_context* mainContext = makeMainContext();
    return mainContext;
}

fz_context* newWorkerContext()
{
    fz_context* c = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!c)
        throw Error("cannot create a worker context");
    fz_register_document_handlers(c);
    fz_set_warning_callback(c, [](void*, const char*) {}, nullptr);
    fz_set_error_callback(c, [](void*, const char*) {}, nullptr);
    return c;
}

} // namespace fz

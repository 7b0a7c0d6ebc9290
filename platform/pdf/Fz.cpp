#include "Fz.h"

#include <mutex>

namespace fz {

namespace {

std::mutex locks[FZ_LOCK_MAX];

void lockMutex(void*, int lock) { locks[lock].lock(); }
void unlockMutex(void*, int lock) { locks[lock].unlock(); }

// Registers the document handlers on a new context and silences it; throws when MuPDF
// could not make the context.
fz_context* setUp(fz_context* c, const char* failure)
{
    if (!c)
        throw Error(failure);
    fz_register_document_handlers(c);
    // MuPDF prints warnings and errors to stderr by default; the application keeps no log.
    fz_set_warning_callback(c, [](void*, const char*) {}, nullptr);
    fz_set_error_callback(c, [](void*, const char*) {}, nullptr);
    return c;
}

fz_context* makeMainContext()
{
    static fz_locks_context lockContext = {nullptr, lockMutex, unlockMutex};
    return setUp(fz_new_context(nullptr, &lockContext, FZ_STORE_DEFAULT), "cannot create the PDF engine context");
}

} // namespace

fz_context* ctx()
{
    static fz_context* mainContext = makeMainContext();
    return mainContext;
}

fz_context* newWorkerContext(size_t storeBytes)
{
    return setUp(fz_new_context(nullptr, nullptr, storeBytes), "cannot create a worker context");
}

} // namespace fz

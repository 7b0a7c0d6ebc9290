#include "PDFRenderPool.h"

#include "PDFDocument.h"

#include <QThread>
#include <algorithm>
#include <malloc.h>
#include <pthread.h>
#include <sys/stat.h>

namespace {

bool fileIdentity(const QByteArray& path, ino_t* inode, dev_t* device)
{
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return false;
    *inode = info.st_ino;
    *device = info.st_dev;
    return true;
}

// Opens a worker's copy; null when it cannot be opened or unlocked.
pdf_document* openCopy(fz_context* c, const PDFRenderSource& source)
{
    const QByteArray path = source.path.toLocal8Bit();
    pdf_document* doc = nullptr;
    fz_stream* stream = nullptr;
    try {
        fz::run(c, [&] {
            if (source.data.isEmpty()) {
                doc = pdf_open_document(c, path.constData());
            } else {
                stream = fz_open_memory(c, reinterpret_cast<const unsigned char*>(source.data.constData()),
                                        size_t(source.data.size()));
                doc = pdf_open_document_with_stream(c, stream);
            }
            if (pdf_needs_password(c, doc) && !pdf_authenticate_password(c, doc, source.password.constData()))
                fz_throw(c, FZ_ERROR_GENERIC, "the copy cannot be unlocked");
        });
    } catch (const fz::Error&) {
        pdf_drop_document(c, doc);
        doc = nullptr;
    }
    fz_drop_stream(c, stream);
    return doc;
}

// Pages before this are found by walking the copy's page tree from its root, which costs
// little that early in any tree. A page past it has the tree mapped first: a copy's tree
// never changes, and once mapped a page is found without a walk, but mapping reads every
// page dictionary, so it waits for the first page that needs it.
constexpr int kPagesFoundUnmapped = 64;

} // namespace

// MARK: - Sources

std::shared_ptr<const PDFRenderSource> PDFRenderSource::of(const PDFDocument& document)
{
    auto source = std::make_shared<PDFRenderSource>();
    source->path = document.filePath();
    source->data = document.sourceData();
    source->password = document.password().toUtf8();
    if (!source->path.isEmpty() && source->data.isEmpty())
        fileIdentity(source->path.toLocal8Bit(), &source->inode, &source->device);
    return source;
}

bool PDFRenderSource::operator==(const PDFRenderSource& other) const
{
    // Bytes are shared between the sources of one document: the same bytes are the same data.
    return path == other.path && password == other.password && inode == other.inode && device == other.device &&
           data.constData() == other.data.constData() && data.size() == other.data.size();
}

// MARK: - Workers

PDFRenderPool::Worker::Worker(size_t storeBytes)
    : own_(fz::newWorkerContext(storeBytes)), clone_(fz_clone_context(fz::ctx()))
{
}

PDFRenderPool::Worker::~Worker()
{
    close();
    fz_drop_context(own_);
    fz_drop_context(clone_);
}

pdf_document* PDFRenderPool::Worker::document(const std::shared_ptr<const PDFRenderSource>& source)
{
    if (opened_ && *opened_ == *source)
        return doc_;
    close();
    opened_ = source;
    ino_t inode = 0;
    dev_t device = 0;
    const bool sameFile = !source->data.isEmpty() ||
                          (fileIdentity(source->path.toLocal8Bit(), &inode, &device) && inode == source->inode &&
                           device == source->device);
    doc_ = sameFile ? openCopy(own_, *source) : nullptr;
    return doc_;
}

fz_page* PDFRenderPool::Worker::loadPage(int index)
{
    fz_context* c = own_;
    if (index >= kPagesFoundUnmapped)
        mapPageTree();
    if (!treeMapped_ || index < 0 || index >= doc_->map_page_count)
        return fz_load_page(c, &doc_->super, index);
    // With the tree mapped, MuPDF 1.21 finds a page by loading its dictionary by number and
    // never drops what that load keeps: each page loaded would hold its dictionary, and all
    // it leads to, for good. Whatever the load left on the dictionary beyond the page's own
    // reference is released here.
    pdf_obj* dict = pdf_load_object(c, doc_, doc_->fwd_page_map[index]);
    fz_page* page = nullptr;
    fz_try(c)
    {
        const int before = pdf_obj_refs(c, dict);
        page = fz_load_page(c, &doc_->super, index);
        for (int surplus = pdf_obj_refs(c, dict) - before - 1; surplus > 0; --surplus)
            pdf_drop_obj(c, dict);
    }
    fz_always(c) { pdf_drop_obj(c, dict); }
    fz_catch(c) { fz_rethrow(c); }
    return page;
}

void PDFRenderPool::Worker::mapPageTree()
{
    if (treeMapped_ || mappingFailed_)
        return;
    fz_try(own_)
    {
        pdf_load_page_tree(own_, doc_);
        treeMapped_ = true;
    }
    fz_catch(own_) { mappingFailed_ = true; }
}

void PDFRenderPool::Worker::close()
{
    if (treeMapped_)
        pdf_drop_page_tree(own_, doc_);
    treeMapped_ = mappingFailed_ = false;
    pdf_drop_document(own_, doc_);
    doc_ = nullptr;
}

// MARK: - The pool

PDFRenderPool& PDFRenderPool::shared()
{
    static PDFRenderPool pool;
    return pool;
}

PDFRenderPool::~PDFRenderPool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (Owner& owner : owners_) {
            owner.pending.clear();
            for (const JobRef& job : owner.running)
                job->abort();
        }
    }
    wake_.notify_all();
    for (Thread& t : threads_)
        t.thread.join();
}

int PDFRenderPool::maxWorkers()
{
    return std::clamp(QThread::idealThreadCount() - 1, 1, 8);
}

int PDFRenderPool::workerCount()
{
    std::lock_guard lock(mutex_);
    return live_;
}

std::list<PDFRenderPool::Owner>::iterator PDFRenderPool::find(QObject* key)
{
    return std::find_if(owners_.begin(), owners_.end(), [key](const Owner& o) { return o.key == key; });
}

PDFRenderPool::Owner& PDFRenderPool::ownerFor(QObject* key)
{
    auto it = find(key);
    if (it == owners_.end())
        owners_.push_front(Owner{key, {}, {}, {}});
    else
        owners_.splice(owners_.begin(), owners_, it);
    return owners_.front();
}

void PDFRenderPool::wake()
{
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(mutex_);
        for (auto it = threads_.begin(); it != threads_.end();) {
            if (it->ended) {
                ended.push_back(std::move(it->thread));
                it = threads_.erase(it);
            } else {
                ++it;
            }
        }
        size_t waiting = 0;
        for (const Owner& owner : owners_)
            waiting += owner.pending.size();
        // Waiting threads take work first; new ones start for the rest.
        startThreads(int(waiting) - idle_);
    }
    wake_.notify_all();
    for (std::thread& t : ended)
        t.join();
}

void PDFRenderPool::startThreads(int count)
{
    const int wanted = std::min(maxWorkers() - live_, count);
    const size_t store = kStoreBytes / size_t(maxWorkers());
    for (int i = 0; i < wanted; ++i) {
        auto worker = std::make_unique<Worker>(store);
        Thread& t = threads_.emplace_back();
        t.thread = std::thread([this, self = &t, w = std::move(worker)]() mutable { loop(self, std::move(w)); });
        ++live_;
    }
}

void PDFRenderPool::runInParallel(Worker& self, int count, const std::function<void(Worker&, int)>& part)
{
    Parts parts{count, 0, 0, &part};
    std::unique_lock lock(mutex_);
    if (count > 1) {
        parts_.push_back(&parts);
        startThreads(count - 1 - idle_);
        wake_.notify_all();
    }
    while (parts.next < parts.count) {
        const int i = parts.next++;
        lock.unlock();
        part(self, i);
        lock.lock();
        ++parts.done;
    }
    std::erase(parts_, &parts);
    partDone_.wait(lock, [&] { return parts.done == parts.count; });
}

PDFRenderPool::Parts* PDFRenderPool::partsLeft()
{
    for (Parts* parts : parts_)
        if (parts->next < parts->count)
            return parts;
    return nullptr;
}

PDFRenderPool::JobRef PDFRenderPool::takeJob(Owner** from)
{
    for (Owner& owner : owners_) {
        if (owner.pending.empty())
            continue;
        JobRef job = std::move(owner.pending.front());
        owner.pending.pop_front();
        *from = &owner;
        return job;
    }
    return nullptr;
}

void PDFRenderPool::loop(Thread* self, std::unique_ptr<Worker> worker)
{
    pthread_setname_np(pthread_self(), kThreadName);
    std::unique_lock lock(mutex_);
    for (;;) {
        // Parts of a job under way come first: that job waits for them.
        if (Parts* parts = partsLeft()) {
            const int i = parts->next++;
            lock.unlock();
            (*parts->part)(*worker, i);
            lock.lock();
            if (++parts->done == parts->count)
                partDone_.notify_all();
            continue;
        }
        Owner* owner = nullptr;
        JobRef job = takeJob(&owner);
        if (!job) {
            if (stopping_)
                break;
            ++idle_;
            const bool woken = wake_.wait_for(lock, kIdleTime, [this] {
                return stopping_ || partsLeft() || std::any_of(owners_.begin(), owners_.end(),
                                                               [](const Owner& o) { return !o.pending.empty(); });
            });
            --idle_;
            if (!woken)
                break; // no work for a while: the thread ends and gives its memory back
            continue;
        }
        owner->running.push_back(job);
        lock.unlock();
        job->run(*worker);
        lock.lock();
        owner->running.erase(std::find(owner->running.begin(), owner->running.end(), job));
        if (owner->finished.empty())
            QMetaObject::invokeMethod(owner->key, "collectFinished", Qt::QueuedConnection);
        owner->finished.push_back(std::move(job));
        jobDone_.notify_all();
    }
    self->ended = true;
    const bool last = --live_ == 0;
    lock.unlock();
    worker.reset();
    // Images and pages made by the workers were freed into heaps that keep the memory;
    // once no worker is left the free memory of every heap goes back to the system.
    if (last)
        malloc_trim(0);
}

void PDFRenderPool::cancel(QObject* key)
{
    std::deque<JobRef> dropped;
    std::vector<JobRef> finished;
    std::unique_lock lock(mutex_);
    auto it = find(key);
    if (it == owners_.end())
        return;
    dropped.swap(it->pending);
    for (const JobRef& job : it->running)
        job->abort();
    jobDone_.wait(lock, [&] {
        it = find(key);
        return it == owners_.end() || it->running.empty();
    });
    if (it != owners_.end()) {
        finished.swap(it->finished);
        owners_.erase(it);
    }
}

std::vector<PDFRenderPool::JobRef> PDFRenderPool::takeFinished(QObject* key)
{
    std::vector<JobRef> finished;
    std::lock_guard lock(mutex_);
    auto it = find(key);
    if (it == owners_.end())
        return finished;
    finished.swap(it->finished);
    if (it->pending.empty() && it->running.empty())
        owners_.erase(it);
    return finished;
}

#pragma once
// Internal to platform/pdf: the application's one pool of worker threads for rendering and
// reading pages, shared by every document view. Each worker has a MuPDF context of its own
// with its own opened copy of a document's file (or bytes), which scales with cores, and a
// clone of the main context for display lists made from live documents. Workers start as
// work comes, up to one per core but one, and end after a while without work; when the last
// one has ended, the memory freed is given back to the system. The MuPDF stores of all
// workers together stay within one bound.
//
// Work is kept per owner (a view's render queue, a text reader), most recently updated
// owner first. Every call is made on the main thread.

#include "Fz.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <sys/types.h>

class PDFDocument;

// What workers open: a document's file or bytes, and the password that unlocks it.
struct PDFRenderSource {
    QString path;
    QByteArray data;
    QByteArray password;
    // The file as it was when the source was made: a file saved over since (a new inode)
    // holds other pages, and its copy must not be used.
    ino_t inode = 0;
    dev_t device = 0;

    static std::shared_ptr<const PDFRenderSource> of(const PDFDocument& document);
    bool operator==(const PDFRenderSource& other) const;
};

class PDFRenderPool {
public:
    class Worker {
    public:
        Worker(size_t storeBytes);
        ~Worker();
        fz_context* own() const { return own_; }     // for the worker's copy of the file
        fz_context* clone() const { return clone_; } // of the main context, for display lists
        // The worker's copy of the source's document, opened on first use; null when it
        // cannot be opened or unlocked, or the file is no longer the source's.
        pdf_document* document(const std::shared_ptr<const PDFRenderSource>& source);
        // Page `index` of the copy document() opened, for fz_drop_page; on own(), inside
        // fz::run.
        fz_page* loadPage(int index);

    private:
        void mapPageTree(); // once, when a page past the first few is asked for
        void close();
        fz_context* own_ = nullptr;
        fz_context* clone_ = nullptr;
        pdf_document* doc_ = nullptr;
        bool treeMapped_ = false;
        bool mappingFailed_ = false;
        std::shared_ptr<const PDFRenderSource> opened_;
    };

    // A piece of work, run on a worker. It then goes to its owner's finished jobs, and the
    // owner (a QObject of the main thread) has its slot collectFinished() called, queued, to
    // take them (takeFinished) under the pool's lock, which hands them over cleanly; once
    // cancel returns, nothing more of the owner's work comes.
    class Job {
    public:
        virtual ~Job() = default;
        virtual void run(Worker& worker) = 0;
        // Asks MuPDF to stop at its next check; from any thread. The flag lives in the
        // cookie MuPDF polls, so it is written and read atomically.
        void abort() { std::atomic_ref<int>(cookie_.abort).store(1, std::memory_order_relaxed); }
        bool aborted() const { return std::atomic_ref<int>(cookie_.abort).load(std::memory_order_relaxed) != 0; }
        fz_cookie* cookie() { return &cookie_; }

    private:
        mutable fz_cookie cookie_ = {};
    };
    using JobRef = std::shared_ptr<Job>;

    static PDFRenderPool& shared();
    ~PDFRenderPool();

    // Calls f(pending, running) with the pool locked: the owner's waiting jobs in priority
    // order, which f may change, and its running ones. Call wake() after adding jobs.
    template <typename F>
    void withJobs(QObject* owner, F&& f)
    {
        std::lock_guard lock(mutex_);
        Owner& jobs = ownerFor(owner);
        f(jobs.pending, static_cast<const std::vector<JobRef>&>(jobs.running));
    }
    // Starts workers for the waiting work and wakes them.
    void wake();
    // From a job on a worker: runs part(worker, i) for i = 0 .. count - 1 on this worker and
    // on idle ones (started for it, up to the pool's size), which take parts before any
    // job; returns once every part ran. For work that splits into independent pieces, as
    // the bands of one image.
    void runInParallel(Worker& self, int count, const std::function<void(Worker&, int)>& part);
    // Drops the owner's waiting and finished jobs, aborts its running ones and returns once
    // they have stopped.
    void cancel(QObject* owner);
    // The owner's jobs finished since it last asked, in the order they finished.
    std::vector<JobRef> takeFinished(QObject* owner);

    int workerCount();       // threads running now
    static int maxWorkers(); // one per core but one, at most 8
    // How long a worker waits for work before it ends.
    static constexpr std::chrono::milliseconds kIdleTime{2000};
    // The name the worker threads carry in the system (at most 15 bytes).
    static constexpr const char* kThreadName = "PDF render";
    // The bound of the MuPDF stores of all workers together.
    static constexpr size_t kStoreBytes = size_t(192) << 20;

private:
    struct Owner {
        QObject* key = nullptr;
        std::deque<JobRef> pending;
        std::vector<JobRef> running;
        std::vector<JobRef> finished;
    };
    struct Thread {
        std::thread thread;
        bool ended = false;
    };
    // The parts of one runInParallel call.
    struct Parts {
        int count = 0;
        int next = 0; // the first part no worker took yet
        int done = 0;
        const std::function<void(Worker&, int)>* part = nullptr;
    };

    PDFRenderPool() = default;
    Owner& ownerFor(QObject* key); // moved to the front, made when missing
    std::list<Owner>::iterator find(QObject* key);
    void loop(Thread* self, std::unique_ptr<Worker> worker);
    JobRef takeJob(Owner** from); // the first waiting job, with the pool locked
    Parts* partsLeft();           // parts no worker took yet, with the pool locked
    void startThreads(int count); // with the pool locked

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable jobDone_;
    std::condition_variable partDone_;
    std::vector<Parts*> parts_; // of the runInParallel calls under way
    std::list<Owner> owners_; // most recently updated first
    std::list<Thread> threads_;
    int live_ = 0;  // threads not ended
    int idle_ = 0;  // threads waiting for work
    bool stopping_ = false;
};

#include "PDFRenderQueue.h"

#include "Fz.h"
#include "PDFDocument.h"
#include "PDFGeometryInternal.h"
#include "PDFPage.h"

#include <QThread>
#include <algorithm>
#include <sys/stat.h>

// What the workers open: the document's file or bytes, and the password that unlocks it.
struct PDFRenderQueue::Source {
    QString path;
    QByteArray data;
    QByteArray password;
    // The file as it was when the document was shown: a file saved over since (a new
    // inode) holds other pages, and its copy must not be used.
    ino_t inode = 0;
    dev_t device = 0;
};

struct PDFRenderQueue::Job {
    ~Job()
    {
        // Lists left here were never rasterised; jobs die on the main thread then.
        if (list)
            fz_drop_display_list(fz::ctx(), list);
    }
    bool matches(const PDFPage* p, const QSize& s, int v, const QRect& r) const
    {
        return key == p && size == s && version == v && region == r;
    }
    QSize imageSize() const { return region.isEmpty() ? size : region.size(); }

    std::weak_ptr<PDFPage> page;
    const PDFPage* key = nullptr;
    int version = 0;
    QSize size;   // of the whole page
    QRect region; // the part rendered, empty for the whole page
    bool antiAlias = true;
    std::shared_ptr<const Source> source;
    int fileIndex = -1;              // the page in the file copy, when there is no list
    int objectNumber = 0;            // the page dictionary's, which the copy's page must have
    fz_display_list* list = nullptr; // the live page's drawing, made on the main thread
    fz_matrix ctm = fz_identity;     // MuPDF page space -> image pixels
    fz_cookie cookie = {};           // abort is set from the main thread
};

struct PDFRenderQueue::Worker {
    std::thread thread;
    fz_context* own = nullptr;   // for the worker's own copy of the file
    fz_context* clone = nullptr; // of the main context, for display lists of live pages
    pdf_document* doc = nullptr;
    std::shared_ptr<const Source> opened;
};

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

// Opens the worker's copy; null when it cannot be opened or unlocked.
pdf_document* openCopy(fz_context* c, const QByteArray& path, const QByteArray& data, const QByteArray& password)
{
    pdf_document* doc = nullptr;
    fz_stream* stream = nullptr;
    try {
        fz::run(c, [&] {
            if (data.isEmpty()) {
                doc = pdf_open_document(c, path.constData());
            } else {
                stream = fz_open_memory(c, reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()));
                doc = pdf_open_document_with_stream(c, stream);
            }
            if (pdf_needs_password(c, doc) && !pdf_authenticate_password(c, doc, password.constData()))
                fz_throw(c, FZ_ERROR_GENERIC, "the copy cannot be unlocked");
        });
    } catch (const fz::Error&) {
        pdf_drop_document(c, doc);
        doc = nullptr;
    }
    fz_drop_stream(c, stream);
    return doc;
}

} // namespace

PDFRenderQueue::PDFRenderQueue(QObject* parent) : QObject(parent) {}

PDFRenderQueue::~PDFRenderQueue()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& job : running_)
            job->cookie.abort = 1;
        pending_.clear();
    }
    wake_.notify_all();
    for (auto& worker : workers_)
        worker->thread.join();
}

void PDFRenderQueue::setDocument(const PDFDocumentRef& document)
{
    std::deque<std::shared_ptr<Job>> dropped;
    {
        std::lock_guard lock(mutex_);
        for (auto& job : running_)
            job->cookie.abort = 1;
        dropped.swap(pending_);
    }
    cache_.clear();
    versions_.clear();
    wanted_.clear();
    document_ = document;
    source_.reset();
    sourceFailed_ = false;
    refreshSource();
}

void PDFRenderQueue::refreshSource()
{
    if (!document_)
        return;
    const QByteArray password = document_->password().toUtf8();
    if (source_ && source_->password == password)
        return;
    auto source = std::make_shared<Source>();
    source->path = document_->filePath();
    source->data = document_->sourceData();
    source->password = password;
    if (!source->path.isEmpty() && source->data.isEmpty())
        fileIdentity(source->path.toLocal8Bit(), &source->inode, &source->device);
    source_ = source;
}

void PDFRenderQueue::setAntiAlias(bool antiAlias)
{
    if (antiAlias == antiAlias_)
        return;
    antiAlias_ = antiAlias;
    // Every image is of the old kind now; they stay as stand-ins.
    for (auto& [key, entry] : cache_)
        entry.version = -1;
}

void PDFRenderQueue::setDisplayBox(PDFDisplayBox box)
{
    if (box == box_)
        return;
    box_ = box;
    for (auto& [key, entry] : cache_)
        entry.version = -1;
}

int PDFRenderQueue::versionOf(const PDFPage* page) const
{
    auto it = versions_.find(page);
    return it == versions_.end() ? 0 : it->second;
}

void PDFRenderQueue::invalidate(const PDFPage* page)
{
    ++versions_[page];
}

QImage PDFRenderQueue::image(const PDFPage* page, const QSize& pixelSize, bool* exact)
{
    auto it = cache_.find({page, false});
    if (it == cache_.end() || it->second.page.expired()) {
        if (exact)
            *exact = false;
        return {};
    }
    it->second.lastUse = ++useClock_;
    if (exact)
        *exact = it->second.size == pixelSize && it->second.version == versionOf(page);
    return it->second.image;
}

QImage PDFRenderQueue::partImage(const PDFPage* page, const QSize& pixelSize, QRect* region)
{
    auto it = cache_.find({page, true});
    if (it == cache_.end() || it->second.page.expired() || it->second.size != pixelSize ||
        it->second.version != versionOf(page))
        return {};
    it->second.lastUse = ++useClock_;
    *region = it->second.region;
    return it->second.image;
}

std::shared_ptr<PDFRenderQueue::Job> PDFRenderQueue::makeJob(const Request& request, int version)
{
    const PDFPageRef& page = request.page;
    if (!page->object() || request.pixelSize.isEmpty())
        return nullptr;
    auto job = std::make_shared<Job>();
    job->page = page;
    job->key = page.get();
    job->version = version;
    job->size = request.pixelSize;
    job->region = request.region;
    job->antiAlias = antiAlias_;
    job->source = source_;

    // User space -> image pixels (y down), then MuPDF's page space undone in front.
    const QSizeF displayed = page->displaySizeForBox(box_);
    if (displayed.isEmpty())
        return nullptr;
    const double sx = request.pixelSize.width() / displayed.width();
    const double sy = request.pixelSize.height() / displayed.height();
    const QTransform toImage = page->transformForBox(box_) *
                               QTransform(sx, 0, 0, -sy, 0, request.pixelSize.height()) *
                               QTransform::fromTranslate(-request.region.x(), -request.region.y());
    fz_context* c = fz::ctx();
    fz_matrix pageCtm = fz_identity;
    fz_rect media = fz_empty_rect;
    if (!fz::attempt([&] { pdf_page_obj_transform(c, page->object(), &media, &pageCtm); }))
        return nullptr;
    job->ctm = fz::toFz(fz::toQt(pageCtm).inverted() * toImage);

    // The file copy shows the page as it was opened; anything changed since is drawn from
    // the live document.
    const bool live = sourceFailed_ || !source_ || page->isChanged() || page->originalIndex() < 0 || version > 0;
    if (live) {
        pdf_page* loaded = page->pdf();
        fz_display_list* list = nullptr;
        if (!loaded || !fz::attempt([&] { list = fz_new_display_list_from_page(c, reinterpret_cast<fz_page*>(loaded)); }))
            return nullptr;
        job->list = list;
    } else {
        job->fileIndex = page->originalIndex();
        job->objectNumber = fz::objectNumber(c, page->object());
    }
    return job;
}

void PDFRenderQueue::request(const std::vector<Request>& requests)
{
    if (!document_)
        return;
    refreshSource();
    wanted_.clear();
    for (const Request& request : requests)
        wanted_.push_back(request.page.get());

    std::deque<std::shared_ptr<Job>> dropped;
    size_t work = 0;
    {
        std::lock_guard lock(mutex_);
        std::deque<std::shared_ptr<Job>> next;
        std::vector<const Job*> wantedRunning;
        for (const Request& request : requests) {
            const PDFPage* key = request.page.get();
            bool exact = false;
            if (request.region.isEmpty()) {
                image(key, request.pixelSize, &exact);
            } else {
                QRect have;
                exact = !partImage(key, request.pixelSize, &have).isNull() && have.contains(request.region);
            }
            if (exact)
                continue;
            const int version = versionOf(key);
            auto running = std::find_if(running_.begin(), running_.end(),
                                        [&](const auto& j) { return j->matches(key, request.pixelSize, version, request.region); });
            if (running != running_.end()) {
                wantedRunning.push_back(running->get());
                continue;
            }
            auto waiting = std::find_if(pending_.begin(), pending_.end(),
                                        [&](const auto& j) { return j && j->matches(key, request.pixelSize, version, request.region); });
            if (waiting != pending_.end()) {
                next.push_back(std::move(*waiting));
                continue;
            }
            if (auto job = makeJob(request, version))
                next.push_back(std::move(job));
        }
        // Work under way that nobody wants any more stops at MuPDF's next check.
        for (auto& job : running_)
            if (std::find(wantedRunning.begin(), wantedRunning.end(), job.get()) == wantedRunning.end())
                job->cookie.abort = 1;
        dropped.swap(pending_);
        pending_.swap(next);
        work = pending_.size() + running_.size();
    }
    // Workers start as work comes, up to one per core (one core is left to the window).
    const size_t wanted = std::min(size_t(std::clamp(QThread::idealThreadCount() - 1, 1, 8)), work);
    while (workers_.size() < wanted) {
        auto worker = std::make_unique<Worker>();
        worker->own = fz::newWorkerContext();
        worker->clone = fz_clone_context(fz::ctx());
        Worker* w = worker.get();
        worker->thread = std::thread([this, w] { workerLoop(w); });
        workers_.push_back(std::move(worker));
    }
    wake_.notify_all();
}

void PDFRenderQueue::workerLoop(Worker* w)
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
            if (stopping_)
                break;
            job = std::move(pending_.front());
            pending_.pop_front();
            running_.push_back(job);
        }

        QImage image(job->imageSize(), QImage::Format_RGB32);
        bool sourceFailed = false;
        int otherPage = 0; // the copy holds another page there (the file was saved over)
        fz_context* c = job->list ? w->clone : w->own;
        if (!job->list && w->opened != job->source) {
            pdf_drop_document(w->own, w->doc);
            w->opened = job->source;
            const Source& source = *job->source;
            ino_t inode = 0;
            dev_t device = 0;
            const bool sameFile = !source.data.isEmpty() ||
                                  (fileIdentity(source.path.toLocal8Bit(), &inode, &device) &&
                                   inode == source.inode && device == source.device);
            w->doc = sameFile ? openCopy(w->own, source.path.toLocal8Bit(), source.data, source.password) : nullptr;
        }
        if (!job->list && !w->doc) {
            sourceFailed = true;
            image = QImage();
        } else if (!job->cookie.abort) {
            // Format_RGB32 holds B, G, R, 0xff bytes: MuPDF's BGR with an opaque alpha.
            fz_pixmap* pix = nullptr;
            fz_device* dev = nullptr;
            fz_page* page = nullptr;
            fz_display_list* list = job->list;
            fz_document* doc = w->doc ? &w->doc->super : nullptr;
            const int index = job->fileIndex;
            const int expected = job->objectNumber;
            const fz_matrix ctm = job->ctm;
            fz_cookie* cookie = &job->cookie;
            unsigned char* bits = image.bits();
            const int width = image.width(), height = image.height(), stride = int(image.bytesPerLine());
            const int aa = job->antiAlias ? 8 : 0;
            try {
                fz::run(c, [&] {
                    fz_set_aa_level(c, aa);
                    pix = fz_new_pixmap_with_data(c, fz_device_bgr(c), width, height, nullptr, 1, stride, bits);
                    fz_clear_pixmap_with_value(c, pix, 0xff);
                    dev = fz_new_draw_device(c, fz_identity, pix);
                    if (list) {
                        fz_run_display_list(c, list, dev, ctm, fz_infinite_rect, cookie);
                    } else {
                        page = fz_load_page(c, doc, index);
                        otherPage = fz::objectNumber(c, reinterpret_cast<pdf_page*>(page)->obj) != expected;
                        if (!otherPage)
                            fz_run_page(c, page, dev, ctm, cookie);
                    }
                    fz_close_device(c, dev);
                });
            } catch (const fz::Error&) {
                image = QImage();
            }
            fz_drop_device(c, dev);
            fz_drop_page(c, page);
            fz_drop_pixmap(c, pix);
            if (job->cookie.abort || otherPage)
                image = QImage();
            sourceFailed = otherPage;
        }
        if (job->list) {
            fz_drop_display_list(w->clone, job->list);
            job->list = nullptr;
        }

        {
            std::lock_guard lock(mutex_);
            running_.erase(std::find(running_.begin(), running_.end(), job));
        }
        QMetaObject::invokeMethod(
            this, [this, job = std::move(job), image, sourceFailed] { finished(job, image, sourceFailed); },
            Qt::QueuedConnection);
    }
    pdf_drop_document(w->own, w->doc);
    w->doc = nullptr;
    w->opened.reset();
    fz_drop_context(w->own);
    fz_drop_context(w->clone);
}

void PDFRenderQueue::finished(const std::shared_ptr<Job>& job, const QImage& image, bool sourceFailed)
{
    if (sourceFailed && job->source == source_) {
        // The copy cannot be used (file moved, deleted or saved over): from now on pages
        // are drawn from the live document, this one first.
        sourceFailed_ = true;
        auto page = job->page.lock();
        if (auto live = page ? makeJob({page, job->size, job->region}, job->version) : nullptr) {
            {
                std::lock_guard lock(mutex_);
                pending_.push_front(std::move(live));
            }
            wake_.notify_one();
        }
        return;
    }
    auto page = job->page.lock();
    if (!page || image.isNull() || job->source != source_ || job->version != versionOf(job->key))
        return;
    cache_[{job->key, !job->region.isEmpty()}] = Entry{page, image, job->version, ++useClock_, job->size, job->region};
    trimCache();
    emit pageRendered(job->key);
}

void PDFRenderQueue::trimCache()
{
    qint64 total = 0;
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.page.expired()) {
            it = cache_.erase(it);
            continue;
        }
        total += it->second.image.sizeInBytes();
        ++it;
    }
    // The pages last asked for stay, or they would be rendered again and again.
    auto wanted = [this](const PDFPage* page) { return std::find(wanted_.begin(), wanted_.end(), page) != wanted_.end(); };
    while (total > cacheLimit_) {
        auto oldest = cache_.end();
        for (auto it = cache_.begin(); it != cache_.end(); ++it)
            if (!wanted(it->first.first) && (oldest == cache_.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        if (oldest == cache_.end())
            break;
        total -= oldest->second.image.sizeInBytes();
        cache_.erase(oldest);
    }
}

#include "PDFRenderQueue.h"

#include "Fz.h"
#include "PDFDocument.h"
#include "PDFGeometryInternal.h"
#include "PDFPage.h"
#include "PDFRenderPool.h"

#include <algorithm>
#include <atomic>

struct PDFRenderQueue::Job : PDFRenderPool::Job {
    ~Job() override
    {
        // Lists left here were never rasterised; such jobs die on the main thread.
        if (list)
            fz_drop_display_list(fz::ctx(), list);
    }
    // Whether the job renders this page at this size and part, of whatever content.
    bool renders(const PDFPage* p, const QSize& s, const QRect& r) const
    {
        return key == p && size == s && region == r;
    }
    QSize imageSize() const { return region.isEmpty() ? size : region.size(); }
    void run(PDFRenderPool::Worker& worker) override;
    void drawList(PDFRenderPool::Worker& worker); // a live page's list, in bands

    std::weak_ptr<PDFPage> page;
    const PDFPage* key = nullptr;
    int version = 0;
    QSize size;   // of the whole page
    QRect region; // the part rendered, empty for the whole page
    bool antiAlias = true;
    PDFDisplayBox box = kPDFDisplayBoxCropBox;
    std::shared_ptr<const PDFRenderSource> source;
    int fileIndex = -1;              // the page in the file copy, when there is no list
    int objectNumber = 0;            // the page dictionary's, which the copy's page must have
    fz_display_list* list = nullptr; // the live page's drawing, made on the main thread
    fz_matrix ctm = fz_identity;     // MuPDF page space -> image pixels
    // The result.
    QImage image;
    bool sourceFailed = false; // the copy cannot be opened, or holds another page there
};

namespace {

// The least height of a band of a live page's image: below it, bands cost more than they save.
constexpr int kBandRows = 96;

} // namespace

void PDFRenderQueue::Job::drawList(PDFRenderPool::Worker& worker)
{
    // The image in horizontal bands, drawn side by side by this worker and idle ones from
    // the one display list; each band clears and draws only its own rows.
    image = QImage(imageSize(), QImage::Format_RGB32);
    fz_display_list* drawing = list;
    const fz_matrix matrix = ctm;
    const int aa = antiAlias ? 8 : 0;
    const int width = image.width(), height = image.height();
    unsigned char* bits = image.bits();
    const qsizetype stride = image.bytesPerLine(); // width * 4: B, G, R, 0xff
    const int bands = std::clamp(height / kBandRows, 1, PDFRenderPool::maxWorkers());
    std::atomic<bool> failed = stride != qsizetype(width) * 4;
    PDFRenderPool::shared().runInParallel(worker, bands, [&](PDFRenderPool::Worker& w, int band) {
        if (failed || aborted())
            return;
        const int top = height * band / bands, bottom = height * (band + 1) / bands;
        fz_context* c = w.clone();
        fz_pixmap* pix = nullptr;
        fz_device* dev = nullptr;
        fz_cookie own = {}; // MuPDF counts its progress there: one per band; aborts are seen between bands
        unsigned char* rows = bits + top * stride;
        try {
            fz::run(c, [&] {
                fz_set_aa_level(c, aa);
                pix = fz_new_pixmap_with_bbox_and_data(c, fz_device_bgr(c), fz_make_irect(0, top, width, bottom),
                                                       nullptr, 1, rows);
                fz_clear_pixmap_with_value(c, pix, 0xff);
                dev = fz_new_draw_device(c, fz_identity, pix);
                fz_run_display_list(c, drawing, dev, matrix, fz_make_rect(0, float(top), float(width), float(bottom)),
                                    &own);
                fz_close_device(c, dev);
            });
        } catch (const fz::Error&) {
            failed = true;
        }
        fz_drop_device(c, dev);
        fz_drop_pixmap(c, pix);
    });
    if (failed || aborted())
        image = QImage();
    fz_drop_display_list(worker.clone(), list);
    list = nullptr;
}

void PDFRenderQueue::Job::run(PDFRenderPool::Worker& worker)
{
    if (list) {
        drawList(worker);
        return;
    }
    fz_context* c = list ? worker.clone() : worker.own();
    pdf_document* copy = list ? nullptr : worker.document(source);
    if (!list && !copy) {
        sourceFailed = true;
    } else if (!aborted()) {
        image = QImage(imageSize(), QImage::Format_RGB32);
        // Format_RGB32 holds B, G, R, 0xff bytes: MuPDF's BGR with an opaque alpha.
        fz_pixmap* pix = nullptr;
        fz_device* dev = nullptr;
        fz_page* loaded = nullptr;
        fz_display_list* drawing = list;
        const int index = fileIndex;
        const int expected = objectNumber;
        const fz_matrix matrix = ctm;
        fz_cookie* flags = cookie();
        unsigned char* bits = image.bits();
        const int width = image.width(), height = image.height(), stride = int(image.bytesPerLine());
        const int aa = antiAlias ? 8 : 0;
        int otherPage = 0;
        try {
            fz::run(c, [&] {
                fz_set_aa_level(c, aa);
                pix = fz_new_pixmap_with_data(c, fz_device_bgr(c), width, height, nullptr, 1, stride, bits);
                fz_clear_pixmap_with_value(c, pix, 0xff);
                dev = fz_new_draw_device(c, fz_identity, pix);
                if (drawing) {
                    fz_run_display_list(c, drawing, dev, matrix, fz_infinite_rect, flags);
                } else {
                    loaded = worker.loadPage(index);
                    otherPage = fz::objectNumber(c, reinterpret_cast<pdf_page*>(loaded)->obj) != expected;
                    if (!otherPage)
                        fz_run_page(c, loaded, dev, matrix, flags);
                }
                fz_close_device(c, dev);
            });
        } catch (const fz::Error&) {
            image = QImage();
        }
        fz_drop_device(c, dev);
        fz_drop_page(c, loaded);
        fz_drop_pixmap(c, pix);
        if (aborted() || otherPage)
            image = QImage();
        sourceFailed = otherPage;
    }
    if (list) {
        fz_drop_display_list(worker.clone(), list);
        list = nullptr;
    }
}

PDFRenderQueue::PDFRenderQueue(QObject* parent) : QObject(parent) {}

PDFRenderQueue::~PDFRenderQueue()
{
    PDFRenderPool::shared().cancel(this);
}

int PDFRenderQueue::workerCount()
{
    return PDFRenderPool::shared().workerCount();
}

void PDFRenderQueue::dropWork()
{
    std::deque<PDFRenderPool::JobRef> dropped;
    PDFRenderPool::shared().withJobs(this, [&](auto& pending, const auto& running) {
        for (const auto& job : running)
            job->abort();
        dropped.swap(pending);
    });
}

void PDFRenderQueue::setDocument(const PDFDocumentRef& document)
{
    dropWork();
    cache_.clear();
    versions_.clear();
    requests_.clear();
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
    if (source_ && source_->password == document_->password().toUtf8())
        return;
    source_ = PDFRenderSource::of(*document_);
}

void PDFRenderQueue::setCacheLimit(qint64 bytes)
{
    if (bytes == cacheLimit_)
        return;
    const bool smaller = bytes < cacheLimit_;
    cacheLimit_ = bytes;
    if (smaller)
        trimCache();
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

bool PDFRenderQueue::isCurrent(const Job& job) const
{
    return job.version == versionOf(job.key) && job.antiAlias == antiAlias_ && job.box == box_ &&
           job.source == source_;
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

std::shared_ptr<PDFRenderQueue::Job> PDFRenderQueue::makeJob(const Request& request, int version, Lists* lists)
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
    job->box = box_;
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
        // The page's whole image and its part share one list.
        fz_display_list* made = lists ? (*lists)[page.get()] : nullptr;
        if (made) {
            job->list = fz_keep_display_list(c, made);
        } else {
            pdf_page* loaded = page->pdf();
            if (!loaded || !fz::attempt([&] { made = fz_new_display_list_from_page(c, reinterpret_cast<fz_page*>(loaded)); }))
                return nullptr;
            job->list = made;
            ++displayListsMade_;
            if (lists)
                (*lists)[page.get()] = made;
        }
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
    requests_ = requests;
    wanted_.clear();
    for (const Request& request : requests)
        wanted_.insert(request.page.get());

    // The requests still without their image.
    std::vector<const Request*> missing;
    for (const Request& request : requests) {
        bool exact = false;
        if (request.region.isEmpty()) {
            image(request.page.get(), request.pixelSize, &exact);
        } else {
            QRect have;
            exact = !partImage(request.page.get(), request.pixelSize, &have).isNull() && have.contains(request.region);
        }
        if (!exact)
            missing.push_back(&request);
    }
    // Work already under way or waiting is kept; the rest is made with the pool unlocked,
    // so that workers go on with other pages while display lists of edited pages are made.
    std::vector<std::shared_ptr<Job>> jobs(missing.size());
    std::vector<bool> made(missing.size(), false);
    PDFRenderPool& pool = PDFRenderPool::shared();
    auto match = [&](const auto& list, size_t i, bool current) -> std::shared_ptr<Job> {
        const Request& r = *missing[i];
        for (const auto& job : list) {
            auto render = std::static_pointer_cast<Job>(job);
            // A render of another source never lands: it is not waited for.
            if (render->renders(r.page.get(), r.pixelSize, r.region) && !render->aborted() &&
                (current ? isCurrent(*render) : render->source == source_))
                return render;
        }
        return nullptr;
    };
    pool.withJobs(this, [&](const auto& pending, const auto& running) {
        // A render of older content under way is let finish rather than followed by a new
        // display list at every edit: it stands in when it lands, and the page is asked for
        // again then.
        for (size_t i = 0; i < missing.size(); ++i)
            if (!(jobs[i] = match(running, i, true)) && !(jobs[i] = match(pending, i, true)))
                jobs[i] = match(running, i, false);
    });
    Lists lists;
    for (size_t i = 0; i < missing.size(); ++i) {
        if (!jobs[i]) {
            jobs[i] = makeJob(*missing[i], versionOf(missing[i]->page.get()), &lists);
            made[i] = true;
        }
    }
    std::deque<PDFRenderPool::JobRef> dropped;
    pool.withJobs(this, [&](auto& pending, const auto& running) {
        std::deque<PDFRenderPool::JobRef> next;
        for (size_t i = 0; i < jobs.size(); ++i) {
            // A kept job that a worker took meanwhile is running, or finished and on its way.
            if (jobs[i] && (made[i] || std::find(pending.begin(), pending.end(), jobs[i]) != pending.end()))
                next.push_back(jobs[i]);
        }
        // Work under way that nobody wants any more stops at MuPDF's next check.
        for (const auto& job : running)
            if (std::find(jobs.begin(), jobs.end(), job) == jobs.end())
                job->abort();
        dropped.swap(pending);
        pending.swap(next);
    });
    pool.wake();
}

void PDFRenderQueue::collectFinished()
{
    for (const auto& job : PDFRenderPool::shared().takeFinished(this))
        finished(std::static_pointer_cast<Job>(job));
}

void PDFRenderQueue::finished(const std::shared_ptr<Job>& job)
{
    const QImage& image = job->image;
    if (job->sourceFailed && job->source == source_) {
        // The copy cannot be used (file moved, deleted or saved over): from now on pages
        // are drawn from the live document, this one first.
        sourceFailed_ = true;
        auto page = job->page.lock();
        if (auto live = page ? makeJob({page, job->size, job->region}, versionOf(job->key)) : nullptr) {
            PDFRenderPool::shared().withJobs(this, [&](auto& pending, const auto&) { pending.push_front(std::move(live)); });
            PDFRenderPool::shared().wake();
        }
        return;
    }
    auto page = job->page.lock();
    if (!page || image.isNull() || job->source != source_)
        return;
    const Key key{job->key, !job->region.isEmpty()};
    if (isCurrent(*job)) {
        cache_[key] = Entry{page, image, job->version, ++useClock_, job->size, job->region};
    } else {
        // The page changed while it rendered. A whole image of newer content than the one
        // standing in takes its place (never as exact), and the page is asked for again.
        const int version = job->antiAlias == antiAlias_ && job->box == box_ ? job->version : -1;
        auto it = cache_.find(key);
        const bool newer = !key.second && (it == cache_.end() || it->second.version < version);
        if (newer)
            cache_[key] = Entry{page, image, version, ++useClock_, job->size, job->region};
        if (wanted_.count(job->key)) {
            const std::vector<Request> again = requests_;
            request(again);
        }
        if (!newer)
            return;
    }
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
    auto wanted = [this](const PDFPage* page) { return wanted_.count(page) > 0; };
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

#include "PDFRenderQueue.h"

#include "Fz.h"
#include "PDFDocument.h"
#include "PDFGeometryInternal.h"
#include "PDFPage.h"
#include "PDFPageDrawing.h"
#include "PDFRenderPool.h"

#include <algorithm>
#include <atomic>

struct PDFRenderQueue::Job : PDFRenderPool::Job {
    ~Job() override
    {
        // Lists left here were never rasterised; such jobs die on the main thread.
        for (fz_display_list* list : lists)
            fz_drop_display_list(fz::ctx(), list);
    }
    // Whether the job renders this page at this size and part, of whatever content.
    bool renders(const PDFPage* p, const QSize& s, const QRect& r) const
    {
        return key == p && size == s && region == r;
    }
    QSize imageSize() const { return region.isEmpty() ? size : region.size(); }
    void run(PDFRenderPool::Worker& worker) override;
    void drawLists(PDFRenderPool::Worker& worker); // a live page's drawing, in bands
    void drawCopy(PDFRenderPool::Worker& worker);  // the page of the worker's copy of the file

    std::weak_ptr<PDFPage> page;
    const PDFPage* key = nullptr;
    int version = 0;
    QSize size;   // of the whole page
    QRect region; // the part rendered, empty for the whole page
    bool antiAlias = true;
    PDFDisplayBox box = kPDFDisplayBoxCropBox;
    std::shared_ptr<const PDFRenderSource> source;
    int fileIndex = -1;   // the page in the file copy, when there are no lists
    int objectNumber = 0; // the page dictionary's, which the copy's page must have
    // A live page's drawing in order, made on the main thread, and its generation.
    std::vector<fz_display_list*> lists;
    int drawn = -1;
    // An image of an earlier generation of the drawing, of this size, and the part of it
    // drawn differently since: only that part is drawn again. Without one, all is drawn.
    QImage base;
    QRect changed;
    fz_matrix ctm = fz_identity; // MuPDF page space -> image pixels
    // The result.
    QImage image;
    bool sourceFailed = false; // the copy cannot be opened, or holds another page there
};

namespace {

// The least height of a band of a live page's image: below it, bands cost more than they save.
constexpr int kBandRows = 96;
// Drawings of live pages kept beyond those of the pages last asked for.
constexpr size_t kKeptDrawings = 8;

} // namespace

void PDFRenderQueue::Job::drawLists(PDFRenderPool::Worker& worker)
{
    // The area in horizontal bands, drawn side by side by this worker and idle ones from
    // the same lists; each band clears and draws only its own pixels.
    QRect area(QPoint(), imageSize());
    if (base.isNull()) {
        image = QImage(area.size(), QImage::Format_RGB32);
    } else {
        image = base;
        base = QImage();
        area = changed;
    }
    const std::vector<fz_display_list*>& drawing = lists;
    const fz_matrix matrix = ctm;
    const int aa = antiAlias ? 8 : 0;
    // The image's own copy of the base, made here, when anything is drawn.
    unsigned char* bits = area.isEmpty() ? nullptr : image.bits();
    const qsizetype stride = image.bytesPerLine(); // B, G, R, 0xff per pixel
    const int bands = std::clamp(area.height() / kBandRows, 1, PDFRenderPool::maxWorkers());
    std::atomic<bool> failed = false;
    if (bits)
        PDFRenderPool::shared().runInParallel(worker, bands, [&](PDFRenderPool::Worker& w, int band) {
            if (failed || aborted())
                return;
            const int top = area.top() + area.height() * band / bands;
            const int bottom = area.top() + area.height() * (band + 1) / bands;
            const int left = area.left(), width = area.width();
            fz_context* c = w.clone();
            fz_pixmap* pix = nullptr;
            fz_device* dev = nullptr;
            fz_cookie own = {}; // MuPDF counts its progress there: one per band; aborts are seen between bands
            unsigned char* pixels = bits + top * stride + left * 4;
            try {
                fz::run(c, [&] {
                    fz_set_aa_level(c, aa);
                    pix = fz_new_pixmap_with_data(c, fz_device_bgr(c), width, bottom - top, nullptr, 1, int(stride), pixels);
                    pix->x = left;
                    pix->y = top;
                    fz_clear_pixmap_with_value(c, pix, 0xff);
                    dev = fz_new_draw_device(c, fz_identity, pix);
                    const fz_rect scissor = fz_make_rect(float(left), float(top), float(left + width), float(bottom));
                    for (fz_display_list* list : drawing)
                        fz_run_display_list(c, list, dev, matrix, scissor, &own);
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
    for (fz_display_list* list : lists)
        fz_drop_display_list(worker.clone(), list);
    lists.clear();
}

void PDFRenderQueue::Job::drawCopy(PDFRenderPool::Worker& worker)
{
    fz_context* c = worker.own();
    if (!worker.document(source)) {
        sourceFailed = true;
        return;
    }
    image = QImage(imageSize(), QImage::Format_RGB32);
    // Format_RGB32 holds B, G, R, 0xff bytes: MuPDF's BGR with an opaque alpha.
    fz_pixmap* pix = nullptr;
    fz_device* dev = nullptr;
    fz_page* loaded = nullptr;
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
            loaded = worker.loadPage(index);
            otherPage = fz::objectNumber(c, reinterpret_cast<pdf_page*>(loaded)->obj) != expected;
            if (!otherPage)
                fz_run_page(c, loaded, dev, matrix, flags);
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

void PDFRenderQueue::Job::run(PDFRenderPool::Worker& worker)
{
    if (!lists.empty())
        drawLists(worker);
    else if (!aborted())
        drawCopy(worker);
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
    drawings_.clear();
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
        entry.version = entry.drawn = -1;
}

void PDFRenderQueue::setDisplayBox(PDFDisplayBox box)
{
    if (box == box_)
        return;
    box_ = box;
    for (auto& [key, entry] : cache_)
        entry.version = entry.drawn = -1;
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

std::shared_ptr<PDFRenderQueue::Job> PDFRenderQueue::makeJob(const Request& request, int version, std::set<const PDFPage*>* updated)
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
    if (!live) {
        job->fileIndex = page->originalIndex();
        job->objectNumber = fz::objectNumber(c, page->object());
        return job;
    }
    PDFPageDrawing* drawing = drawingOf(page);
    // The page's whole image and its part share one update.
    if (!updated || updated->insert(page.get()).second) {
        const int before = drawing->recorded();
        pdf_page* loaded = page->pdf();
        const bool ok = loaded && drawing->update(loaded);
        displayListsMade_ += drawing->recorded() - before;
        if (!ok)
            return nullptr;
    }
    job->lists = drawing->keepLists(c);
    job->drawn = drawing->generation();
    // An image of an earlier drawing at this size needs only what changed since drawn again.
    auto shown = cache_.find({page.get(), false});
    if (request.region.isEmpty() && shown != cache_.end() && shown->second.page.lock() == page &&
        shown->second.size == request.pixelSize) {
        const fz_rect changed = drawing->changedSince(shown->second.drawn);
        if (!fz_is_infinite_rect(changed)) {
            job->base = shown->second.image;
            if (!fz_is_empty_rect(changed)) {
                // Edges drawn with anti-aliasing reach a pixel beyond the shapes' bounds.
                const fz_irect pixels = fz_round_rect(fz_transform_rect(changed, job->ctm));
                job->changed = QRect(pixels.x0, pixels.y0, pixels.x1 - pixels.x0, pixels.y1 - pixels.y0)
                                   .adjusted(-2, -2, 2, 2) &
                               QRect(QPoint(), request.pixelSize);
            }
        }
    }
    return job;
}

PDFPageDrawing* PDFRenderQueue::drawingOf(const PDFPageRef& page)
{
    Drawing& drawing = drawings_[page.get()];
    if (!drawing.drawing || drawing.page.expired()) {
        drawing.page = page;
        drawing.drawing = std::make_unique<PDFPageDrawing>();
    }
    drawing.lastUse = ++useClock_;
    return drawing.drawing.get();
}

void PDFRenderQueue::trimDrawings()
{
    auto drop = [this](std::map<const PDFPage*, Drawing>::iterator it) {
        // Generations count anew in the next drawing of the page.
        if (auto shown = cache_.find({it->first, false}); shown != cache_.end())
            shown->second.drawn = -1;
        return drawings_.erase(it);
    };
    for (auto it = drawings_.begin(); it != drawings_.end();)
        it = it->second.page.expired() ? drop(it) : std::next(it);
    while (drawings_.size() > kKeptDrawings) {
        auto oldest = drawings_.end();
        for (auto it = drawings_.begin(); it != drawings_.end(); ++it)
            if (!wanted_.count(it->first) && (oldest == drawings_.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        if (oldest == drawings_.end())
            break;
        drop(oldest);
    }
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
    std::set<const PDFPage*> updated;
    for (size_t i = 0; i < missing.size(); ++i) {
        if (!jobs[i]) {
            jobs[i] = makeJob(*missing[i], versionOf(missing[i]->page.get()), &updated);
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
    trimDrawings();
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
        cache_[key] = Entry{page, image, job->version, job->drawn, ++useClock_, job->size, job->region};
    } else {
        // The page changed while it rendered. A whole image of newer content than the one
        // standing in takes its place (never as exact), and the page is asked for again.
        const bool sameKind = job->antiAlias == antiAlias_ && job->box == box_;
        const int version = sameKind ? job->version : -1;
        auto it = cache_.find(key);
        const bool newer = !key.second && (it == cache_.end() || it->second.version < version);
        if (newer)
            cache_[key] = Entry{page, image, version, sameKind ? job->drawn : -1, ++useClock_, job->size, job->region};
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

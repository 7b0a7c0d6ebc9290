#pragma once
// Renders pages of a document into images off the main thread, for PDFView. Each worker
// thread has its own MuPDF context and its own opened copy of the document's file (or
// bytes), which scales with cores; pages changed in the live document are turned into a
// display list on the main thread and only rasterised on a worker. Requests come as a
// list in priority order (visible pages first, then a little prefetch); anything no
// longer asked for is dropped or aborted. Finished images arrive on the main thread
// (pageRendered) and stay in a memory-bounded cache.

#include "PDFTypes.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class PDFRenderQueue : public QObject {
    Q_OBJECT
public:
    struct Request {
        PDFPageRef page;
        QSize pixelSize; // the image's size in device pixels
    };

    explicit PDFRenderQueue(QObject* parent = nullptr);
    ~PDFRenderQueue() override;

    // Drops every image and request; the workers open the new document on their next job.
    void setDocument(const PDFDocumentRef& document);
    void setAntiAlias(bool antiAlias);
    void setDisplayBox(PDFDisplayBox box);
    // Replaces the outstanding requests by these, in priority order.
    void request(const std::vector<Request>& requests);
    // The page's latest image; `exact` tells whether it is of this size and of the
    // page's current content. Null when the page has no image yet.
    QImage image(const PDFPage* page, const QSize& pixelSize, bool* exact = nullptr);
    // The page's content changed: its image stays as a stand-in until the new one comes.
    void invalidate(const PDFPage* page);
    // Bound of the memory the cached images may take, bytes; the images of the pages
    // last requested are kept beyond it.
    void setCacheLimit(qint64 bytes) { cacheLimit_ = bytes; }
    int workerCount() const { return int(workers_.size()); }

signals:
    void pageRendered(const PDFPage* page);

private:
    struct Source;
    struct Job;
    struct Worker;
    struct Entry {
        std::weak_ptr<PDFPage> page;
        QImage image;
        int version = 0;
        quint64 lastUse = 0;
    };

    void workerLoop(Worker* worker);
    std::shared_ptr<Job> makeJob(const Request& request, int version);
    void finished(const std::shared_ptr<Job>& job, const QImage& image, bool sourceFailed);
    void trimCache();
    int versionOf(const PDFPage* page) const;
    void refreshSource();

    PDFDocumentRef document_;
    std::shared_ptr<const Source> source_;
    bool sourceFailed_ = false; // workers cannot open the file: render everything live
    bool antiAlias_ = true;
    PDFDisplayBox box_ = kPDFDisplayBoxCropBox;
    std::map<const PDFPage*, Entry> cache_;
    std::map<const PDFPage*, int> versions_;
    std::vector<const PDFPage*> wanted_; // the pages of the last request, kept in the cache
    qint64 cacheLimit_ = 512ll << 20;
    quint64 useClock_ = 0;

    // Shared with the workers, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> pending_;
    std::vector<std::shared_ptr<Job>> running_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<Worker>> workers_;
};

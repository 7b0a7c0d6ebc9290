#pragma once
// Renders pages of a document into images off the main thread, for PDFView, on the
// application's pool of render workers (PDFRenderPool), each of which reads its own opened
// copy of the document's file (or bytes); pages changed in the live document are turned
// into display lists on the main thread and only rasterised on a worker. A live page's
// lists (one for its content, one per annotation) are kept, so an edit records again only
// what it changed, and the page's last image is brought up to date by drawing again only
// the area that changed (PDFPageDrawing). Requests come as
// a list in priority order (visible pages first, then a little prefetch); anything no
// longer asked for is dropped or aborted. A page changed while it renders keeps that render
// going (its image stands in when it lands, and the page is rendered again then), so a burst
// of edits makes one display list per finished render, not one per edit. Finished images
// arrive on the main thread (pageRendered) and stay in a memory-bounded cache.

#include "PDFTypes.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <map>
#include <memory>
#include <set>
#include <vector>

class PDFPageDrawing;
struct PDFRenderSource;

class PDFRenderQueue : public QObject {
    Q_OBJECT
public:
    struct Request {
        Request(PDFPageRef p, QSize size, QRect part = {}) : page(std::move(p)), pixelSize(size), region(part) {}
        PDFPageRef page;
        QSize pixelSize; // the whole page's size in device pixels
        QRect region;    // the part of it to render; empty for the whole page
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
    // The latest image of a part of the page at this size and of its current content,
    // and where it lies in the page's pixels; null when there is none.
    QImage partImage(const PDFPage* page, const QSize& pixelSize, QRect* region);
    // The page's content changed: its image stays as a stand-in until the new one comes.
    void invalidate(const PDFPage* page);
    // Bound of the memory the cached images may take, bytes; the images of the pages
    // last requested are kept beyond it.
    void setCacheLimit(qint64 bytes);
    qint64 cacheLimit() const { return cacheLimit_; }
    // The render workers of the application running now.
    static int workerCount();
    // How many display lists of live pages' content, annotations and widgets this queue
    // has recorded.
    int displayListsMade() const { return displayListsMade_; }

signals:
    void pageRendered(const PDFPage* page);

private slots:
    void collectFinished(); // called by the pool when jobs have finished

private:
    struct Job;
    struct Entry {
        std::weak_ptr<PDFPage> page;
        QImage image;
        int version = 0;
        int drawn = -1; // the generation of the page's drawing shown, -1 when not known
        quint64 lastUse = 0;
        QSize size;   // of the whole page
        QRect region; // the part shown by a part image
    };
    using Key = std::pair<const PDFPage*, bool>; // a page, and whether the image is a part

    // The drawing of a live page, kept while the page is asked for or among the last few.
    struct Drawing {
        std::weak_ptr<PDFPage> page;
        std::unique_ptr<PDFPageDrawing> drawing;
        quint64 lastUse = 0;
    };

    // `updated` holds the pages whose drawing one request brought up to date already.
    std::shared_ptr<Job> makeJob(const Request& request, int version, std::set<const PDFPage*>* updated = nullptr);
    PDFPageDrawing* drawingOf(const PDFPageRef& page);
    void trimDrawings();
    void finished(const std::shared_ptr<Job>& job);
    void trimCache();
    int versionOf(const PDFPage* page) const;
    bool isCurrent(const Job& job) const; // of the page's content, the queue's settings and source
    void refreshSource();
    void dropWork(); // the waiting work, and the running work aborted

    PDFDocumentRef document_;
    std::shared_ptr<const PDFRenderSource> source_;
    bool sourceFailed_ = false; // workers cannot open the file: render everything live
    bool antiAlias_ = true;
    PDFDisplayBox box_ = kPDFDisplayBoxCropBox;
    std::map<Key, Entry> cache_;
    std::map<const PDFPage*, int> versions_;
    std::map<const PDFPage*, Drawing> drawings_;
    std::vector<Request> requests_;   // the last request, asked again when a stale render lands
    std::set<const PDFPage*> wanted_; // the pages of the last request, kept in the cache
    qint64 cacheLimit_ = 64ll << 20;
    quint64 useClock_ = 0;
    int displayListsMade_ = 0;
};

#pragma once
// Internal to platform/pdf: reads the text of many pages of a document without holding up
// the main thread. Pages as they are in the file are read on the render pool's workers
// from their own copies of the file; edited pages, and any page a copy cannot give, on the
// main thread, one per event-loop turn. Each page keeps its text (PDFPage::keepString).

#include "PDFTypes.h"

#include <QObject>
#include <deque>
#include <memory>
#include <vector>

struct PDFRenderSource;

class PDFPageTextReader : public QObject {
    Q_OBJECT
public:
    explicit PDFPageTextReader(QObject* parent = nullptr);
    ~PDFPageTextReader() override;

    // Reads the text of those of the pages that have none, in place of any reading under
    // way; finished() follows once every page has its text (at once when all have).
    void read(const PDFDocumentRef& document, const std::vector<PDFPageRef>& pages);
    // Stops the reading under way; finished() does not come.
    void cancel();
    bool isReading() const { return reading_; }

signals:
    void finished();

private slots:
    void collectFinished(); // called by the pool when jobs have finished

private:
    struct Job;
    void arrived(const std::shared_ptr<Job>& job);
    void readOneHere(); // the next page left to the main thread
    void finishIfDone();

    bool reading_ = false;
    int outstanding_ = 0; // jobs on the workers not back yet
    std::deque<std::weak_ptr<PDFPage>> here_;
    bool hereScheduled_ = false;
};

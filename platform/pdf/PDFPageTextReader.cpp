/*
 * Gathers the text of many pages without blocking: read() hands unedited pages to the render pool
 * as jobs and queues the others in here_. The pool reports back through collectFinished(), and
 * arrived() either stores a job's text in its page or moves the page to here_. readOneHere() works
 * off that queue, one page per event-loop turn. These steps end in finishIfDone(), which emits
 * finished() once the queue is empty and outstanding_ is 0.
 */
#include "PDFPageTextReader.h"

#include "Fz.h"
#include "PDFDocument.h"
#include "PDFPage.h"
#include "PDFPageTextInternal.h"
#include "PDFRenderPool.h"

#include <QTimer>

struct PDFPageTextReader::Job : PDFRenderPool::Job {
    void run(PDFRenderPool::Worker& worker) override
    {
        pdf_document* copy = aborted() ? nullptr : worker.document(source);
        if (!copy)
            return;
        fz_context* c = worker.own();
        // Declared outside the lambda so that the page is dropped below after a failure too.
        fz_page* page = nullptr;
        const int index = fileIndex;
        const int expected = objectNumber;
        bool samePage = false;
        try {
            fz::run(c, [&] {
                page = worker.loadPage(index);
                // The index alone does not prove that this is the same page. On a mismatch ok
                // stays false, and arrived() queues the page for the main thread.
                samePage = fz::objectNumber(c, reinterpret_cast<pdf_page*>(page)->obj) == expected;
            });
            if (samePage) {
                text = PDFPageText::read(reinterpret_cast<pdf_page*>(page), c).text;
                ok = true;
            }
        } catch (const fz::Error&) {
        }
        fz_drop_page(c, page);
    }
    // Weak, so that a waiting job does not keep its page alive.
    std::weak_ptr<PDFPage> page;
    std::shared_ptr<const PDFRenderSource> source;
    int fileIndex = -1;
    int objectNumber = 0; // the page dictionary's, which the copy's page must have
    // The result.
    QString text;
    bool ok = false;
};

PDFPageTextReader::PDFPageTextReader(QObject* parent) : QObject(parent) {}

PDFPageTextReader::~PDFPageTextReader()
{
    // Waits for this reader's running jobs to end, so none reports to a destroyed object.
    PDFRenderPool::shared().cancel(this);
}

void PDFPageTextReader::cancel()
{
    // hereScheduled_ is left as it is: a timer already set still fires, and then does nothing or
    // serves a newer reading.
    reading_ = false;
    outstanding_ = 0;
    here_.clear();
    PDFRenderPool::shared().cancel(this);
}

void PDFPageTextReader::read(const PDFDocumentRef& document, const std::vector<PDFPageRef>& pages)
{
    cancel();
    reading_ = true;
    std::deque<PDFRenderPool::JobRef> jobs;
    const auto source = document ? PDFRenderSource::of(*document) : nullptr;
    fz_context* c = fz::ctx();
    for (const PDFPageRef& page : pages) {
        if (!page || page->hasString())
            continue;
        // The copy of the file holds the page as it was opened; an edited one is read here.
        if (!source || page->isChanged() || page->originalIndex() < 0 || !page->object()) {
            here_.push_back(page);
            continue;
        }
        auto job = std::make_shared<Job>();
        job->page = page;
        job->source = source;
        job->fileIndex = page->originalIndex();
        job->objectNumber = fz::objectNumber(c, page->object());
        jobs.push_back(std::move(job));
    }
    outstanding_ = int(jobs.size());
    if (!jobs.empty()) {
        PDFRenderPool::shared().withJobs(this, [&](auto& pending, const auto&) { pending.swap(jobs); });
        PDFRenderPool::shared().wake();
    }
    finishIfDone();
}

void PDFPageTextReader::collectFinished()
{
    for (const auto& job : PDFRenderPool::shared().takeFinished(this))
        arrived(std::static_pointer_cast<Job>(job));
}

void PDFPageTextReader::arrived(const std::shared_ptr<Job>& job)
{
    if (!reading_)
        return;
    --outstanding_;
    if (auto page = job->page.lock()) {
        // A page edited since it was asked for is read again from the live document.
        if (job->ok && !page->isChanged())
            page->keepString(job->text);
        else
            here_.push_back(page);
    }
    finishIfDone();
}

void PDFPageTextReader::readOneHere()
{
    hereScheduled_ = false;
    if (!reading_)
        return;
    // Pages destroyed meanwhile are passed over; the turn ends after one real read.
    while (!here_.empty()) {
        auto page = here_.front().lock();
        here_.pop_front();
        if (page) {
            page->string();
            break;
        }
    }
    finishIfDone();
}

void PDFPageTextReader::finishIfDone()
{
    if (!reading_)
        return;
    if (!here_.empty()) {
        if (!hereScheduled_) {
            hereScheduled_ = true;
            QTimer::singleShot(0, this, &PDFPageTextReader::readOneHere);
        }
        return;
    }
    if (outstanding_ > 0)
        return;
    // Cleared before the signal, so that a connected slot can start the next reading directly.
    reading_ = false;
    emit finished();
}

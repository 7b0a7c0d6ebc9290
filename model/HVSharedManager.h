#pragma once
// The application-wide record of the last viewed page of up to 50 recent documents, each
// known by an alias of its file so that a renamed file is still found, and the pages the
// user copied or cut in the thumbnails pane until they are pasted.
//
// The record is read from its store (a file in the preference folder) when the manager
// is made and written whole when the application is about to quit.

#include "model/SKAlias.h"
#include "platform/pdf/PDFTypes.h"

#include <QString>
#include <QUrl>
#include <vector>

class HVSharedManager {
public:
    // The instance of the process, made on first use.
    static HVSharedManager& sharedManager();

    // A manager read from the store; the application uses sharedManager() only.
    HVSharedManager();

    struct RecentDocument {
        qint64 pageIndex = 0;
        QByteArray aliasData;
        mutable SKAliasRef alias; // made from aliasData on first use, never stored
    };

    // Records the page of a file, newest first; an earlier entry of the file goes. A file
    // that does not exist is recorded nowhere (and loses its earlier entry).
    void addRecentDocumentForURL(const QUrl& url, qint64 pageIndex);
    // The newest entry whose alias resolves to the URL's path; null when there is none.
    const RecentDocument* recentDocumentInfoAtURL(const QUrl& url) const;
    // The page recorded for the file; -1 (not found) for an empty URL or none recorded.
    qint64 pageIndexForRecentDocumentAtURL(const QUrl& url) const;
    const std::vector<RecentDocument>& recentDocuments() const { return recentDocuments_; }

    // Writes the record to its store; false when it cannot be written.
    bool handleApplicationWillTerminateNotification();

    // The store's domain: the application's name followed by ".sharedManager".
    static QString storeDomain();

    std::vector<PDFPageRef> copidPDFPages() const { return copidPDFPages_; }
    void setCopidPDFPages(std::vector<PDFPageRef> pages) { copidPDFPages_ = std::move(pages); }
    std::vector<PDFDocumentRef> copidPDFDocuments() const { return copidPDFDocuments_; }
    void setCopidPDFDocuments(std::vector<PDFDocumentRef> documents) { copidPDFDocuments_ = std::move(documents); }

    static constexpr size_t kMaximumRecentDocuments = 50;

private:
    std::vector<RecentDocument> recentDocuments_;
    std::vector<PDFPageRef> copidPDFPages_;
    std::vector<PDFDocumentRef> copidPDFDocuments_; // they keep the copied pages valid
};

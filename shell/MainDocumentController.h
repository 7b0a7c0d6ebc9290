#pragma once
// The shared document controller: every open document, the recent-documents list (kept in
// the preferences), file typing by extension and first bytes, and the documents it opens
// itself (the recent-documents menu), which always get a new window. Main thread only.

#include "foundation/Error.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

class MainDocument;

class MainDocumentController : public QObject {
    Q_OBJECT
public:
    MainDocumentController();
    ~MainDocumentController() override;

    // The controller of the process: the one made last (by main()), else one made on first use.
    static MainDocumentController& sharedDocumentController();

    const std::vector<std::shared_ptr<MainDocument>>& documents() const { return documents_; }
    void addDocument(const std::shared_ptr<MainDocument>& document);
    void removeDocument(MainDocument* document);
    std::shared_ptr<MainDocument> documentForURL(const QUrl& url) const;
    std::shared_ptr<MainDocument> sharedDocument(const MainDocument* document) const;
    bool hasEditedDocuments() const;

    // The recent documents, newest first; at most maximumRecentDocumentCount.
    QList<QUrl> recentDocumentURLs() const;
    void noteNewRecentDocumentURL(const QUrl& url);
    void clearRecentDocuments();
    static constexpr int maximumRecentDocumentCount = 10;

    // The type of a file: by its extension (a folder is "public.folder"); a file whose
    // extension names no document type is typed by its first bytes ("%PDF-" PDF, "%!PS-"
    // PostScript, with " EPSF-" at offset 14 EPS). Empty, with an error, when neither tells.
    QString typeForContentsOfURL(const QUrl& url, Error* error = nullptr) const;
    // Whether documents of the type can be opened (PDF only).
    static bool hasDocumentClassForType(const QString& type);

    // Reads a new document from the file; null with the error when it cannot be read.
    std::shared_ptr<MainDocument> makeDocumentWithContentsOfURL(const QUrl& url, Error* error) const;
    // Opens the file as a document of its own window (a document already open shows its
    // window); read errors are shown to the user. The document, or null.
    std::shared_ptr<MainDocument> openDocumentWithContentsOfURL(const QUrl& url);

    // Goes through the edited documents, the last first, under the close policy: policy 0
    // saves each; any other asks about each (Save, Don't Save, Cancel), `select` bringing
    // it forward first. `done` hears true once all are saved or let go, false when a save
    // failed or the user cancelled; the documents not reached stay as they are.
    static void reviewEditedDocuments(std::vector<std::shared_ptr<MainDocument>> documents,
                                      std::function<void(MainDocument*)> select, std::function<void(bool)> done);

signals:
    void recentDocumentsChanged();

private:
    std::vector<std::shared_ptr<MainDocument>> documents_;
};

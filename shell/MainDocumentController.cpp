/*
 * Holds shared ownership of the open documents, opens files into windows of their own and keeps
 * the recent list in the preferences. Opening first looks for a document already showing the file,
 * then determines the type, reads it, adds it to the list and gives it a window. A document in the
 * list reports URL changes, which update the recent files, and its closing, which removes it. The
 * review of edited documents runs backwards through callbacks, since saving and asking may finish
 * later.
 */
#include "shell/MainDocumentController.h"

#include "foundation/HVUtilities.h"
#include "shell/HVSettingsKeys.h"
#include "shell/MainDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

MainDocumentController*& sharedController()
{
    static MainDocumentController* controller = nullptr;
    return controller;
}

// The type the file's extension names, as the system's type registry would answer.
QString typeForExtension(const QFileInfo& info)
{
    // Tested before the extension, so a folder named "a.pdf" is still typed as a folder.
    if (info.isDir())
        return FolderType;
    const QString extension = info.suffix().toLower();
    if (extension == QLatin1String("pdf"))
        return PDFDocumentType;
    if (extension == QLatin1String("ps"))
        return PostScriptDocumentType;
    if (extension == QLatin1String("eps") || extension == QLatin1String("epsf"))
        return EPSDocumentType;
    // Not a type that can be opened, so typeForContentsOfURL goes on to the first bytes, and such
    // a file starting with "%PDF-" is typed as PDF.
    if (extension == QLatin1String("ai"))
        return QStringLiteral("com.adobe.illustrator.ai-image");
    return QString();
}

} // namespace

MainDocumentController::MainDocumentController()
{
    sharedController() = this;
}

MainDocumentController::~MainDocumentController()
{
    // An older controller that is destroyed must not clear the pointer to a newer one.
    if (sharedController() == this)
        sharedController() = nullptr;
}

MainDocumentController& MainDocumentController::sharedDocumentController()
{
    // The constructor registers the object, so the result of new needs no storing here.
    if (!sharedController())
        new MainDocumentController; // lives for the rest of the process
    return *sharedController();
}

void MainDocumentController::addDocument(const std::shared_ptr<MainDocument>& document)
{
    // Null and repeated documents are ignored, which also keeps the signals below from being
    // connected twice.
    if (!document || sharedDocument(document.get()))
        return;
    documents_.push_back(document);
    // The URL was set before the connection below exists, so this first one is noted by hand.
    if (!document->fileURL().isEmpty())
        noteNewRecentDocumentURL(document->fileURL());
    connect(document.get(), &Document::fileURLChanged, this, [this](const QUrl& url) { noteNewRecentDocumentURL(url); });
    // A raw pointer is captured because a shared one inside the document's own connection would
    // keep the document alive.
    MainDocument* raw = document.get();
    connect(raw, &Document::closed, this, [this, raw] { removeDocument(raw); });
}

void MainDocumentController::removeDocument(MainDocument* document)
{
    std::erase_if(documents_, [document](const auto& held) { return held.get() == document; });
}

std::shared_ptr<MainDocument> MainDocumentController::documentForURL(const QUrl& url) const
{
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
    // Documents without a file are skipped. Paths are compared in absolute form with symbolic
    // links unresolved, so a file reached through a link counts as another file.
    for (const auto& document : documents_)
        if (!document->fileURL().isEmpty() && QFileInfo(document->fileURL().toLocalFile()).absoluteFilePath() == path)
            return document;
    return nullptr;
}

// Finds the shared pointer for a raw one by address; null if the document is not in the list.
std::shared_ptr<MainDocument> MainDocumentController::sharedDocument(const MainDocument* document) const
{
    for (const auto& held : documents_)
        if (held.get() == document)
            return held;
    return nullptr;
}

bool MainDocumentController::hasEditedDocuments() const
{
    return std::any_of(documents_.begin(), documents_.end(), [](const auto& d) { return d->isDocumentEdited(); });
}

QList<QUrl> MainDocumentController::recentDocumentURLs() const
{
    QList<QUrl> urls;
    const QVariantList paths = HVUtilities::MutableArrayValueForKeyWithDefault(HVRecentDocumentsKey, QVariantList());
    for (const QVariant& path : paths)
        if (!path.toString().isEmpty())
            urls.append(QUrl::fromLocalFile(path.toString()));
    return urls;
}

void MainDocumentController::noteNewRecentDocumentURL(const QUrl& url)
{
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
    if (url.isEmpty() || path.isEmpty())
        return;
    QVariantList paths = HVUtilities::MutableArrayValueForKeyWithDefault(HVRecentDocumentsKey, QVariantList());
    // Removing before prepending moves a known file to the front without a duplicate: noting c in
    // [a, b, c] gives [c, a, b].
    paths.removeAll(path);
    paths.prepend(path);
    // A loop and not a single removal, so a stored list that is longer than the limit is cut down
    // too.
    while (paths.size() > maximumRecentDocumentCount)
        paths.removeLast();
    HVUtilities::SaveArrayValueForKey(paths, HVRecentDocumentsKey);
    // Emitted after saving, so a listener that reads the list again sees the new one.
    emit recentDocumentsChanged();
}

void MainDocumentController::clearRecentDocuments()
{
    HVUtilities::SaveArrayValueForKey(QVariantList(), HVRecentDocumentsKey);
    emit recentDocumentsChanged();
}

QString MainDocumentController::typeForContentsOfURL(const QUrl& url, Error* error) const
{
    const QFileInfo info(url.toLocalFile());
    const QString type = typeForExtension(info);
    // An extension that can be opened settles the type without reading the file. Wrong contents in
    // "a.pdf" are noticed only when the document is read.
    if (type == FolderType || hasDocumentClassForType(type))
        return type;
    if (url.isLocalFile()) {
        QFile file(info.filePath());
        // Twenty bytes are just enough: the EPS mark starts at offset 14 and is 6 long, as in
        // "%!PS-Adobe-3.0 EPSF-3.0". A shorter head counts as plain PostScript.
        const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(20) : QByteArray();
        if (head.startsWith("%PDF-"))
            return PDFDocumentType;
        if (head.startsWith("%!PS-"))
            return head.size() >= 20 && head.mid(14, 6) == " EPSF-" ? EPSDocumentType : PostScriptDocumentType;
    }
    // An extension that names a type which cannot be opened is returned without an error; the
    // refusal then comes from the document's readFromURL.
    if (type.isEmpty() && error)
        *error = Error{DocumentErrorDomain, DocumentReadError,
                       tr("The file \"%1\" is not a PDF file.").arg(info.fileName()), nullptr};
    return type;
}

bool MainDocumentController::hasDocumentClassForType(const QString& type)
{
    return type == PDFDocumentType;
}

std::shared_ptr<MainDocument> MainDocumentController::makeDocumentWithContentsOfURL(const QUrl& url,
                                                                                   Error* error) const
{
    const QString type = typeForContentsOfURL(url, error);
    if (type.isEmpty())
        return nullptr;
    // The new document is not in the list yet; the caller has to pass it to addDocument.
    auto document = std::make_shared<MainDocument>();
    if (!document->initWithContentsOfURL(url, type, error))
        return nullptr;
    return document;
}

std::shared_ptr<MainDocument> MainDocumentController::openDocumentWithContentsOfURL(const QUrl& url)
{
    if (auto open = documentForURL(url)) {
        open->showWindows();
        return open;
    }
    Error error;
    auto document = makeDocumentWithContentsOfURL(url, &error);
    if (!document) {
        auto* box = new QMessageBox(QMessageBox::Warning, QString(), error.localizedDescription, QMessageBox::Ok);
        OpenMessageBox(box, [](int) {});
        return nullptr;
    }
    // Must come before makeWindowControllers, which gets its shared pointer from this list.
    addDocument(document);
    document->makeWindowControllers();
    document->showWindows();
    return document;
}

// The list is taken by value, so its shared pointers keep the waiting documents alive between
// callbacks. With A edited, B clean and C edited, C is handled first, B is skipped, then A, and
// done hears true.
void MainDocumentController::reviewEditedDocuments(std::vector<std::shared_ptr<MainDocument>> documents,
                                                   std::function<void(MainDocument*)> select,
                                                   std::function<void(bool)> done)
{
    while (!documents.empty() && !documents.back()->isDocumentEdited())
        documents.pop_back();
    if (documents.empty()) {
        done(true);
        return;
    }
    std::shared_ptr<MainDocument> document = documents.back();
    // Taken off before the user is asked: a document let go without saving stays edited and would
    // otherwise come up again.
    documents.pop_back();
    // Each answer starts a new call with the remaining documents, and the first refusal or failed
    // save ends the review.
    auto next = [documents, select, done](bool goOn) {
        if (goOn)
            reviewEditedDocuments(documents, select, done);
        else
            done(false);
    };
    if (HVUtilities::IntegerValueForKeyWithDefault(HVSettings_CloseDocumentsSavingWays, 0) == 0) {
        document->saveDocument([next](Document*, bool saved) { next(saved); });
        return;
    }
    if (select)
        select(document.get());
    document->canCloseDocument(next);
}

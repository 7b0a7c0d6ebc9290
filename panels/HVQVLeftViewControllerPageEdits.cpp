// Page edits of the thumbnails pane. Each edit registers its inverse on the view's undo
// manager under a fixed name, then changes the document, then the thumbnails, then has the
// view lay its pages out again. Pages taken out of the document go back as the same page
// objects, so links, outline items and annotations follow them through undo and redo.

#include "HVQVLeftViewController.h"

#include "foundation/TemporaryFolder.h"
#include "foundation/URLExtensions.h"
#include "model/HVSharedManager.h"
#include "model/SKPDFDocument.h"
#include "model/SKPDFPage.h"
#include "pdfview/HVPDFView.h"
#include "platform/Beep.h"
#include "platform/UndoManager.h"
#include "platform/pdf/PDFRenderQueue.h"
#include "uikit/SelectedRows.h"

#include <QStackedWidget>
#include <QApplication>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSaveFile>
#include <QUrl>
#include <unistd.h>

// Edits the document's pages and keeps thumbnails_ parallel to them, so that an index means the
// same page in both. Menu commands, pasting and dropping turn a selection or a drag into page
// indexes and end in the same few edit methods. The inverse of an edit is itself such an edit, so
// running it registers the way back again. Copied pages reach paste through the shared manager,
// while a drag carries only row numbers with the identity of its document. For a drag from another
// sidebar of this process, the drop finds the source document in the list returned here, which is
// one for the whole process.
std::vector<HVQVLeftViewController*>& HVQVLeftViewController::liveSidebars()
{
    static std::vector<HVQVLeftViewController*> sidebars;
    return sidebars;
}

namespace {

// The object's address serves as identity. It means something only within one process, so the
// process id travels with it and both are compared.
quint64 documentKey(const PDFDocumentRef& document) { return quint64(quintptr(document.get())); }

struct DraggedRows {
    QList<int> rows;
    quint64 document = 0;
    qint64 process = 0;
};

// The rows of a drag, read defensively: anything malformed gives no rows.
DraggedRows readDraggedRows(const QMimeData* data)
{
    DraggedRows dragged;
    if (!data || !data->hasFormat(MOVED_ROWS_TYPE))
        return dragged;
    const QCborMap map = QCborValue::fromCbor(data->data(MOVED_ROWS_TYPE)).toMap();
    // The upper bound, 1073741824, lets the value fit an int and leaves room for the offsets later
    // added to a row.
    for (const QCborValue& row : map.value(QStringLiteral("rows")).toArray())
        if (row.isInteger() && row.toInteger() >= 0 && row.toInteger() < (1 << 30))
            dragged.rows.append(int(row.toInteger()));
    // Sorted and without duplicates, so 5, 2, 5 becomes 2, 5. acceptThumbnailDrop relies on this
    // when it compares sources with targets and when it moves pages as a block.
    std::sort(dragged.rows.begin(), dragged.rows.end());
    dragged.rows.erase(std::unique(dragged.rows.begin(), dragged.rows.end()), dragged.rows.end());
    // A missing key reads as 0, which matches neither a live document nor this process, so such a
    // drag isn't taken for one of ours.
    dragged.document = quint64(map.value(QStringLiteral("document")).toInteger());
    dragged.process = map.value(QStringLiteral("process")).toInteger();
    return dragged;
}

// A PDF of the pages, copied into a document of their own.
QByteArray pdfOfPages(const std::vector<PDFPageRef>& pages)
{
    if (pages.size() == 1)
        return pages.front()->dataRepresentation();
    const PDFDocumentRef copy = PDFDocument::newDocument();
    for (const PDFPageRef& page : pages)
        copy->insertPageAtIndex(page, copy->pageCount());
    return copy->dataRepresentation();
}

// The remainder keeps the sign of its left side in C++, hence the added turn: -90 gives -90, then
// 270; 450 gives 90, then 450, then 90 again.
int normalizedRotation(int degrees) { return ((degrees % 360) + 360) % 360; }

} // namespace

// Without a view or an undo manager the edit still goes ahead, only without an undo step. The
// inverse is expected to capture this directly; the guarded pointer around it keeps it from
// running once the sidebar is gone.
void HVQVLeftViewController::registerPageUndo(const QString& name, std::function<void()> inverse)
{
    UndoManager* undo = pdfView_ ? pdfView_->undoManager() : nullptr;
    if (!undo)
        return;
    undo->registerUndo(this, [self = QPointer<HVQVLeftViewController>(this), inverse = std::move(inverse)] {
        if (self)
            inverse();
    });
    undo->setActionName(name);
}

// Shared end of the edits that change which pages there are or their order. The cached labels are
// rebuilt from the thumbnails, so thumbnails_ must already be in its final order when this is
// called.
void HVQVLeftViewController::afterPageEdit(int goToIndex)
{
    pageLabels_.clear();
    for (const auto& thumbnail : thumbnails_)
        pageLabels_ << thumbnail->label();
    thumbnailsChanged();
    if (!pdfView_)
        return;
    pdfView_->layoutDocumentView();
    const PDFDocumentRef document = pdfView_->document();
    // The index may lie past the end after a deletion: with the last of 10 pages deleted, 9 is
    // clamped to 8. An empty document has no page to go to.
    if (document && document->pageCount() > 0)
        pdfView_->goToPage(document->page(std::clamp(goToIndex, 0, document->pageCount() - 1)));
}

// Turns each page relative to its present rotation, so the inverse is the same call with the
// opposite angle: 0 turned by -90 becomes 270, and 90 more brings it back to 0. Page order and
// labels stay as they are, so afterPageEdit isn't needed.
void HVQVLeftViewController::rotatePageAtIndexes(const std::set<int>& indexes, int degrees)
{
    const PDFDocumentRef document = pdfView_ ? pdfView_->document() : nullptr;
    if (!document)
        return;
    registerPageUndo(tr("Rotate Page"), [this, indexes, degrees] { rotatePageAtIndexes(indexes, -degrees); });
    for (int index : indexes) {
        if (index < 0 || index >= document->pageCount())
            continue;
        const PDFPageRef page = document->page(index);
        page->setRotation(normalizedRotation(page->rotation() + degrees));
        // The renderer is told before the thumbnail is marked, so that a new request isn't
        // answered with an image of the old rotation.
        renderer_->invalidate(page.get());
        if (index < int(thumbnails_.size())) {
            markThumbnailDirty(thumbnails_[size_t(index)]);
            thumbnailModel_->rowsChanged(index, index);
        }
    }
    // A quarter turn swaps a page's width and height, so the layout is redone first and the pages
    // are redrawn in their new places.
    pdfView_->layoutDocumentView();
    for (int index : indexes)
        if (index >= 0 && index < document->pageCount())
            pdfView_->setNeedsDisplayForPage(document->page(index));
}

void HVQVLeftViewController::deletePDFPagesAtIndexes(const std::set<int>& indexes)
{
    auto* document = pdfView_ ? SKPDFDocument::from(pdfView_->document()) : nullptr;
    if (!document)
        return;
    // Only indexes that exist are kept, and this filtered set goes into the undo step, so that its
    // indexes match the pages taken out.
    std::set<int> valid;
    for (int index : indexes)
        if (index >= 0 && index < document->pageCount())
            valid.insert(index);
    const std::vector<PDFPageRef> pages = document->pagesAtIndexes(valid);
    if (pages.empty())
        return;
    registerPageUndo(tr("Add/Remove Page"), [this, pages, valid] { insertPDFPagesAtIndexes(pages, valid); });
    document->removePages(pages);
    // From the highest index down, so that an erase doesn't shift the ones still to come: for 2
    // and 5, row 5 goes first and 2 still means the same thumbnail.
    for (auto it = valid.rbegin(); it != valid.rend(); ++it) {
        if (*it >= int(thumbnails_.size()))
            continue;
        // requestedRows_ is keyed by the thumbnail's address, so the entry must go before the
        // thumbnail may be freed; a later one could get the same address.
        requestedRows_.erase(thumbnails_[size_t(*it)].get());
        thumbnailModel_->beginRemove(*it, *it);
        thumbnails_.erase(thumbnails_.begin() + *it);
        thumbnailModel_->endRemove();
    }
    // The thumbnails that remain may now stand for rows with other numbers, so they are marked as
    // well.
    for (const auto& thumbnail : thumbnails_)
        markThumbnailDirty(thumbnail);
    afterPageEdit(*valid.begin());
}

// The indexes are the positions the pages have once they are in, which is why the inverse can
// delete at the very same set.
void HVQVLeftViewController::insertPDFPagesAtIndexes(const std::vector<PDFPageRef>& pages, const std::set<int>& indexes)
{
    auto* document = pdfView_ ? SKPDFDocument::from(pdfView_->document()) : nullptr;
    if (!document || pages.empty() || indexes.empty())
        return;
    registerPageUndo(tr("Add/Remove Page"), [this, indexes] { deletePDFPagesAtIndexes(indexes); });
    const std::vector<PDFPageRef> inserted = document->insertPagesAtIndexes(pages, indexes);
    for (const PDFPageRef& page : inserted) {
        const int index = page->pageIndex();
        // An index equal to the size is allowed and appends. With 3 thumbnails and pages now at 3
        // and 4, the first insert makes 4 of them, so the second fits too.
        if (index < 0 || index > int(thumbnails_.size()))
            continue;
        auto thumbnail = std::make_shared<SKThumbnail>(placeholder_, QString::number(index));
        thumbnail->setDelegate(this);
        thumbnailModel_->beginInsert(index, index);
        thumbnails_.insert(thumbnails_.begin() + index, std::move(thumbnail));
        thumbnailModel_->endInsert();
    }
    for (const auto& thumbnail : thumbnails_)
        markThumbnailDirty(thumbnail);
    afterPageEdit(inserted.empty() ? *indexes.begin() : inserted.front()->pageIndex());
}

// Moves pages as sets: the lowest source goes to the lowest target, and so on, whatever order the
// lists have. Targets are positions in the finished document. Neither list may hold duplicates,
// because the sets given to the document would drop them while the thumbnail lists would not.
// Swapping the two lists gives the inverse.
void HVQVLeftViewController::movePDFPagesAtIndexes(const std::vector<int>& sources, const std::vector<int>& targets)
{
    auto* document = pdfView_ ? SKPDFDocument::from(pdfView_->document()) : nullptr;
    if (!document || sources.empty() || sources.size() != targets.size())
        return;
    const int count = document->pageCount();
    const auto inRange = [count](int index) { return index >= 0 && index < count; };
    if (!std::all_of(sources.begin(), sources.end(), inRange) || !std::all_of(targets.begin(), targets.end(), inRange))
        return;
    const std::vector<PDFPageRef> pages = document->pagesAtIndexes(std::set<int>(sources.begin(), sources.end()));
    registerPageUndo(tr("Move Page"), [this, sources, targets] { movePDFPagesAtIndexes(targets, sources); });
    document->removePages(pages);
    document->insertPagesAtIndexes(pages, std::set<int>(targets.begin(), targets.end()));
    // The thumbnails move the same way.
    thumbnailModel_->beginReset();
    // For A B C D E with sources 3, 4 and targets 0, 1: D and E are set aside, erasing from the
    // back leaves A B C, and inserting in ascending order gives D A B C, then D E A B C.
    // Descending inserts would push earlier ones out of place.
    std::vector<std::shared_ptr<SKThumbnail>> moved;
    std::vector<int> taken(sources);
    std::sort(taken.begin(), taken.end());
    for (int index : taken)
        moved.push_back(thumbnails_[size_t(index)]);
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        thumbnails_.erase(thumbnails_.begin() + *it);
    std::vector<int> places(targets);
    std::sort(places.begin(), places.end());
    for (size_t i = 0; i < places.size(); ++i)
        thumbnails_.insert(thumbnails_.begin() + std::min(places[i], int(thumbnails_.size())), moved[i]);
    thumbnailModel_->endReset();
    for (const auto& thumbnail : thumbnails_)
        markThumbnailDirty(thumbnail);
    afterPageEdit(places.front());
}

// Exchanging twice restores the order, so the method is its own inverse. Equal indexes do nothing
// and register nothing, which the move commands rely on at either end of the document.
void HVQVLeftViewController::exchangePDFPageAtIndexWithPageAtIndex(int a, int b)
{
    auto* document = pdfView_ ? SKPDFDocument::from(pdfView_->document()) : nullptr;
    if (!document || a == b || a < 0 || b < 0 || a >= document->pageCount() || b >= document->pageCount())
        return;
    registerPageUndo(tr("Move Up/Down Page"), [this, a, b] { exchangePDFPageAtIndexWithPageAtIndex(b, a); });
    const auto exchanged = document->exchangePageAtIndexWithIndex(a, b);
    if (a < int(thumbnails_.size()) && b < int(thumbnails_.size())) {
        std::swap(thumbnails_[size_t(a)], thumbnails_[size_t(b)]);
        markThumbnailDirty(thumbnails_[size_t(a)]);
        markThumbnailDirty(thumbnails_[size_t(b)]);
        // The range also covers the unchanged rows between the two, as the model is told of one
        // span.
        thumbnailModel_->rowsChanged(std::min(a, b), std::max(a, b));
    }
    afterPageEdit(exchanged && !exchanged->empty() ? exchanged->front()->pageIndex() : b);
}

std::set<int> HVQVLeftViewController::selectedThumbnailRows() const
{
    const QList<int> rows = selectedRows(thumbnailView_->selectionModel());
    return {rows.begin(), rows.end()};
}

void HVQVLeftViewController::thumbnails_rotateLeft()
{
    const auto rows = selectedThumbnailRows();
    rows.empty() ? Beep::beep() : rotatePageAtIndexes(rows, -90);
}

void HVQVLeftViewController::thumbnails_rotateRight()
{
    const auto rows = selectedThumbnailRows();
    rows.empty() ? Beep::beep() : rotatePageAtIndexes(rows, 90);
}

void HVQVLeftViewController::thumbnails_delete()
{
    const auto rows = selectedThumbnailRows();
    rows.empty() ? Beep::beep() : deletePDFPagesAtIndexes(rows);
}

void HVQVLeftViewController::thumbnails_cut()
{
    if (!pdfView_ || !pdfView_->currentPage()) {
        Beep::beep();
        return;
    }
    // Copying must come first: it reads the selected pages from the document, and deleting takes
    // them out.
    thumbnails_copy();
    thumbnails_delete();
}

// Offers the pages in up to two forms: a PDF holding the whole list, present only if the document
// allows printing, and a picture of the first page alone. With keepCopied the page objects are
// also stored where thumbnails_paste looks for them.
void HVQVLeftViewController::copyPages(const std::vector<PDFPageRef>& pages, bool keepCopied)
{
    const PDFDocumentRef document = pdfView_ ? pdfView_->document() : nullptr;
    if (pages.empty() || !document) {
        Beep::beep();
        return;
    }
    auto* mime = new QMimeData;
    if (document->allowsPrinting())
        mime->setData(QStringLiteral("application/pdf"), pdfOfPages(pages));
    const PDFDisplayBox box = pdfView_->displayBox();
    mime->setData(QStringLiteral("image/tiff"),
                  SKPDFPage::TIFFDataForRect(*pages.front(), pages.front()->boundsForBox(box)));
    QApplication::clipboard()->setMimeData(mime);
    if (keepCopied) {
        HVSharedManager::sharedManager().setCopidPDFPages(pages);
        HVSharedManager::sharedManager().setCopidPDFDocuments({document});
    }
}

void HVQVLeftViewController::thumbnails_copy()
{
    auto* document = pdfView_ ? SKPDFDocument::from(pdfView_->document()) : nullptr;
    copyPages(document ? document->pagesAtIndexes(selectedThumbnailRows()) : std::vector<PDFPageRef>(), true);
}

void HVQVLeftViewController::thumbnails_copytoPasteboard()
{
    auto* document = pdfView_ ? SKPDFDocument::from(pdfView_->document()) : nullptr;
    // False leaves the shared manager alone, so a later paste in the sidebar still inserts what
    // thumbnails_copy stored last.
    copyPages(document ? document->pagesAtIndexes(selectedThumbnailRows()) : std::vector<PDFPageRef>(), false);
}

void HVQVLeftViewController::thumbnails_paste()
{
    const std::vector<PDFPageRef> copied = HVSharedManager::sharedManager().copidPDFPages();
    if (copied.empty() || !pdfView_ || !pdfView_->document())
        return;
    // The pasted pages take the place of the last selected page; without a selection they
    // go to the end.
    const auto rows = selectedThumbnailRows();
    // The set is sorted, so its last element is the lowest selected row on screen. With rows 2 and
    // 4 selected and two pages copied, they land at 4 and 5 and the old page 4 becomes 6. In a
    // document of 10 pages without a selection they land at 10 and 11.
    const int at = rows.empty() ? pdfView_->document()->pageCount() : *rows.rbegin();
    std::set<int> indexes;
    for (int i = 0; i < int(copied.size()); ++i)
        indexes.insert(at + i);
    insertPDFPagesAtIndexes(copied, indexes);
}

void HVQVLeftViewController::thumbnails_moveUp()
{
    const auto rows = selectedThumbnailRows();
    if (rows.size() != 1) {
        Beep::beep();
        return;
    }
    const int row = *rows.begin();
    // Row 0 is exchanged with itself, which does nothing; no beep is given there.
    exchangePDFPageAtIndexWithPageAtIndex(row, std::max(row - 1, 0));
}

void HVQVLeftViewController::thumbnails_moveDown()
{
    const auto rows = selectedThumbnailRows();
    if (rows.size() != 1 || !pdfView_ || !pdfView_->document()) {
        Beep::beep();
        return;
    }
    const int row = *rows.begin();
    exchangePDFPageAtIndexWithPageAtIndex(row, row < pdfView_->document()->pageCount() - 1 ? row + 1 : row);
}

bool HVQVLeftViewController::validateThumbnailCommand(ThumbnailCommand command) const
{
    if (!pdfView_)
        return false;
    const PDFDocumentRef document = pdfView_->document();
    // Answered before the test for a current page, so that pasting is possible in a document that
    // has none yet.
    if (command == ThumbnailCommand::Paste && document)
        return !HVSharedManager::sharedManager().copidPDFPages().empty();
    if (!document || !pdfView_->currentPage())
        return false;
    const auto rows = selectedThumbnailRows();
    if (command == ThumbnailCommand::MoveUp)
        return rows.size() == 1 && *rows.begin() != 0;
    if (command == ThumbnailCommand::MoveDown)
        return rows.size() == 1 && document->pageCount() > 0 && *rows.begin() < document->pageCount() - 1;
    // The other commands stay enabled without a selection; they beep when run with nothing
    // selected.
    return true;
}

// Without rows, a document or a first page there is nothing to drag, and null is returned. If the
// page's file can't be written, the row list is still offered, so dropping on a sidebar works
// without it.
QMimeData* HVQVLeftViewController::mimeDataForThumbnailRows(const QList<int>& rows)
{
    const PDFDocumentRef document = pdfView_ ? pdfView_->document() : nullptr;
    if (rows.isEmpty() || !document || !document->page(rows.first()))
        return nullptr;
    auto* mime = new QMimeData;
    QCborArray list;
    for (int row : rows)
        list.append(row);
    QCborMap map;
    map.insert(QStringLiteral("rows"), list);
    map.insert(QStringLiteral("document"), qint64(documentKey(document)));
    map.insert(QStringLiteral("process"), qint64(getpid()));
    mime->setData(MOVED_ROWS_TYPE, map.toCborValue().toCbor());
    // Qt has no promised files: the first row's page is written now, and offered as a file
    // and as data.
    const QString folder = TemporaryFolder::newFilePath(QStringLiteral("drag-"), QString());
    if (!folder.isEmpty() && QDir().mkpath(folder))
        if (const QString path = writeDraggedPageFile(rows.first(), folder); !path.isEmpty()) {
            mime->setUrls({QUrl::fromLocalFile(path)});
            QFile file(path);
            // The type is chosen by the same test as in writeDraggedPageFile, and the two must
            // stay in step for the type to match the file's content.
            if (file.open(QIODevice::ReadOnly))
                mime->setData(document->allowsPrinting() ? QStringLiteral("application/pdf") : QStringLiteral("image/tiff"),
                              file.readAll());
        }
    return mime;
}

bool HVQVLeftViewController::canDropThumbnails(const QMimeData* data, int, bool ontoRow) const
{
    return !ontoRow && pdfView_ && pdfView_->document() && !readDraggedRows(data).rows.isEmpty();
}

bool HVQVLeftViewController::acceptThumbnailDrop(const QMimeData* data, int row)
{
    const DraggedRows dragged = readDraggedRows(data);
    auto* document = pdfView_ ? SKPDFDocument::from(pdfView_->document()) : nullptr;
    if (dragged.rows.isEmpty() || !document)
        return false;
    // The page count itself is a valid row here: it is the gap after the last page.
    row = std::clamp(row, 0, document->pageCount());
    const bool ours = dragged.process == getpid() && dragged.document == documentKey(pdfView_->document());
    if (!ours) {
        // Pages of another document are copied in, as pasting does.
        PDFDocumentRef source;
        // For a drag from another process the source stays null, so no pages are gathered and the
        // drop is refused. The address in the drag is only compared with those of live documents,
        // never followed.
        if (dragged.process == getpid())
            for (HVQVLeftViewController* sidebar : liveSidebars())
                if (sidebar->pdfView_ && documentKey(sidebar->pdfView_->document()) == dragged.document)
                    source = sidebar->pdfView_->document();
        std::vector<PDFPageRef> pages;
        for (int index : dragged.rows)
            if (source && index < source->pageCount())
                pages.push_back(source->page(index));
        if (pages.empty())
            return false;
        std::set<int> indexes;
        for (int i = 0; i < int(pages.size()); ++i)
            indexes.insert(row + i);
        insertPDFPagesAtIndexes(pages, indexes);
        return true;
    }
    std::vector<int> sources;
    for (int index : dragged.rows)
        if (index < document->pageCount())
            sources.push_back(index);
    if (sources.empty())
        return false;
    // The row is a gap counted with the dragged pages still in place, so each source above it
    // lowers the destination by one. With 6 pages, sources 1, 2 and row 5, the destination is 3
    // and the targets are 3, 4, just before the old page 5.
    int destination = row;
    for (int index : sources)
        if (index < row)
            destination = std::max(0, destination - 1);
    std::vector<int> targets;
    for (size_t i = 0; i < sources.size(); ++i)
        targets.push_back(destination + int(i));
    // A block dropped where it already lies, such as 1, 2 at row 3, gives equal lists; the drop is
    // accepted without adding an undo step.
    if (targets != sources)
        movePDFPagesAtIndexes(sources, targets);
    return true;
}

QString HVQVLeftViewController::draggedPageFileName(const PDFDocumentRef& document, const PDFPageRef& page)
{
    const QString base = document && !document->filePath().isEmpty()
                             ? QFileInfo(document->filePath()).completeBaseName()
                             : QStringLiteral("PDF");
    // The three parts are filled in by one call, so a percent sign with a digit in the file name
    // or label isn't taken for a placeholder. A file report.pdf and a label 3 give "report - Page
    // 3".
    QString name = QStringLiteral("%1 %2 %3").arg(base, QStringLiteral("-"), tr("Page %1").arg(SKPDFPage::displayLabel(*page)));
    // A page label comes from the file: it must not lead out of the folder.
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    // A null character could end the path early where it is passed on as a C string.
    name.remove(QChar(0));
    return name;
}

// Returns the path written, or an empty string if the page is missing, gives no data or can't be
// saved. The path can differ from the plain file name, so callers must use the one returned.
QString HVQVLeftViewController::writeDraggedPageFile(int row, const QString& folder)
{
    const PDFDocumentRef document = pdfView_ ? pdfView_->document() : nullptr;
    const PDFPageRef page = document ? document->page(row) : nullptr;
    if (!page)
        return {};
    const bool asPDF = document->allowsPrinting();
    const QByteArray data = asPDF ? page->dataRepresentation()
                                  : SKPDFPage::TIFFDataForRect(*page, page->boundsForBox(pdfView_->displayBox()));
    if (data.isEmpty())
        return {};
    const QString name = draggedPageFileName(document, page);
    const QString extension = asPDF ? QStringLiteral("pdf") : QStringLiteral("tiff");
    const QUrl url = URLExtensions::uniqueFileURL(QUrl::fromLocalFile(QDir(folder).filePath(name + QLatin1Char('.') + extension)),
                                                  PathClaim::File);
    QSaveFile file(url.toLocalFile());
    // QSaveFile puts the data in place only on commit, so a short write leaves no partial page at
    // the destination.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return {};
    return url.toLocalFile();
}

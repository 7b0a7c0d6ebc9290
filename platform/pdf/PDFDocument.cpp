#include "PDFDocument.h"

#include "Fz.h"
#include "PDFPage.h"
#include "PDFPageFormInternal.h"

#include <QFileInfo>

namespace {

QString damagedMessage(const QString& detail)
{
    return QStringLiteral("The file is not a PDF document or is damaged beyond repair (%1).").arg(detail);
}

// Opens a pdf_document from a file or from bytes; null and a message on failure.
pdf_document* openPdf(const QString& path, const QByteArray* data, QString* error)
{
    // MuPDF's own words ("cannot open x: No such file or directory", "cannot tell in
    // file") mean little to a reader: say what it is.
    const QFileInfo info(path);
    QString message;
    if (!data && !info.exists())
        message = QStringLiteral("There is no file at this location.");
    else if (!data && info.isDir())
        message = QStringLiteral("This is a folder, not a file.");
    else if (!data && !info.isReadable())
        message = QStringLiteral("You have no permission to read this file.");
    else if (data ? data->isEmpty() : info.size() == 0)
        message = QStringLiteral("The file is empty.");
    if (!message.isEmpty()) {
        if (error)
            *error = message;
        return nullptr;
    }

    fz_context* c = fz::ctx();
    pdf_document* doc = nullptr;
    fz_buffer* buffer = nullptr;
    fz_stream* stream = nullptr;
    const QByteArray file = path.toLocal8Bit();
    int pages = 0;
    bool ok = fz::attempt([&] {
        if (data) {
            buffer = fz::newBuffer(c, *data);
            stream = fz_open_buffer(c, buffer);
            doc = pdf_open_document_with_stream(c, stream);
        } else {
            doc = pdf_open_document(c, file.constData());
        }
        // Reading the page tree now turns damaged files into an error here, not later.
        if (!pdf_needs_password(c, doc))
            pages = pdf_count_pages(c, doc);
    }, &message);
    fz_drop_stream(c, stream);
    fz_drop_buffer(c, buffer);
    // A file repaired down to no pages (one cut short) is as unreadable as one that
    // cannot be repaired at all.
    if (ok && pages == 0 && !pdf_needs_password(c, doc) && pdf_was_repaired(c, doc)) {
        message = QStringLiteral("no pages left after repair");
        ok = false;
    }
    if (!ok) {
        pdf_drop_document(c, doc);
        if (error)
            *error = damagedMessage(message);
        return nullptr;
    }
    return doc;
}

PDFDocument::Maker& installedMaker()
{
    static PDFDocument::Maker maker;
    return maker;
}

} // namespace

void PDFDocument::setMaker(Maker maker)
{
    installedMaker() = std::move(maker);
}

PDFDocumentRef PDFDocument::make(const Source& source, QString* error)
{
    // No exception leaves opening: a document whose object cannot be made (no memory,
    // for one) is an error like any other. Its MuPDF document is left alone then, since
    // the object that failed may or may not have released it already.
    try {
        return installedMaker() ? installedMaker()(source) : PDFDocumentRef(new PDFDocument(source));
    } catch (const std::exception& e) {
        if (error)
            *error = damagedMessage(QString::fromUtf8(e.what()));
        return nullptr;
    }
}

PDFDocumentRef PDFDocument::openFile(const QString& path, QString* error)
{
    pdf_document* doc = openPdf(path, nullptr, error);
    return doc ? make(Source(doc, path, {}), error) : nullptr;
}

PDFDocumentRef PDFDocument::openData(const QByteArray& data, QString* error)
{
    pdf_document* doc = openPdf({}, &data, error);
    return doc ? make(Source(doc, {}, data), error) : nullptr;
}

PDFDocument::PDFDocument(const Source& source) : doc_(source.doc_), path_(source.path_), data_(source.data_)
{
    locked_ = pdf_needs_password(fz::ctx(), doc_);
    if (!locked_)
        pages_.resize(size_t(treePageCount()));
}

PDFDocument::~PDFDocument()
{
    // Pages hold MuPDF objects of this document: release them before the document.
    for (auto& page : pages_)
        if (page)
            page->rebind(nullptr, nullptr);
    pages_.clear();
    for (const auto& weak : removedPages_)
        if (const PDFPageRef page = weak.lock())
            page->rebind(nullptr, nullptr);
    outline_.reset(); // outline items let go of their dictionaries
    forgetPageObjects();
    forgetImportedPages(doc_);
    pdf_drop_document(fz::ctx(), doc_);
}

bool PDFDocument::isEncrypted() const
{
    return doc_->crypt != nullptr;
}

bool PDFDocument::unlockWithPassword(const QString& password)
{
    const QByteArray utf8 = password.toUtf8();
    int result = 0;
    if (!fz::attempt([&] { result = pdf_authenticate_password(fz::ctx(), doc_, utf8.constData()); }))
        return false;
    if (result == 0)
        return false;
    // Bit 4: the owner password; MuPDF still reports the file's restrictions after it.
    const bool owner = (result & 4) != 0;
    const bool widened = locked_ || (owner && !ownerUnlocked_);
    if (locked_ || password_.isEmpty())
        password_ = password;
    if (owner)
        ownerUnlocked_ = true;
    if (locked_) {
        locked_ = false;
        pages_.resize(size_t(treePageCount()));
    }
    if (widened)
        emit didUnlock();
    return true;
}

bool PDFDocument::allowsPrinting() const
{
    return !locked_ && (ownerUnlocked_ || pdf_has_permission(fz::ctx(), doc_, FZ_PERMISSION_PRINT));
}

bool PDFDocument::allowsCopying() const
{
    return !locked_ && (ownerUnlocked_ || pdf_has_permission(fz::ctx(), doc_, FZ_PERMISSION_COPY));
}

int PDFDocument::pageCount() const
{
    return int(pages_.size());
}

PDFPageRef PDFDocument::page(int index)
{
    if (index < 0 || index >= pageCount())
        return nullptr;
    auto& slot = pages_[size_t(index)];
    if (!slot)
        slot = makePageAtIndex(index);
    return slot;
}

PDFPageRef PDFDocument::makePageAtIndex(int index)
{
    pdf_obj* obj = pageObject(index);
    return obj ? makePage(PDFPage::Source(shared_from_this(), obj, index)) : nullptr;
}

PDFPageRef PDFDocument::makePage(const PDFPage::Source& source)
{
    return std::make_shared<PDFPage>(source);
}

int PDFDocument::indexForPage(const PDFPage* page) const
{
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].get() == page)
            return int(i);
    return -1;
}

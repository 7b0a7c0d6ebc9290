#pragma once
// A PDF document: pages, security, editing of the page list, document information,
// outline and writing. One object per opened file, used on the main thread.

#include "PDFPage.h"
#include "PDFTypes.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <vector>

struct fz_context;
struct pdf_document;
struct pdf_obj;
class PDFDocumentSnapshot;

// The document information dictionary's keys, as documentAttributes() names them.
inline constexpr const char* PDFDocumentTitleAttribute = "Title";
inline constexpr const char* PDFDocumentAuthorAttribute = "Author";
inline constexpr const char* PDFDocumentSubjectAttribute = "Subject";
inline constexpr const char* PDFDocumentKeywordsAttribute = "Keywords"; // a QStringList
inline constexpr const char* PDFDocumentCreatorAttribute = "Creator";
inline constexpr const char* PDFDocumentProducerAttribute = "Producer";
inline constexpr const char* PDFDocumentCreationDateAttribute = "CreationDate";         // a QDateTime
inline constexpr const char* PDFDocumentModificationDateAttribute = "ModDate";          // a QDateTime

// What writeToFile() writes. By default the file's own encryption is written back as it
// was; any other choice encrypts (or decrypts) with the given passwords and rights.
struct PDFWriteOptions {
    enum class Encryption { Keep, None, RC4_40, RC4_128, AES_128, AES_256 };
    Encryption encryption = Encryption::Keep;
    QString userPassword;
    QString ownerPassword;
    bool allowsPrinting = true;
    bool allowsCopying = true;
    // Keeps the second trailer ID string, so that anything keyed by the ID still matches.
    bool keepDocumentID = true;
};

// Text search options (the find operations of PDFDocumentFind.cpp).
enum PDFFindOption : unsigned {
    PDFFindCaseInsensitive = 1u << 0,
    PDFFindWholeWords = 1u << 1,
    PDFFindBackwards = 1u << 2,
};

class PDFDocument : public QObject, public std::enable_shared_from_this<PDFDocument> {
    Q_OBJECT
public:
    // What the engine opened: the MuPDF document with the path or bytes it came from. Only
    // the engine makes one; the document maker hands it on to the constructor.
    class Source {
    private:
        friend class PDFDocument;
        Source(pdf_document* doc, QString path, QByteArray data)
            : doc_(doc), path_(std::move(path)), data_(std::move(data))
        {
        }
        pdf_document* doc_;
        QString path_;
        QByteArray data_;
    };
    // Makes the object of every opened document. A maker must return a document
    // constructed from the Source (the object then owns what was opened). Installed once at
    // start-up, on the main thread; empty gives the engine's own class.
    using Maker = std::function<PDFDocumentRef(const Source&)>;
    static void setMaker(Maker maker);

    // Opening. A file that cannot be read as PDF gives null and a message in `error`.
    static PDFDocumentRef openFile(const QString& path, QString* error = nullptr);
    static PDFDocumentRef openData(const QByteArray& data, QString* error = nullptr);
    // A new document without pages, unencrypted, not backed by any file (PDFDocumentNew.cpp).
    static PDFDocumentRef newDocument();
    ~PDFDocument() override;

    QString filePath() const { return path_; }      // empty for documents opened from data
    QByteArray sourceData() const { return data_; } // the bytes opened from, for openData

    // Security. A locked document has its pages hidden until unlocked.
    bool isEncrypted() const;
    bool isLocked() const { return locked_; }
    // Tries a password; true when it is the user or the owner password. After the owner
    // password printing and copying are allowed whatever the file's permissions say.
    virtual bool unlockWithPassword(const QString& password);
    bool allowsPrinting() const;
    bool allowsCopying() const;
    bool unlockedWithOwnerPassword() const { return ownerUnlocked_; }
    // Is this the owner password of the file (PDFDocumentOwnerPassword.cpp)? False for a
    // document that is not encrypted or is still locked.
    bool isOwnerPassword(const QString& password) const;
    QString password() const { return password_; } // the password that unlocked it, if any

    // Pages. page() gives the same object for the same page every time; pages keep their
    // objects (and the links and outline targets pointing at them) across edits.
    int pageCount() const;
    PDFPageRef page(int index);
    int indexForPage(const PDFPage* page) const; // -1 when the page is not in the document
    // Inserts `page` at `index`: a page of this document moves there as the same page (one
    // removed goes back); a page of another document is copied in as a new page, with its
    // annotations and its links to pages also copied here, and its document keeps it as
    // it was.
    void insertPageAtIndex(const PDFPageRef& page, int index);
    PDFPageRef insertBlankPageAtIndex(const QSizeF& size, int index);
    // A new blank page of no document's page list, made by the installed classes. It keeps
    // a document of its own alive; inserted into a document it is copied there like any
    // page of another document (PDFDocumentBlankPage.cpp).
    static PDFPageRef newBlankPage(const QSizeF& size);
    void removePageAtIndex(int index);
    // Puts `page` (inserted as insertPageAtIndex does) in place of the page at `index`;
    // links, outline items, destinations and annotations of other pages that pointed at the
    // old page point at the new one. The page now at `index`, null when nothing changed
    // (PDFDocumentReplacePage.cpp).
    PDFPageRef replacePageAtIndexWithPage(int index, const PDFPageRef& page);
    void exchangePageAtIndexWithPageAtIndex(int a, int b);

    // Document information.
    QVariantMap documentAttributes() const;
    void setDocumentAttributes(const QVariantMap& attributes);
    int majorVersion() const;
    int minorVersion() const;
    // The trailer's /ID strings (empty when the file has none).
    QByteArray documentIDFirst() const;
    QByteArray documentIDSecond() const;

    // The outline tree; null when the document has none. setOutlineRoot(nullptr) removes it.
    PDFOutlineRef outlineRoot();
    void setOutlineRoot(const PDFOutlineRef& root);

    // Writing. Never writes over the file being read: a temporary file beside the target,
    // then a rename; on failure the target keeps its bytes and false comes back. The
    // written copy is read back first: one that does not open with its password or holds
    // other than pageCount() pages (as a damaged file's can) fails with a message. Like
    // every call here, on the main thread only: to write from another thread, take a
    // snapshot() here and hand it over.
    bool writeToFile(const QString& path, const PDFWriteOptions& options = {}, QString* error = nullptr);
    QByteArray dataRepresentation(const PDFWriteOptions& options = {}, QString* error = nullptr);
    // The document as it stands, in a file of `folder`, for any thread to write out
    // (PDFDocumentSnapshot.h). Cheap: the bytes the document was read from with the changes
    // since appended. Null and a message when it is locked or the file cannot be made.
    std::shared_ptr<PDFDocumentSnapshot> snapshot(const QString& folder, QString* error = nullptr);

    // Text search: synchronous over the whole document or one page, and asynchronous one
    // page per event-loop turn with the signals below, cancellable between pages. A
    // cancelled search (cancelFindString, or a new beginFindString) sends nothing more.
    virtual std::vector<std::shared_ptr<PDFSelection>> findString(const QString& text, unsigned options);
    std::vector<std::shared_ptr<PDFSelection>> findStringOnPage(const QString& text, int pageIndex, unsigned options);
    // The first match after `selection` (before it, searching backwards), from the start
    // (end) of the document when there is no selection; null when there is none, no wrapping.
    virtual std::shared_ptr<PDFSelection> findStringFromSelection(const QString& text,
                                                                  const std::shared_ptr<PDFSelection>& selection,
                                                                  unsigned options);
    void beginFindString(const QString& text, unsigned options);
    // Several strings at once: each page's matches of all of them, in reading order.
    void beginFindStrings(const QStringList& texts, unsigned options);
    std::vector<std::shared_ptr<PDFSelection>> findStringsOnPage(const QStringList& texts, int pageIndex,
                                                                 unsigned options);
    void cancelFindString();
    bool isFinding() const;

    // Has anything been changed since opening or the last writeToFile()? (Making the
    // bytes with dataRepresentation() saves nothing.)
    bool hasUnsavedChanges() const;

    // Internal to the engine. markChanged() records an edit for hasUnsavedChanges();
    // markPagesChanged() also announces an edit of the page list.
    pdf_document* pdf() const { return doc_; }
    // The index of a page dictionary in the page tree, -1 when it is none of its pages;
    // from an index of all page objects made once per state of the tree.
    int indexForPageObject(pdf_obj* page);
    // The pages the page tree of any MuPDF document reaches, counted as pageCount() counts
    // a document's pages when it is opened.
    static int treePageCountOf(fz_context* c, pdf_document* doc);
    void markChanged() { unsaved_ = true; }
    void markPagesChanged();

signals:
    void didUnlock();
    void didBeginWrite();
    void didBeginPageWrite(int pageIndex);
    void didEndPageWrite(int pageIndex);
    void didEndWrite();
    void didBeginFind();
    void didBeginPageFind(int pageIndex);
    void didMatchString(std::shared_ptr<PDFSelection> selection);
    void didEndPageFind(int pageIndex);
    void didEndFind();
    void pagesChanged(); // the page list was edited

protected:
    explicit PDFDocument(const Source& source);
    // Makes the object of one page, wherever the document needs one (first use, page edits,
    // repairs). A subclass returns its own page class:
    //   PDFPageRef makePage(const PDFPage::Source& s) override { return std::make_shared<SKPDFPage>(s); }
    virtual PDFPageRef makePage(const PDFPage::Source& source);

private:
    friend class PDFPage;
    friend class PDFOutline;
    static PDFDocumentRef make(const Source& source, QString* error);
    PDFPageRef makePageAtIndex(int index); // null when the tree gives no page there
    void materializePages();
    struct PageTree;
    PageTree& pageTree();
    int treePageCount(); // the pages the page tree reaches
    pdf_obj* pageObject(int index);
    void forgetPageObjects();
    void renumberLoadedPages();
    void resyncPages();
    PDFPageRef insertedPage(int index);
    void linkCopiedPage(const PDFPageRef& source, const PDFPageRef& copy);
    void prepareForWrite();
    void fileReplaced();

    pdf_document* doc_ = nullptr;
    QString path_;
    QByteArray data_;
    QString password_;
    bool locked_ = false;
    bool ownerUnlocked_ = false;
    std::vector<PDFPageRef> pages_; // by index; null until first asked for
    std::vector<std::weak_ptr<PDFPage>> removedPages_; // they let go of this document with it
    struct PageCopy {
        std::weak_ptr<PDFPage> source;  // a page of another document
        std::weak_ptr<PDFPage> copy;    // its copy here
        std::vector<int> linkedTargets; // the source pages (by object number) its links were copied for
    };
    std::vector<PageCopy> pageCopies_; // for the links between copies
    std::shared_ptr<PageTree> pageTree_; // the page dictionaries read so far; reset when the tree changes
    struct FindState;
    std::shared_ptr<FindState> find_; // the asynchronous search under way, if any
    struct OutlineState;
    std::shared_ptr<OutlineState> outline_; // the outline items handed out, by dictionary
    bool unsaved_ = false;
};

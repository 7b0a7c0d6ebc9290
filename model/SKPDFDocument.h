#pragma once
// The document class of every document the application opens; its pages are SKPDFPage.
// It remembers how the document was protected before its first unlock and which passwords
// unlocked it, so that saving can write the same protection back, and it carries what the
// system adds to documents: page labels, initial view settings, page edits that keep
// links and the outline working, and the outline root with the user's bookmarks.

#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFOutline.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <set>
#include <vector>

class PDFView;
class PDFSelection;

class SKPDFDocument : public PDFDocument {
    Q_OBJECT
public:
    explicit SKPDFDocument(const Source& source);

    // The document of an engine reference when it is one of this class; null otherwise.
    static SKPDFDocument* from(const PDFDocumentRef& document) { return dynamic_cast<SKPDFDocument*>(document.get()); }

    // Document and page classes
    // Unlocks and records: the state before the first unlock; the user password (never the
    // owner password); the owner password, when the engine reports owner rights and the
    // unlock widened the rights, which the unlock handler then hears of.
    bool unlockWithPassword(const QString& password) override;
    // Told of an unlock that widened the rights; an empty handler hears nothing and no owner
    // password is recorded.
    using UnlockHandler = std::function<void(SKPDFDocument& document, const QString& password)>;
    void setDidUnlockWithPasswordHandler(UnlockHandler handler) { didUnlock_ = std::move(handler); }

    // Empty while unknown: saving then keeps the file's own encryption.
    QString userPassword() const { return userPassword_; }
    void setUserPassword(const QString& password) { userPassword_ = password; }
    QString ownerPassword() const { return ownerPassword_; }
    void setOwnerPassword(const QString& password) { ownerPassword_ = password; }
    bool wasLocked() const { return wasLocked_; }
    bool allowedPrinting() const { return allowedPrinting_; }
    bool allowedCopying() const { return allowedCopying_; }
    bool hasRightToLeftLanguage(); // from the catalog's /Lang, cached

    // Page labels, view settings and page edits (SKExtensions)
    QStringList pageLabels();
    // "displayMode", "displaysAsBook", "displayBox", "fitWindow" as the catalog sets them;
    // empty when it sets none.
    QVariantMap initialSettings() const;
    // The trailer's file identifiers as lower-case hexadecimal; empty without any.
    QStringList fileIDStrings() const;
    std::vector<PDFPageRef> pagesAtIndexes(const std::set<int>& indexes);
    std::set<int> indexesOfPages(const std::vector<PDFPageRef>& pages) const;
    // Inserts the i-th page at the i-th index (ascending). A page taken out of this document
    // goes back as the same page, so links and outline items pointing at it lead to it
    // again; a page of another document is copied in (its document keeps it); a page still
    // in this document is duplicated. Answers the pages inserted.
    std::vector<PDFPageRef> insertPagesAtIndexes(const std::vector<PDFPageRef>& pages, const std::set<int>& indexes);
    void removePages(const std::vector<PDFPageRef>& pages);
    void removePagesAtIndexes(const std::set<int>& indexes);
    // Swaps the pages themselves; answers [page that was at i, page that was at j], nothing
    // for i == j (answered as std::nullopt), an empty list for an index out of range.
    std::optional<std::vector<PDFPageRef>> exchangePageAtIndexWithIndex(int i, int j);
    // Outline items leading to `oldPage` lead to the same point of `newPage`.
    void replaceAllOutlinePageWithPage(const PDFPageRef& oldPage, const PDFPageRef& newPage);
    bool containPage(const PDFPageRef& page) const;

    // Outline and bookmarks (HVCategory)
    // The outline root, made (labelled with the file name) when the document has none.
    PDFOutlineRef documentOutlineRoot();
    // The first top-level item labelled exactly "My Bookmarks", appended when missing.
    PDFOutlineRef myBookmarkRoot();
    std::vector<PDFOutlineRef> myBookmarks();
    // Appends a bookmark of the view's current page; false when one already leads there.
    bool addBookmarkWithPDFView(const PDFView& view);
    PDFOutlineRef newBookmarkWithPDFViewSelection(const PDFView& view, const PDFSelection* selection);
    // Removes these items from the bookmarks (by identity).
    void removeBookmarks(const std::vector<PDFOutlineRef>& bookmarks);
    void removeAllBookmarks();
    PDFOutlineRef newOutlineWithPDFView(const PDFView& view);
    bool addOutlineWithPDFView(const PDFView& view);
    PDFOutlineRef newOutlineWithPDFSelection(const PDFSelection& selection);
    PDFOutlineRef updateOutlineWithPDFView(const PDFOutlineRef& item, const PDFView& view);
    // The place the view shows: its current destination when that lies on its current page,
    // else the top of that page; invalid without a current page. New outline items,
    // bookmarks and updated destinations all go there.
    static PDFDestination destinationShownInView(const PDFView& view);
    // The middle of the top edge of the page's box as displayed, in the page's space.
    static PDFDestination pageTopDestination(const PDFPageRef& page, PDFDisplayBox box = kPDFDisplayBoxCropBox);

protected:
    PDFPageRef makePage(const PDFPage::Source& source) override;

private:
    // An item for the view's current page that goes to the place the view shows.
    PDFOutlineRef newItemForView(const PDFView& view, const PDFSelection* selection);

    QString userPassword_;
    QString ownerPassword_;
    bool wasLocked_ = false;
    bool allowedPrinting_ = true;
    bool allowedCopying_ = true;
    int languageDirection_ = 0; // 0 not yet known, 1 left to right, 2 right to left
    UnlockHandler didUnlock_;
};

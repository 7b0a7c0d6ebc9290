#pragma once
// An item of a document's outline (table of contents): a label, a destination, an
// action, an open state and child items. The root item's children are the top-level
// entries. Items of a document write every change into its outline dictionaries at
// once; a new item keeps its values itself until it is inserted into a document's tree.
// A document hands out the same object for the same item every time, and an item removed
// from its parent keeps its dictionary and children, so it can be inserted again.

#include "PDFAction.h"
#include "PDFDestination.h"
#include "PDFTypes.h"

#include <QString>
#include <vector>

struct pdf_obj;

class PDFOutline : public std::enable_shared_from_this<PDFOutline> {
public:
    // A new item that belongs to no document yet.
    static PDFOutlineRef create();
    ~PDFOutline();
    PDFOutline(const PDFOutline&) = delete;
    PDFOutline& operator=(const PDFOutline&) = delete;

    PDFDocumentRef document() const; // null until the item is in a document's tree
    PDFOutlineRef parent() const;
    int index() const; // among the parent's children; 0 without a parent

    int numberOfChildren() const;
    PDFOutlineRef childAtIndex(int index) const; // null when out of range
    // Inserts `child` (taken from its parent first) at `index`, clamped to the children.
    // An item cannot be inserted under itself or its descendants, nor into a document
    // other than its own.
    void insertChildAtIndex(const PDFOutlineRef& child, int index);
    void removeFromParent();

    QString label() const;
    void setLabel(const QString& label);
    // The item's own destination; invalid when it has none (its action may go somewhere).
    PDFDestination destination() const;
    void setDestination(const PDFDestination& destination);
    PDFActionRef action() const; // null when the item has none
    void setAction(const PDFActionRef& action);
    // Whether the children are shown. Stored in the file as the sign of /Count, so an
    // item without children remembers it only while the object lives.
    bool isOpen() const;
    void setIsOpen(bool open);

private:
    friend class PDFDocument;
    PDFOutline() = default;
    static PDFOutlineRef fromObject(const PDFDocumentRef& document, pdf_obj* dict);
    const std::vector<PDFOutlineRef>& children() const;
    bool bind(const PDFDocumentRef& document); // gives a new item its dictionaries there
    void unbind();
    void writeChildren();
    int writeCount(bool root);
    void refreshCounts();

    std::weak_ptr<PDFDocument> document_;
    pdf_obj* dict_ = nullptr; // the item's dictionary while it belongs to a document
    std::weak_ptr<PDFOutline> parent_;
    mutable std::vector<PDFOutlineRef> children_; // read from the dictionary on first use
    mutable bool childrenLoaded_ = true;
    bool open_ = false;
    // The values of an item that belongs to no document.
    QString label_;
    PDFDestination destination_;
    PDFActionRef action_;
};

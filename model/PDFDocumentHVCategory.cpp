// The outline root and the user's bookmarks, kept in the document's own outline as the
// children of one top-level item "My Bookmarks", and new outline items for the view's
// page or a text selection. New items get a destination and no action: a PDF outline
// item may not carry both. An item made from the view goes to the place the view shows
// (its current destination), labelled from the page it shows.

#include "model/SKPDFDocument.h"

#include "model/PDFOutlineExtensions.h"
#include "model/PDFSelectionExtensions.h"
#include "model/SKPDFPage.h"
#include "platform/pdf/PDFView.h"

#include <QFileInfo>

namespace {

const QString kBookmarkRootLabel = QStringLiteral("My Bookmarks");

// The cleaned text of the page's first 100 characters, else "Page N".
QString pageLabel(const PDFPageRef& page)
{
    const int count = std::min(page->numberOfCharacters(), 100);
    const QString text = count > 0 ? PDFSelectionExtensions::cleanedString(*page->selectionForRange(0, count)) : QString();
    return text.isEmpty() ? QStringLiteral("Page %1").arg(SKPDFPage::index(*page)) : text;
}

} // namespace

// The middle of the displayed box's top edge, in the page's own space: the box's origin and
// the page's rotation decide where that is.
PDFDestination SKPDFDocument::pageTopDestination(const PDFPageRef& page, PDFDisplayBox box)
{
    if (!page)
        return {};
    const QSizeF shown = page->displaySizeForBox(box);
    const QTransform toPage = page->transformForBox(box).inverted();
    return PDFDestination(page, toPage.map(QPointF(shown.width() / 2, shown.height())));
}

PDFOutlineRef SKPDFDocument::documentOutlineRoot()
{
    if (const PDFOutlineRef root = outlineRoot())
        return root;
    const PDFOutlineRef root = PDFOutline::create();
    if (const PDFPageRef first = page(0))
        root->setDestination(pageTopDestination(first));
    root->setLabel(QFileInfo(filePath()).completeBaseName());
    setOutlineRoot(root);
    return outlineRoot();
}

PDFOutlineRef SKPDFDocument::myBookmarkRoot()
{
    const PDFOutlineRef root = documentOutlineRoot();
    if (!root)
        return nullptr;
    for (int i = 0; i < root->numberOfChildren(); ++i)
        if (const PDFOutlineRef child = root->childAtIndex(i); child->label() == kBookmarkRootLabel)
            return child;
    const PDFOutlineRef bookmarks = PDFOutline::create();
    bookmarks->setLabel(kBookmarkRootLabel);
    root->insertChildAtIndex(bookmarks, root->numberOfChildren());
    return bookmarks;
}

std::vector<PDFOutlineRef> SKPDFDocument::myBookmarks()
{
    std::vector<PDFOutlineRef> bookmarks;
    const PDFOutlineRef root = myBookmarkRoot();
    for (int i = 0; root && i < root->numberOfChildren(); ++i)
        bookmarks.push_back(root->childAtIndex(i));
    return bookmarks;
}

PDFDestination SKPDFDocument::destinationShownInView(const PDFView& view)
{
    const PDFPageRef page = view.currentPage();
    if (!page)
        return {};
    const PDFDestination shown = view.currentDestination();
    return shown.isValid() && shown.page() == page ? shown : pageTopDestination(page, view.displayBox());
}

PDFOutlineRef SKPDFDocument::newItemForView(const PDFView& view, const PDFSelection* selection)
{
    const PDFPageRef page = view.currentPage();
    if (!page)
        return nullptr;
    const PDFOutlineRef item = PDFOutline::create();
    item->setDestination(destinationShownInView(view));
    const QString text = selection ? PDFSelectionExtensions::cleanedString(*selection) : QString();
    item->setLabel(text.isEmpty() ? pageLabel(page) : text);
    return item;
}

bool SKPDFDocument::addBookmarkWithPDFView(const PDFView& view)
{
    const PDFPageRef current = view.currentPage();
    const PDFOutlineRef root = myBookmarkRoot();
    if (!current || !root)
        return false;
    for (const PDFOutlineRef& bookmark : myBookmarks())
        if (PDFOutlineExtensions::page(*bookmark) == current)
            return false;
    root->insertChildAtIndex(newItemForView(view, nullptr), root->numberOfChildren());
    return true;
}

PDFOutlineRef SKPDFDocument::newBookmarkWithPDFViewSelection(const PDFView& view, const PDFSelection* selection)
{
    return newItemForView(view, selection);
}

void SKPDFDocument::removeBookmarks(const std::vector<PDFOutlineRef>& bookmarks)
{
    const PDFOutlineRef root = myBookmarkRoot();
    for (const PDFOutlineRef& bookmark : bookmarks)
        if (bookmark && root && bookmark->parent() == root)
            bookmark->removeFromParent();
}

void SKPDFDocument::removeAllBookmarks()
{
    const PDFOutlineRef root = myBookmarkRoot();
    while (root && root->numberOfChildren() > 0)
        root->childAtIndex(0)->removeFromParent();
}

PDFOutlineRef SKPDFDocument::newOutlineWithPDFView(const PDFView& view)
{
    return newItemForView(view, nullptr);
}

bool SKPDFDocument::addOutlineWithPDFView(const PDFView& view)
{
    const PDFOutlineRef root = documentOutlineRoot();
    const PDFOutlineRef item = newOutlineWithPDFView(view);
    if (!root || !item)
        return false;
    root->insertChildAtIndex(item, root->numberOfChildren());
    return true;
}

PDFOutlineRef SKPDFDocument::newOutlineWithPDFSelection(const PDFSelection& selection)
{
    const PDFPageRef page = PDFSelectionExtensions::safeFirstPage(selection);
    if (!page)
        return nullptr;
    const QRectF bounds = selection.boundsForPage(page);
    const PDFOutlineRef item = PDFOutline::create();
    item->setDestination(PDFDestination(page, QPointF(bounds.x(), bounds.y() + bounds.height() + 20)));
    const QString text = PDFSelectionExtensions::cleanedString(selection);
    item->setLabel(text.isEmpty() ? pageLabel(page) : text);
    return item;
}

PDFOutlineRef SKPDFDocument::updateOutlineWithPDFView(const PDFOutlineRef& item, const PDFView& view)
{
    const PDFDestination shown = destinationShownInView(view);
    if (item && shown.isValid()) {
        item->setDestination(shown);
        item->setAction(nullptr);
    }
    return item;
}

/*
 * Builds the sidebar's tab strip and a stack of panes below it, and routes control between them
 * and the PDF view. A click or a programmatic selection goes through the strip, which reports back
 * to the tab handler; that switches the stack and refreshes the pane being shown. Strip captions,
 * identifiers and stacked widgets share one index order, so a tab number can address all of them.
 * The view is handed to the child panes together, and its page changes scroll the outline and
 * thumbnails.
 */
#include "HVQVLeftViewController.h"

#include "HVBookmarksController.h"
#include "HVOutlineView.h"
#include "model/SKPDFDocument.h"
#include "pdfview/HVPDFView.h"
#include "platform/UndoManager.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFRenderQueue.h"
#include "platform/pdf/PDFSelection.h"
#include "uikit/HVBackgroundViews.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The order must match HVQVLeftViewTab, because a tab value indexes both this list and the stack.
// The strings are left untranslated, unlike the captions, since they serve as object names and
// lookup keys.
const QStringList kTabIdentifiers = {QStringLiteral("Thumbnails"), QStringLiteral("Outline"),
                                     QStringLiteral("Annotations"), QStringLiteral("Bookmarks"),
                                     QStringLiteral("Search")};

QColor calibrated(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

} // namespace

HVQVLeftViewController::HVQVLeftViewController(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tabbarBackground_ = new HVView(this);
    tabbarBackground_->setBackgroundColor(calibrated(0.89, 0.91, 0.93));
    auto* stripLayout = new QVBoxLayout(tabbarBackground_);
    stripLayout->setContentsMargins(4, 3, 4, 3);
    topTabbar_ = new HVTabbar({tr("Pages"), tr("Outline"), tr("Notes"), tr("Bookmarks"), tr("Search")},
                              tabbarBackground_);
    topTabbar_->setDelegate(this);
    stripLayout->addWidget(topTabbar_);
    layout->addWidget(tabbarBackground_);

    tabView_ = new QStackedWidget(this);
    // Pages are added in identifier order, so tabView_->widget(HVQVLeftViewTabOutline), for
    // example, is the page named "Outline" at index 1. Each gets an empty layout for its pane to
    // be added to.
    for (const QString& identifier : kTabIdentifiers) {
        auto* item = new QWidget(tabView_);
        item->setObjectName(identifier);
        auto* itemLayout = new QVBoxLayout(item);
        itemLayout->setContentsMargins(0, 0, 0, 0);
        itemLayout->setSpacing(0);
        tabView_->addWidget(item);
    }
    layout->addWidget(tabView_, 1);

    buildThumbnailsPane();

    outlineView_ = new HVOutlineView(tabView_->widget(HVQVLeftViewTabOutline));
    tabView_->widget(HVQVLeftViewTabOutline)->layout()->addWidget(outlineView_);

    buildAnnotationsPane();

    bookmarkVC_ = new HVBookmarksController(tabView_->widget(HVQVLeftViewTabBookmarks));
    tabView_->widget(HVQVLeftViewTabBookmarks)->layout()->addWidget(bookmarkVC_);

    buildSearchPane();
    liveSidebars().push_back(this);
}

HVQVLeftViewController::~HVQVLeftViewController()
{
    // Leaves the shared list first, so that a later drop cannot find a sidebar that is being
    // destroyed.
    std::erase(liveSidebars(), this);
    // Undo actions that target this object would otherwise outlive it and call into freed memory.
    // pdfView_ is a QPointer, so it reads as null if the view went first.
    if (pdfView_ && pdfView_->undoManager())
        pdfView_->undoManager()->removeAllActionsWithTarget(this);
    disconnect(pageChanged_);
    for (const auto& connection : searchConnections_)
        disconnect(connection);
    // Runs after the search connections are cut, so nothing the document emits while cancelling
    // reaches this half-destroyed object.
    if (searchDocument_)
        searchDocument_->cancelFindString();
}

void HVQVLeftViewController::setPdfView(HVPDFView* view)
{
    // Without this, the previous view's page changes would go on scrolling this sidebar. A null
    // view is passed on to the panes too, and then no new connection is made.
    disconnect(pageChanged_);
    pdfView_ = view;
    bookmarkVC_->setPdfView(view);
    outlineView_->setPdfView(view);
    thumbnailView_->setPDFView(view);
    if (view)
        pageChanged_ = connect(view, &PDFView::pageChanged, this, &HVQVLeftViewController::handlePageChanged);
}

QString HVQVLeftViewController::selectedTabIdentifier() const
{
    return tabView_->currentWidget() ? tabView_->currentWidget()->objectName() : QString();
}

void HVQVLeftViewController::showTab(const QString& identifier)
{
    // An unknown identifier gives -1 and leaves the current pane showing. Only the stack changes
    // here; the strip's selected button is not touched.
    const int index = int(kTabIdentifiers.indexOf(identifier));
    if (index >= 0 && tabView_->currentIndex() != index)
        tabView_->setCurrentIndex(index);
}

void HVQVLeftViewController::loadData()
{
    const auto* document = pdfView_ ? SKPDFDocument::from(pdfView_->document()) : nullptr;
    // With no view or document the labels become empty, which also makes the next choice of the
    // Thumbnails tab load again.
    pageLabels_ = document ? const_cast<SKPDFDocument*>(document)->pageLabels() : QStringList();
    resetThumbnails();
}

void HVQVLeftViewController::layoutSubViewsWithWidth(double width)
{
    QRect frame = tabbarBackground_->geometry();
    frame.setWidth(int(width));
    tabbarBackground_->setGeometry(frame);
}

void HVQVLeftViewController::selectTabAtIndex(int tab) { topTabbar_->selectTabAtIndex(tab); }

void HVQVLeftViewController::HVTabbarDidSelectIndex(HVTabbar*, int index)
{
    switch (index) {
    case HVQVLeftViewTabThumbnails:
        showTab(kTabIdentifiers[index]);
        // Non-empty labels mean the thumbnails were already loaded, so the list only jumps to the
        // current page instead of being rebuilt.
        if (!pageLabels_.isEmpty())
            scrollThumbnailToCurrentPage(false);
        else
            loadData();
        break;
    case HVQVLeftViewTabOutline:
        showTab(kTabIdentifiers[index]);
        reloadOutlineContents();
        break;
    case HVQVLeftViewTabAnnotations:
        showTab(kTabIdentifiers[index]);
        reloadAllAnnotations();
        break;
    case HVQVLeftViewTabBookmarks:
        showTab(kTabIdentifiers[index]);
        bookmarkVC_->setPdfView(pdfView_);
        bookmarkVC_->reloadBookmarks();
        break;
    case HVQVLeftViewTabSearch:
        showTab(kTabIdentifiers[index]);
        sf_searcher_->setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
}

void HVQVLeftViewController::selectBestTabIfNeed()
{
    // An empty outline may just not have been read yet, so it is loaded once before the choice
    // below. If it is still empty, Thumbnails is selected.
    if (outlineView_->outlines().empty()) {
        outlineView_->setPdfView(pdfView_);
        outlineView_->reloadOutlineData();
        outlineView_->reloadData();
    }
    selectTabAtIndex(outlineView_->outlines().empty() ? HVQVLeftViewTabThumbnails : HVQVLeftViewTabOutline);
}

bool HVQVLeftViewController::addPDFOutline()
{
    outlineView_->doAddOutlineToRootEnd();
    return true;
}

void HVQVLeftViewController::reloadOutlineContents()
{
    outlineView_->setPdfView(pdfView_);
    outlineView_->reloadOutlineData();
    outlineView_->reloadData();
    // Expanding comes last because row 0 has to be in the reloaded list first.
    outlineView_->expandRow(0);
}

void HVQVLeftViewController::showSearchContentsWithString(const QString& string)
{
    // The pane is switched directly as well as through the strip, so it shows whether or not the
    // strip reports the selection back.
    showTab(kTabIdentifiers[HVQVLeftViewTabSearch]);
    selectTabAtIndex(HVQVLeftViewTabSearch);
    sf_searcher_->setText(string);
    findStringForward(string, true);
}

void HVQVLeftViewController::showBookmark()
{
    showTab(kTabIdentifiers[HVQVLeftViewTabBookmarks]);
    selectTabAtIndex(HVQVLeftViewTabBookmarks);
}

int HVQVLeftViewController::pageIndexOfAnnotation(const PDFAnnotationRef& annotation)
{
    const PDFPageRef page = annotation ? annotation->page() : nullptr;
    return page ? page->pageIndex() : -1;
}

int HVQVLeftViewController::pageIndexOfSelection(const PDFSelection& selection)
{
    const auto pages = selection.pages();
    // A selection across pages counts as being on the last one listed: pages with indexes 3 and 4,
    // in that order, give 4. An empty selection gives -1.
    return pages.empty() ? -1 : pages.back()->pageIndex();
}

void HVQVLeftViewController::handlePageChanged()
{
    outlineView_->scrollOutlineToCurrentPage();
    scrollThumbnailToCurrentPage(true);
}

#pragma once
// The left sidebar of a document tab: a tab strip over five panes (page thumbnails with
// page editing, the outline editor, the annotation list, bookmarks and text search). It acts
// on the tab's PDF view directly for navigation, search results and page, outline and
// bookmark edits; choices and deletions in the annotation list and choices of search results
// go to its delegate, which has the view act on them.
//
// The thumbnails, the annotation list and the search are operations of this class, each in
// a source file of its own (HVQVLeftViewControllerThumbnails.cpp, ...PageEdits.cpp,
// ...Annotations.cpp, ...Search.cpp).

#include "SKThumbnail.h"
#include "model/HVAnnotationKeys.h"
#include "pdfview/HVPDFViewDelegate.h"
#include "pdfview/HVSearchItem.h"
#include "uikit/HVTabbar.h"
#include "uikit/SKTableView.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <memory>
#include <set>
#include <vector>

class HVBookmarksController;
class HVOutlineView;
class HVPDFView;
class HVQVLeftViewController;
class HVView;
class PDFRenderQueue;
class QAction;
class QLabel;
class QLineEdit;
class QTableView;
class QMenu;
class QMimeData;
class QProgressBar;
class QStackedWidget;
class QStringListModel;
class HVSegmentedControl;
class HVAnnotationListModel;
class HVSearchResultModel;
class SKScroller;

// The sidebar's panes, also the indexes of its tab strip's buttons.
enum HVQVLeftViewTab : int {
    HVQVLeftViewTabThumbnails = 0,
    HVQVLeftViewTabOutline = 1,
    HVQVLeftViewTabAnnotations = 2,
    HVQVLeftViewTabBookmarks = 3,
    HVQVLeftViewTabSearch = 4,
};

// The order of the annotation list, stored under HVAnnotation_SortedByKey.
enum HVAnnotationSortOrder : int {
    HVAnnotationSortOrderDocument = 0, // any value but 1 to 4
    HVAnnotationSortOrderPageAndPosition = 1,
    HVAnnotationSortOrderType = 2,
    HVAnnotationSortOrderColor = 3,
    HVAnnotationSortOrderModificationDate = 4,
};

inline const QString SearchOptions_CaseInsensitive = QStringLiteral("SearchOptions_CaseInsensitive");
inline const QString SearchOptions_WholeWords = QStringLiteral("SearchOptions_WholeWords");
inline const QString HVQVLeftViewController_Find_RecentKeywords =
    QStringLiteral("HVQVLeftViewController_Find_RecentKeywords");
// The drag type of pages dragged in a thumbnail list: a CBOR map of the dragged rows and
// the document they belong to.
inline const QString MOVED_ROWS_TYPE = QStringLiteral("application/x-hvpdf.moved-rows");

// What the sidebar reports to the tab's main view controller; empty defaults.
class HVQVLeftViewControllerDelegate {
public:
    virtual ~HVQVLeftViewControllerDelegate() = default;
    // The annotation list's selection changed (by the user or by the sidebar itself).
    virtual void HVQVLeftViewControllerDidSelectedAnnotations(HVQVLeftViewController*, const HVAnnotationList&) {}
    // Delete was chosen in the annotation list's menu; the rows are gone already.
    virtual void HVQVLeftViewControllerDeleteAnnotations(HVQVLeftViewController*, const HVAnnotationList&) {}
    // The search results chosen in the list or stepped to.
    virtual void HVQVLeftViewControllerDidSelectedSearchResults(HVQVLeftViewController*,
                                                                const std::vector<HVSearchItemRef>&) {}
};

class HVQVLeftViewController : public QWidget, public HVTabbarDelegate, public SKThumbnailDelegate {
    Q_OBJECT
public:
    explicit HVQVLeftViewController(QWidget* parent = nullptr);
    ~HVQVLeftViewController() override;

    HVQVLeftViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(HVQVLeftViewControllerDelegate* delegate) { delegate_ = delegate; }
    HVPDFView* pdfView() const { return pdfView_; }
    // The bookmarks pane, the outline editor and the thumbnail list get the view too, and
    // page changes of this view only are followed.
    void setPdfView(HVPDFView* view);

    HVTabbar* topTabbar() const { return topTabbar_; }
    QStackedWidget* tabView() const { return tabView_; }
    // The identifier of the pane the tab view shows: "Thumbnails", "Outline", ...
    QString selectedTabIdentifier() const;
    SKThumbnailTableView* thumbnailView() const { return thumbnailView_; }
    HVOutlineView* outlineView() const { return outlineView_; }
    HVBookmarksController* bookmarkVC() const { return bookmarkVC_; }

    // After a file was loaded: page labels read again and the thumbnails rebuilt.
    void loadData();
    // The tab strip takes the new width.
    void layoutSubViewsWithWidth(double width);
    // Through the tab strip, which reports back (HVTabbarDidSelectIndex).
    void selectTabAtIndex(int tab);
    // Outline when the document has outline items, else Thumbnails.
    void selectBestTabIfNeed();
    // Appends a new item for the current page at the end of the outline; true.
    bool addPDFOutline();
    // The outline editor is connected to the view again, reloaded, and its first row expanded.
    void reloadOutlineContents();
    void showSearchContentsWithString(const QString& string);
    void showBookmark();
    static int pageIndexOfAnnotation(const PDFAnnotationRef& annotation);
    static int pageIndexOfSelection(const PDFSelection& selection);

    // HVTabbarDelegate: indexes 5 and above do nothing.
    void HVTabbarDidSelectIndex(HVTabbar* tabbar, int index) override;

    // ---- Thumbnails (HVQVLeftViewControllerThumbnails.cpp) ----
    const std::vector<std::shared_ptr<SKThumbnail>>& thumbnails() const { return thumbnails_; }
    const QStringList& pageLabels() const { return pageLabels_; }
    double roundedThumbnailSize() const { return roundedThumbnailSize_; }
    double thumbnailCacheSize() const { return thumbnailCacheSize_; }
    void resetThumbnails();
    void updateThumbnailAtPageIndex(int index);
    void allThumbnailsNeedUpdate(bool scrollToCurrentPage);
    void resetThumbnailSizeIfNeeded();
    // After an annotation change: the current page's thumbnail, while Thumbnails shows.
    void reloadThumbnailsIfNeed();
    void scrollThumbnailToRow(int row, bool animate);
    void scrollThumbnailToCurrentPage(bool animate);
    void removeAllObjectsFromThumbnails();
    // Asks the render workers for the thumbnail's page image, when its row is shown.
    void makeImageForThumbnail(const std::shared_ptr<SKThumbnail>& thumbnail);
    bool SKThumbnailGenerateImageForThumbnailIfNeed(SKThumbnail* thumbnail) override;
    // A thumbnail row's height for a thumbnail of `size` in a column `columnWidth` wide
    // whose list's plain row height is `rowHeight`.
    static double thumbnailRowHeight(QSizeF size, double columnWidth, double rowHeight, double roundedSize);
    // The image render requests that are waiting or running, for tests and benchmarks.
    int pendingThumbnailRenders() const { return int(requestedRows_.size()); }
    // The renderer of the page images, shared by the thumbnails.
    PDFRenderQueue* thumbnailRenderer() const { return renderer_; }
    // How many thumbnails hold a page image of their own (at most kKeptThumbnailImages).
    int thumbnailImagesKept() const { return int(keptImages_.size()); }
    static constexpr int kKeptThumbnailImages = 96;

    // ---- Page edits (HVQVLeftViewControllerPageEdits.cpp) ----
    // Each registers its inverse on the view's undo manager under its action name.
    void rotatePageAtIndexes(const std::set<int>& indexes, int degrees);         // "Rotate Page"
    void deletePDFPagesAtIndexes(const std::set<int>& indexes);                    // "Add/Remove Page"
    void insertPDFPagesAtIndexes(const std::vector<PDFPageRef>& pages, const std::set<int>& indexes);
    void movePDFPagesAtIndexes(const std::vector<int>& sources, const std::vector<int>& targets); // "Move Page"
    void exchangePDFPageAtIndexWithPageAtIndex(int a, int b);                      // "Move Up/Down Page"
    // The context menu's commands (each beeps when it cannot act).
    void thumbnails_rotateLeft();
    void thumbnails_rotateRight();
    void thumbnails_delete();
    void thumbnails_cut();
    void thumbnails_copy();
    void thumbnails_copytoPasteboard();
    void thumbnails_paste();
    void thumbnails_moveUp();
    void thumbnails_moveDown();
    enum class ThumbnailCommand { RotateLeft, RotateRight, Delete, Cut, Copy, Paste, MoveUp, MoveDown };
    bool validateThumbnailCommand(ThumbnailCommand command) const;
    // Drag and drop of rows. The drag data of rows; null without rows.
    QMimeData* mimeDataForThumbnailRows(const QList<int>& rows);
    bool canDropThumbnails(const QMimeData* data, int row, bool ontoRow) const;
    // Rows of this document move; pages dragged from another document's list are copied in.
    bool acceptThumbnailDrop(const QMimeData* data, int row);
    // Writes the first row's page as a file for a drag out of the application and answers
    // its path, empty when writing failed.
    QString writeDraggedPageFile(int row, const QString& folder);
    static QString draggedPageFileName(const PDFDocumentRef& document, const PDFPageRef& page);

    // ---- Annotation list (HVQVLeftViewControllerAnnotations.cpp) ----
    SKTableView* annotationTable() const { return table_annotations_; }
    HVAnnotationListModel* annotationHandle() const { return annotationHandle_; }
    QLabel* annotationBankLabel() const { return bankTextField_; }
    QMenu* annotationMenu() const { return menu_annotations_; }
    void reloadAllAnnotations();
    void reloadAnnotationsIfNeed();
    void notifySelectedAnnotations(const HVAnnotationList& annotations);
    void notifyChangedAnnotations(const HVAnnotationList& annotations);
    void notifyDeletedAnnotations(const HVAnnotationList& annotations);
    // The listed annotations of a document: all but links, pop-ups and form fields, in the
    // stored sort order.
    static HVAnnotationList allAnnotations(const PDFDocumentRef& document);
    void selectAnnotionTableRowsWith(const HVAnnotationList& annotations);
    void showAnnotationBankViewIfNeed();
    void copySelectedAnnotationsAction();
    void deleteSelectedAnnotationsAction();
    HVAnnotationList selectedListAnnotations() const;

    // ---- Search (HVQVLeftViewControllerSearch.cpp) ----
    // All current results, in find order.
    const std::vector<HVSearchItemRef>& ma_searchItems() const { return searchItems_; }
    QLineEdit* searchField() const { return sf_searcher_; }
    QLabel* searchStatus() const { return tf_searching_; }
    QTableView* searchTable() const { return table_search_; }
    HVSegmentedControl* searchNavigation() const { return seg_navgation_; }
    QMenu* searchMenu() const { return menu_search_; }
    void findNow();
    void findStringForward(const QString& string, bool forward);
    void clearFindResults();
    // Segment 1 the next result, 0 the previous.
    void navgateFindResults(int segment);
    void changeSearchOptions_CaseInsensitive();
    void changeSearchOptions_WholeWords();
    bool caseInsensitiveSearch() const { return caseInsensitiveSearch_; }
    bool wholeWordSearch() const { return wholeWordSearch_; }
    // The terms a search text stands for: quoted phrases and words between spaces and tabs.
    static QStringList searchTerms(const QString& text);
    // The last text searched in any sidebar of the application.
    static QString findPasteboardString();
    QStringList recentSearches() const;
    // The recent searches that begin with `partial`, ignoring case, sorted.
    QStringList completionsForPartialWord(const QString& partial) const;

private:
    // Every sidebar alive, so that a drop can find the document its rows came from.
    static std::vector<HVQVLeftViewController*>& liveSidebars();
    void buildThumbnailsPane();
    void buildAnnotationsPane();
    void buildSearchPane();
    void handlePageChanged();
    void showTab(const QString& identifier);

    // Thumbnails
    std::shared_ptr<SKThumbnail> thumbnailOf(const SKThumbnail* thumbnail) const;
    int rowOfThumbnail(const SKThumbnail* thumbnail) const;
    void markThumbnailDirty(const std::shared_ptr<SKThumbnail>& thumbnail);
    void requestShownThumbnailImages();
    void thumbnailPageRendered(const PDFPage* page);
    void deliverOneThumbnailImage();
    void keepThumbnailImage(const std::shared_ptr<SKThumbnail>& thumbnail);
    QSize thumbnailPixelSize(const PDFPageRef& page) const;
    QImage placeholderImage() const;
    void thumbnailSelectionDidChange();
    void thumbnailsChanged(); // the list model shows the thumbnails again
    // Page edits
    void registerPageUndo(const QString& name, std::function<void()> inverse);
    void afterPageEdit(int goToIndex);
    std::set<int> selectedThumbnailRows() const;
    void copyPages(const std::vector<PDFPageRef>& pages, bool keepCopied);
    // Search
    void searchDidBegin();
    void searchDidEndPage(int index);
    void searchDidMatch(const std::shared_ptr<PDFSelection>& selection);
    void searchDidEnd();
    void listSearchHits();
    void rebuildSearchMenu();
    void addRecentSearch(const QString& string);
    void searchSelectionDidChange();
    void connectSearchDocument();

    HVQVLeftViewControllerDelegate* delegate_ = nullptr;
    QPointer<HVPDFView> pdfView_;
    QMetaObject::Connection pageChanged_;
    HVTabbar* topTabbar_ = nullptr;
    HVView* tabbarBackground_ = nullptr;
    QStackedWidget* tabView_ = nullptr;
    HVBookmarksController* bookmarkVC_ = nullptr;
    HVOutlineView* outlineView_ = nullptr;

    // Thumbnails
    SKThumbnailTableView* thumbnailView_ = nullptr;
    SKThumbnailListModel* thumbnailModel_ = nullptr;
    SKScroller* thumbnailScroller_ = nullptr;
    SKTableViewDelegate thumbnailTableDelegate_;
    std::vector<std::shared_ptr<SKThumbnail>> thumbnails_;
    QStringList pageLabels_;
    double roundedThumbnailSize_ = 128;
    double thumbnailCacheSize_ = 0;
    int updatingThumbnailSelection_ = 0;
    QImage placeholder_;
    PDFRenderQueue* renderer_ = nullptr;
    std::set<const SKThumbnail*> requestedRows_;   // asked for and not yet arrived
    std::deque<const PDFPage*> arrivedPages_;     // rendered, waiting to be shown one per turn
    bool deliveryScheduled_ = false;
    std::deque<std::weak_ptr<SKThumbnail>> keptImages_; // thumbnails holding a page image, oldest first

    // Annotations
    SKTableView* table_annotations_ = nullptr;
    SKTableViewDelegate annotationTableDelegate_;
    HVAnnotationListModel* annotationHandle_ = nullptr;
    QMenu* menu_annotations_ = nullptr;
    QLabel* bankTextField_ = nullptr;

    // Search
    HVView* cv_search_ = nullptr;
    QLineEdit* sf_searcher_ = nullptr;
    QMenu* menu_search_ = nullptr;
    QAction* menu_IgnoringCase_ = nullptr;
    QAction* menu_WholeWords_ = nullptr;
    QProgressBar* pi_searching_ = nullptr;
    QLabel* tf_searching_ = nullptr;
    QTableView* table_search_ = nullptr;
    HVSearchResultModel* searchHandle_ = nullptr;
    HVSegmentedControl* seg_navgation_ = nullptr;
    QStringListModel* completionModel_ = nullptr;
    std::vector<HVSearchItemRef> searchItems_;
    std::set<int> search_pageIndexes_;
    bool wholeWordSearch_ = false;
    bool caseInsensitiveSearch_ = false;
    PDFDocumentRef searchDocument_; // the document whose find signals are followed
    QElapsedTimer listingHits_;     // since the hits were last listed
    std::vector<QMetaObject::Connection> searchConnections_;
};

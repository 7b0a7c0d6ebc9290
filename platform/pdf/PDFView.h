#pragma once
// The engine's document view: shows a PDFDocument's pages laid out by display mode, at a
// scale, scrolled inside the view. Pages are rasterised off the main thread; a page not
// rendered yet shows as a white page with its frame. The view selects text with the
// mouse, follows links and navigates with the keyboard; subclasses draw over pages
// (drawPage) and take over input through the protected event handlers.
//
// Coordinates: "view" points are the viewport's widget coordinates (pixels, y down);
// page points are the page's PDF user space (points, y up). The laid-out document (every
// page of the display mode, with its gaps) has its own pixel space, "document
// coordinates", with its origin at the top left of the whole layout.

#include "PDFDestination.h"
#include "PDFTypes.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QTransform>
#include <QUrl>
#include <memory>
#include <vector>

class QMenu;
class QPixmap;
class QTimer;
class PDFAction;
class PDFAnnotationWidget;
class PDFViewEditorContainer;
class PDFPageTextReader;
class PDFRenderQueue;
class PDFViewLayout;

// A range of page indexes.
struct PDFPageRange {
    int location = 0;
    int length = 0;
    bool contains(int index) const { return index >= location && index < location + length; }
    bool operator==(const PDFPageRange&) const = default;
};

class PDFView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Display modes; odd values are continuous (all pages stacked and scrolled through).
    enum DisplayMode : int {
        kPDFDisplaySinglePage = 0,
        kPDFDisplaySinglePageContinuous = 1,
        kPDFDisplayTwoUp = 2,
        kPDFDisplayTwoUpContinuous = 3,
    };
    // What lies under a point (areaOfInterestForMouse); bits combine.
    enum AreaOfInterest : qint64 {
        kPDFNoArea = 0,
        kPDFPageArea = 1,
        kPDFTextArea = 2,
        kPDFAnnotationArea = 4,
        kPDFLinkArea = 8,
        kPDFControlArea = 16,
        kPDFTextFieldArea = 32,
        kPDFIconArea = 64,
        kPDFPopupArea = 128,
        kPDFImageArea = 256,
    };

    explicit PDFView(QWidget* parent = nullptr);
    ~PDFView() override;

    // The document shown; null shows nothing. Setting one goes to its first page.
    PDFDocumentRef document() const { return document_; }
    virtual void setDocument(const PDFDocumentRef& document);

    // Layout.
    int displayMode() const { return displayMode_; }
    void setDisplayMode(int mode);
    bool displaysPageBreaks() const { return displaysPageBreaks_; }
    void setDisplaysPageBreaks(bool breaks); // gaps between pages, page frames and shadows
    bool displaysAsBook() const { return displaysAsBook_; }
    void setDisplaysAsBook(bool book); // two-up: the first page alone, on the right
    PDFDisplayBox displayBox() const { return displayBox_; }
    void setDisplayBox(PDFDisplayBox box);
    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& color);
    bool shouldAntiAlias() const { return shouldAntiAlias_; }
    void setShouldAntiAlias(bool antiAlias);
    // Lays out the pages again (after a change of page sizes, boxes or the page list).
    virtual void layoutDocumentView();

    // Scale: pixels per point. Setting a scale switches auto-scaling off; a scale that is
    // not a finite number is refused.
    double scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(double scale);
    double minScaleFactor() const { return 0.1; }
    double maxScaleFactor() const { return 20.0; }
    // Fits the width of the pages (continuous modes) or the whole page(s) (others), again
    // on every resize.
    bool autoScales() const { return autoScales_; }
    void setAutoScales(bool autoScales);
    bool canZoomIn() const { return scaleFactor_ < maxScaleFactor(); }
    bool canZoomOut() const { return scaleFactor_ > minScaleFactor(); }
    void zoomIn();
    void zoomOut();

    // Navigation. The current page is the page at the top centre of the visible area, or
    // the page last gone to while it is still shown.
    PDFPageRef currentPage() const;
    int currentPageIndex() const { return currentPage_; } // -1 without pages
    virtual void goToPage(const PDFPageRef& page);
    // Scrolls so that `rect` (page space) is visible, going to the page first if needed.
    virtual void goToRectOnPage(const QRectF& rect, const PDFPageRef& page);
    // Goes to the destination's page and point (its top left corner), zooming when the
    // destination gives a zoom.
    virtual void goToDestination(const PDFDestination& destination);
    PDFDestination currentDestination() const; // the page and page point at the top left
    bool canGoToFirstPage() const;
    bool canGoToLastPage() const;
    bool canGoToNextPage() const;
    bool canGoToPreviousPage() const;
    void goToFirstPage();
    void goToLastPage();
    void goToNextPage();     // the next row of pages in two-up modes
    void goToPreviousPage();

    // Geometry.
    QPointF convertPointToPage(const QPointF& point, const PDFPageRef& page) const;
    QPointF convertPointFromPage(const QPointF& point, const PDFPageRef& page) const;
    QRectF convertRectToPage(const QRectF& rect, const PDFPageRef& page) const;
    QRectF convertRectFromPage(const QRectF& rect, const PDFPageRef& page) const;
    // The page under a view point; with `nearest`, the closest displayed page when the
    // point lies between or beside pages (null only without pages).
    PDFPageRef pageForPointNearest(const QPointF& point, bool nearest) const;
    // View <-> document coordinates, and the size and visible part of the document.
    QPointF convertPointToDocumentView(const QPointF& point) const;
    QPointF convertPointFromDocumentView(const QPointF& point) const;
    QRectF convertRectToDocumentView(const QRectF& rect) const;
    QRectF convertRectFromDocumentView(const QRectF& rect) const;
    QSizeF documentViewSize() const;
    QRectF visibleDocumentRect() const; // the part of the document shown, document coordinates
    void scrollDocumentRectToVisible(const QRectF& rect);
    // A page's frame in view coordinates (empty when the page is not laid out).
    QRectF frameForPage(const PDFPageRef& page) const;

    // The pages laid out by the display mode: every page in continuous modes, the current
    // page or pair otherwise.
    virtual PDFPageRange displayedPageIndexRange() const;
    std::vector<PDFPageRef> displayedPages() const;
    // The pages that intersect the visible area, in order.
    PDFPageRange visiblePageIndexRange() const;
    std::vector<PDFPageRef> visiblePages() const;

    // Redisplay. setNeedsDisplayForPage and annotationsChangedOnPage draw the page again
    // from the live document at once (its old image stays until the new one arrives).
    virtual void requiresDisplay();
    virtual void setNeedsDisplayInRectOfPage(const QRectF& rect, const PDFPageRef& page);
    virtual void setNeedsDisplayForPage(const PDFPageRef& page);
    virtual void annotationsChangedOnPage(const PDFPageRef& page);

    // Text selection.
    std::shared_ptr<PDFSelection> currentSelection() const { return selection_; }
    virtual void setCurrentSelection(const std::shared_ptr<PDFSelection>& selection);
    void clearSelection();
    // Selects all text. The pages' text is read off the main thread first: the selection
    // comes a moment later (selectionChanged).
    virtual void selectAll();
    // Copies the selected text, when the document allows copying; during a Select All, once
    // the selection is there. Every selection is also offered as the primary selection
    // where the system has one.
    virtual void copy();
    // The colour text selections are painted with when they have none of their own.
    static QColor defaultSelectionColor();

    // What lies under the mouse (AreaOfInterest bits), and the cursor for it.
    virtual qint64 areaOfInterestForMouse(const QMouseEvent* event) const;
    qint64 areaOfInterestForPoint(const QPointF& point) const;
    virtual void setCursorForAreaOfInterest(qint64 area);

    // Performs a link's or outline item's action: go-to destinations, URLs (opened by the
    // desktop) and named actions. Emits willPerformAction first; a handler that sets
    // `*handled` to true stops it.
    virtual void performAction(const std::shared_ptr<PDFAction>& action);
    // Opens a link's address through the desktop: web and e-mail addresses at once, any
    // other scheme only after the user agreed in a question on the window.
    void openLinkURL(const QUrl& url);
    static bool opensWithoutAsking(const QUrl& url);

    // The context menu for a click; the caller owns it. Holds Copy and the zoom commands.
    virtual QMenu* menuForEvent(const QContextMenuEvent* event);

    // The layer of child editors placed on pages (PDFViewEditorContainer.h), made on first use.
    PDFViewEditorContainer* editorContainer();

    // Scrolls towards a view point that lies outside the viewport, by its distance past
    // the edge and at most 100 pixels each way: what a drag calls on every move or timer
    // tick so that the document follows the pointer. False when nothing moved.
    bool autoscroll(const QPointF& point);

    // Form fields (PDFViewForms.cpp). The field shown at a view point, or null.
    std::shared_ptr<PDFAnnotationWidget> formFieldAtPoint(const QPointF& point) const;
    // Answers a press on a form field: a check box or radio button toggles; a text field
    // opens an editor over itself that takes the typed text (Return, Tab or leaving it
    // commits, Escape drops it); a choice field opens its list of values. Changed values
    // are written into the document and reported by formFieldChanged. False when no
    // field that can be filled in lies under the point.
    bool pressFormFieldAtPoint(const QPointF& point);
    QWidget* formFieldEditor() const; // the open text or choice editor, or null
    void endFormFieldEditing(bool commit);

    // Drags the selected text out of the view (plain text and HTML), `image` (when given)
    // centred on the pointer; only when the document allows copying. Widgets of this
    // application get only the drops `withinApplication` offers. Returns once the drag
    // ended; false when there was nothing to drag.
    bool dragSelectedText(const QPixmap& image, Qt::DropActions actions = Qt::CopyAction,
                          Qt::DropActions withinApplication = Qt::CopyAction);

signals:
    void documentChanged();
    void pageChanged();
    void scaleChanged();
    void displayModeChanged();
    void displayBoxChanged();
    void selectionChanged();
    void willPerformAction(const std::shared_ptr<PDFAction>& action, bool* handled);
    void formFieldChanged(const std::shared_ptr<PDFAnnotation>& field);

protected:
    // Draws over a rendered page. The painter maps the page's user space (points, y up)
    // onto the page's frame and is clipped to it. The default draws the text selection.
    virtual void drawPage(QPainter& painter, const PDFPageRef& page);
    void drawSelectionForPage(QPainter& painter, const PDFPageRef& page);

    // The mouse was pressed (`press`) inside the text selection and then dragged past the
    // drag distance; true when this started a drag. The default drags the selected text.
    virtual bool doDragTextWithEvent(const QMouseEvent* press);

    // Input. The defaults select text (drag; double click: word; triple click: line),
    // follow links, show the cursor for the area under the mouse and navigate with
    // arrows, Page Up/Down, space, Home and End.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool isContinuous() const { return displayMode_ % 2 == 1; }
    void connectDocument();
    void relayout(bool keepAnchor);
    void relayoutAndFit(bool keepAnchor); // and refits the scale when auto-scaling
    void updateScrollBars();
    double fittingScale() const;
    void applyScale(double scale);
    void setCurrentPageIndex(int index);
    void updateCurrentPageFromScroll();
    void scrollToPageTop(int index);
    void scrollDocumentTo(const QPointF& topLeft); // document point shown at the top left
    QPointF documentOrigin() const; // view position of the document's top left corner
    int indexOfPage(const PDFPageRef& page) const; // -1 for no page or one not in the document
    QTransform pageToView(int index) const; // user space -> view coordinates
    QSize renderSizeFor(int index) const;   // device pixels of a page at the scale
    QRect visiblePartOfPage(int index, const QSize& pixels) const; // in those pixels
    void requestVisibleRenders();
    void pageRendered(const PDFPage* page);
    void goToRow(int row, bool showBottom);
    bool scrollVertically(int dy); // false when already at that edge
    // Text selection by mouse.
    void beginSelection(const QPointF& point, int clicks);
    void extendSelection(const QPointF& point);
    std::shared_ptr<PDFSelection> selectionBetween(int fromPage, const QPointF& fromPoint, int toPage,
                                                   const QPointF& toPoint) const;
    std::shared_ptr<PDFAnnotation> linkAtPoint(const QPointF& point) const;
    bool pointInSelection(const QPointF& point) const;
    void editTextField(const std::shared_ptr<PDFAnnotationWidget>& field);
    void editChoiceField(const std::shared_ptr<PDFAnnotationWidget>& field);
    void commitFormField(const std::shared_ptr<PDFAnnotationWidget>& field, const QString& value);

    PDFDocumentRef document_;
    int displayMode_ = kPDFDisplaySinglePageContinuous;
    bool displaysPageBreaks_ = true;
    bool displaysAsBook_ = false;
    PDFDisplayBox displayBox_ = kPDFDisplayBoxCropBox;
    QColor backgroundColor_{128, 128, 128};
    bool shouldAntiAlias_ = true;
    double scaleFactor_ = 1.0;
    bool autoScales_ = false;
    int currentPage_ = -1;
    bool settingPage_ = false; // scrolling on behalf of goToPage: keep the current page
    int goneTo_ = -1;          // the page last gone to, current while it is shown
    bool fitting_ = false;     // auto-scaling on a resize: no nested refit
    // Page sizes (PDFViewPageSizes.cpp). Reading a page's size reads its dictionary from the
    // file, too slow to do for every page of a long document before the first paint: the
    // first pages and the pages shown are read at once, the others a slice per event-loop
    // turn; until then a page has the size of the last page read before it.
    std::vector<QSizeF> pageSizes_; // displayed sizes of the display box, points
    std::vector<bool> pageSized_;   // whose size has been read
    int pagesToSize_ = 0;           // pages not read yet
    int nextPageToSize_ = 0;        // where the reading in slices goes on
    QTimer* sizingTimer_;           // a child: the next slice
    bool relayingOut_ = false;      // relayout() sizes the pages it shows itself
    void resetPageSizes();
    bool sizePage(int index);        // true when the size read differs from the one assumed
    void estimateUnsizedPages();
    bool sizeShownPages();           // true when a shown page had another size
    void sizeMorePages();            // one slice

    void allTextRead(); // ends a Select All
    void offerPrimarySelection();

    std::unique_ptr<PDFViewLayout> layout_;
    PDFRenderQueue* renderer_;         // a child
    PDFPageTextReader* textReader_;    // a child, reading the text for Select All
    bool copyWhenRead_ = false;        // Copy came during a Select All

    std::shared_ptr<PDFSelection> selection_;
    struct MouseState {
        bool selecting = false;
        int clicks = 0;
        int page = -1;
        QPointF pagePoint; // where the selection started, in page space
        std::shared_ptr<PDFAnnotation> link; // the link pressed on, followed on release
        QPointF pressPoint;
        qint64 doubleClickTime = 0; // for telling a triple click
        std::shared_ptr<QMouseEvent> dragPress; // pressed inside the selection: a move drags its text
    } mouse_;
    PDFViewEditorContainer* editors_ = nullptr; // a child of the viewport
    struct FieldEditing {
        std::shared_ptr<PDFAnnotationWidget> field;
        QWidget* editor = nullptr; // in editors_
    } fieldEditing_;
};

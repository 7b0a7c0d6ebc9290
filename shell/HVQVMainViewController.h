#pragma once
// The controller of one document tab, which is also the tab's widget: the tab's PDF view
// between the left sidebar and the inspector, with the annotation tool strip above them. It
// places the three panes and their divider itself (HVQVMainViewControllerPanes.cpp), is the
// one receiver of every report made inside the tab and passes each on to the parts that
// follow it, marking the document changed (HVQVMainViewControllerRelays.cpp), and carries
// the window's view commands down to the view and the panels
// (HVQVMainViewControllerCommands.cpp).

#include "panels/HVNewLinkController.h"
#include "panels/HVNewStampController.h"
#include "panels/HVQVAnnotationDetailView.h"
#include "panels/HVQVLeftViewController.h"
#include "panels/HVQVNewAnnotationToolsView.h"
#include "panels/HVSignatureController.h"
#include "pdfview/HVPDFView.h"
#include "shell/MainDocumentDelegates.h"
#include "shell/TabViewItem.h"
#include "uikit/HVSplitParts.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <memory>

class HVQVMainViewController;
class MainDocument;

// What the controller tells its window; the window holds no reference back. Empty default.
class HVQVMainViewControllerDelegate {
public:
    virtual ~HVQVMainViewControllerDelegate() = default;
    // Whether the sidebar and the inspector are shown now.
    virtual void HVQVMainViewControllerLeftSideVisibleRightSideVisible(HVQVMainViewController*, bool, bool) {}
};

class HVQVMainViewController : public QWidget,
                               public HVPDFViewDelegate,
                               public HVQVLeftViewControllerDelegate,
                               public HVQVNewAnnotationToolsViewDelegate,
                               public HVQVAnnotationDetailViewDelegate,
                               public HVPMainDocument_MainViewControllerDelegate,
                               public HVSplitDividerDelegate,
                               public HVSignatureControllerDelegate,
                               public HVNewStampControllerDelegate,
                               public HVNewLinkControllerDelegate {
    Q_OBJECT
    // What a tab bar shows of the tab, read by name.
    Q_PROPERTY(bool isEdited READ isEdited WRITE setIsEdited NOTIFY presentationChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY presentationChanged)
    Q_PROPERTY(qint64 objectCount READ objectCount NOTIFY presentationChanged)
    Q_PROPERTY(QIcon icon READ icon WRITE setIcon NOTIFY presentationChanged)
    Q_PROPERTY(QIcon largeImage READ largeImage NOTIFY presentationChanged)
    Q_PROPERTY(QString iconName READ iconName WRITE setIconName NOTIFY presentationChanged)

public:
    explicit HVQVMainViewController(QWidget* parent = nullptr);
    ~HVQVMainViewController() override;

    // The parts of the tab.
    HVPDFView* pdfView() const { return pdfView_; }
    HVSplitSubView* leftView() const { return leftView_; }
    HVSplitSubView* middleView() const { return middleView_; }
    HVSplitSubView* rightView() const { return rightView_; }
    HVSplitDivider* divider() const { return divider_; }
    QWidget* splitView() const { return splitView_; }
    HVQVLeftViewController* leftViewController() const { return leftViewController_; }
    HVQVRightViewController* rightViewController() const { return rightViewController_; }
    HVQVNewAnnotationToolsView* annotationTools() const { return annotationTools_; }

    // The tab's document (none until a file is loaded). The PDF view registers its changes
    // on that document's undo manager. The window gives the view the document's PDF
    // document and links the document back to this controller.
    const std::shared_ptr<MainDocument>& mainDocument() const { return mainDocument_; }
    void setMainDocument(const std::shared_ptr<MainDocument>& document);
    // The tab item whose identifier this controller is (it owns the controller).
    TabViewItem* superTabViewItem() const { return superTabViewItem_; }
    void setSuperTabViewItem(TabViewItem* item) { superTabViewItem_ = item; }
    HVQVMainViewControllerDelegate* hvDelegate() const { return hvDelegate_; }
    void setHvDelegate(HVQVMainViewControllerDelegate* delegate) { hvDelegate_ = delegate; }

    // Tab presentation.
    bool isEdited() const { return isEdited_; }
    void setIsEdited(bool edited);
    bool isProcessing() const { return isProcessing_; }
    qint64 objectCount() const { return objectCount_; }
    QIcon icon() const { return icon_; }
    void setIcon(const QIcon& icon);
    QIcon largeImage() const { return largeImage_; }
    QString iconName() const { return iconName_; }
    void setIconName(const QString& name);

    bool isAnnotationToolsShow() const { return isAnnotationToolsShow_; }
    bool isUseQuickHighlight() const { return isUseQuickHighlight_; }
    void setIsUseQuickHighlight(bool use) { isUseQuickHighlight_ = use; }
    // The mode the controller chose last: select or annotate.
    unsigned selectedViewMode() const { return selectedViewMode_; }

    // Document: scale 1 with automatic scaling, after a newly read document.
    void doZoomAndScrollLastPagePostion();

    // ---- Panes (HVQVMainViewControllerPanes.cpp) ----
    // Opens a hidden sidebar first, then selects its tab (an HVQVLeftViewTab).
    void showLeftViewWithIndex(int index);
    void setLeftViewWithSelectBestTabIfNeed();
    // Each toggles its pane and answers whether it is shown now; while a pane change is
    // being applied, neither changes anything.
    bool expandOrCloseLeftView();
    bool expandOrCloseRightView();
    void closeSideViews(bool animated);
    void layoutSplitViewsAtLaunch();
    // Shows or hides the tool strip above the panes.
    void showHideAnnotationToolbar(bool show);
    // Tells the delegate which side panes are shown.
    void sendSideViewVisibleDelegate();
    // The divider: a double click hides the sidebar; a drag sizes it (collapsing it below
    // its minimum width less 50).
    void splitDividerDoubleClickAction(HVSplitDivider* divider) override;
    void splitDividerMousePointInWindow(HVSplitDivider* divider, QPointF point) override;

    // ---- View commands (HVQVMainViewControllerCommands.cpp) ----
    void doZoomIn();
    void doZoomOut();
    void doZoomToActualSize();
    // True size on the view's screen; a factor of it.
    void doZoomToPhysicalSize();
    void doZoomToScaleFactor(double factor);
    // The scale that fits the page, taken once and kept.
    void doZoomToFit();
    // Fits the page's width in the single-page modes, its height in the continuous ones.
    void alternateZoomToFit();
    void doZoomAutoScale();
    // Shows the tool strip and arms the tool (annotate), or hides it and selects nothing.
    void readyToAnnotateWithTool(bool annotate, unsigned tool);
    void readyToAnnotate(bool annotate);
    void readyToSelect();
    void readyToMove();
    // Saves the document under a new name.
    void readyToEdit();
    // The colour becomes the default of the markup tool's kind.
    void readyToAnnotate_HighlightColor(unsigned tool, const QColor& color);
    // The quick-highlight control: the tool armed in the annotate mode, or none.
    void readyToAnnotate_HighlightEnable(unsigned tool, bool enable);
    // One of the strip's popovers, the other two closed.
    void showSetAnnotationColor();
    void showSetAnnotationFont();
    void showSetAnnotationLine();
    // A bookmark or an outline item for the current page, each confirmed by a question that
    // can show it in the sidebar; every bookmark removed after a question.
    void addBookmarkInMainView();
    void addOutlineInMainView();
    void removeAllBookmarks();

    // ---- Relays (HVQVMainViewControllerRelays.cpp) ----
    // The PDF view's reports.
    void HVPDFViewDidSelectAnnotationsWhoSelect(HVPDFView*, const HVAnnotationList&, HVWhoSelect) override;
    void HVPDFViewDidAddAnnotations(HVPDFView*, const HVAnnotationList&) override;
    void HVPDFViewDidRemoveAnnotations(HVPDFView*, const HVAnnotationList&) override;
    void HVPDFViewDidChangeAnnotations(HVPDFView*, const HVAnnotationList&) override;
    void HVPDFViewDidSetAnnotations(HVPDFView*, const HVAnnotationList&) override;
    void HVPDFViewDidChangePages(HVPDFView*) override;
    void HVPDFViewShowInspector(HVPDFView*, bool) override;
    void HVPDFViewAddOutlineFromSelection(HVPDFView*, const std::shared_ptr<PDFSelection>&) override;
    void HVPDFViewAddBookmarkFromSelection(HVPDFView*, const std::shared_ptr<PDFSelection>&) override;
    void HVPDFViewDidSelectAnnotiaionTool(HVPDFView*, unsigned tool) override;
    // The sidebar's.
    void HVQVLeftViewControllerDidSelectedAnnotations(HVQVLeftViewController*, const HVAnnotationList&) override;
    void HVQVLeftViewControllerDeleteAnnotations(HVQVLeftViewController*, const HVAnnotationList&) override;
    void HVQVLeftViewControllerDidSelectedSearchResults(HVQVLeftViewController*,
                                                        const std::vector<HVSearchItemRef>&) override;
    // The tool strip's.
    void HVQVNewAnnotationToolsViewDidSelectTool(HVQVNewAnnotationToolsView*, unsigned tool) override;
    void HVQVNewAnnotationToolsViewDidChangeStrokeColor(HVQVNewAnnotationToolsView*, const QColor&) override;
    void HVQVNewAnnotationToolsViewDidChangeFillColor(HVQVNewAnnotationToolsView*, const QColor&) override;
    void HVQVNewAnnotationToolsViewDidChangeFontColor(HVQVNewAnnotationToolsView*, const QColor&) override;
    void HVQVNewAnnotationToolsViewDidChangeFont(HVQVNewAnnotationToolsView*, const HVFontWellItemRef&) override;
    void HVQVNewAnnotationToolsViewDidChangeLine(HVQVNewAnnotationToolsView*, const HVLineItemRef&) override;
    // The inspector's.
    void HVQVAnnotationDetailViewDidChangeAnnotationFormat(HVQVAnnotationDetailView*, const PDFAnnotationRef&) override;
    // The document's.
    void MainDocumentSetCurrentPDFDocument(MainDocument*, const PDFDocumentRef&) override;
    void MainDocumentSetFileURL(MainDocument*, const QUrl&) override;
    void MainDocumentSetDocumentEdited(MainDocument*, bool) override;
    // The sheets: each is made anew, reports here and deletes itself once closed.
    void showStampController();
    void showSignatureController();
    void showLinkController();
    void HVNewStampControllerDidSelectedStamp(HVNewStampController*, const HVStampNodeRef&) override;
    void HVNewStampControllerWillCancelStamp(HVNewStampController*) override;
    void HVNewStampControllerDidClose(HVNewStampController*) override;
    void HVSignatureControllerDidSelectedSignature(HVSignatureController*, const HVSignatureRef&) override;
    void HVSignatureControllerWillCancelSignature(HVSignatureController*) override;
    void HVSignatureControllerDidClose(HVSignatureController*) override;
    void HVNewLinkControllerWillAddLink(HVNewLinkController*, const PDFAnnotationRef&) override;
    void HVNewLinkControllerWillCancel(HVNewLinkController*) override;
    void HVNewLinkControllerDidClose(HVNewLinkController*) override;

signals:
    void presentationChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanes();
    // The panes' frames for the present flags and widths, at once.
    void placePanes();
    void placeToolStrip();
    double viewWidth() const;
    double shownInspectorWidth() const;
    // Counts a change on the tab's document, when it has one.
    void markDocumentChanged();
    // The focus back on the PDF view, as after a sheet or an add.
    void focusPDFView();
    // Whether the view shows a document with a current page, which the commands need.
    bool hasPages() const;
    void leaveAnnotatingFor(unsigned mode);
    void offerToShowInSidebar(const QString& text, const QString& informative, const QString& show, int tab);

    bool isEdited_ = false;
    bool isProcessing_ = false;
    qint64 objectCount_ = 0;
    QIcon icon_;
    QIcon largeImage_;
    QString iconName_;

    QWidget* splitView_ = nullptr;
    HVSplitSubView* leftView_ = nullptr;
    HVSplitSubView* middleView_ = nullptr;
    HVSplitSubView* rightView_ = nullptr;
    HVSplitDivider* divider_ = nullptr;
    bool isAnimating_ = false;
    HVPDFView* pdfView_ = nullptr;
    HVQVLeftViewController* leftViewController_ = nullptr;
    HVQVRightViewController* rightViewController_ = nullptr;
    HVQVNewAnnotationToolsView* annotationTools_ = nullptr;
    unsigned selectedViewMode_ = HVPDFViewModeSelect;
    bool isAnnotationToolsShow_ = false;
    bool isUseQuickHighlight_ = false;
    QPointer<TabViewItem> superTabViewItem_;
    std::shared_ptr<MainDocument> mainDocument_;
    HVQVMainViewControllerDelegate* hvDelegate_ = nullptr;
};

/*
 * Builds the widget tree of one tab, makes this controller the delegate of its parts, and takes
 * the tree down in a fixed order. The constructor gives the side panes their widths and expanded
 * flags before the first placement, because the placement reads both back from the panes. After
 * that the document, edited mark and icons arrive through setters, and those that change what a
 * tab bar shows emit presentationChanged.
 */
#include "HVQVMainViewController.h"

#include "shell/HVQVUserDefaults.h"
#include "shell/MainDocument.h"
#include "shell/TabViewItem.h"

#include <QHBoxLayout>
#include <algorithm>

namespace {

// Widths of the side panes when a tab is made; each keeps its width while it is hidden.
constexpr int kSidebarWidth = 240;
constexpr int kInspectorWidth = 270;

QHBoxLayout* fillWith(QWidget* pane, QWidget* content, int sideMargin)
{
    auto* layout = new QHBoxLayout(pane);
    layout->setContentsMargins(sideMargin, 0, sideMargin, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    return layout;
}

} // namespace

HVQVMainViewController::HVQVMainViewController(QWidget* parent) : QWidget(parent)
{
    splitView_ = new QWidget(this);
    leftView_ = new HVSplitSubView(splitView_);
    middleView_ = new HVSplitSubView(splitView_);
    rightView_ = new HVSplitSubView(splitView_);
    divider_ = new HVSplitDivider(splitView_);
    divider_->setHvDelegate(this);
    pdfView_ = new HVPDFView(middleView_);
    fillWith(middleView_, pdfView_, 0);

    leftViewController_ = new HVQVLeftViewController(leftView_);
    leftViewController_->setDelegate(this);
    fillWith(leftView_, leftViewController_, 2);
    // Only the width counts here: placePanes reads it back as the sidebar's width and replaces the
    // zero height.
    leftView_->resize(kSidebarWidth, 0);
    leftView_->setMinWidth(100);
    leftView_->setMaxWidth(500);

    rightViewController_ = new HVQVRightViewController(rightView_);
    rightViewController_->setDelegate(this);
    fillWith(rightView_, rightViewController_, 0);
    // The inspector's fields are never cut off.
    rightView_->resize(std::max(kInspectorWidth, rightViewController_->sizeHint().width()), 0);

    annotationTools_ = new HVQVNewAnnotationToolsView(this);
    annotationTools_->setDelegate(this);
    annotationTools_->setDefaultStates();
    // placeToolStrip uses this height both to hide the strip above the tab and to find the top of
    // the split view, so it has to be settled before the first placement below.
    annotationTools_->setFixedHeight(annotationTools_->sizeHint().expandedTo(annotationTools_->minimumSizeHint()).height());

    pdfView_->setHvDelegate(this);
    leftViewController_->setPdfView(pdfView_);

    middleView_->setExpanded(true);
    rightView_->setExpanded(false);
    layoutSplitViewsAtLaunch();
    placeToolStrip();
    // The divider is drawn over the edge of the sidebar and the document.
    divider_->raise();
    splitView_->installEventFilter(this);
}

HVQVMainViewController::~HVQVMainViewController()
{
    // The document is shared and may outlive the tab. Its links are cleared only while they still
    // lead here, so a document already linked to another controller keeps its own.
    if (mainDocument_ && mainDocument_->mainViewController() == this) {
        mainDocument_->setMainViewController(nullptr);
        mainDocument_->setMainWindowController(nullptr);
    }
    // The panels go before the view they follow, and none of them reports here any more.
    delete leftViewController_;
    delete annotationTools_;
    delete rightViewController_;
    pdfView_->setHvDelegate(nullptr);
    delete pdfView_;
}

void HVQVMainViewController::setMainDocument(const std::shared_ptr<MainDocument>& document)
{
    mainDocument_ = document;
    pdfView_->setUndoManager(document ? document->undoManager() : nullptr);
}

void HVQVMainViewController::setIsEdited(bool edited)
{
    // An unchanged value emits nothing, unlike the icon setters below, which signal on each call.
    if (edited == isEdited_)
        return;
    isEdited_ = edited;
    emit presentationChanged();
}

void HVQVMainViewController::setIcon(const QIcon& icon)
{
    icon_ = icon;
    emit presentationChanged();
}

void HVQVMainViewController::setIconName(const QString& name)
{
    iconName_ = name;
    emit presentationChanged();
}

void HVQVMainViewController::doZoomAndScrollLastPagePostion()
{
    pdfView_->setScaleFactor(1.0);
    pdfView_->setAutoScales(true);
    pdfView_->layoutDocumentView();
}

#include "PDFView.h"

#include "PDFRenderQueue.h"
#include "PDFViewLayout.h"

#include <QMenu>

PDFView::PDFView(QWidget* parent) : QAbstractScrollArea(parent), layout_(std::make_unique<PDFViewLayout>()) {}
PDFView::~PDFView() = default;
void PDFView::setDocument(const PDFDocumentRef& document) { document_ = document; emit documentChanged(); }
void PDFView::layoutDocumentView() {}
void PDFView::goToPage(const PDFPageRef&) {}
void PDFView::goToRectOnPage(const QRectF&, const PDFPageRef&) {}
void PDFView::goToDestination(const PDFDestination&) {}
PDFPageRange PDFView::displayedPageIndexRange() const { return {}; }
void PDFView::requiresDisplay() { viewport()->update(); }
void PDFView::setNeedsDisplayInRectOfPage(const QRectF&, const PDFPageRef&) {}
void PDFView::setNeedsDisplayForPage(const PDFPageRef&) {}
void PDFView::annotationsChangedOnPage(const PDFPageRef&) {}
void PDFView::setCurrentSelection(const std::shared_ptr<PDFSelection>& selection) { selection_ = selection; }
void PDFView::selectAll() {}
void PDFView::copy() {}
qint64 PDFView::areaOfInterestForMouse(const QMouseEvent*) const { return 0; }
void PDFView::setCursorForAreaOfInterest(qint64) {}
void PDFView::performAction(const std::shared_ptr<PDFAction>&) {}
QMenu* PDFView::menuForEvent(const QContextMenuEvent*) { return nullptr; }
void PDFView::drawPage(QPainter&, const PDFPageRef&) {}
void PDFView::mousePressEvent(QMouseEvent*) {}
void PDFView::mouseMoveEvent(QMouseEvent*) {}
void PDFView::mouseReleaseEvent(QMouseEvent*) {}
void PDFView::mouseDoubleClickEvent(QMouseEvent*) {}
void PDFView::keyPressEvent(QKeyEvent*) {}
void PDFView::contextMenuEvent(QContextMenuEvent*) {}
void PDFView::paintEvent(QPaintEvent*) {}
void PDFView::resizeEvent(QResizeEvent*) {}
void PDFView::scrollContentsBy(int, int) {}
bool PDFView::viewportEvent(QEvent* event) { return QAbstractScrollArea::viewportEvent(event); }

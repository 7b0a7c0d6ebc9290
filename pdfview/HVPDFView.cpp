/*
 * Sets up the PDF view, swaps its document, converts between the engine's scale and paper scale,
 * and keeps the single active annotation. Selection calls funnel into
 * activeThisAnnotationWhoSelect, which ends the old annotation through deactivate, stores the new
 * one and then tells the delegate. Open text editors are committed before a document or an active
 * annotation is let go, so that typed text lands where it belongs. During such a change the active
 * annotation, and on a document swap the delegate too, is briefly null, so that the steps in
 * between find nothing selected or report to no one.
 */
#include "HVPDFView.h"

#include "HVPDFViewDragSession.h"
#include "model/HVPDFAnnotationTool.h"
#include "foundation/HVUtilities.h"
#include "model/HVAnnotationKeys.h"
#include "model/HVSharedManager.h"
#include "model/SKPDFDocument.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"

#include <QMouseEvent>
#include <QScreen>
#include <utility>

HVPDFView::HVPDFView(QWidget* parent) : PDFView(parent) { setupPDFView(); }

HVPDFView::~HVPDFView()
{
    // The page is read and the editors are committed while the document and the undo manager are
    // still in place; the undo manager is let go last.
    saveRecentDocumentInfo();
    commitAllTextEditor();
    delete markingUp_; // while the view is whole: its step goes with the view's actions
    setUndoManager(nullptr);
}

void HVPDFView::saveRecentDocumentInfo()
{
    const PDFDocumentRef doc = document();
    const int index = currentPageIndex();
    // The index is kept zero-based, as currentPageIndex gives it; a document without a file path
    // has nothing to be found by later and is skipped.
    if (doc && !doc->filePath().isEmpty() && index >= 0)
        HVSharedManager::sharedManager().addRecentDocumentForURL(QUrl::fromLocalFile(doc->filePath()), index);
}

void HVPDFView::setupPDFView()
{
    // This order decides which defaults fresh preferences store first.
    setSelectedViewMode(HVPDFViewModeSelect);
    setFont(HVFontWellItem::defaultFontItem());
    setLineOption(HVLineItem::defaultLineItem());
    setSelectedAnnotationTool(HVPDFAnnotationToolNone);
    setBackgroundColor(QColor(199, 204, 211));
    setDisplayBox(kPDFDisplayBoxCropBox);
    setFocusPolicy(Qt::StrongFocus);
}

void HVPDFView::setDocument(const PDFDocumentRef& document)
{
    // Setting the same document again skips this teardown, but its initial settings and the
    // anti-aliasing preference are still applied below.
    if (document != this->document()) {
        // Keys, restyles, commits and drags would otherwise act on the old document's
        // objects. Their ending is no change the delegate, now the new document's, hears of.
        HVPDFViewDelegate* const delegate = std::exchange(hvDelegate_, nullptr);
        // Read before the deactivation below clears it; it decides whether the delegate gets its
        // one report of an empty selection.
        const bool selected = activeAnnotation_ != nullptr;
        endDragSession();
        commitAllTextEditor();
        activeThisAnnotation(nullptr);
        hvDelegate_ = delegate;
        if (selected && hvDelegate_)
            hvDelegate_->HVPDFViewDidSelectAnnotationsWhoSelect(this, {}, HVWhoSelectPDFView);
    }
    // Until this call document() is still the old one, so the commits above work on the document
    // they belong to.
    PDFView::setDocument(document);
    // The layout and box the file asks to be opened with.
    if (const auto doc = std::dynamic_pointer_cast<SKPDFDocument>(document))
        applyPDFSettings(doc->initialSettings());
    setShouldAntiAlias(HVUtilities::BoolValueForKeyWithDefault(HVPDFView_ShouldAntiAliasKey, true));
}

// Settings dictionary

void HVPDFView::applyPDFSettings(const QVariantMap& settings)
{
    if (settings.contains("autoScales"))
        setAutoScales(settings.value("autoScales").toBool());
    // Tests the state the line above may just have set: a file asking for auto-scaling has its
    // scale factor ignored.
    if (!autoScales() && settings.contains("scaleFactor"))
        setPhysicalScaleFactor(settings.value("scaleFactor").toDouble());
    if (settings.contains("displaysPageBreaks"))
        setDisplaysPageBreaks(settings.value("displaysPageBreaks").toBool());
    if (settings.contains("displaysAsBook"))
        setDisplaysAsBook(settings.value("displaysAsBook").toBool());
    if (settings.contains("displayMode"))
        setDisplayMode(settings.value("displayMode").toInt());
    if (settings.contains("displayBox"))
        setDisplayBox(static_cast<PDFDisplayBox>(settings.value("displayBox").toInt()));
}

QVariantMap HVPDFView::currentPDFSettings() const
{
    return {
        {"displaysPageBreaks", displaysPageBreaks()},
        {"displaysAsBook", displaysAsBook()},
        {"displayBox", static_cast<int>(displayBox())},
        {"scaleFactor", scaleFactor()},
        {"autoScales", autoScales()},
        {"displayMode", displayMode()},
    };
}

// Zoom and geometry

double HVPDFView::physicalScaleRatio(double millimetresWide, double pixelsWide)
{
    // The fallback of 1 also keeps the ratio above zero, which setPhysicalScaleFactor divides by.
    if (millimetresWide <= 0 || pixelsWide <= 0)
        return 1.0;
    // A screen 508 mm wide is 20 inches or 1440 points; with 1920 pixels each pixel covers 0.75
    // point.
    return millimetresWide * 72.0 / (25.4 * pixelsWide);
}

namespace {
double screenRatio(const QWidget* widget)
{
    const QScreen* screen = widget->screen();
    return screen ? HVPDFView::physicalScaleRatio(screen->physicalSize().width(), screen->size().width()) : 1.0;
}
} // namespace

double HVPDFView::physicalScaleFactor() const { return scaleFactor() * screenRatio(this); }

// The inverse of physicalScaleFactor: at a ratio of 0.75, a physical scale of 1.5 asks the engine
// for 2.0.
void HVPDFView::setPhysicalScaleFactor(double scale) { setScaleFactor(scale / screenRatio(this)); }

PDFPageRef HVPDFView::pageAndPointForEventNearest(QPointF* point, const QMouseEvent* event, bool nearest) const
{
    const QPointF location = event->position();
    PDFPageRef page = pageForPointNearest(location, nearest);
    // Without a page the caller's point is left untouched, so the returned page must be checked
    // first.
    if (page && point)
        *point = convertPointToPage(location, page);
    return page;
}

QRectF HVPDFView::visibleContentRect() const { return QRectF(viewport()->rect()); }

// Navigation

void HVPDFView::goToPageAtIndex(int n)
{
    const PDFDocumentRef doc = document();
    // With 10 pages, 1 to 10 pass, and 10 becomes index 9.
    if (!doc || n < 1 || n > doc->pageCount())
        return;
    goToPage(doc->page(n - 1));
}

// Selection of annotations

bool HVPDFView::isBankAnnotation(const PDFAnnotationRef& annotation)
{
    // Only a zero-length text counts; a box holding just spaces is kept.
    return annotation && annotation->type() == QLatin1String("FreeText") && annotation->contents().isEmpty();
}

void HVPDFView::deactivate(const PDFAnnotationRef& annotation)
{
    // Commits come before the emptiness test; otherwise a box whose text is still only in its
    // editor would look empty and be removed.
    commitAllFreeTextEditor();
    commitAllNoteTextEditor();
    if (isBankAnnotation(annotation)) {
        // A free text left without text goes, as any removal does: with undo and a report.
        removeAnnotations({annotation});
    } else {
        setNeedsDisplayAnnotation(annotation);
    }
}

void HVPDFView::activeThisAnnotationWhoSelect(const PDFAnnotationRef& annotation, HVWhoSelect who)
{
    // Choosing the active annotation again leaves its editors and any nudge series alone, and only
    // the report below is sent.
    if (annotation != activeAnnotation_) {
        // None is active while the old one ends, so that ending it may remove it.
        if (const PDFAnnotationRef old = std::exchange(activeAnnotation_, nullptr))
            deactivate(old);
        activeAnnotation_ = annotation;
        isChanged_ = false; // a nudge series ends with the annotation it moved
        // Selecting leaves the file's display flag alone; only the handles are new.
        if (annotation)
            setNeedsDisplayAnnotation(annotation);
    }
    // Sent last, so that a delegate asking the view for its selection already gets the new one.
    if (hvDelegate_)
        hvDelegate_->HVPDFViewDidSelectAnnotationsWhoSelect(this, selectedAnnotations(), who);
}

void HVPDFView::activeThisAnnotation(const PDFAnnotationRef& annotation)
{
    activeThisAnnotationWhoSelect(annotation, HVWhoSelectPDFView);
}

void HVPDFView::leftViewerSelectAnnotation(const PDFAnnotationRef& annotation)
{
    activeThisAnnotationWhoSelect(annotation, HVWhoSelectLeftViewer);
}

void HVPDFView::leftViewerSelectAnnotations(const HVAnnotationList& annotations)
{
    if (annotations.empty()) {
        leftViewerSelectAnnotation(nullptr);
        return;
    }
    const PDFAnnotationRef last = annotations.back();
    goToRectOnPage(last->bounds(), last->page());
    leftViewerSelectAnnotation(last);
}

void HVPDFView::unselectAllAnnotiaions()
{
    // Needed besides the deactivation, which commits editors only when an annotation was active; a
    // note panel can be open without one.
    commitAllTextEditor();
    activeThisAnnotation(nullptr);
    clearSelection();
}

HVAnnotationList HVPDFView::selectedAnnotations() const
{
    return activeAnnotation_ ? HVAnnotationList{activeAnnotation_} : HVAnnotationList{};
}

#include "HVPDFView.h"

#include "foundation/HVUtilities.h"
#include "model/HVAnnotation.h"
#include "model/HVPDFUtil.h"
#include "model/HVSignature.h"
#include "model/HVStampNode.h"
#include "model/SKPDFAnnotationFreeText.h"
#include "model/SKPDFAnnotationInk.h"
#include "model/SKPDFAnnotationLine.h"
#include "model/SKPDFAnnotationMarkup.h"
#include "model/SKPDFAnnotationNote.h"
#include "model/SKPDFAnnotationShapes.h"
#include "model/SKPDFAnnotationStamp.h"
#include "platform/Beep.h"
#include "platform/UndoManager.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFSelection.h"

#include <QCursor>

// Choosing a tool and creating annotations with it.

namespace {

const QString kDefaultLinkURLKey = QStringLiteral("HVPDFView_DefaultLinkURL");
const QString kDefaultLinkURL = QStringLiteral("mailto:someone@example.com");
constexpr double kInkMargin = 8;
constexpr double kSignatureWidth = 120;

// The rectangle spanned by two points, with no area when they share a coordinate.
QRectF spanned(QPointF a, QPointF b)
{
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()), std::abs(a.y() - b.y()));
}

// A path's bounds; where they have no area, its points' box grown by 0.1.
QRectF nonEmptyBounds(const QPainterPath& path)
{
    const QRectF bounds = path.boundingRect();
    return bounds.width() > 0 && bounds.height() > 0 ? bounds : bounds.adjusted(-0.1, -0.1, 0.1, 0.1);
}

// Whether a gesture from a to b (page space) gave the tool nothing to make. Lines and ink
// are their strokes: only a click (no extent at all) makes none, so a level or upright
// line, or a stroke that ends level with its start, is kept. The other drawing tools need
// the area the gesture spans.
bool drewNothing(unsigned tool, QPointF a, QPointF b, const QPainterPath& stroke)
{
    if (tool == HVPDFAnnotationToolLine || tool == HVPDFAnnotationToolArrow)
        return a == b;
    if (tool == HVPDFAnnotationToolInk)
        return stroke.isEmpty() || stroke.boundingRect().size().isNull();
    const QRectF r = spanned(a, b);
    return (r.width() <= 0 || r.height() <= 0) && !HVPDFUtil::canAddAnnotationWithEmptyBounds(tool);
}

// The box of a signature's strokes; empty when it has none.
QRectF strokeBounds(const HVSignature& signature)
{
    const QPainterPath path = signature.bezierPath();
    return path.isEmpty() ? QRectF() : nonEmptyBounds(path);
}

// A new ink of the stored defaults with `path` (page space) as its stroke, in `bounds`.
std::shared_ptr<SKPDFAnnotationInk> inkWithStrokes(const QPainterPath& path, const QRectF& bounds)
{
    auto ink = SKPDFAnnotationInk::initWithBounds(bounds);
    if (ink && !path.isEmpty())
        ink->addBezierPath(path.translated(-bounds.topLeft()));
    return ink;
}

// A rectangle of `size` centred on a point.
QRectF centredOn(QPointF centre, const QSizeF& size)
{
    return QRectF(centre - QPointF(size.width(), size.height()) / 2, size);
}

// A placed signature is 120 points wide, its height in proportion to its strokes'.
QSizeF signatureSize(const QRectF& strokes)
{
    return QSizeF(kSignatureWidth, kSignatureWidth * strokes.height() / strokes.width());
}

} // namespace

// Tools

void HVPDFView::setSelectedAnnotationTool(unsigned tool)
{
    const unsigned previous = selectedAnnotationTool_;
    selectedAnnotationTool_ = tool;
    if (usesGeneralLineStyle(tool)) {
        lineOption_.setLineWidth(HVAnnotation::ReadLineWidth());
        lineOption_.setDashPatten(HVAnnotation::ReadDashPattern().value_or(QVector<double>()));
        lineOption_.setStrokeColor(HVAnnotation::ReadColor());
        lineOption_.setFillColor(HVAnnotation::ReadInteriorColor());
    } else if (tool == HVPDFAnnotationToolFreeText) {
        lineOption_.setLineWidth(SKPDFAnnotationFreeText::ReadFreeTextLineWidth());
        lineOption_.setDashPatten(SKPDFAnnotationFreeText::ReadFreeTextDashPattern().value_or(QVector<double>()));
        lineOption_.setStrokeColor(SKPDFAnnotationFreeText::ReadFontColor());
        lineOption_.setFillColor(SKPDFAnnotationFreeText::ReadBackgroundColor());
    }
    if (selectedViewMode_ != HVPDFViewModeAnnotate)
        return;
    if (HVPDFUtil::IsPDFAnnotationMarkupTool(tool)) {
        const std::shared_ptr<PDFSelection> selection = currentSelection();
        if (selection && !selection->string().isEmpty()) {
            const QPointF mouse = viewport()->mapFromGlobal(QCursor::pos());
            commitNewAnnotationToPageWithTypeStartPointEndPoint(nullptr, tool, mouse, QPointF());
        }
    } else if (previous == HVPDFAnnotationToolFreeText) {
        commitAllFreeTextEditor();
    } else if (previous == HVPDFAnnotationToolText) {
        commitAllTextEditor();
    }
}

void HVPDFView::readyToDrawStamp(const std::shared_ptr<HVStampNode>& stamp)
{
    stamp_ = stamp;
    setSelectedAnnotationTool(HVPDFAnnotationToolStamp);
    setCursorForAreaOfInterest(kPDFPageArea);
}

void HVPDFView::readyToDrawSignature(const std::shared_ptr<HVSignature>& signature)
{
    signature_ = signature;
    setSelectedAnnotationTool(HVPDFAnnotationToolSignature);
    setCursorForAreaOfInterest(kPDFPageArea);
}

void HVPDFView::addSignature(const std::shared_ptr<HVSignature>& signature)
{
    setSelectedAnnotationTool(HVPDFAnnotationToolNone);
    const PDFPageRef page = currentPage();
    const QRectF strokes = signature ? strokeBounds(*signature) : QRectF();
    if (!page || strokes.isEmpty()) {
        Beep::beep(); // nowhere to place it, or nothing to place
        return;
    }
    const QRectF first = QRectF(strokes.toAlignedRect()).adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin);
    const auto ink = inkWithStrokes(signature->bezierPath(), first);
    if (!ink)
        return;
    // Centred on the page as displayed: the box's own origin counts, as boxes need not
    // start at zero.
    const QRectF placed = centredOn(page->boundsForBox(displayBox()).center(), signatureSize(first));
    ink->updateResizedPathForNewBound(placed);
    ink->setBounds(placed);
    ink->setColor(signature->strokeColor());
    ink->setLineWidth(double(signature->lineWidth()));
    page->addAnnotation(ink);
    annotationsChangedOnPage(page);
    addAnnotationsWithUndo({ink}, tr("Add Signature"));
    activeThisAnnotation(ink);
    requiresDisplay();
}

// Markup from the text selection

HVAnnotationList HVPDFView::menuAddMarkupWithSelectionColorType(const std::shared_ptr<PDFSelection>& selection,
                                                                const QColor& color, int type)
{
    if (!selection)
        return {};
    clearSelection();
    if (!SKPDFAnnotationMarkup::CanMarkUpSelection(*selection))
        return {};
    // A markup per page, made a slice of pages at a time; then one step and one report. A
    // loop stopped before its end (by a newer markup) registers what it made as its step;
    // pages of a document the view no longer shows are left alone.
    delete markingUp_;
    const std::vector<PDFPageRef> pages = selection->pages();
    auto made = std::make_shared<HVAnnotationList>();
    auto register_ = [this, made] {
        std::erase_if(*made, [this](const PDFAnnotationRef& markup) {
            const PDFPageRef page = markup->page();
            return !page || page->document() != document();
        });
        if (made->empty())
            return;
        requiresDisplay();
        addAnnotationsWithUndo(*made, tr("Add Annotation"));
        made->clear();
    };
    markingUp_ = new TimeSlicedLoop(
        int(pages.size()),
        [this, selection, pages, made, color, type](int i) {
            const PDFPageRef& page = pages[size_t(i)];
            if (page->document() != document())
                return;
            const auto markup = SKPDFAnnotationMarkup::CreateMarkUpAnnotationOnPage(*selection, page, PDFMarkupType(type));
            if (!markup)
                return;
            if (color.isValid())
                markup->setColor(color);
            made->push_back(markup);
            annotationsChangedOnPage(page);
        },
        [this] { markingUp_->deleteLater(); }, this);
    connect(markingUp_, &QObject::destroyed, this, register_);
    markingUp_->start();
    if (markingUp_->isRunning())
        return {};
    const HVAnnotationList result = *made;
    delete markingUp_;
    return result;
}

// The factory

void HVPDFView::commitNewAnnotationToPageWithTypeStartPointEndPoint(PDFPageRef page, unsigned tool, QPointF start,
                                                                    QPointF end)
{
    if (!page)
        page = pageForPointNearest(start, true);
    if (!page)
        return;
    // What the gesture makes stays on the page, where the mouse can reach it.
    const QPointF a = pointKeptOnPage(convertPointToPage(start, page), page);
    const QPointF b = pointKeptOnPage(convertPointToPage(end, page), page);
    if (drewNothing(tool, a, b, newPath_))
        return;
    if (HVPDFUtil::IsPDFAnnotationMarkupTool(tool)) {
        menuAddMarkupWithSelectionColorType(currentSelection(), QColor(), int(tool) - HVPDFAnnotationToolHighlight);
        return;
    }
    const HVAnnotationList made = makeAnnotationsForTool(tool, page, a, b, end);
    if (made.empty())
        return;
    for (const PDFAnnotationRef& annotation : made) {
        if (!annotation->page())
            page->addAnnotation(annotation);
        annotationsChangedOnPage(annotation->page());
    }
    requiresDisplay();
    addAnnotationsWithUndo(made, tr("Add Annotation"));
    const PDFAnnotationRef last = made.back();
    if (last->type() == QLatin1String("FreeText")) {
        activeThisAnnotation(last);
        openFreeTextEditor(last, true);
    } else if (last->type() == QLatin1String("Text")) {
        activeThisAnnotation(last);
        openNoteTextEditor(last);
    }
}

HVAnnotationList HVPDFView::makeAnnotationsForTool(unsigned tool, const PDFPageRef& page, QPointF a, QPointF b,
                                                   QPointF viewEnd)
{
    const QRectF r = spanned(a, b);
    const double x = b.x(), y = b.y();
    const double width = lineOption_.lineWidth();
    switch (tool) {
    case HVPDFAnnotationToolLine:
    case HVPDFAnnotationToolArrow: {
        const bool arrow = tool == HVPDFAnnotationToolArrow;
        const QRectF bounds = SKPDFAnnotationLine::BoundsToFitStartPointEndPointLineWidthStartLineStyleEndLineStyle(
            a, b, width, kPDFLineStyleNone, arrow ? kPDFLineStyleOpenArrow : kPDFLineStyleNone);
        if (arrow)
            return {HVPDFAnnotationArrow::initWithBoundsStartPointEndPoint(bounds, a, b)};
        return {SKPDFAnnotationLine::initWithBoundsStartPointEndPoint(bounds, a, b)};
    }
    case HVPDFAnnotationToolCircle: return {SKPDFAnnotationCircle::initWithBounds(r)};
    case HVPDFAnnotationToolSquare: return {SKPDFAnnotationSquare::initWithBounds(r)};
    case HVPDFAnnotationToolInk: {
        const QRectF bounds = (newPath_.isEmpty() ? QRectF() : nonEmptyBounds(newPath_))
                                  .adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin);
        auto ink = inkWithStrokes(newPath_, bounds);
        newPath_ = QPainterPath();
        return {ink};
    }
    case HVPDFAnnotationToolFreeText: {
        if (const PDFAnnotationRef existing = findAnnotationWithPoint(viewEnd)) {
            activeAnnotation_ = existing;
            if (existing->type() == QLatin1String("FreeText"))
                openFreeTextEditor(existing, false);
            else if (existing->type() == QLatin1String("Text"))
                openNoteTextEditor(existing);
            return {};
        }
        auto box = SKPDFAnnotationFreeText::initWithBounds(QRectF(x - 2, y - 12, 60, 24));
        if (!box)
            return {};
        const QSizeF size = SKPDFAnnotationFreeText::SizeForFont(box->font());
        const double border = box->lineWidth() > 0 && box->border() ? box->lineWidth() : 0;
        box->setBounds(boundsKeptOnPage(
            QRectF(x - 2 - border, y - border, size.width() + 2 * border, size.height() + 2 * border), page));
        return {box};
    }
    case HVPDFAnnotationToolText: {
        auto note = SKPDFAnnotationText::initWithBounds(boundsKeptOnPage(QRectF(x - 12, y - 12, 24, 24), page));
        if (note)
            note->setIconType(kPDFTextAnnotationIconComment);
        return {note};
    }
    case HVPDFAnnotationToolLink: {
        auto link = std::dynamic_pointer_cast<PDFAnnotationLink>(PDFAnnotation::create("Link", r));
        if (link)
            link->setURL(QUrl(HVUtilities::StringValueForKeyWithDefault(kDefaultLinkURLKey, kDefaultLinkURL)));
        return {link};
    }
    case HVPDFAnnotationToolSignature: {
        const QRectF strokes = signature_ ? strokeBounds(*signature_) : QRectF();
        if (strokes.isEmpty()) {
            Beep::beep(); // a signature without strokes has no size to place
            return {};
        }
        auto ink = inkWithStrokes(signature_->bezierPath(), strokes);
        if (!ink)
            return {};
        ink->setContents(HVSignatureMarker);
        ink->setColor(signature_->strokeColor());
        ink->setBorderStyleLineWidthDashPattern(0, double(signature_->lineWidth()), std::nullopt);
        const QRectF placed = boundsKeptOnPage(centredOn(b, signatureSize(strokes)), page);
        ink->updateResizedPathForNewBound(placed);
        ink->setBounds(placed);
        return {ink};
    }
    case HVPDFAnnotationToolStamp: {
        // At the size of its image, centred on the release; without a size there is nothing
        // to place.
        const QSizeF size = stamp_ ? stamp_->image().size() : QSizeF();
        if (size.width() <= 0 || size.height() <= 0) {
            Beep::beep();
            return {};
        }
        return {SKPDFAnnotationStamp::initWithBoundsStamp(boundsKeptOnPage(centredOn(b, size), page), *stamp_)};
    }
    default: return {};
    }
}

// Undoable adding

void HVPDFView::addAnnotationsWithUndo(const HVAnnotationList& annotations, const QString& name)
{
    if (undoManager_) {
        undoManager_->registerUndo(this, [this, annotations] { removeAnnotations(annotations); });
        undoManager_->setActionName(name);
    }
    if (hvDelegate_)
        hvDelegate_->HVPDFViewDidAddAnnotations(this, annotations);
}

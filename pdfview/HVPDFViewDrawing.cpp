#include "HVPDFView.h"

#include "foundation/HVUtilities.h"
#include "model/HVAnnotation.h"
#include "model/HVPainterCanvas.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFSelection.h"

#include <QPainter>
#include <algorithm>

// What the view draws over the engine's page image. The painter maps the page's own
// space onto the page's frame, so hits, tints and handles land right on rotated and
// offset pages alike.

namespace {
const QColor kSearchHitColor = QColor::fromRgbF(0.96f, 0.96f, 0.7f);
const QColor kSelectedSearchHitColor = QColor(Qt::yellow);
constexpr qint64 kNoInterpolation = 1;
} // namespace

void HVPDFView::drawPage(QPainter& painter, const PDFPageRef& page)
{
    PDFView::drawPage(painter, page);
    drawPageHighlights(painter, page);
}

void HVPDFView::drawPageHighlights(QPainter& painter, const PDFPageRef& page)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          HVUtilities::IntegerValueForKeyWithDefault(HVPDFView_ImageInterpolationKey, 0)
                              != kNoInterpolation);

    // Hits multiply with the page, so the text stays readable.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    for (const HVSearchItemRef& item : searchItems_) {
        const std::shared_ptr<PDFSelection> selection = item ? item->selection() : nullptr;
        const QRectF bounds = selection ? selection->boundsForPage(page) : QRectF();
        if (bounds.isEmpty())
            continue;
        const bool chosen =
            std::find(searchItemsSelected_.begin(), searchItemsSelected_.end(), item) != searchItemsSelected_.end();
        painter.fillRect(bounds, chosen ? kSelectedSearchHitColor : kSearchHitColor);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    HVPainterCanvas canvas(painter);
    canvas.setBlendMode(HVCanvas::NormalBlendMode);
    const std::vector<PDFAnnotationRef> annotations = page->annotations();
    for (auto it = annotations.rbegin(); it != annotations.rend(); ++it)
        if (const HVAnnotation* behaviour = HVAnnotationOf(*it))
            behaviour->drawFormBackgroundWithViewInContext(this, canvas);
    // The active annotation's handles come over everything else on its page.
    if (activeAnnotation_ && activeAnnotation_->page() == page)
        if (const HVAnnotation* behaviour = HVAnnotationOf(activeAnnotation_))
            behaviour->drawSelectionHighlightForViewInContext(this, canvas);
    painter.restore();
}

// The view's geometry, navigation, colour and text-drag helpers.
#include "HVPDFView.h"

#include "foundation/UserDefaultsExtensions.h"
#include "platform/UserDefaults.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFSelection.h"

#include <QIcon>
#include <QMouseEvent>
#include <QStyle>

namespace {

// The stored colour, with its dark twin when one is stored too.
SKDynamicColor storedBackgroundColor(const QString& key, const QString& darkKey)
{
    const UserDefaults& defaults = UserDefaults::standardUserDefaults();
    const QColor color = UserDefaultsExtensions::colorForKey(defaults, key);
    const QColor dark = UserDefaultsExtensions::colorForKey(defaults, darkKey);
    // Without a valid dark colour the light one serves for both appearances, so the dark side is
    // never left unset by a missing preference.
    return ColorExtensions::colorWithAquaColorDarkAquaColor(color, dark.isValid() ? dark : color);
}

} // namespace

Qt::DropActions HVPDFView::draggingSessionSourceOperationMaskForDraggingContext(DraggingContext context)
{
    // Selected text can be copied into other applications, but a drop inside this one is refused.
    return context == DraggingContextOutsideApplication ? Qt::CopyAction : Qt::IgnoreAction;
}

int HVPDFView::currentPageIndexAndPointRotated(QPointF* point, bool* rotated) const
{
    // The point is the view's top left corner in page coordinates; without a current page it is
    // left as the caller set it.
    const PDFPageRef page = currentPage();
    if (point && page)
        *point = convertPointToPage(QPointF(0, 0), page);
    // The engine writes every rotation into the page: a page is never shown turned from
    // its own rotation.
    if (rotated)
        *rotated = false;
    return currentPageIndex();
}

void HVPDFView::goToPageAtIndexPoint(int index, const QPointF& point)
{
    // Without a document, or when it gives no page for the index, the view stays where it is.
    if (const PDFPageRef page = document() ? document()->page(index) : nullptr)
        goToDestination(PDFDestination(page, point));
}

QRectF HVPDFView::integralRectOnPage(const QRectF& rect, const PDFPageRef& page) const
{
    // Rounds outwards in view coordinates, then converts back: a view rectangle from x 10.3 to
    // 20.6 becomes 10 to 21, so the result covers the original.
    return convertRectToPage(QRectF(convertRectFromPage(rect, page).toAlignedRect()), page);
}

double HVPDFView::unitWidthOnPage(const PDFPageRef& page) const
{
    // A page shown at twice its size gives 0.5. The unit is a square, so a quarter turn of the
    // page does not change its width.
    return convertRectToPage(QRectF(0, 0, 1, 1), page).width();
}

QColor HVPDFView::defaultPageBackgroundColor()
{
    return Qt::white;
}

SKDynamicColor HVPDFView::defaultBackgroundColor()
{
    return storedBackgroundColor(QStringLiteral("SKPageBackgroundColorKey"), QStringLiteral("SKDarkBackgroundColorKey"));
}

SKDynamicColor HVPDFView::defaultFullScreenBackgroundColor()
{
    return storedBackgroundColor(QStringLiteral("SKFullScreenBackgroundColorKey"),
                                 QStringLiteral("SKDarkFullScreenBackgroundColorKey"));
}

bool HVPDFView::doDragTextWithEvent(const QMouseEvent* press)
{
    const std::shared_ptr<PDFSelection> selection = currentSelection();
    // False means that no drag was begun: there must be selected text and a left press.
    if (!selection || selection->string().isEmpty() || press->button() != Qt::LeftButton)
        return false;
    QPointF point;
    const PDFPageRef page = pageAndPointForEventNearest(&point, press, false);
    // The test uses the selection's bounds on the page, so a press in a gap between selected lines
    // still counts as being on the selection.
    if (!page || !selection->boundsForPage(page).contains(point))
        return false;
    const QIcon icon = QIcon::fromTheme(QStringLiteral("text-x-generic"), style()->standardIcon(QStyle::SP_FileIcon));
    // Rendered for the screen's pixel ratio, so the drag image stays sharp where one point is
    // several pixels.
    const QPixmap image = icon.pixmap(QSize(32, 32), devicePixelRatioF());
    // The mask for other applications goes first, the one for this application second.
    return dragSelectedText(image, draggingSessionSourceOperationMaskForDraggingContext(DraggingContextOutsideApplication),
                            draggingSessionSourceOperationMaskForDraggingContext(DraggingContextWithinApplication));
}

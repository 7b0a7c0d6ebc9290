// PDFView: mouse, keyboard, text selection, links and the context menu.
#include "PDFView.h"

#include "PDFAction.h"
#include "PDFAnnotationKinds.h"
#include "PDFDocument.h"
#include "PDFPage.h"
#include "PDFPageTextInternal.h"
#include "PDFPageTextReader.h"
#include "PDFSelection.h"
#include "PDFViewLayout.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <utility>

namespace {

// The displayed box's corners in user space: where reading starts and ends on a page.
QPointF displayedCorner(const PDFPage& page, PDFDisplayBox box, bool start)
{
    // Displayed space has reading start at (0, height) and end at (width, 0): for a 612 by 792
    // page, (0, 792) and (612, 0). The inverse transform takes the corner back to user space, so
    // on a rotated page it is the corner the reader sees that counts.
    const QSizeF size = page.displaySizeForBox(box);
    const QPointF corner = start ? QPointF(0, size.height()) : QPointF(size.width(), 0);
    return page.transformForBox(box).inverted().map(corner);
}

// The word a double click takes: the one under the point, or the one the point lies just
// above or below.
std::shared_ptr<PDFSelection> wordNear(const PDFPage& page, const QPointF& point)
{
    const auto text = page.textLayout();
    const int glyph = text->glyphNear(point);
    // No glyph nearby gives an empty selection rather than null.
    if (glyph < 0)
        return std::make_shared<PDFSelection>();
    // The end is exclusive: a word from 10 to 15 is the range at 10 with length 5.
    const auto [start, end] = text->wordAround(glyph);
    return page.selectionForRange(start, end - start);
}

std::vector<PDFPageRef> allPages(PDFDocument& document)
{
    std::vector<PDFPageRef> pages;
    for (int i = 0; i < document.pageCount(); ++i)
        pages.push_back(document.page(i));
    return pages;
}

} // namespace

// MARK: - Text selection

void PDFView::setCurrentSelection(const std::shared_ptr<PDFSelection>& selection)
{
    // Any other selection ends a Select All under way.
    textReader_->cancel();
    // A copy waiting for the whole text is dropped too, as the selection it was meant for will not
    // come.
    copyWhenRead_ = false;
    if (!selection_ && !selection)
        return;
    selection_ = selection;
    viewport()->update();
    // During a mouse drag this runs for every move; the text is offered once, on release, instead
    // of being built each time.
    if (!mouse_.selecting)
        offerPrimarySelection();
    emit selectionChanged();
}

void PDFView::offerPrimarySelection()
{
    // The primary selection is what a middle click pastes on X11. Platforms without one are left
    // alone, and the document's copying permission applies here as it does to copy().
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection() && selection_ && !selection_->isEmpty() && document_ &&
        document_->allowsCopying())
        clipboard->setText(selection_->string(), QClipboard::Selection);
}

void PDFView::clearSelection()
{
    setCurrentSelection(nullptr);
}

void PDFView::selectAll()
{
    if (!document_)
        return;
    // Only starts the reading. The old selection stays until allTextRead() builds the new one, and
    // any setCurrentSelection() in between cancels it.
    textReader_->read(document_, allPages(*document_));
}

// Completes selectAll() by joining the full character range of each page. The document has to be
// still set, as it is dereferenced without a test.
void PDFView::allTextRead()
{
    auto all = std::make_shared<PDFSelection>();
    for (const PDFPageRef& page : allPages(*document_))
        if (page)
            all->addSelection(*page->selectionForRange(0, page->numberOfCharacters()));
    // Saved first, because setCurrentSelection() resets the flag.
    const bool copyNow = copyWhenRead_;
    setCurrentSelection(all->isEmpty() ? nullptr : all);
    if (copyNow)
        copy();
}

void PDFView::copy()
{
    // While a Select All is being read, the current selection is still the old one; the request is
    // remembered and allTextRead() carries it out.
    if (textReader_->isReading()) {
        copyWhenRead_ = true;
        return;
    }
    if (!document_ || !selection_ || selection_->isEmpty() || !document_->allowsCopying())
        return;
    QApplication::clipboard()->setText(selection_->string());
}

// Joins the text between two points given in their pages' own user space. From page 2 to page 4 it
// takes page 2 from the start point to its last corner, all of page 3, and page 4 from its first
// corner to the end point. Null means there is no document, or no page when both points share one.
std::shared_ptr<PDFSelection> PDFView::selectionBetween(int fromPage, const QPointF& fromPoint, int toPage,
                                                        const QPointF& toPoint) const
{
    if (!document_)
        return nullptr;
    if (fromPage == toPage) {
        PDFPageRef page = document_->page(fromPage);
        return page ? page->selectionFromPointToPoint(fromPoint, toPoint) : nullptr;
    }
    QPointF start = fromPoint, end = toPoint;
    // A drag towards earlier pages is turned round, points along with pages, so the loop below can
    // count upwards.
    if (toPage < fromPage) {
        std::swap(fromPage, toPage);
        std::swap(start, end);
    }
    auto selection = std::make_shared<PDFSelection>();
    for (int i = fromPage; i <= toPage; ++i) {
        PDFPageRef page = document_->page(i);
        // A page that cannot be had leaves a gap and does not end the selection.
        if (!page)
            continue;
        std::shared_ptr<PDFSelection> part;
        if (i == fromPage)
            part = page->selectionFromPointToPoint(start, displayedCorner(*page, displayBox_, false));
        else if (i == toPage)
            part = page->selectionFromPointToPoint(displayedCorner(*page, displayBox_, true), end);
        else
            part = page->selectionForRange(0, page->numberOfCharacters());
        if (part)
            selection->addSelection(*part);
    }
    return selection;
}

void PDFView::beginSelection(const QPointF& point, int clicks)
{
    PDFPageRef page = pageForPointNearest(point, true);
    if (!page)
        return;
    // Set before any selection is made, so that setCurrentSelection() holds back the primary
    // selection until release.
    mouse_.selecting = true;
    mouse_.clicks = clicks;
    mouse_.page = page->pageIndex();
    // The anchor is kept in page space, so scrolling or zooming during the drag does not shift it.
    mouse_.pagePoint = convertPointToPage(point, page);
    if (clicks == 1)
        clearSelection();
    else
        extendSelection(point);
}

void PDFView::extendSelection(const QPointF& point)
{
    PDFPageRef page = pageForPointNearest(point, true);
    PDFPageRef startPage = document_ ? document_->page(mouse_.page) : nullptr;
    if (!page || !startPage)
        return;
    const QPointF pagePoint = convertPointToPage(point, page);
    // Built afresh from the anchor on each move, so the selection shrinks as well as grows when
    // the pointer turns back.
    auto selection = selectionBetween(mouse_.page, mouse_.pagePoint, page->pageIndex(), pagePoint);
    if (mouse_.clicks >= 2) {
        // Double and triple clicks select whole words or lines at both ends.
        auto unit = [&](const PDFPageRef& p, const QPointF& q) {
            return mouse_.clicks == 2 ? wordNear(*p, q) : p->selectionForLineAtPoint(q);
        };
        if (!selection)
            selection = std::make_shared<PDFSelection>();
        // Adds the whole unit at each end to the plain range. A double click within "hello"
        // dragged into "world" covers both words, though the range itself starts and stops inside
        // them.
        for (const auto& part : {unit(startPage, mouse_.pagePoint), unit(page, pagePoint)})
            if (part)
                selection->addSelection(*part);
    }
    // An empty result is stored as null, so a drag over blank space leaves no selection.
    setCurrentSelection(selection && !selection->isEmpty() ? selection : nullptr);
}

// MARK: - Links and actions

std::shared_ptr<PDFAnnotation> PDFView::linkAtPoint(const QPointF& point) const
{
    PDFPageRef page = pageForPointNearest(point, false);
    if (!page)
        return nullptr;
    const QPointF p = convertPointToPage(point, page);
    const auto annotations = page->annotations();
    // The last match wins, as later annotations are drawn over earlier ones.
    for (auto it = annotations.rbegin(); it != annotations.rend(); ++it)
        if ((*it)->type() == QLatin1String("Link") && (*it)->bounds().contains(p))
            return *it;
    return nullptr;
}

void PDFView::performAction(const std::shared_ptr<PDFAction>& action)
{
    if (!action)
        return;
    bool handled = false;
    // The flag is a local of this function, so a slot has to be connected directly and set it
    // before emit returns. Setting it to true suppresses the built-in handling.
    emit willPerformAction(action, &handled);
    if (handled)
        return;
    if (auto goTo = std::dynamic_pointer_cast<PDFActionGoTo>(action)) {
        goToDestination(goTo->destination());
    } else if (auto url = std::dynamic_pointer_cast<PDFActionURL>(action)) {
        openLinkURL(url->URL());
    } else if (auto named = std::dynamic_pointer_cast<PDFActionNamed>(action)) {
        switch (named->name()) {
        case kPDFActionNamedNextPage: goToNextPage(); break;
        case kPDFActionNamedPreviousPage: goToPreviousPage(); break;
        case kPDFActionNamedFirstPage: goToFirstPage(); break;
        case kPDFActionNamedLastPage: goToLastPage(); break;
        case kPDFActionNamedZoomIn: zoomIn(); break;
        case kPDFActionNamedZoomOut: zoomOut(); break;
        default: break; // history, find, print and page entry belong to the window
        }
    }
    // Go-tos into other files are the host's to open (willPerformAction).
}

// A short list of schemes opens at once; others, such as "file" or the empty scheme of a relative
// URL, lead to the question in openLinkURL().
bool PDFView::opensWithoutAsking(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

void PDFView::openLinkURL(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty())
        return;
    if (opensWithoutAsking(url)) {
        QDesktopServices::openUrl(url);
        return;
    }
    // A document's link may name a program, a file or a script: the user decides.
    auto* question = new QMessageBox(QMessageBox::Warning, tr("Open this link?"), tr("Open this link?"),
                                     QMessageBox::NoButton, window());
    question->setInformativeText(tr("The link goes to “%1”, which is not a web or e-mail address. "
                                    "Opening it may start a program or open a file.")
                                     .arg(url.toDisplayString()));
    question->addButton(QMessageBox::Cancel);
    QAbstractButton* open = question->addButton(tr("Open"), QMessageBox::AcceptRole);
    question->setWindowModality(Qt::WindowModal);
    question->setAttribute(Qt::WA_DeleteOnClose);
    // The URL and the button are captured by value because this function returns long before the
    // answer. Cancel, or closing the box, opens nothing.
    connect(question, &QMessageBox::buttonClicked, question, [url, open](QAbstractButton* button) {
        if (button == open)
            QDesktopServices::openUrl(url);
    });
    // Shows the box without blocking; WA_DeleteOnClose frees it afterwards.
    question->open();
}

// MARK: - Areas of interest and cursors

qint64 PDFView::areaOfInterestForPoint(const QPointF& point) const
{
    PDFPageRef page = document_ && !document_->isLocked() ? pageForPointNearest(point, false) : nullptr;
    if (!page)
        return kPDFNoArea;
    // The result is a set of flags. A link over text gives page, annotation, link and text
    // together, while a point on bare paper gives the page alone.
    qint64 area = kPDFPageArea;
    const QPointF p = convertPointToPage(point, page);
    const auto annotations = page->annotations();
    for (auto it = annotations.rbegin(); it != annotations.rend(); ++it) {
        const auto& annotation = *it;
        if (!annotation->shouldDisplay() || !annotation->bounds().contains(p))
            continue;
        area |= kPDFAnnotationArea;
        const QString type = annotation->type();
        if (type == QLatin1String("Link"))
            area |= kPDFLinkArea;
        else if (type == QLatin1String("Widget"))
            area |= kPDFControlArea;
        else if (type == QLatin1String("Popup"))
            area |= kPDFPopupArea;
        else if (type == QLatin1String("Text"))
            area |= kPDFIconArea;
        // Only the topmost displayed annotation counts; those beneath add no flags.
        break;
    }
    if (page->characterIndexAtPoint(p) >= 0)
        area |= kPDFTextArea;
    return area;
}

qint64 PDFView::areaOfInterestForMouse(const QMouseEvent* event) const
{
    return areaOfInterestForPoint(event->position());
}

void PDFView::setCursorForAreaOfInterest(qint64 area)
{
    // Links are tested before text because a link usually lies over text and both flags are then
    // set.
    if (area & kPDFLinkArea)
        viewport()->setCursor(Qt::PointingHandCursor);
    else if (area & kPDFTextArea)
        viewport()->setCursor(Qt::IBeamCursor);
    else
        viewport()->setCursor(Qt::ArrowCursor);
}

// MARK: - Mouse

void PDFView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton || !document_ || document_->isLocked())
        return;
    const QPointF point = event->position();
    mouse_.pressPoint = point;
    // Drops a press left over from a drag whose release never arrived here.
    mouse_.dragPress.reset();
    if (pressFormFieldAtPoint(point))
        return;
    // Only remembered here; the link is followed on release, if the pointer is still on it.
    mouse_.link = linkAtPoint(point);
    if (mouse_.link)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Qt reports a third click as an ordinary press, so it is recognised by time. With an interval
    // of 400 ms, a double click at 1000 and a press at 1300 make a triple. Clearing the time below
    // makes a fourth click count as a single one.
    const bool triple = mouse_.doubleClickTime > 0 && now - mouse_.doubleClickTime < QApplication::doubleClickInterval();
    mouse_.doubleClickTime = 0;
    // The double click has just selected the word under the pointer, so without the test for a
    // triple click the third press would prepare a drag of that word.
    if (!triple && pointInSelection(point)) {
        // A copy is kept because Qt's event does not outlive this handler.
        mouse_.dragPress.reset(static_cast<QMouseEvent*>(event->clone())); // a move drags the text out, a release clears it
        return;
    }
    beginSelection(point, triple ? 3 : 1);
}

void PDFView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !document_ || document_->isLocked() || mouse_.link)
        return;
    // Opens the time window in which mousePressEvent() takes the next press for a triple click.
    mouse_.doubleClickTime = QDateTime::currentMSecsSinceEpoch();
    beginSelection(event->position(), 2);
}

void PDFView::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) && mouse_.dragPress) {
        // Small movements still count as a click: with a distance of 10, a move by (4, 5) adds up
        // to 9 and starts nothing.
        if ((event->position() - mouse_.pressPoint).manhattanLength() < QApplication::startDragDistance())
            return;
        // Taken out of the shared state first, as the drag runs an event loop of its own and
        // events handled there must not find the press again.
        const auto press = std::move(mouse_.dragPress);
        // When the text cannot be dragged, for instance because copying is not allowed, the
        // gesture becomes an ordinary selection from where the press was.
        if (!doDragTextWithEvent(press.get()))
            beginSelection(mouse_.pressPoint, 1);
        return;
    }
    if ((event->buttons() & Qt::LeftButton) && mouse_.selecting) {
        // Dragging past an edge scrolls the text under the pointer.
        autoscroll(event->position());
        // Runs after the scrolling, so the same viewport point now maps to the text that has just
        // come into view.
        extendSelection(event->position());
        return;
    }
    // The cursor is left as it is while a button is held.
    if (event->buttons() == Qt::NoButton)
        setCursorForAreaOfInterest(areaOfInterestForMouse(event));
}

void PDFView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The flag is cleared first and the text then offered, making up for the offers
    // setCurrentSelection() held back during the drag.
    if (std::exchange(mouse_.selecting, false))
        offerPrimarySelection();
    // A press on the selection that never became a drag is a plain click, which clears it.
    if (std::exchange(mouse_.dragPress, nullptr))
        clearSelection();
    auto link = std::move(mouse_.link); // leaves no link pressed
    const QPointF moved = event->position() - mouse_.pressPoint;
    // Follows the link only if press and release hit the same annotation object and the pointer
    // barely moved; sliding off a link cancels it.
    if (link && linkAtPoint(event->position()) == link &&
        moved.manhattanLength() < QApplication::startDragDistance()) {
        if (auto kind = std::dynamic_pointer_cast<PDFAnnotationLink>(link))
            performAction(kind->action());
    }
}

// MARK: - Keyboard

bool PDFView::scrollVertically(int dy)
{
    QScrollBar* bar = verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + dy);
    // False means the bar was already at its limit, which keyPressEvent() uses to turn the page.
    return bar->value() != before;
}

void PDFView::keyPressEvent(QKeyEvent* event)
{
    // The shortcuts are tested first, since key combinations with modifiers are handed to the base
    // class further down.
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    const bool continuous = isContinuous();
    // Arrow keys on the keypad carry an extra modifier; without masking it they would fail the
    // test for no modifiers.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    int key = event->key();
    // Space pages down and Shift+Space up, by rewriting the key before the switch. Home and End
    // are let through with any modifiers.
    if (key == Qt::Key_Space && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier))
        key = modifiers == Qt::ShiftModifier ? Qt::Key_PageUp : Qt::Key_PageDown;
    else if (modifiers != Qt::NoModifier && key != Qt::Key_Home && key != Qt::Key_End) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int line = verticalScrollBar()->singleStep();
    // A page step keeps two lines of the old view visible, and is never less than one line: height
    // 600 with lines of 20 gives 560, height 50 gives 20 instead of 10.
    const int page = std::max(line, viewport()->height() - 2 * line);
    const int row = layout_->rowOfPage(currentPage_);
    // Outside continuous modes, scrolling past the edge of the shown page turns it.
    auto down = [&](int step) {
        // Scrolling is tried first, so a page taller than the viewport is read to its end before
        // the next row is shown.
        if (!scrollVertically(step) && !continuous)
            goToRow(row + 1, false);
    };
    auto up = [&](int step) {
        if (!scrollVertically(-step) && !continuous && row > 0)
            goToRow(row - 1, true);
    };
    switch (key) {
    case Qt::Key_Down: down(line); break;
    case Qt::Key_Up: up(line); break;
    case Qt::Key_PageDown: down(page); break;
    case Qt::Key_PageUp: up(page); break;
    case Qt::Key_Right:
        // A horizontal range above 0 means the content is wider than the viewport. Only when it
        // fits do the arrows turn pages.
        if (horizontalScrollBar()->maximum() > 0)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + line);
        else
            goToNextPage();
        break;
    case Qt::Key_Left:
        if (horizontalScrollBar()->maximum() > 0)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - line);
        else
            goToPreviousPage();
        break;
    case Qt::Key_Home: goToFirstPage(); break;
    case Qt::Key_End: goToLastPage(); break;
    default: QAbstractScrollArea::keyPressEvent(event); break;
    }
}

// MARK: - Context menu

QMenu* PDFView::menuForEvent(const QContextMenuEvent*)
{
    // The caller has to delete the menu; the view as parent is only a fallback. Items are enabled
    // for the state at this moment, so a menu is built anew for each request.
    auto* menu = new QMenu(this);
    QAction* copyItem = menu->addAction(tr("Copy"), this, &PDFView::copy);
    copyItem->setEnabled(selection_ && !selection_->isEmpty() && document_ && document_->allowsCopying());
    menu->addSeparator();
    menu->addAction(tr("Zoom In"), this, &PDFView::zoomIn)->setEnabled(canZoomIn());
    menu->addAction(tr("Zoom Out"), this, &PDFView::zoomOut)->setEnabled(canZoomOut());
    return menu;
}

void PDFView::contextMenuEvent(QContextMenuEvent* event)
{
    if (QMenu* menu = menuForEvent(event)) {
        // Blocks until the menu closes, after which it can be deleted. A null menu shows nothing.
        menu->exec(event->globalPos());
        delete menu;
    }
}

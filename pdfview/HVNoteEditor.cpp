/*
 * Runs a note's text panel from opening to closing. The panel sits in the view's editor container
 * under a rectangle in page coordinates, so each placement worked out in view coordinates is
 * converted before it is stored. Opening, blinking and closing animate the two properties
 * panelRectOnPage and panelOpacity, whose setters finish the work. up_ ties it together: it is set
 * before the panel is placed and cleared at the start of endEditing, and the placement setters and
 * the commit and discard calls do nothing without it. Commit and discard both end in endEditing,
 * which tells the view last.
 */
#include "HVNoteEditor.h"

#include "HVColorWindow.h"
#include "HVPDFView.h"
#include "foundation/AnimationContext.h"
#include "foundation/ColorExtensions.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFViewEditorContainer.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double kAnimationSeconds = 0.2;

// Runs the changes as one animation of 0.2 seconds, then `completion` unless the editor
// is gone by then.
void animate(HVNoteEditor* editor, const std::function<void(AnimationContext&)>& changes,
             const std::function<void()>& completion = {})
{
    // The changes are held by reference, as are the locals inside the callers' lambdas, so they
    // have to run before this call returns. The completion runs later and is therefore copied,
    // with the editor watched through a QPointer.
    AnimationContext::runAnimationGroupCompletionHandler(
        [&](AnimationContext& context) {
            context.setDuration(kAnimationSeconds);
            changes(context);
        },
        [guard = QPointer<HVNoteEditor>(editor), completion] {
            if (guard && completion)
                completion();
        });
}

// The amount a note's frame is inset by to give the panel's first frame: 35, or less for a
// small frame (a 24-point icon gives -11: the panel starts 11 points outside it).
double startInset(double length)
{
    const float inset = std::min(35.0f, float(length) - 35.0f);
    return std::isnan(inset) ? 35.0 : inset;
}

} // namespace

// The view is built first, since the colour set below and every later method rely on its widgets.
HVNoteEditor::HVNoteEditor(QObject* parent) : QObject(parent)
{
    buildView();
    // A light grey until a note's colour replaces it.
    view_->setWindowColor(QColor::fromRgbF(0.82, 0.81, 0.82));
}

// The QPointer is null if the widget has already been destroyed along with a parent, and deleting
// null does nothing.
HVNoteEditor::~HVNoteEditor() { delete view_.data(); }

void HVNoteEditor::buildView()
{
    view_ = new HVColorWindow;
    auto* layout = new QVBoxLayout(view_);
    layout->setContentsMargins(3, 1, 3, 3);
    layout->setSpacing(2);
    auto* band = new QHBoxLayout;
    band->addStretch();
    auto* close = new QToolButton;
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    // With the top margin of 1 and the spacing of 2, this height makes the text start at
    // kBandHeight + 1, just below the band.
    close->setFixedSize(HVColorWindow::kBandHeight - 2, HVColorWindow::kBandHeight - 2);
    // Without focus of its own, a click on the button leaves the keyboard with the text.
    close->setFocusPolicy(Qt::NoFocus);
    close->setToolTip(tr("Close"));
    connect(close, &QToolButton::clicked, this, &HVNoteEditor::closeButtonPressed);
    band->addWidget(close);
    layout->addLayout(band);
    textView_ = new QPlainTextEdit;
    textView_->setFrameShape(QFrame::NoFrame);
    textView_->setAutoFillBackground(true);
    layout->addWidget(textView_);
    opacity_ = new QGraphicsOpacityEffect(view_);
    view_->setGraphicsEffect(opacity_);
    // The effect is switched on by setPanelOpacity while the panel is translucent.
    opacity_->setEnabled(false);
    connect(view_, &HVColorWindow::dragged, this, &HVNoteEditor::dragBy);
}

void HVNoteEditor::showInPDFViewAnnotation(HVPDFView* pdfView, const PDFAnnotationRef& annotation)
{
    // Both are stored before the check because annotationFrame reads them below.
    pdfView_ = pdfView;
    annotation_ = annotation;
    if (!pdfView || !annotation || !annotation->page())
        return;
    if (up_) {
        updateWindowColor(annotation->color());
        blink();
    } else {
        // On the page: the view may lay the page out anew while the panel grows.
        const PDFPageRef page = annotation->page();
        const QRectF note = annotationFrame();
        const QRectF target = pdfView->convertRectToPage(panelFrameForAnnotation(*pdfView, annotation), page);
        const double dx = startInset(note.width()), dy = startInset(note.height());
        updateWindowColor(annotation->color());
        // Made transparent before it is placed, so the panel does not flash over the icon before
        // the fade begins.
        setPanelOpacity(0);
        // Must come before the animation: setPanelRectOnPage ignores its calls while the panel is
        // not up.
        up_ = true;
        pdfView->editorContainer()->addEditor(view_, page,
                                              pdfView->convertRectToPage(note.adjusted(dx, dy, -dx, -dy), page));
        animate(
            this,
            [&](AnimationContext& context) {
                context.animate(this, "panelRectOnPage", target);
                context.animate(this, "panelOpacity", 1.0);
            },
            [this, target] { setPanelRectOnPage(target); });
        // The connection is kept so that endEditing can cut it; otherwise each reopening would add
        // another one.
        scaleConnection_ = connect(pdfView, &PDFView::scaleChanged, this, &HVNoteEditor::updateScaleFactor);
    }
    showContents();
}

void HVNoteEditor::updateWithAnnotation(const PDFAnnotationRef& annotation)
{
    annotation_ = annotation;
    showContents();
    updateWindowColor(annotation ? annotation->color() : QColor()); // redraws the panel
}

void HVNoteEditor::showContents()
{
    // What the user typed and has not committed yet stays.
    const QString contents = annotation_ ? annotation_->contents() : QString();
    // setPlainText clears the document's modified flag, so text loaded here can be replaced by a
    // later update until the user types.
    if (!contents.isEmpty() && !textView_->document()->isModified())
        textView_->setPlainText(contents);
}

void HVNoteEditor::updateWindowColor(const QColor& color)
{
    const QColor base = color.isValid() ? color : QColor::fromRgbF(1.0, 0.81, 0.27);
    const QColor tint = ColorExtensions::blendedColorWithFractionOfColor(base, 0.2, Qt::white);
    view_->setWindowColor(tint);
    // The text area gets the same tint as the frame, so the two look like one sheet.
    QPalette palette = textView_->palette();
    palette.setColor(QPalette::Base, tint);
    textView_->setPalette(palette);
}

QRectF HVNoteEditor::annotationFrame() const
{
    return pdfView_ ? annotationFrameInView(*pdfView_, annotation_) : QRectF();
}

QRectF HVNoteEditor::annotationFrameInView(const HVPDFView& pdfView, const PDFAnnotationRef& annotation)
{
    if (!annotation || !annotation->page())
        return QRectF();
    return pdfView.convertRectFromPage(annotation->bounds(), annotation->page()).toAlignedRect();
}

// The annotation must not be null and should be on a page, because its page is read here without a
// check. The left limit is taken at 10 in the document view and converted, so it moves with the
// scrolled document.
QRectF HVNoteEditor::panelFrameForAnnotation(const HVPDFView& pdfView, const PDFAnnotationRef& annotation)
{
    const double minimumX = pdfView.convertPointFromDocumentView(QPointF(10, 0)).x();
    return panelFrameForAnnotationFrame(annotationFrameInView(pdfView, annotation),
                                        pdfView.frameForPage(annotation->page()), minimumX);
}

QRectF HVNoteEditor::pageFrame() const
{
    return pdfView_ ? pdfView_->frameForPage(pdfView_->editorContainer()->editorPage(view_)) : QRectF();
}

// For a note centred at (300, 200) the panel starts at x 180 and spans y 220 to 360. If the page
// ends at y 350, its bottom moves to 180 and its top to 40. The page limits are applied last and
// so win over minimumX.
QRectF HVNoteEditor::panelFrameForAnnotationFrame(const QRectF& annotationFrame, const QRectF& pageFrame,
                                                  double minimumX)
{
    const QPointF mid = annotationFrame.center();
    QRectF frame(std::max(minimumX, mid.x() - kPanelWidth / 2), mid.y() + 20, kPanelWidth, kPanelHeight);
    if (frame.bottom() > pageFrame.bottom())
        frame.moveBottom(mid.y() - 20);
    return frameKeptInsidePage(frame, pageFrame);
}

QRectF HVNoteEditor::frameKeptInsidePage(QRectF frame, const QRectF& pageFrame)
{
    if (pageFrame.isEmpty())
        return frame; // the page is not laid out
    // The right edge is handled before the left, and the bottom before the top, so the top left
    // corner wins when the panel is larger than the page. On a page from 0 to 200, a panel 240
    // wide at x 10 first moves to -40, then back to 0, and sticks out by 40 on the right.
    if (frame.right() > pageFrame.right())
        frame.moveRight(pageFrame.right());
    if (frame.left() < pageFrame.left())
        frame.moveLeft(pageFrame.left());
    if (frame.bottom() > pageFrame.bottom())
        frame.moveBottom(pageFrame.bottom());
    if (frame.top() < pageFrame.top())
        frame.moveTop(pageFrame.top());
    return frame;
}

QRectF HVNoteEditor::panelRectOnPage() const
{
    return up_ && pdfView_ ? pdfView_->editorContainer()->editorRect(view_) : QRectF();
}

void HVNoteEditor::setPanelRectOnPage(const QRectF& rect)
{
    // An animation step that arrives after editing has ended is dropped here.
    if (up_ && pdfView_)
        pdfView_->editorContainer()->setEditorRect(view_, rect);
}

QRectF HVNoteEditor::panelFrame() const
{
    if (!up_ || !pdfView_)
        return QRectF();
    const PDFViewEditorContainer* container = pdfView_->editorContainer();
    return pdfView_->convertRectFromPage(container->editorRect(view_), container->editorPage(view_));
}

void HVNoteEditor::setPanelFrame(const QRectF& frame)
{
    // Converts with the page the container holds for the panel, the same one panelFrame uses, so
    // reading a frame and writing it back keeps it in place.
    if (up_ && pdfView_)
        setPanelRectOnPage(pdfView_->convertRectToPage(frame, pdfView_->editorContainer()->editorPage(view_)));
}

qreal HVNoteEditor::panelOpacity() const { return opacity_->isEnabled() ? opacity_->opacity() : 1.0; }

void HVNoteEditor::setPanelOpacity(qreal opacity)
{
    opacity_->setOpacity(opacity);
    opacity_->setEnabled(opacity < 1.0); // drawn directly when opaque
}

void HVNoteEditor::blink()
{
    // Two animations in a row, 0.4 seconds in all. The last step sets exactly 1, which also
    // switches the effect off.
    animate(
        this, [this](AnimationContext& context) { context.animate(this, "panelOpacity", 0.3); },
        [this] {
            animate(
                this, [this](AnimationContext& context) { context.animate(this, "panelOpacity", 1.0); },
                [this] { setPanelOpacity(1.0); });
        });
}

void HVNoteEditor::updateScaleFactor()
{
    const QRectF frame = panelFrame();
    // The stored page rectangle scales with the zoom: doubling it would show the panel at 480 ×
    // 280. Writing back a frame of the fixed size undoes that.
    if (!frame.isEmpty())
        setPanelFrame(frameKeptInsidePage(QRectF(frame.topLeft(), QSizeF(kPanelWidth, kPanelHeight)), pageFrame()));
}

void HVNoteEditor::dragBy(QPoint distance)
{
    view_->moveViewToFront();
    setPanelFrame(frameKeptInsidePage(panelFrame().translated(distance), pageFrame()));
}

void HVNoteEditor::commitEditing()
{
    if (!up_)
        return;
    // Copied because endEditing tells the view, which may drop this editor; after that call no
    // member is touched.
    const QPointer<HVPDFView> pdfView = pdfView_;
    const PDFAnnotationRef note = annotation_;
    const QString text = textView_->toPlainText();
    const bool changed = text != note->contents();
    if (changed)
        note->setContents(text);
    endEditing(true);
    if (changed && pdfView)
        pdfView->didModifyAnnotation(note); // the document counts as edited
}

void HVNoteEditor::discardEditing()
{
    if (up_)
        endEditing(false);
}

void HVNoteEditor::endEditing(bool focusView)
{
    // Cleared first, so that a commit or discard arriving during the steps below returns at once.
    up_ = false;
    disconnect(scaleConnection_);
    textView_->clearFocus();
    if (!pdfView_)
        return;
    pdfView_->editorContainer()->removeEditor(view_);
    if (focusView)
        pdfView_->setFocus(Qt::OtherFocusReason);
    pdfView_->HVNoteEditorDidEndEditing(this);
}

void HVNoteEditor::closeButtonPressed()
{
    const QRectF note = annotationFrame();
    // Without a visible note there is nothing to shrink into, so the text is committed directly.
    if (!up_ || note.isEmpty()) {
        commitEditing();
        return;
    }
    // For a note 24 wide, dx is 19 and the width comes out as -14; normalized, that is a strip 14
    // wide, 5 in from each side. The panel thus vanishes inside the icon.
    const double dx = note.width() - 5, dy = note.height() - 5;
    const QRectF into =
        QRectF(note.left() + dx, note.top() + dy, note.width() - 2 * dx, note.height() - 2 * dy).normalized();
    animate(
        this,
        [&](AnimationContext& context) {
            context.animate(this, "panelRectOnPage", pdfView_->convertRectToPage(into, annotation_->page()));
            // The panel stays up during the animation, so commitEditing reads the text as it
            // stands at the end.
            context.animate(this, "panelOpacity", 0.0);
        },
        [this] { commitEditing(); });
}

#include "HVFreeTextEditor.h"

#include "HVPDFView.h"
#include "model/SKPDFAnnotationFreeText.h"
#include "model/HVPainterCanvas.h"
#include "model/SKPDFAnnotationShapes.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFViewEditorContainer.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kMinimumWidth = 9; // page units a measured text is given at least

} // namespace

HVFreeTextEditor::HVFreeTextEditor(HVPDFView* view)
    : QWidget(view->editorContainer()), stage_(new QGraphicsView(this)), textView_(new QTextEdit), pdfView_(view)
{
    hide();
    // The field stands on a stage of its own, turned with the page, so that on a rotated
    // page the text runs and wraps as the box will show it.
    stage_->setFrameShape(QFrame::NoFrame);
    stage_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stage_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stage_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    stage_->viewport()->setAutoFillBackground(false);
    auto* scene = new QGraphicsScene(stage_);
    stage_->setScene(scene);
    field_ = scene->addWidget(textView_);
    field_->setMinimumSize(1, 1); // as small as the box
    // Plain text without an undo of its own: the whole edit is one change of the view.
    textView_->setAcceptRichText(false);
    textView_->setUndoRedoEnabled(false);
    textView_->setFrameShape(QFrame::NoFrame);
    textView_->setLineWrapMode(QTextEdit::WidgetWidth);
    textView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textView_->document()->setDocumentMargin(0);
    textView_->document()->setUseDesignMetrics(true);
    // The editor paints the background; the stage and the field let it through.
    textView_->setAttribute(Qt::WA_TranslucentBackground);
    textView_->viewport()->setAutoFillBackground(false);
    textView_->installEventFilter(this);
    connect(textView_, &QTextEdit::textChanged, this, &HVFreeTextEditor::autoSizToFitContentWhenTyping);
    connect(view, &PDFView::scaleChanged, this, &HVFreeTextEditor::applyScale);
}

void HVFreeTextEditor::showInPDFViewAnnotation(HVPDFView* view,
                                               const std::shared_ptr<SKPDFAnnotationFreeText>& annotation)
{
    if (!view || !annotation || !annotation->page())
        return;
    pdfView_ = view;
    if (!up_ || annotation != annotation_) {
        if (up_)
            annotation_->setShouldDisplay(shownBefore_);
        shownBefore_ = annotation->shouldDisplay();
    }
    annotation_ = annotation;
    up_ = true;
    annotation->setShouldDisplay(false); // the editor shows the text instead
    view->setNeedsDisplayAnnotation(annotation);
    fillTextViewContent();
    moveToAnnotationPosition();
    textView_->moveCursor(QTextCursor::End);
    show();
    update();
    textView_->ensureCursorVisible();
    stage_->setFocus(Qt::OtherFocusReason);
    textView_->setFocus(Qt::OtherFocusReason);
}

void HVFreeTextEditor::updateWithAnnotation(const std::shared_ptr<SKPDFAnnotationFreeText>& annotation)
{
    if (!annotation)
        return;
    const bool sameBox = annotation == annotation_;
    const QString typed = textView_->toPlainText();
    const int position = textView_->textCursor().position();
    annotation_ = annotation;
    fillTextViewContent();
    if (sameBox) {
        // A restyle or resize of the box being edited keeps what was typed so far, and
        // the insertion point.
        const QSignalBlocker blocker(textView_);
        textView_->setPlainText(typed);
        QTextCursor cursor = textView_->textCursor();
        cursor.setPosition(std::min(position, int(typed.size())));
        textView_->setTextCursor(cursor);
    }
    moveToAnnotationPosition();
    update();
}

void HVFreeTextEditor::fillTextViewContent()
{
    if (!annotation_)
        return;
    const QSignalBlocker blocker(textView_);
    QPalette palette = textView_->palette();
    palette.setColor(QPalette::Text, annotation_->textColor());
    textView_->setPalette(palette);
    QTextOption option = textView_->document()->defaultTextOption();
    option.setAlignment(annotation_->alignment());
    textView_->document()->setDefaultTextOption(option);
    textView_->setPlainText(annotation_->contents());
    applyScale();
}

void HVFreeTextEditor::applyScale()
{
    if (!annotation_ || !pdfView_)
        return;
    // Points on the page are `scale` pixels on screen: the font is sized in pixels so.
    QFont font = annotation_->textFont();
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPointSizeF(std::max(1.0, font.pointSizeF() * pdfView_->scaleFactor() * 72.0 / logicalDpiY()));
    const QSignalBlocker blocker(textView_);
    textView_->document()->setDefaultFont(font);
    textView_->setFont(font);
    layoutTextView();
    update();
}

void HVFreeTextEditor::moveToAnnotationPosition()
{
    if (!annotation_ || !pdfView_)
        return;
    pdfView_->editorContainer()->addEditor(this, annotation_->page(), annotation_->bounds());
    textView_->verticalScrollBar()->setValue(0);
}

double HVFreeTextEditor::borderWidth() const
{
    const double width = annotation_ && annotation_->border() ? annotation_->lineWidth() : 0;
    return width > 0 ? width : 0;
}

QSizeF HVFreeTextEditor::fitSizeForAttributedStringWithSize(const QString& text, QSizeF size) const
{
    if (!annotation_)
        return {};
    return SKPDFAnnotationFreeText::fitSizeForStringWithSize(text, annotation_->textFont(),
                                                             annotation_->storedAlignment(), size);
}

void HVFreeTextEditor::autoSizToFitContentWhenTyping()
{
    if (!up_ || !annotation_ || !pdfView_)
        return;
    const PDFPageRef page = annotation_->page();
    PDFViewEditorContainer* layer = pdfView_->editorContainer();
    const QRectF frame = layer->editorRect(this);
    if (!page || frame.isNull())
        return;
    const double border = 2 * borderWidth();
    const QString text = textView_->toPlainText();
    const double unbounded = std::numeric_limits<float>::max();
    double width = frame.width(), height = 0;
    if (isNewText_) {
        // Up to the right edge of the page as shown, less the border on both sides.
        const QRectF shown = page->boundsForBox(pdfView_->displayBox());
        const float available = float(shown.right() - frame.x() - border);
        const QSizeF size = fitSizeForAttributedStringWithSize(
            text, QSizeF(available >= kMinimumWidth ? available : kMinimumWidth, unbounded));
        width = std::max(size.width(), kMinimumWidth) + border;
        height = size.height() + border;
    } else {
        const QSizeF size =
            fitSizeForAttributedStringWithSize(text, QSizeF(std::max(float(frame.width() - border), float(kMinimumWidth)),
                                                            unbounded));
        height = size.height() + border;
    }
    const double top = frame.y() + frame.height(); // page space grows upwards
    const QRectF grown(frame.x(), top - height, width, height);
    layer->setEditorRect(this, grown);
    textView_->verticalScrollBar()->setValue(0);
    textView_->ensureCursorVisible();
    // The view follows the box's growing edge (its bottom on the page, whatever way the
    // page is turned): the new line, or a line's height of it, comes into sight.
    if (height > frame.height()) {
        const double line = std::max(height - frame.height(), QFontMetricsF(annotation_->textFont()).height());
        pdfView_->goToRectOnPage(QRectF(grown.x(), grown.y(), grown.width(), std::min(line, height)), page);
    }
}

QRectF HVFreeTextEditor::boundsForTextView() const
{
    return pdfView_ ? pdfView_->editorContainer()->editorRect(this) : QRectF();
}

void HVFreeTextEditor::commitEditing()
{
    if (!up_)
        return;
    const bool changed = hasChanges();
    up_ = false;
    annotation_->setShouldDisplay(shownBefore_);
    const QString text = textView_->toPlainText();
    if (changed && pdfView_)
        pdfView_->HVFreeTextEditorDidChangeBoundsContent(this, boundsForTextView(), text);
    leave();
}

bool HVFreeTextEditor::hasChanges() const
{
    return up_ && annotation_ && textView_->toPlainText() != annotation_->contents();
}

void HVFreeTextEditor::discardEditing()
{
    if (!up_)
        return;
    up_ = false;
    annotation_->setShouldDisplay(shownBefore_);
    leave();
}

void HVFreeTextEditor::leave()
{
    if (!pdfView_)
        return;
    pdfView_->editorContainer()->removeEditor(this);
    pdfView_->setFocus(Qt::OtherFocusReason);
    pdfView_->HVFreeTextEditorDidEndEditing(this);
}

bool HVFreeTextEditor::eventFilter(QObject* watched, QEvent* event)
{
    // The field keeps no undo of its own: Undo and Redo are the window's, whose undo manager
    // has the typed text committed first.
    if (watched == textView_ && event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->ignore();
            return true;
        }
    }
    if (watched == textView_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (event->type() == QEvent::KeyPress)
            discardEditing();
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void HVFreeTextEditor::paintEvent(QPaintEvent*)
{
    if (!annotation_ || !pdfView_)
        return;
    QPainter painter(this);
    const QRectF area = rect();
    const double border = borderWidth() * pdfView_->scaleFactor();
    if (border > 0) {
        // The box's own look: its background inside its border in the font colour, dashed
        // as the box draws it. Drawn in page units, y up, as the box is.
        if (HVIsVisible(annotation_->color()))
            painter.fillRect(area, annotation_->color());
        const double scale = pdfView_->scaleFactor(), width = borderWidth();
        painter.translate(0, area.height());
        painter.scale(scale, -scale);
        HVPainterCanvas canvas(painter);
        canvas.setLineJoin(BezierPath::MiterLineJoinStyle);
        canvas.setLineCap(BezierPath::SquareLineCapStyle);
        HVApplyBorderDash(canvas, *annotation_);
        canvas.setLineWidth(width);
        canvas.setStrokeColor(annotation_->textColor());
        QPainterPath outline;
        outline.addRect(QRectF(0, 0, area.width() / scale, area.height() / scale)
                            .adjusted(width / 2, width / 2, -width / 2, -width / 2));
        canvas.strokePath(outline);
    } else {
        // A box without a border is edited on white in a thin grey frame.
        painter.fillRect(area, Qt::white);
        painter.setPen(QPen(Qt::lightGray, 0.5));
        painter.drawRect(area.adjusted(0.25, 0.25, -0.25, -0.25));
    }
}

void HVFreeTextEditor::resizeEvent(QResizeEvent*) { layoutTextView(); }

void HVFreeTextEditor::layoutTextView()
{
    // The text sits inside the border, which is drawn at the view's scale.
    const int inset = pdfView_ ? int(std::lround(borderWidth() * pdfView_->scaleFactor())) : 0;
    const QRect inner = rect().adjusted(inset, inset, -inset, -inset);
    stage_->setGeometry(inner);
    const PDFPageRef page = annotation_ ? annotation_->page() : nullptr;
    const int rotation = page ? page->rotation() : 0;
    const bool across = rotation == 90 || rotation == 270;
    field_->setRotation(0);
    field_->setGeometry(QRectF(0, 0, across ? inner.height() : inner.width(), across ? inner.width() : inner.height()));
    field_->setTransformOriginPoint(field_->rect().center());
    field_->setRotation(rotation); // clockwise, as a page's rotation
    stage_->setSceneRect(field_->sceneBoundingRect());
}

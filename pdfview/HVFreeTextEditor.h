#pragma once
// The in-page editor of a free-text box: a plain-text field over the box in the view's
// editor layer, in the box's font, colours and alignment, that grows downwards while the
// user types and hides the drawn box while it is up. Committing hands the typed text and
// the editor's rectangle to the view; Escape drops the text. Either way the editor then
// leaves the layer and tells the view, which drops it.
//
// Geometry stays in page space: the layer places the editor's page rectangle on the view
// at every scroll, zoom and rotation, and the text is shown at the view's scale and turned
// with the page, so the editor covers the box exactly and lays its text out as the box will.

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <memory>

class HVPDFView;
class QGraphicsProxyWidget;
class QGraphicsView;
class QTextEdit;
class SKPDFAnnotationFreeText;

class HVFreeTextEditor : public QWidget {
    Q_OBJECT
public:
    explicit HVFreeTextEditor(HVPDFView* view);

    // Opens over the box (or moves there from another), with the box's text and the
    // insertion point at its end, and takes the keyboard.
    void showInPDFViewAnnotation(HVPDFView* view, const std::shared_ptr<SKPDFAnnotationFreeText>& annotation);
    // Follows the box after a resize or restyle: its place, font, colours and alignment.
    // The text being typed stays when the box is the one edited.
    void updateWithAnnotation(const std::shared_ptr<SKPDFAnnotationFreeText>& annotation);
    bool isUp() const { return up_; }
    // Whether the typed text differs from the box's.
    bool hasChanges() const;
    // Shows the box again as it was before, hands a changed text with the editor's
    // rectangle to the view and closes. Nothing happens while the editor is not up.
    void commitEditing();
    // Shows the box again as before and closes, dropping the typed text.
    void discardEditing();

    // The box's text into the field with the box's font (at the view's scale), colour and
    // alignment.
    void fillTextViewContent();
    // The editor over the box's bounds.
    void moveToAnnotationPosition();
    // Refits the editor to the typed text: a new box widens up to the page's right edge
    // and wraps there, an existing box keeps its width; both grow downwards from their top.
    void autoSizToFitContentWhenTyping();
    // The size, in page units, that `text` takes in the box's font and alignment within `size`.
    QSizeF fitSizeForAttributedStringWithSize(const QString& text, QSizeF size) const;
    // The box's new bounds: the editor's rectangle on the page (top and left edges kept).
    QRectF boundsForTextView() const;

    QTextEdit* textView() const { return textView_; }
    HVPDFView* pdfView() const { return pdfView_; }
    std::shared_ptr<SKPDFAnnotationFreeText> annotation() const { return annotation_; }
    // A box just made by the free-text tool: growing widens it too.
    bool isNewText() const { return isNewText_; }
    void setIsNewText(bool isNewText) { isNewText_ = isNewText; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double borderWidth() const; // the box's border width, 0 without a border
    void applyScale();          // the text size and the field's inset at the view's scale
    void layoutTextView();      // the field inside the border
    void leave(); // out of the layer, the keyboard back to the view, the view told

    QGraphicsView* stage_;
    QTextEdit* textView_;
    QGraphicsProxyWidget* field_;
    QPointer<HVPDFView> pdfView_;
    std::shared_ptr<SKPDFAnnotationFreeText> annotation_;
    bool isNewText_ = false;
    bool up_ = false;
    bool shownBefore_ = true; // the box's display flag before the editor hid it
};

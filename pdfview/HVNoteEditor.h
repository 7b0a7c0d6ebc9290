#pragma once
// The panel in which a note's text is written: a framed view beside the note's icon on its
// page, with a coloured band (the note's colour) over a text view. It grows out of the icon
// when it opens, can be dragged by its frame, stays inside the note's page and keeps its
// size on screen at every zoom; when editing ends the text goes into the note. Several
// notes may have their panels open at once; the PDF view keeps the list.

#include "HVColorWindow.h"
#include "platform/pdf/PDFTypes.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

class HVPDFView;
class QGraphicsOpacityEffect;
class QPlainTextEdit;

class HVNoteEditor : public QObject {
    Q_OBJECT
    // The panel's rectangle on the note's page and its opacity, animated while it opens,
    // blinks and closes.
    Q_PROPERTY(QRectF panelRectOnPage READ panelRectOnPage WRITE setPanelRectOnPage)
    Q_PROPERTY(qreal panelOpacity READ panelOpacity WRITE setPanelOpacity)
public:
    static constexpr double kPanelWidth = 240, kPanelHeight = 140;

    explicit HVNoteEditor(QObject* parent = nullptr);
    ~HVNoteEditor() override;

    QPlainTextEdit* textView() const { return textView_; }
    HVColorWindow* view() const { return view_; }
    HVPDFView* pdfView() const { return pdfView_; }
    PDFAnnotationRef annotation() const { return annotation_; }
    // The panel is on the page.
    bool isUp() const { return up_; }

    // Opens the panel for the note, or makes the open panel blink.
    void showInPDFViewAnnotation(HVPDFView* pdfView, const PDFAnnotationRef& annotation);
    // Takes the note again: its text (unless the user has typed since) and its colour.
    void updateWithAnnotation(const PDFAnnotationRef& annotation);
    // The panel's tint: the colour (a warm yellow when invalid) 20 % towards white.
    void updateWindowColor(const QColor& color);
    // The note's bounds in view coordinates, made integral.
    QRectF annotationFrame() const;
    static QRectF annotationFrameInView(const HVPDFView& pdfView, const PDFAnnotationRef& annotation);
    // Where the panel of a note shown in the view opens, in view coordinates.
    static QRectF panelFrameForAnnotation(const HVPDFView& pdfView, const PDFAnnotationRef& annotation);
    // Where a panel opens for a note at `annotationFrame` on a page at `pageFrame`, at least
    // `minimumX` from the left (all in view coordinates): centred under the note, above it
    // when there is no room below, and inside the page.
    static QRectF panelFrameForAnnotationFrame(const QRectF& annotationFrame, const QRectF& pageFrame,
                                               double minimumX);
    // The frame moved inside the page as far as it fits; its top left corner when it does not.
    static QRectF frameKeptInsidePage(QRectF frame, const QRectF& pageFrame);

    // Writes a changed text into the note (reported as a change of it, with no undo step) and
    // closes the panel; then the view hears of the end. Nothing when the panel is not up.
    void commitEditing();
    // Closes the panel and drops what was typed; then the view hears of the end.
    void discardEditing();
    // The close control: the panel shrinks into the note, then commits.
    void closeButtonPressed();

    // The panel's frame in view coordinates.
    QRectF panelFrame() const;
    void setPanelFrame(const QRectF& frame);
    QRectF panelRectOnPage() const;
    void setPanelRectOnPage(const QRectF& rect);
    qreal panelOpacity() const;
    void setPanelOpacity(qreal opacity);

private:
    void buildView();
    void showContents();
    void blink();
    // Keeps the panel 240 × 140 on screen at the new zoom, its top left corner where it was.
    void updateScaleFactor();
    void dragBy(QPoint distance);
    QRectF pageFrame() const;
    // Takes the panel off the page; the view then hears of the end.
    void endEditing(bool focusView);

    QPointer<HVPDFView> pdfView_;
    PDFAnnotationRef annotation_;
    QPointer<HVColorWindow> view_;   // in the view's editor layer while up, else owned here
    QPlainTextEdit* textView_ = nullptr; // in view_
    QGraphicsOpacityEffect* opacity_ = nullptr; // on view_
    QMetaObject::Connection scaleConnection_;
    bool up_ = false;
};

#pragma once
// The document view of one tab: reads, selects text, and creates and edits annotations. It
// keeps the view mode, the current tool, the styles for new annotations, the one active
// annotation and the search hits, and reports every change to its delegate.

#include "HVPDFViewDelegate.h"
#include "HVQVTextEditWindow.h"
#include "HVSearchItem.h"
#include "foundation/ColorExtensions.h"
#include "foundation/TimeSlicedLoop.h"
#include "model/HVFontWellItem.h"
#include "model/HVPDFAnnotationTool.h"
#include "model/HVLineItem.h"
#include "platform/UndoManager.h"
#include "platform/pdf/PDFView.h"

#include <QPainterPath>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QVariantMap>
#include <functional>
#include <optional>

class HVFreeTextEditor;
class HVNoteEditor;
class HVPDFViewDragSession;
class SKPDFAnnotationLine;
class HVStampNode;
class PDFAnnotationPopup;
class HVSignature;
class PDFSelection;
class QMouseEvent;

inline const QString HVPDFView_ShouldAntiAliasKey = QStringLiteral("HVPDFView_ShouldAntiAliasKey");
// How page images are scaled when drawn: 1 none (nearest pixel); the others smooth.
inline const QString HVPDFView_ImageInterpolationKey = QStringLiteral("HVPDFView_ImageInterpolationKey");
// The web-search address of the context menu; "%@" stands for the percent-encoded text.
inline const QString HVPDFView_WebSearchURLKey = QStringLiteral("HVPDFView_WebSearchURLKey");

// The value of selectedViewMode.
enum HVPDFViewMode : unsigned {
    HVPDFViewModeSelect = 0,   // text selection; clicks select annotations
    HVPDFViewModeMove = 1,     // a drag scrolls the document
    HVPDFViewModeAnnotate = 2, // the selected tool draws new annotations
};

class HVPDFView : public PDFView, public HVQVTextEditWindowDelegate {
    Q_OBJECT
public:
    explicit HVPDFView(QWidget* parent = nullptr);
    ~HVPDFView() override;

    // The document, then anti-aliasing from the stored view setting (on by default).
    // Replacing a document first ends what belongs to it: a drag, the open editors (their
    // text goes into it) and the active annotation; the delegate hears only that nothing is
    // selected.
    void setDocument(const PDFDocumentRef& document) override;

    // Remembers the current page of a document read from a file, for when it is opened
    // again; also done when the view goes away.
    void saveRecentDocumentInfo();

    // Settings dictionary: "autoScales", "scaleFactor" (a physical scale, applied only when
    // the view does not auto-scale), "displaysPageBreaks", "displaysAsBook", "displayMode",
    // "displayBox". Absent keys change nothing; the current settings give the engine's scale.
    void applyPDFSettings(const QVariantMap& settings);
    QVariantMap currentPDFSettings() const;

    // Zoom: the scale at which a point on screen is a point on paper.
    double physicalScaleFactor() const;
    void setPhysicalScaleFactor(double scale);
    // Points on paper per pixel of a screen `millimetresWide` wide with `pixelsWide` pixels;
    // 1 when either is zero.
    static double physicalScaleRatio(double millimetresWide, double pixelsWide);
    double minimumScaleFactor() const { return minScaleFactor(); }
    double maximumScaleFactor() const { return maxScaleFactor(); }
    bool isZooming() const { return false; }

    // The page under the event, nearest or not; `point` (when given) receives the event's
    // location on that page.
    PDFPageRef pageAndPointForEventNearest(QPointF* point, const QMouseEvent* event, bool nearest) const;
    // The visible area in view coordinates.
    QRectF visibleContentRect() const;

    // Goes to the page of one-based number n; 0 and numbers past the last page are ignored.
    // (The engine's view turns pages by keyboard outside the continuous modes, and its
    // goToRectOnPage goes to an undisplayed page before scrolling.)
    void goToPageAtIndex(int n);

    // Selection of annotations. At most one annotation is active; the delegate hears of
    // every call, also when nothing changed.
    void activeThisAnnotationWhoSelect(const PDFAnnotationRef& annotation, HVWhoSelect who);
    void activeThisAnnotation(const PDFAnnotationRef& annotation);
    void leftViewerSelectAnnotation(const PDFAnnotationRef& annotation);
    // Scrolls to the last annotation of the list and makes it active (none for an empty list).
    void leftViewerSelectAnnotations(const HVAnnotationList& annotations);
    // Commits the text editors, deactivates the annotation and clears the text selection.
    void unselectAllAnnotiaions();
    // The active annotation, as a list; empty when none is active.
    HVAnnotationList selectedAnnotations() const;
    // A free text without text.
    static bool isBankAnnotation(const PDFAnnotationRef& annotation);

    PDFAnnotationRef activeAnnotation() const { return activeAnnotation_; }
    void setActiveAnnotation(const PDFAnnotationRef& annotation) { activeAnnotation_ = annotation; }
    // The style of new lines, shapes and ink strokes.
    const HVLineItem& lineOption() const { return lineOption_; }
    void setLineOption(const HVLineItem& option) { lineOption_ = option; }
    // The font and alignment of new free texts.
    const HVFontWellItem& font() const { return font_; }
    // Makes the font item the view's and stores it as the free-text default.
    void setFont(const HVFontWellItem& font);
    // Search hits to highlight, and those chosen in the search list. Setting them does not
    // redraw: the caller asks for that.
    const std::vector<HVSearchItemRef>& searchItems() const { return searchItems_; }
    void setSearchItems(const std::vector<HVSearchItemRef>& items) { searchItems_ = items; }
    const std::vector<HVSearchItemRef>& searchItems_selected() const { return searchItemsSelected_; }
    void setSearchItems_selected(const std::vector<HVSearchItemRef>& items) { searchItemsSelected_ = items; }
    std::shared_ptr<HVStampNode> stamp() const { return stamp_; }
    void setStamp(const std::shared_ptr<HVStampNode>& stamp) { stamp_ = stamp; }
    std::shared_ptr<HVSignature> signature() const { return signature_; }
    void setSignature(const std::shared_ptr<HVSignature>& signature) { signature_ = signature; }
    HVPDFViewDelegate* hvDelegate() const { return hvDelegate_; }
    void setHvDelegate(HVPDFViewDelegate* delegate) { hvDelegate_ = delegate; }
    unsigned selectedViewMode() const { return selectedViewMode_; }
    void setSelectedViewMode(unsigned mode) { selectedViewMode_ = mode; }
    unsigned selectedAnnotationTool() const { return selectedAnnotationTool_; }
    void setSelectedAnnotationTool(unsigned tool);
    // Where the view's changes register their inverses: the undo manager of the tab's
    // document, set by the view's owner and not owned by the view.
    UndoManager* undoManager() const { return undoManager_; }
    void setUndoManager(UndoManager* undoManager);

    // Page drawing and redisplay (besides the engine's requiresDisplay and
    // setNeedsDisplayInRectOfPage). Requests for pages that are not displayed are dropped.
    void setNeedsDisplayPage(const PDFPageRef& page);
    // The page's image is drawn again; the annotation's display rectangle is repainted
    // (the whole view for markup, notes and free text).
    void setNeedsDisplayForAnnotationOnPage(const PDFAnnotationRef& annotation, const PDFPageRef& page);
    void setNeedsDisplayAnnotation(const PDFAnnotationRef& annotation);
    // Gives the annotation new bounds (none when empty) and repaints the old and new places.
    void setNeedsDisplayAnnotationWithNewBounds(const PDFAnnotationRef& annotation, const QRectF& bounds);

    // Restyling from the tool strip: the active annotation changes (with undo) and the
    // style becomes the default of its kind; without one, the view's line style and the
    // current tool's defaults change.
    void updateAnnotationStrokeColorIfNeed(const QColor& color);
    void updateAnnotationFillColorIfNeed(const QColor& color);
    void updateAnnotationFontColorIfNeed(const QColor& color);
    void updateAnnotationBorderIfNeed(const HVLineItem& line);
    // The inverses, registered on the undo manager; each registers itself again.
    void undoChangeAnnotationColor(const PDFAnnotationRef& annotation, const QColor& color);
    void undoChangeAnnotationColorInterior(const PDFAnnotationRef& annotation, const QColor& color);
    void undoChangeAnnotationColorFont(const PDFAnnotationRef& annotation, const QColor& color);
    void undoChangeAnnotationFont(const PDFAnnotationRef& annotation, const HVFontWellItem& font);
    void undoChangeAnnotationBorderStyleLineWidthDashPattern(const PDFAnnotationRef& annotation, int style,
                                                             double width,
                                                             const std::optional<QVector<double>>& pattern);
    // Refits and redraws an annotation of a page after a change, and reports it.
    void didModifyAnnotation(const PDFAnnotationRef& annotation);

    // Changes of annotations and pages, each with its inverse on the undo manager. An
    // inverse that would change nothing is not registered.
    void replacePDFPagesWithNewPagesActionName(const std::vector<PDFPageRef>& oldPages,
                                               const std::vector<PDFPageRef>& newPages, const QString& actionName);
    void changeAnnotationTextToTextNewBounds(const PDFAnnotationRef& annotation, const QString& text,
                                             const QRectF& bounds);
    void addAnnotationPopupToAnnotation(const std::shared_ptr<PDFAnnotationPopup>& popup,
                                        const PDFAnnotationRef& annotation);
    void removeAnnotationPopup(const PDFAnnotationRef& annotation);
    void setNewAnnotationsToPageCheckChanged(const HVAnnotationList& annotations, const PDFPageRef& page,
                                             bool checkChanged);
    // Adds each annotation to `page`, or to its own page when none is given.
    void addAnnotations(const HVAnnotationList& annotations);
    void addAnnotationsToPage(const HVAnnotationList& annotations, const PDFPageRef& page);
    void removeAnnotations(const HVAnnotationList& annotations);
    void moveAnnotationToPage(const PDFAnnotationRef& annotation, const PDFPageRef& page);
    // Removal asked for by the sidebar's annotation list, which is not told back.
    void leftViewerRemoveAnnotations(const HVAnnotationList& annotations);

    // PDFView(SKExtensions), the operations of the group this view does not define
    // elsewhere (PDFViewSKExtensions.cpp).
    // Where a drag of text goes, and what the view's drags offer there: a copy when it
    // leaves the application, nothing within it.
    enum DraggingContext { DraggingContextOutsideApplication, DraggingContextWithinApplication };
    static Qt::DropActions draggingSessionSourceOperationMaskForDraggingContext(DraggingContext context);
    // The current page's index; through the pointers the view's top left corner on that
    // page and whether the page is shown turned from its own rotation.
    int currentPageIndexAndPointRotated(QPointF* point, bool* rotated) const;
    // Goes to a point (page space) of the page at a zero-based index.
    void goToPageAtIndexPoint(int index, const QPointF& point);
    // The rectangle grown to whole view pixels, in page space.
    QRectF integralRectOnPage(const QRectF& rect, const PDFPageRef& page) const;
    // The length of one view pixel in page units.
    double unitWidthOnPage(const PDFPageRef& page) const;
    static QColor defaultPageBackgroundColor();
    // The colours stored for the view's background (and in full screen), with their
    // dark-appearance twins when those are stored; invalid when none is stored.
    static SKDynamicColor defaultBackgroundColor();
    static SKDynamicColor defaultFullScreenBackgroundColor();
    // A press followed by a drag: when the press lay on the text selection of its page,
    // the selected text is dragged out with a text-clipping icon.
    bool doDragTextWithEvent(const QMouseEvent* press) override;

    // In-page text editors
    void commitAllTextEditor();
    // The free-text editor (HVPDFViewFreeTextEditor.cpp). The view has at most one; it is
    // made on opening and dropped when its edit ends.
    // isNewText: the box was just created, not opened for editing.
    void openFreeTextEditor(const PDFAnnotationRef& annotation, bool isNewText);
    // The open editor follows its box after the box was resized or restyled.
    void updateFreeTextEditor(const PDFAnnotationRef& annotation);
    bool isFreeTextEditing() const;
    void commitAllFreeTextEditor();
    // Drops the typed text and closes the editor; false when the view had none.
    bool discardFreeTextEditor();
    // The open free-text editor under a view point, or null.
    HVFreeTextEditor* locateFreeTextEditorWithPoint(QPointF point) const;
    // A free text without text goes, as any removal does: with undo and a report.
    void removeAnnotationFreeTextIfBank(const PDFAnnotationRef& annotation);
    // The editor's callbacks: a changed text with the box's new bounds (one undo step
    // "Change Annotation Text"), and the end of the edit (a box left empty is removed).
    void HVFreeTextEditorDidChangeBoundsContent(HVFreeTextEditor* editor, const QRectF& bounds,
                                                const QString& content);
    void HVFreeTextEditorDidEndEditing(HVFreeTextEditor* editor);
    // The note editors (HVPDFViewNoteEditor.cpp): a panel per note, several open at once.
    // Opening an open note's panel again makes it blink.
    void openNoteTextEditor(const PDFAnnotationRef& annotation);
    // The open panel of the note takes the note's text and colour again.
    void updateNoteTextEditor(const PDFAnnotationRef& annotation);
    void commitAllNoteTextEditor();
    // The open panel of a note leaving its page closes, its text written into the note.
    void commitNoteTextEditor(const PDFAnnotationRef& annotation);
    const std::vector<HVNoteEditor*>& noteTextEditors() const { return noteTextEditors_; }
    // The open panel over a view point, or null.
    HVNoteEditor* locateNoteTextEditorWithPoint(QPointF point) const;
    // Sent by an editor once its panel has closed: the editor goes.
    void HVNoteEditorDidEndEditing(HVNoteEditor* editor);
    // Drops every open editor with what was typed in it, and closes the note window.
    void discardAllEditor();
    // The floating note window, owned by the view once given.
    HVQVTextEditWindow* win_textEdit() const { return winTextEdit_; }
    void setWin_textEdit(HVQVTextEditWindow* window);
    // The note window's text goes into the note it shows.
    void HVQVTextEditWindowTextDidChanged(HVQVTextEditWindow* window, const QString& string) override;

private:
    std::vector<HVNoteEditor*> noteTextEditors_; // children of the view
    QPointer<HVQVTextEditWindow> winTextEdit_;

public:

    // Mouse and keys: the area under the mouse (engine bits, annotation bits and the editor
    // bits below), the cursor for it, and the routing of presses, drags, releases and keys
    // by mode, tool and area. A press may start a drag session that gets the moves and the
    // release.
    static constexpr qint64 HVNoteEditorArea = 0x2000000;
    static constexpr qint64 HVFreeTextEditorArea = 0x4000000;
    qint64 areaOfInterestForMouse(const QMouseEvent* event) const override;
    void setCursorForAreaOfInterest(qint64 area) override;
    // The cursor for the mouse as the event finds it; null: where the pointer is now.
    void setCursorForMouse(const QMouseEvent* event);
    // The topmost annotation under a view point that is neither a pop-up nor a link.
    PDFAnnotationRef locateAnnotationWithPoint(QPointF point) const;
    // The annotation a click at a view point takes: the active one when a handle of it is
    // under the point, else the topmost hit (remembering the click's offset in it).
    PDFAnnotationRef findAnnotationWithPoint(QPointF point);
    QPointF clickDelta() const { return clickDelta_; }

    // Creating annotations. Choosing a tool loads its style; markup tools turn the text
    // selection into markup at once in the annotate mode.
    void readyToDrawStamp(const std::shared_ptr<HVStampNode>& stamp);
    void readyToDrawSignature(const std::shared_ptr<HVSignature>& signature);
    // Places the signature 120 points wide in the middle of the current page as one undo
    // step ("Add Signature") and makes it active; beeps for one without strokes.
    void addSignature(const std::shared_ptr<HVSignature>& signature);
    // Markup of `type` over the selection, with `color` when valid, as one undo step and
    // one report. A long selection is marked up page by page in slices of the event loop
    // (HVPDFViewCreation.cpp), the step and the report coming once all are made; the answer
    // is what was made within the call, empty when the rest comes later or nothing was made.
    HVAnnotationList menuAddMarkupWithSelectionColorType(const std::shared_ptr<PDFSelection>& selection,
                                                         const QColor& color, int type);
    // Makes what the tool makes for a gesture from `start` to `end` (view coordinates) on
    // `page` (null: the page under `start`), adds it with one undo step and reports it.
    void commitNewAnnotationToPageWithTypeStartPointEndPoint(PDFPageRef page, unsigned tool, QPointF start,
                                                             QPointF end);
    // The stroke the last drawing gesture left, in page space; the ink tool consumes it.
    const QPainterPath& newPath() const { return newPath_; }
    void setNewPath(const QPainterPath& path) { newPath_ = path; }

    // Placing an annotation during a move: to another page, to new bounds (neither
    // registers anything); then one undo step "Move Annotation" back to the page and
    // bounds where the move started, and a report.
    void setAnnotationPage(const PDFAnnotationRef& annotation, const PDFPageRef& page);
    void setAnnotationBounds(const PDFAnnotationRef& annotation, const QRectF& bounds);
    // Where new, moved and nudged annotations are kept, within reach of the mouse: a point
    // of a gesture on the page's box as shown, and bounds moved (never resized) into it;
    // bounds larger than the box take its minimum corner.
    QPointF pointKeptOnPage(QPointF point, const PDFPageRef& page) const;
    QRectF boundsKeptOnPage(const QRectF& bounds, const PDFPageRef& page) const;
    // Whether the annotation is (as this object) in its page's list.
    static bool isOnItsPage(const PDFAnnotationRef& annotation);
    void registerPlacementChange(const PDFAnnotationRef& annotation, const PDFPageRef& formerPage,
                                 const QRectF& formerBounds, const QString& name = tr("Move Annotation"));
    // Resizing: new bounds (an ink's strokes scale along, a free text fits its text), and a
    // line's ends in page space; one undo step "Edit Line" back to the former ends.
    void setResizedBounds(const PDFAnnotationRef& annotation, const QRectF& bounds);
    void setLineEnds(const std::shared_ptr<SKPDFAnnotationLine>& line, QPointF start, QPointF end);
    void registerLineChange(const std::shared_ptr<SKPDFAnnotationLine>& line, QPointF formerStart, QPointF formerEnd);

    // Edit commands (HVPDFViewEditCommands.cpp), speech (HVPDFViewSpeech.cpp), the form-field
    // snapshot (HVPDFViewFormSnapshot.cpp) and the context menu (HVPDFViewContextMenu.cpp).
    // Annotation changes go through the undoable changes above. Commands that cannot act beep.
    //
    // Copy puts on the clipboard the selected text (else the text under an active markup,
    // else the active annotation's contents), and the active annotation when it may be
    // copied; with nothing to copy it beeps and leaves it to the engine.
    void cut();
    void copy() override;
    // The same as rich text: HTML with the page's fonts and colours, and plain text.
    void copyAttributedString();
    // Annotations on the clipboard go onto the page under the pointer (else the page nearest
    // to the view's centre): one centred on the pointer, several each 10 right and 10 down
    // from where they were; a text becomes a new free text there. Kept inside the page.
    void paste();
    bool canPaste() const;
    void selectAll() override; // nothing in the move mode
    void deselectAll();
    void del(); // removes the active annotation
    // The active annotation's place in its page's drawing order (the last on top).
    void annotationBringToFront();
    void annotationBringForward();
    void annotationSendBackward();
    void annotationSendToBack();
    // Document-wide commands, each after a confirmation on the window. Clearing the form
    // fields cannot be undone; the others can.
    void clearAllForms();
    void clearAllAnnotations();
    void flatten(); // burns the active annotation into its page
    // A note beside the text selection (else at the pointer), with its editor open.
    void annotationAddNote();
    void annotationAddPopoverNote();
    void annotationRemovePopoverNote();
    // Commands on the text selection.
    void annotationHighlightText();
    void annotationStrikethroughText();
    void annotationUnderlineText();
    void outlineAddWithSelection();
    void bookmarkAddWithSelection();
    void goToSelectionStringPageValue(); // the page whose number the selection reads
    // Opens the browser on the stored web-search address for the selection's text.
    void searchSelectionOnWeb();
    void annotationProperties();
    // Speech of the selection with the one synthesizer of the process, made on first use.
    // Without a speech engine on the system (or once it failed) the commands are disabled.
    static bool canSpeak();
    static bool isSpeaking();
    void annotationStarkSpeaking();
    void annotationStopSpeaking();
    // Whether a menu item of the command can act now.
    enum class Command { Cut, Copy, CopyAttributedString, StartSpeaking, StopSpeaking, Other };
    bool validateMenuItem(Command command) const;
    // The engine's menu in the move mode; otherwise the view's own menu for the active
    // annotation or the text selection. The caller owns it.
    QMenu* menuForEvent(const QContextMenuEvent* event) override;
    // Asks for a file name on the window, then saveDocumentToPath.
    void saveDocumentAs();
    // Writes the document to `path` and shows the file written there in its place; the
    // undo steps of the old document go. False (with the reason) when it failed, and the
    // view keeps its document.
    bool saveDocumentToPath(const QString& path, QString* error = nullptr);
    // The form-field snapshot: the fields' values kept in a hidden free text named
    // "widgetArchive", as tab-ended triples of field name, "Text" or "Button", and value.
    QString widgetsToCache() const;
    PDFAnnotationRef findWidgetArchive() const;
    void cachePDFWidgets();
    PDFAnnotationRef annotWithFieldname(const QString& name) const;
    void restorePDFWidgets();
    static int nextAnnotIndexWithinCount(int index, int count);

private:
    // Where pasted and added annotations go: the page under the pointer when it is in view,
    // else the one nearest to the view's centre; the point on it in whole page units.
    bool pasteTargetPageAndPoint(PDFPageRef* page, QPointF* point) const;
    void writeToClipboard(bool rich);
    void arrangeActiveAnnotation(bool forward, bool toEnd);
    void markupSelection(int type, const QColor& color);
    void addFromSelection(void (HVPDFViewDelegate::*report)(HVPDFView*, const std::shared_ptr<PDFSelection>&));
    // A critical question on the window, with "Cancel" and the action's button; `run` runs
    // when the action's button answers it.
    void confirmThenRun(const QString& message, const QString& informative, const QString& action,
                        std::function<void()> run);
    void flattenActiveAnnotation();
    QMenu* menuForActiveAnnotation();
    QMenu* menuForSelection();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void routeMousePress(QMouseEvent* event, int clicks);
    void routeActiveAnnotationPress(QMouseEvent* event, int clicks);
    void enginePress(QMouseEvent* event, int clicks);
    void beginDragSession(std::unique_ptr<HVPDFViewDragSession> session, QPointF at);
    // Ends the drag as a release where the pointer was last seen: for a release that never
    // came (a menu or another window took the mouse) and for a document replaced meanwhile.
    void endDragSession();
    // What the tool makes for points a to b of `page`; `viewEnd` is b in the view.
    HVAnnotationList makeAnnotationsForTool(unsigned tool, const PDFPageRef& page, QPointF a, QPointF b,
                                            QPointF viewEnd);
    // Registers the removal of annotations just put on their pages under `name`, and reports them.
    void addAnnotationsWithUndo(const HVAnnotationList& annotations, const QString& name);
    // Arrow-key nudges of the active annotation: one undo step per series.
    bool keyboardMoveAnnotationOffset(const PDFAnnotationRef& annotation, QPointF offset);
    void endKeyboardMove();
    void moveAnnotationOffset(const PDFAnnotationRef& annotation, QPointF offset);
    void restorePlacement(const PDFAnnotationRef& annotation, const PDFPageRef& page, const QRectF& bounds,
                          const QString& name);

    std::unique_ptr<HVPDFViewDragSession> dragSession_;
    QPointF dragPoint_; // where the drag last saw the pointer, view coordinates
    QPainterPath newPath_;
    QPointF clickDelta_;
    QRectF originalRect_;
    bool isChanged_ = false;
    int nudgeKey_ = 0;

protected:
    // Over the engine's page image: search hits, form backgrounds and the active
    // annotation's handles, in page space.
    void drawPage(QPainter& painter, const PDFPageRef& page) override;

private:
    // Where an annotation goes back to, and whether it is shown there.
    struct Placement {
        PDFAnnotationRef annotation;
        PDFPageRef page;
        std::optional<bool> display; // unchanged when none
    };
    void setupPDFView();
    // Text typed into the free-text editor is applied before a step is undone or redone,
    // as a step of its own; an editor with nothing new stays open.
    void commitTypedFreeText();
    // Names the step and registers the inverse, when there is an undo manager.
    void registerUndo(const QString& actionName, std::function<void()> inverse);
    // Adds the annotations to their pages, registers their removal and reports `reported`.
    void placeAnnotations(const std::vector<Placement>& placements, const HVAnnotationList& reported);
    // Takes the annotations off their pages; the placements put them back.
    std::vector<Placement> takeAnnotationsOffPages(const HVAnnotationList& annotations, bool clean,
                                                   HVWhoSelect who);
    void drawPageHighlights(QPainter& painter, const PDFPageRef& page);
    // Selection report after an inverse changed the active annotation.
    void reportIfActive(const PDFAnnotationRef& annotation);
    // Ends the activity of an annotation that stops being active.
    void deactivate(const PDFAnnotationRef& annotation);

    PDFAnnotationRef activeAnnotation_;
    HVLineItem lineOption_;
    std::vector<HVSearchItemRef> searchItems_;
    std::vector<HVSearchItemRef> searchItemsSelected_;
    HVPDFViewDelegate* hvDelegate_ = nullptr;
    unsigned selectedViewMode_ = HVPDFViewModeSelect;
    unsigned selectedAnnotationTool_ = 0;
    HVFontWellItem font_;
    std::shared_ptr<HVStampNode> stamp_;
    std::shared_ptr<HVSignature> signature_;
    QPointer<UndoManager> undoManager_;
    QPointer<HVFreeTextEditor> freeTextEditor_;
    QPointer<TimeSlicedLoop> markingUp_; // markup of a long selection under way
    QPointer<TimeSlicedLoop> richCopy_;  // a rich-text copy gathering its pages
};

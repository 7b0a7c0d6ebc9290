/*
 * Carries out the view's edit commands on the active annotation, the text selection or the whole
 * document. Most commands check first that they have something to act on and beep if not, so they
 * can be called even when their menu item was not disabled. Destructive commands ask in a
 * window-modal box that does not block, and do their work later from its callback, reading the
 * view's state again at that time. Pasted and new annotations are placed in page space, added to a
 * page and then made active. Saving under a new name ends with the view showing the newly written
 * file in place of the old document.
 */
#include "HVPDFView.h"

#include "foundation/Geometry.h"
#include "foundation/HVUtilities.h"
#include "model/HVAnnotation.h"
#include "model/HVAnnotationPasteboard.h"
#include "model/HVPDFUtil.h"
#include "model/PDFSelectionExtensions.h"
#include "model/SKPDFAnnotationFreeText.h"
#include "model/SKPDFAnnotationMarkup.h"
#include "model/SKPDFAnnotationNote.h"
#include "platform/Beep.h"
#include "platform/UndoManager.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFSelection.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <cmath>

// The view's edit commands: clipboard, arrange, document-wide commands, notes, commands on
// the text selection, saving under a new name.

namespace {

// The %@ stands for the percent-encoded search text.
const QString kDefaultWebSearchURL = QStringLiteral("https://duckduckgo.com/?q=%@");

// Accepts a null annotation, so callers can pass the active one unchecked and test only the
// result.
HVAnnotation* behaviourOf(const PDFAnnotationRef& annotation)
{
    return annotation ? HVAnnotationOf(annotation) : nullptr;
}

bool hasText(const std::shared_ptr<PDFSelection>& selection)
{
    return selection && PDFSelectionExtensions::hasString(*selection);
}

QString fileNameOf(const PDFDocumentRef& document)
{
    return document ? QFileInfo(document->filePath()).fileName() : QString();
}

// The annotations `keep` answers for, page by page; pages without any are left out.
std::vector<std::pair<PDFPageRef, HVAnnotationList>> annotationsByPage(
    const PDFDocumentRef& doc, const std::function<bool(const PDFAnnotationRef&)>& keep)
{
    // The lists are gathered before callers change anything, so removing annotations later does
    // not disturb the walk over a page. A null document gives an empty result.
    std::vector<std::pair<PDFPageRef, HVAnnotationList>> pages;
    for (int i = 0; doc && i < doc->pageCount(); ++i) {
        const PDFPageRef page = doc->page(i);
        HVAnnotationList kept;
        for (const PDFAnnotationRef& annotation : page->annotations())
            if (keep(annotation))
                kept.push_back(annotation);
        if (!kept.empty())
            pages.emplace_back(page, std::move(kept));
    }
    return pages;
}

} // namespace

// Clipboard

bool HVPDFView::pasteTargetPageAndPoint(PDFPageRef* page, QPointF* point) const
{
    // The pointer is read at the time of the call, because a menu or a shortcut brings no position
    // along. It counts only when it is over a page in the visible area; otherwise the page nearest
    // to the centre of that area is taken.
    QPointF at = viewport()->mapFromGlobal(QCursor::pos());
    PDFPageRef target = PointInRect(at, visibleContentRect()) ? pageForPointNearest(at, false) : nullptr;
    if (!target) {
        at = visibleContentRect().center();
        target = pageForPointNearest(at, true);
    }
    // On failure both output arguments are left untouched.
    if (!target)
        return false;
    const QPointF q = convertPointToPage(at, target);
    *page = target;
    *point = QPointF(std::round(q.x()), std::round(q.y()));
    return true;
}

void HVPDFView::writeToClipboard(bool rich)
{
    const PDFAnnotationRef active = activeAnnotation_;
    // The selected text, else the text under an active markup (both only where the document
    // allows copying, as the engine's copy has it), else the active annotation's contents.
    PDFSelectionRef source = currentSelection();
    const bool mayCopy = document() && document()->allowsCopying();
    QString text = source && mayCopy ? source->string() : QString();
    // A selection without usable text is dropped here, so that the rich branch below does not
    // collect its pages.
    if (text.isEmpty())
        source = nullptr;
    // Reached only without selected text, so a selection wins over the active annotation's text.
    // The annotation itself can still go along with the selected text.
    if (!source && active) {
        if (const auto markup = std::dynamic_pointer_cast<SKPDFAnnotationMarkup>(active)) {
            source = mayCopy ? markup->selection() : nullptr;
            text = source ? source->string() : QString();
        } else {
            text = active->contents();
        }
    }
    const HVAnnotation* behaviour = behaviourOf(active);
    const bool withAnnotation = behaviour && behaviour->canCopy();
    if (text.isEmpty() && !withAnnotation) {
        Beep::beep();
        PDFView::copy();
        return;
    }
    // The clipboard gets everything at once. Rich text of a selection gathers its pages'
    // formats a slice of pages at a time; a newer copy replaces one under way.
    delete richCopy_;
    const PDFAnnotationRef annotation = withAnnotation ? active : nullptr;
    // Text and annotation are captured by value, since for a rich copy this runs after the
    // function has returned and the active annotation may have changed by then.
    auto write = [text, annotation](const QString& html) {
        auto* mime = new QMimeData;
        if (!text.isEmpty()) {
            mime->setText(text);
            if (!html.isEmpty())
                mime->setHtml(html);
        }
        // The annotation sits beside the text in the same data, so pasting here can restore the
        // annotation while a text field takes the text.
        if (annotation)
            HVAnnotationPasteboard::writeAnnotationsToMimeData({annotation}, *mime);
        // The clipboard takes ownership of the data object.
        QApplication::clipboard()->setMimeData(mime);
    };
    if (!rich || text.isEmpty()) {
        write(QString());
    } else if (!source) {
        // Contents of an annotation come as plain text. The text document turns them into HTML and
        // escapes characters such as < and &.
        QTextDocument plain;
        plain.setPlainText(text);
        write(plain.toHtml());
    } else {
        const std::vector<PDFPageRef> pages = source->pages();
        // Shared by the two lambdas: one appends a page at a time, the other reads the whole when
        // the loop is done. Until then the clipboard keeps its earlier contents.
        auto body = std::make_shared<QString>();
        richCopy_ = new TimeSlicedLoop(
            int(pages.size()), [source, pages, body](int i) { *body += source->htmlForPage(pages[size_t(i)]); },
            [this, write, body] {
                write(PDFSelection::htmlWithBody(*body));
                // Deletion is deferred because this runs from a callback of the very object being
                // deleted.
                richCopy_->deleteLater();
            },
            this);
        // Started only once the member is set, because the finishing lambda reaches the loop
        // through it.
        richCopy_->start();
    }
}

void HVPDFView::copy() { writeToClipboard(false); }

void HVPDFView::copyAttributedString() { writeToClipboard(true); }

void HVPDFView::cut()
{
    const HVAnnotation* behaviour = behaviourOf(activeAnnotation_);
    // Checks copying only. An annotation that can be copied but not deleted is put on the
    // clipboard, and then del() beeps and leaves it in place.
    if (!behaviour || !behaviour->canCopy()) {
        Beep::beep();
        return;
    }
    // Copying comes first, because deleting takes away the annotation that copy() reads from the
    // view.
    copy();
    del();
}

bool HVPDFView::canPaste() const
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // A quick test of the formats on offer. The data is not read, so paste() can still find
    // nothing usable and beep.
    return mime && (mime->hasFormat(HVPasteboardTypeNote) || mime->hasText());
}

void HVPDFView::paste()
{
    PDFPageRef page;
    QPointF q;
    if (!pasteTargetPageAndPoint(&page, &q)) {
        Beep::beep();
        return;
    }
    const QRectF pageBounds = page->boundsForBox(displayBox());
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    const HVAnnotationList pasted = HVAnnotationPasteboard::readAnnotationsFromMimeData(mime, document());
    // Annotations are preferred over text when the clipboard holds both, as it does after copying
    // an annotation that has contents.
    if (!pasted.empty()) {
        for (const PDFAnnotationRef& annotation : pasted) {
            QRectF bounds = annotation->bounds();
            // A single annotation is centred on the target point. Several keep their places
            // relative to each other and shift by 10 points right and down on an unturned page: an
            // origin of (100, 200) becomes (110, 190). All of them land on the one target page.
            if (pasted.size() == 1)
                bounds.moveCenter(q);
            else
                bounds.translate(10, -10);
            // The bounds are settled before the annotation is added, so it joins the page at its
            // final place.
            annotation->setBounds(ConstrainRectInRect(bounds, pageBounds));
            addAnnotationsToPage({annotation}, page);
        }
        clearSelection();
        // There is one active annotation, so after pasting several it is the last.
        activeThisAnnotation(pasted.back());
        return;
    }
    const QString text = mime ? mime->text() : QString();
    if (text.isEmpty()) {
        Beep::beep();
        return;
    }
    QRectF bounds(0, 0, 200, 100);
    // On a page turned by 90 or 270 degrees the sides are swapped, so that the box still looks 200
    // wide and 100 high on screen.
    if (page->rotation() % 180 != 0)
        bounds = QRectF(0, 0, 100, 200);
    bounds.moveCenter(q);
    const auto box = SKPDFAnnotationFreeText::initWithBounds(ConstrainRectInRect(bounds, pageBounds));
    if (!box) {
        Beep::beep();
        return;
    }
    // The text is set first, so the box is added to the page already filled.
    box->setContents(text);
    addAnnotationsToPage({box}, page);
    clearSelection();
    activeThisAnnotation(box);
}

void HVPDFView::selectAll()
{
    // In move mode a drag scrolls and text is not selected, so the command does nothing there.
    if (selectedViewMode_ != HVPDFViewModeMove)
        PDFView::selectAll();
}

void HVPDFView::deselectAll() { clearSelection(); }

void HVPDFView::del()
{
    const HVAnnotation* behaviour = behaviourOf(activeAnnotation_);
    // Deleting is up to the annotation's kind; one that refuses stays, and the user hears a beep.
    if (!behaviour || !behaviour->canDelete()) {
        Beep::beep();
        return;
    }
    removeAnnotations({activeAnnotation_});
}

// Arrange

void HVPDFView::arrangeActiveAnnotation(bool forward, bool toEnd)
{
    const PDFAnnotationRef active = activeAnnotation_;
    const PDFPageRef page = active ? active->page() : nullptr;
    if (!page) {
        Beep::beep();
        return;
    }
    HVAnnotationList list = page->annotations();
    const auto at = std::find(list.begin(), list.end(), active);
    // Being at the wanted end already counts as nothing to do. This also guarantees that the
    // neighbour used below exists.
    if (at == list.end() || (forward ? at + 1 == list.end() : at == list.begin())) {
        Beep::beep();
        return;
    }
    // With A, B, C, D and B active, rotating to the front gives A, C, D, B and to the back B, A,
    // C, D; the others keep their order. One step forward swaps neighbours and gives A, C, B, D.
    if (toEnd)
        forward ? std::rotate(at, at + 1, list.end()) : std::rotate(list.begin(), at, at + 1);
    else
        std::iter_swap(at, forward ? at + 1 : at - 1);
    setNewAnnotationsToPageCheckChanged(list, page, true);
}

void HVPDFView::annotationBringToFront() { arrangeActiveAnnotation(true, true); }
void HVPDFView::annotationBringForward() { arrangeActiveAnnotation(true, false); }
void HVPDFView::annotationSendBackward() { arrangeActiveAnnotation(false, false); }
void HVPDFView::annotationSendToBack() { arrangeActiveAnnotation(false, true); }

// Document-wide commands

void HVPDFView::confirmThenRun(const QString& message, const QString& informative, const QString& action,
                               std::function<void()> run)
{
    // Returns at once, before the user answers, so callers must put all of the work into the
    // function they pass.
    auto* box = new QMessageBox(QMessageBox::Critical, QApplication::applicationDisplayName(), message,
                                QMessageBox::NoButton, window());
    box->setInformativeText(informative);
    QPushButton* cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    QPushButton* confirm = box->addButton(action, QMessageBox::AcceptRole);
    // Cancel answers both Return and Escape, so a stray key press cannot start the destructive
    // action.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // This view is the connection's context, so nothing runs if it is destroyed while the box is
    // open. The button is compared because the signal also comes after a cancel.
    connect(box, &QMessageBox::finished, this, [box, confirm, run = std::move(run)] {
        if (box->clickedButton() == confirm)
            run();
    });
    box->open();
}

void HVPDFView::clearAllForms()
{
    confirmThenRun(tr("Clear all forms for this document \"%1\", are you sure?").arg(fileNameOf(document())),
                   tr("Clear all forms, you may can't be undo."), tr("Clear All Forms"), [this] {
                       // The fields are collected after the confirmation, so those added or
                       // removed while the box was open are counted correctly.
                       HVAnnotationList fields;
                       const auto byPage = annotationsByPage(document(), [](const PDFAnnotationRef& a) {
                           return a->type() == QLatin1String("Widget");
                       });
                       for (const auto& [page, onPage] : byPage)
                           for (const PDFAnnotationRef& field : onPage) {
                               // Each kind of field is emptied in its own way: buttons go to state
                               // 0, text and choice fields get an empty string. Widgets of any
                               // other kind keep their value but are still reported as changed.
                               if (auto button = std::dynamic_pointer_cast<PDFAnnotationButtonWidget>(field))
                                   button->setState(0);
                               else if (auto text = std::dynamic_pointer_cast<PDFAnnotationTextWidget>(field))
                                   text->setStringValue(QString());
                               else if (auto choice = std::dynamic_pointer_cast<PDFAnnotationChoiceWidget>(field))
                                   choice->setStringValue(QString());
                               fields.push_back(field);
                           }
                       if (fields.empty())
                           return;
                       // The pages are drawn again once their fields hold the new values.
                       requiresDisplay();
                       // Each page is announced once, however many fields it has; the delegate
                       // then gets all fields in a single call.
                       for (const auto& [page, onPage] : byPage)
                           annotationsChangedOnPage(page);
                       if (hvDelegate_)
                           hvDelegate_->HVPDFViewDidChangeAnnotations(this, fields);
                   });
}

void HVPDFView::clearAllAnnotations()
{
    confirmThenRun(tr("Remove all annotations for this document \"%1\", are you sure?").arg(fileNameOf(document())),
                   tr("Remove all annotations, you may can't be undo."), tr("Remove All Annotations"), [this] {
                       HVAnnotationList all;
                       // Links and form fields belong to the document's content and stay. Pop-ups
                       // are left out because they hang on another annotation and are not removed
                       // in their own right.
                       const auto byPage = annotationsByPage(document(), [](const PDFAnnotationRef& a) {
                           const QString type = a->type();
                           return type != QLatin1String("Link") && type != QLatin1String("Popup") &&
                                  type != QLatin1String("Widget");
                       });
                       for (const auto& [page, onPage] : byPage)
                           all.insert(all.end(), onPage.begin(), onPage.end());
                       // One call for all pages, so the removal is handled as a single change.
                       removeAnnotations(all);
                   });
}

void HVPDFView::flatten()
{
    // Checked before asking, to spare the user a question about nothing. The work itself checks
    // again, since the box does not block the view.
    if (!activeAnnotation_) {
        Beep::beep();
        return;
    }
    confirmThenRun(tr("Flatten this selection, are you sure?"),
                   tr("After flatten the selected annoations, the flatten annoations would draw into PDF content "
                      "layer behind the annoation layer, and the flatten annoations would be non-editable."),
                   tr("Flatten"), [this] { flattenActiveAnnotation(); });
}

void HVPDFView::flattenActiveAnnotation()
{
    // The answer may come after the annotation stopped being active.
    const PDFAnnotationRef active = activeAnnotation_;
    // Without an active annotation the result is empty, which takes the same path as a failed
    // flattening: a beep and no change to the pages.
    const auto flattened =
        active ? HVPDFUtil::ReplcePagesWithFlattenPDFDocumentWithAnnotations(document(), {active}) : std::nullopt;
    if (!flattened || flattened->oldPages.empty()) {
        Beep::beep();
        return;
    }
    replacePDFPagesWithNewPagesActionName(flattened->oldPages, flattened->newPages, tr("Flatten"));
    // The file is removed only after its pages have replaced the old ones.
    QFile::remove(flattened->path);
}

// Notes and pop-ups

void HVPDFView::annotationAddNote()
{
    const std::shared_ptr<PDFSelection> selection = currentSelection();
    // A selection over several pages puts the note on its first one. With no usable page the
    // pointer decides, or the centre of the view.
    PDFPageRef page = selection && !selection->isEmpty() ? PDFSelectionExtensions::safeFirstPage(*selection) : nullptr;
    QPointF origin;
    if (page) {
        const QRectF b = selection->boundsForPage(page);
        // The note stands left of the text with a gap of 5 points, centred on the upper edge,
        // which in page space is the rectangle's bottom(). A selection at (100, 500) sized 200 by
        // 20 gives the origin (71, 508), so the note spans x 71 to 95 and y 508 to 532.
        origin = QPointF(b.left() - 29, b.bottom() - 12);
    } else {
        QPointF q;
        if (!pasteTargetPageAndPoint(&page, &q)) {
            Beep::beep();
            return;
        }
        // Puts the target point inside the 24-point icon, 10 from its left side and at half its
        // height.
        origin = q - QPointF(10, 12);
    }
    const auto note = SKPDFAnnotationText::initWithBounds(QRectF(origin, QSizeF(24, 24)));
    if (!note) {
        Beep::beep();
        return;
    }
    note->setIconType(kPDFTextAnnotationIconComment);
    // The note takes over the view's current line style; an empty dash pattern means a solid
    // border, and no pattern is passed then.
    const QVector<double> pattern = lineOption_.dashPatten();
    note->setBorderStyleLineWidthDashPattern(pattern.isEmpty() ? kPDFBorderStyleSolid : kPDFBorderStyleDashed,
                                             lineOption_.lineWidth(),
                                             pattern.isEmpty() ? std::nullopt : std::optional(pattern));
    note->setColor(SKPDFAnnotationText::ReadColor_Text());
    page->addAnnotation(note);
    annotationsChangedOnPage(page);
    addAnnotationsWithUndo({note}, tr("Add Annotation"));
    requiresDisplay();
    // The note has to be on its page and active before its editor opens, so that the user can type
    // at once.
    activeThisAnnotation(note);
    openNoteTextEditor(note);
}

void HVPDFView::annotationAddPopoverNote()
{
    const PDFAnnotationRef active = activeAnnotation_;
    if (!active) {
        Beep::beep();
        return;
    }
    // A 24-point square shifted by 12 both ways is centred on the origin corner of the
    // annotation's bounds.
    const QPointF origin = active->bounds().topLeft() - QPointF(12, 12);
    const auto popup =
        std::dynamic_pointer_cast<PDFAnnotationPopup>(PDFAnnotation::create("Popup", QRectF(origin, QSizeF(24, 24))));
    if (popup)
        addAnnotationPopupToAnnotation(popup, active);
}

void HVPDFView::annotationRemovePopoverNote() { removeAnnotationPopup(activeAnnotation_); }

// Commands on the text selection

void HVPDFView::markupSelection(int type, const QColor& color)
{
    const std::shared_ptr<PDFSelection> selection = currentSelection();
    if (!selection || selection->isEmpty()) {
        Beep::beep();
        return;
    }
    menuAddMarkupWithSelectionColorType(selection, color, type);
}

void HVPDFView::annotationHighlightText()
{
    markupSelection(kPDFMarkupTypeHighlight, SKPDFAnnotationMarkup::ReadColor_Highlight());
}

void HVPDFView::annotationStrikethroughText()
{
    markupSelection(kPDFMarkupTypeStrikeOut, SKPDFAnnotationMarkup::ReadColor_StrikeOut());
}

void HVPDFView::annotationUnderlineText()
{
    markupSelection(kPDFMarkupTypeUnderline, SKPDFAnnotationMarkup::ReadColor_Underline());
}

// The delegate method to call comes in as a member pointer, so outline and bookmark share the
// checks and the clean-up.
void HVPDFView::addFromSelection(void (HVPDFViewDelegate::*report)(HVPDFView*, const std::shared_ptr<PDFSelection>&))
{
    const std::shared_ptr<PDFSelection> selection = currentSelection();
    if (!selection || selection->isEmpty()) {
        Beep::beep();
        return;
    }
    // The selection is reported before it is cleared, and it is cleared even when there is no
    // delegate to take it.
    if (hvDelegate_)
        (hvDelegate_->*report)(this, selection);
    clearSelection();
}

void HVPDFView::outlineAddWithSelection() { addFromSelection(&HVPDFViewDelegate::HVPDFViewAddOutlineFromSelection); }

void HVPDFView::bookmarkAddWithSelection() { addFromSelection(&HVPDFViewDelegate::HVPDFViewAddBookmarkFromSelection); }

void HVPDFView::goToSelectionStringPageValue()
{
    const std::shared_ptr<PDFSelection> selection = currentSelection();
    if (!selection || selection->isEmpty()) {
        Beep::beep();
        return;
    }
    const qint64 n = PDFSelectionExtensions::integerPageValue(*selection);
    if (document() && n >= 1 && n <= document()->pageCount())
        goToPageAtIndex(int(n));
    clearSelection();
}

void HVPDFView::searchSelectionOnWeb()
{
    const std::shared_ptr<PDFSelection> selection = currentSelection();
    if (!hasText(selection)) {
        Beep::beep();
        return;
    }
    // Encoded so that characters with a meaning in an address stay part of the query: "C# & D"
    // becomes "C%23%20%26%20D". Left bare, the & would start a new parameter and the # would cut
    // the query off.
    const QByteArray query = QUrl::toPercentEncoding(PDFSelectionExtensions::cleanedString(*selection));
    QString address = HVUtilities::StringValueForKeyWithDefault(HVPDFView_WebSearchURLKey, kDefaultWebSearchURL);
    // The query is already encoded, so the address is parsed in encoded form to keep its escapes.
    // A stored address without %@ is opened as it is.
    const QUrl url = QUrl::fromEncoded(address.replace(QLatin1String("%@"), QString::fromLatin1(query)).toUtf8());
    if (!url.isValid() || !QDesktopServices::openUrl(url))
        Beep::beep();
}

void HVPDFView::annotationProperties()
{
    if (hvDelegate_)
        hvDelegate_->HVPDFViewShowInspector(this, true);
}

// Menu validation

bool HVPDFView::validateMenuItem(Command command) const
{
    const std::shared_ptr<PDFSelection> selection = currentSelection();
    switch (command) {
    // An active annotation of any kind enables Copy, even one that may turn out to offer nothing
    // to copy. Cut is stricter and looks only at whether the annotation can be copied; selected
    // text does not enable it.
    case Command::Copy:
    case Command::CopyAttributedString: return activeAnnotation_ || (selection && !selection->isEmpty());
    case Command::Cut: {
        const HVAnnotation* behaviour = behaviourOf(activeAnnotation_);
        return behaviour && behaviour->canCopy();
    }
    case Command::StartSpeaking: return hasText(selection) && canSpeak();
    case Command::StopSpeaking: return isSpeaking();
    // Commands without a case of their own stay enabled and rely on their own checks when they
    // run.
    case Command::Other: break;
    }
    return true;
}

// Saving under a new name

void HVPDFView::saveDocumentAs()
{
    auto* panel = new QFileDialog(window());
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setNameFilter(tr("PDF documents (*.pdf)"));
    panel->setDefaultSuffix(QStringLiteral("pdf"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    // Emitted only when the user accepts a name, so a cancelled panel saves nothing. The view as
    // context drops the connection if it is destroyed first.
    connect(panel, &QFileDialog::fileSelected, this, [this](const QString& path) {
        QString error;
        if (saveDocumentToPath(path, &error))
            return;
        auto* alert = new QMessageBox(QMessageBox::Critical, QApplication::applicationDisplayName(),
                                      tr("The document could not be saved."), QMessageBox::Ok, window());
        alert->setInformativeText(error);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setWindowModality(Qt::WindowModal);
        alert->open();
    });
    panel->open();
}

// Returns true only when the file was written, opened again and put into the view. On any failure
// the view keeps its old document, though the editors are closed and no annotation is active once
// writing has been tried.
bool HVPDFView::saveDocumentToPath(const QString& path, QString* error)
{
    const PDFDocumentRef old = document();
    if (!old) {
        if (error)
            *error = tr("There is no document to save.");
        return false;
    }
    // The file gets what the editors hold and each annotation's own display state, which
    // an active annotation does not show while it is edited.
    commitAllTextEditor();
    activeThisAnnotation(nullptr);
    if (!old->writeToFile(path, {}, error))
        return false;
    // The view goes on with the written file, so later changes apply to the document under the new
    // name. If it cannot be opened, the file stays on disk and the old document stays in the view.
    const PDFDocumentRef saved = PDFDocument::openFile(path, error);
    if (!saved)
        return false;
    // An encrypted document is written with its protection and opens locked. The password already
    // given for the old one is used again, so the user is not asked twice.
    if (saved->isLocked() && !old->password().isEmpty())
        saved->unlockWithPassword(old->password());
    // The undo steps act on the objects of the document that goes.
    if (undoManager_)
        undoManager_->removeAllActions();
    // Comes last, after every step that can fail, so a failed save costs neither the document nor
    // its undo history.
    setDocument(saved);
    return true;
}

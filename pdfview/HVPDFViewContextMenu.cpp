/*
 * Assembles the right-click menu on request from the view's present state. The view mode decides
 * first, then whether an annotation is active, and each builder adds its entries through
 * addCommand. Commands that do not apply are left out, except for the speaking pair, which is
 * added and then enabled or disabled.
 */
#include "HVPDFView.h"

#include "foundation/MenuExtensions.h"
#include "model/HVAnnotation.h"
#include "model/PDFSelectionExtensions.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFSelection.h"

// The context menu: the engine's own in the move mode, otherwise the commands for the
// active annotation or for the text selection.

namespace {

using MenuExtensions::addItemWithTitleActionTarget;

// The member function is called on the view when the item is triggered, not while the menu is
// built. The action is returned so that a caller can set its enabled state.
QAction* addCommand(QMenu* menu, const QString& title, HVPDFView* view, void (HVPDFView::*command)())
{
    return addItemWithTitleActionTarget(menu, title, [view, command] { (view->*command)(); }, view);
}

} // namespace

QMenu* HVPDFView::menuForEvent(const QContextMenuEvent* event)
{
    if (selectedViewMode_ != HVPDFViewModeSelect && selectedViewMode_ != HVPDFViewModeAnnotate)
        return PDFView::menuForEvent(event);
    return activeAnnotation_ ? menuForActiveAnnotation() : menuForSelection();
}

QMenu* HVPDFView::menuForActiveAnnotation()
{
    // Text selection and active annotation do not share a menu: the selection is dropped so that
    // the commands concern the annotation alone.
    clearSelection();
    requiresDisplay();
    // Null when the annotation has no HVAnnotation behaviour. The menu then shrinks to Copy, Paste
    // if possible, and Properties.
    const HVAnnotation* active = HVAnnotationOf(activeAnnotation_);
    QMenu* menu = MenuExtensions::menu(this);
    if (active && active->canCopy())
        addCommand(menu, tr("Cut"), this, &HVPDFView::cut);
    addCommand(menu, tr("Copy"), this, &HVPDFView::copy);
    menu->addSeparator();
    if (canPaste())
        addCommand(menu, tr("Paste"), this, &HVPDFView::paste);
    if (active && active->canDelete())
        addCommand(menu, tr("Delete"), this, &HVPDFView::del);
    menu->addSeparator();
    if (active && active->canFlatten()) {
        addCommand(menu, tr("Flatten"), this, &HVPDFView::flatten);
        menu->addSeparator();
    }
    if (active && active->canMoving()) {
        // The submenu is created with the main menu as its parent and is filled before being
        // attached.
        QMenu* arrange = MenuExtensions::menu(menu);
        addCommand(arrange, tr("Bring to Front"), this, &HVPDFView::annotationBringToFront);
        addCommand(arrange, tr("Bring Forward"), this, &HVPDFView::annotationBringForward);
        addCommand(arrange, tr("Send Backward"), this, &HVPDFView::annotationSendBackward);
        addCommand(arrange, tr("Send to Back"), this, &HVPDFView::annotationSendToBack);
        MenuExtensions::addItemWithTitleSubmenu(menu, tr("Arrange"), arrange);
        menu->addSeparator();
    }
    addCommand(menu, tr("Properties..."), this, &HVPDFView::annotationProperties);
    return menu;
}

QMenu* HVPDFView::menuForSelection()
{
    const std::shared_ptr<PDFSelection> selection = currentSelection();
    const bool exists = selection && !selection->isEmpty();
    // A selection can exist without usable text. Bookmark, outline and markup entries need only
    // the selection; search, page jump and copying need the text.
    const bool withText = exists && PDFSelectionExtensions::hasString(*selection);
    const bool pasteable = canPaste();
    QMenu* menu = MenuExtensions::menu(this);

    // Text that reads as a page number of this document offers a jump instead of a web search. In
    // a document of 30 pages, 12 gives the jump, while 45 or an ordinary word gives the search.
    // Without text the value is -1, which fails the range test.
    const qint64 n = withText ? PDFSelectionExtensions::integerPageValue(*selection) : -1;
    if (withText && document() && n >= 1 && n <= document()->pageCount())
        addCommand(menu, tr("Go to Page \"%1\"").arg(n), this, &HVPDFView::goToSelectionStringPageValue);
    else if (withText)
        addCommand(menu, tr("Search on Web"), this, &HVPDFView::searchSelectionOnWeb);
    if (exists) {
        menu->addSeparator();
        addCommand(menu, tr("New Bookmark"), this, &HVPDFView::bookmarkAddWithSelection);
        addCommand(menu, tr("New Outline from Selection"), this, &HVPDFView::outlineAddWithSelection);
    }
    // Running speech keeps both entries in the menu even after the selection is gone, so that it
    // can still be stopped.
    if (withText || isSpeaking()) {
        menu->addSeparator();
        addCommand(menu, tr("Start Speaking"), this, &HVPDFView::annotationStarkSpeaking)
            ->setEnabled(validateMenuItem(Command::StartSpeaking));
        addCommand(menu, tr("Stop Speaking"), this, &HVPDFView::annotationStopSpeaking)
            ->setEnabled(isSpeaking());
    }
    // One separator serves both the copy entries and Paste, so it is added if either the selection
    // or pasting calls for it.
    if (pasteable || exists) {
        menu->addSeparator();
        if (withText) {
            addCommand(menu, tr("Copy"), this, &HVPDFView::copy);
            addCommand(menu, tr("Copy Rich Text"), this, &HVPDFView::copyAttributedString);
        }
    }
    if (pasteable)
        addCommand(menu, tr("Paste"), this, &HVPDFView::paste);
    menu->addSeparator();
    if (exists) {
        addCommand(menu, tr("New Note from Selection"), this, &HVPDFView::annotationAddNote);
        menu->addSeparator();
        addCommand(menu, tr("Highlight"), this, &HVPDFView::annotationHighlightText);
        addCommand(menu, tr("Strikethrough"), this, &HVPDFView::annotationStrikethroughText);
        addCommand(menu, tr("Underline"), this, &HVPDFView::annotationUnderlineText);
        menu->addSeparator();
    } else {
        // The same command as New Note from Selection; only the title tells the user that no
        // selection is involved.
        addCommand(menu, tr("Add Note"), this, &HVPDFView::annotationAddNote);
    }
    return menu;
}

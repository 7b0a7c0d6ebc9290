// PDFView: filling in form fields with the mouse and the keyboard.
#include "PDFView.h"

#include "PDFAnnotationKinds.h"
#include "PDFDocument.h"
#include "PDFPage.h"
#include "PDFViewEditorContainer.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Watches a field editor: Return (single line), Tab and leaving the editor (text) commit,
// Escape drops the edit.
class FieldEditorKeys : public QObject {
public:
    // The watcher is a child of the editor and dies with it, so callers need not keep the pointer.
    FieldEditorKeys(QWidget* editor, bool singleLine, bool endsOnFocusOut, std::function<void(bool)> end)
        : QObject(editor), singleLine_(singleLine), endsOnFocusOut_(endsOnFocusOut), end_(std::move(end))
    {
        editor->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab ||
                (singleLine_ && (key == Qt::Key_Return || key == Qt::Key_Enter))) {
                // Return and Tab pass true, Escape false. The key is swallowed, so Tab neither
                // inserts a character nor moves the focus; in a multi-line editor Return gets past
                // this test and breaks the line.
                end_(key != Qt::Key_Escape);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && endsOnFocusOut_ &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            // Losing the focus to a popup, such as the editor's own context menu, is excluded
            // above, or opening it would end the edit. The event still goes on to the editor,
            // which removeEditor() leaves alive until the event loop.
            end_(true);
        }
        return false;
    }

private:
    bool singleLine_;
    bool endsOnFocusOut_;
    std::function<void(bool)> end_;
};

} // namespace

std::shared_ptr<PDFAnnotationWidget> PDFView::formFieldAtPoint(const QPointF& point) const
{
    PDFPageRef page = document_ && !document_->isLocked() ? pageForPointNearest(point, false) : nullptr;
    if (!page)
        return nullptr;
    const QPointF p = convertPointToPage(point, page);
    const auto annotations = page->annotations();
    // Searches from the last annotation, the one drawn on top. Annotations of other kinds lying
    // over a field do not hide it from the press.
    for (auto it = annotations.rbegin(); it != annotations.rend(); ++it)
        if ((*it)->shouldDisplay() && (*it)->bounds().contains(p))
            if (auto field = std::dynamic_pointer_cast<PDFAnnotationWidget>(*it))
                return field;
    return nullptr;
}

bool PDFView::pressFormFieldAtPoint(const QPointF& point)
{
    const auto field = formFieldAtPoint(point);
    // Commits an open edit wherever the press lands, even beside all fields, and before a new
    // editor can replace the record of it.
    endFormFieldEditing(true);
    if (!field || field->isReadOnly())
        return false;
    if (auto button = std::dynamic_pointer_cast<PDFAnnotationButtonWidget>(field)) {
        // False lets the press go on to links and text selection in mousePressEvent().
        if (button->isPushButton())
            return false;
        const int before = button->state();
        button->setState(before ? 0 : 1); // a radio button that is on stays on
        // The state is read back because the button may refuse the change; then nothing is redrawn
        // or announced.
        if (button->state() != before) {
            annotationsChangedOnPage(button->page());
            emit formFieldChanged(button);
        }
        return true;
    }
    if (std::dynamic_pointer_cast<PDFAnnotationTextWidget>(field)) {
        editTextField(field);
        return true;
    }
    if (std::dynamic_pointer_cast<PDFAnnotationChoiceWidget>(field)) {
        editChoiceField(field);
        return true;
    }
    return false;
}

QWidget* PDFView::formFieldEditor() const
{
    return fieldEditing_.editor;
}

void PDFView::editTextField(const std::shared_ptr<PDFAnnotationWidget>& field)
{
    // Unchecked cast: the caller has to have established that this is a text field.
    auto text = std::static_pointer_cast<PDFAnnotationTextWidget>(field);
    const PDFPageRef page = field->page();
    const QRectF frame = convertRectFromPage(field->bounds(), page);
    QWidget* editor = nullptr;
    if (text->isMultiline()) {
        auto* edit = new QPlainTextEdit(text->stringValue());
        QFont font = edit->font();
        // Follows the zoom at the moment editing starts, with a floor of 8 pixels: scale 1.5 gives
        // 18, scale 0.5 would give 6 and becomes 8.
        font.setPixelSize(std::max(8, int(12 * scaleFactor_)));
        edit->setFont(font);
        editor = edit;
    } else {
        auto* edit = new QLineEdit(text->stringValue());
        QFont font = edit->font();
        // A single line is sized from the field's height on screen: 20 pixels high gives 12.
        font.setPixelSize(std::max(8, int(frame.height() * 0.6)));
        edit->setFont(font);
        edit->setFrame(false);
        edit->selectAll();
        editor = edit;
    }
    // Recorded before the editor is placed and focused, so that an end triggered by either step
    // finds the edit.
    fieldEditing_ = {field, editor};
    new FieldEditorKeys(editor, !text->isMultiline(), true, [this](bool commit) { endFormFieldEditing(commit); });
    editorContainer()->addEditor(editor, page, field->bounds());
    editor->setFocus(Qt::MouseFocusReason);
}

void PDFView::editChoiceField(const std::shared_ptr<PDFAnnotationWidget>& field)
{
    auto choice = std::static_pointer_cast<PDFAnnotationChoiceWidget>(field);
    auto* combo = new QComboBox;
    // Two parallel lists: the combo box shows options(), while the entry at the same index here is
    // what gets stored. A current value that is not in the list gives index -1, which leaves the
    // box without a selection.
    const QStringList values = choice->options(true);
    combo->addItems(choice->options());
    combo->setCurrentIndex(values.indexOf(choice->stringValue()));
    fieldEditing_ = {field, combo};
    connect(combo, &QComboBox::activated, this, [this, choice, values, combo](int index) {
        // Ignores a choice that arrives after this combo box stopped being the current editor.
        if (fieldEditing_.editor != combo || index < 0 || index >= values.size())
            return;
        const auto field = fieldEditing_.field;
        const QWidget* editor = fieldEditing_.editor;
        // Cleared before the removal for the same reason as in endFormFieldEditing(); the field
        // was copied out first, since the commit still needs it.
        fieldEditing_ = {};
        editorContainer()->removeEditor(const_cast<QWidget*>(editor));
        commitFormField(field, values[index]);
    });
    // Its list takes the focus while open: the editor ends with a choice, Escape or the
    // next press in the view.
    new FieldEditorKeys(combo, false, false, [this](bool) { endFormFieldEditing(false); });
    editorContainer()->addEditor(combo, field->page(), field->bounds());
    combo->setFocus(Qt::MouseFocusReason);
    combo->showPopup();
}

void PDFView::endFormFieldEditing(bool commit)
{
    if (!fieldEditing_.editor)
        return;
    // Cleared first: removing the editor moves the focus, which ends editing again.
    const FieldEditing editing = std::exchange(fieldEditing_, {});
    QString value;
    bool hasValue = false;
    // The text is read before the editor is removed. A combo box matches neither cast, so ending
    // it here never commits; its choices are stored by the handler in editChoiceField().
    if (auto* line = qobject_cast<QLineEdit*>(editing.editor)) {
        value = line->text();
        hasValue = true;
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(editing.editor)) {
        value = plain->toPlainText();
        hasValue = true;
    }
    editorContainer()->removeEditor(editing.editor);
    setFocus(Qt::OtherFocusReason);
    // Comes last, so receivers of formFieldChanged() find no edit in progress and may start
    // another.
    if (commit && hasValue)
        commitFormField(editing.field, value);
}

void PDFView::commitFormField(const std::shared_ptr<PDFAnnotationWidget>& field, const QString& value)
{
    if (auto text = std::dynamic_pointer_cast<PDFAnnotationTextWidget>(field)) {
        // An unchanged value returns early: leaving a field untouched neither redraws the page nor
        // emits a signal.
        if (text->stringValue() == value)
            return;
        text->setStringValue(value);
    } else if (auto choice = std::dynamic_pointer_cast<PDFAnnotationChoiceWidget>(field)) {
        if (choice->stringValue() == value)
            return;
        choice->setStringValue(value);
    }
    annotationsChangedOnPage(field->page());
    emit formFieldChanged(field);
}

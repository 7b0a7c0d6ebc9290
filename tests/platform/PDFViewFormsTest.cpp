/*
 * Checks how a PDFView lets the user fill in form fields and which presses it leaves alone. The
 * first test clicks and types as a user would, then compares the annotations' values and a running
 * count of change signals, and last reads the values again from a saved copy. The second asks the
 * view directly whether it takes a press at a point. Three helpers find a field on a page and read
 * its state or text, with distinct results for a missing field.
 */
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFView.h"
#include "platform/pdf/PDFViewEditorContainer.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/ShownView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Returns the first widget with that name, or null. A negative left accepts any position;
// otherwise the left edge must match too, which tells apart radio buttons sharing one name, such
// as "size" at 300 and at 330.
std::shared_ptr<PDFAnnotationWidget> field(const PDFPageRef& page, const QString& name, double left)
{
    for (const auto& annotation : page->annotations())
        if (auto widget = std::dynamic_pointer_cast<PDFAnnotationWidget>(annotation))
            if (widget->fieldName() == name && (left < 0 || qFuzzyCompare(widget->bounds().left(), left)))
                return widget;
    return nullptr;
}

// Gives -1 for a field that is missing or is not a button, so an expected 0 also proves that the
// button was found.
int state(const PDFPageRef& page, const QString& name, double left = -1)
{
    auto button = std::dynamic_pointer_cast<PDFAnnotationButtonWidget>(field(page, name, left));
    return button ? button->state() : -1;
}

// A missing field reads as "(none)", which cannot be mistaken for an empty value.
QString value(const PDFPageRef& page, const QString& name)
{
    const auto widget = field(page, name, -1);
    if (auto text = std::dynamic_pointer_cast<PDFAnnotationTextWidget>(widget))
        return text->stringValue();
    if (auto choice = std::dynamic_pointer_cast<PDFAnnotationChoiceWidget>(widget))
        return choice->stringValue();
    return QStringLiteral("(none)");
}

} // namespace

TEST(PDFViewForms, FieldsAnswerTheMouseAndKeysAndTheValuesAreSaved)
{
    const QByteArray pdf = fixtures::withChoiceAndRadioFields(fixtures::withFormFields(fixtures::pdfWithPageCount(1), 0), 0);
    fixtures::ShownView<PDFView> shown(pdf);
    PDFView& view = shown.view;
    const PDFPageRef page = shown.doc->page(0);
    QSignalSpy changed(&view, &PDFView::formFieldChanged);
    auto click = [&](double x, double y) {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.convertPointFromPage({x, y}, page).toPoint());
    };

    // Check box: each click toggles.
    click(79, 567);
    EXPECT_EQ(state(page, "agree"), 1);
    click(79, 567);
    EXPECT_EQ(state(page, "agree"), 0);
    click(79, 567);
    EXPECT_EQ(state(page, "agree"), 1);
    // The spy is never cleared, so the counts add up through the test: 3 here, 5 after the radio
    // buttons, 6 after the text field and 7 after the choice.
    EXPECT_EQ(changed.count(), 3);

    // Radio buttons: one of the group is on; clicking the one that is on changes nothing.
    click(307, 567);
    EXPECT_EQ(state(page, "size", 300), 1);
    click(337, 567);
    EXPECT_EQ(state(page, "size", 300), 0);
    EXPECT_EQ(state(page, "size", 330), 1);
    click(337, 567);
    EXPECT_EQ(state(page, "size", 330), 1);
    // Five clicks have counted so far: turning 330 on and 300 off is one change, and the repeated
    // click adds none.
    EXPECT_EQ(changed.count(), 5);

    // Text field: an editor over the field takes the typed text; Return commits, Escape drops.
    click(150, 610);
    auto* line = qobject_cast<QLineEdit*>(view.formFieldEditor());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), "Ann");
    EXPECT_EQ(line->geometry(), view.convertRectFromPage(QRectF(72, 600, 200, 20), page).toRect());
    QTest::keyClicks(line, "Bob");
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(view.formFieldEditor(), nullptr);
    // The field held "Ann", and the result is not "AnnBob", so typing has to replace the old text.
    EXPECT_EQ(value(page, "name"), "Bob");
    click(150, 610);
    // Committing closed the first editor, so the old pointer must not be used again.
    line = qobject_cast<QLineEdit*>(view.formFieldEditor());
    ASSERT_TRUE(line);
    QTest::keyClicks(line, "Dropped");
    QTest::keyClick(line, Qt::Key_Escape);
    EXPECT_EQ(value(page, "name"), "Bob");
    EXPECT_EQ(changed.count(), 6);

    // Choice field: its values are offered and the one picked is written.
    click(350, 610);
    auto* combo = qobject_cast<QComboBox*>(view.formFieldEditor());
    ASSERT_TRUE(combo);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "Red");
    // With the list closed, the key goes to the combo box itself.
    combo->hidePopup();
    // One step down from "Red" picks "Green", which both writes the value and closes the editor;
    // combo is not touched after this.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(value(page, "colour"), "Green");
    EXPECT_EQ(view.formFieldEditor(), nullptr);
    EXPECT_EQ(changed.count(), 7);

    QTemporaryDir dir;
    const QString path = dir.filePath("filled.pdf");
    ASSERT_TRUE(shown.doc->writeToFile(path));
    // Reading the file back proves that the values were written, not merely held by the open
    // document.
    PDFDocumentRef saved = PDFDocument::openFile(path);
    ASSERT_TRUE(saved);
    const PDFPageRef savedPage = saved->page(0);
    EXPECT_EQ(value(savedPage, "name"), "Bob");
    EXPECT_EQ(value(savedPage, "colour"), "Green");
    EXPECT_EQ(state(savedPage, "agree"), 1);
    EXPECT_EQ(state(savedPage, "size", 300), 0);
    EXPECT_EQ(state(savedPage, "size", 330), 1);
}

TEST(PDFViewForms, ReadOnlyFieldsAndPlacesBesideFieldsAreLeftToTextSelection)
{
    const QByteArray pdf = fixtures::withAnnotation(
        fixtures::withFormFields(fixtures::pdfWithPageCount(1), 0), 0,
        "<< /Type /Annot /Subtype /Widget /FT /Btn /T (locked) /Ff 1 /AS /Off /Rect [300 500 314 514] >>");
    PDFDocumentRef doc = PDFDocument::openData(pdf);
    PDFView view;
    view.resize(700, 900);
    view.setDocument(doc);
    view.setScaleFactor(1);
    const PDFPageRef page = doc->page(0);
    EXPECT_FALSE(view.pressFormFieldAtPoint(view.convertPointFromPage({307, 507}, page)));
    // 0 and not -1: the field exists and the refused press left it off.
    EXPECT_EQ(state(page, "locked"), 0);
    EXPECT_FALSE(view.pressFormFieldAtPoint(view.convertPointFromPage({90, 720}, page)));
    // An ordinary check box on the same page does take the press, so the refusals above are not a
    // general failure.
    EXPECT_TRUE(view.pressFormFieldAtPoint(view.convertPointFromPage({79, 567}, page)));
}

/*
 * Checks two parts of inline note editing without a running application. The cell test paints onto
 * an image and reads pixels back, so it pins border geometry in page units. The editor test drives
 * real key events through a shown view: the text reaches the note on commit and is dropped on
 * Escape, and both ways leave the editor without a text field.
 */
#include "model/SKPDFAnnotationNote.h"
#include "pdfview/HVNoteEditor0.h"
#include "pdfview/HVPDFView.h"
#include "pdfview/HVTextField.h"
#include "pdfview/SKTextNoteField.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(SKTextNoteFieldCellTest, BorderAndFocusFrameAreInPageUnits)
{
    // Drawn at 8 pixels per unit: pixel columns 0-3, 4-7 and 8-11 are the first three half units.
    const struct {
        double lineWidth, scale;
        QColor halfUnit[3];
    } cases[] = {
        {2, 2, {Qt::gray, Qt::black, Qt::white}},  // a 1-unit border inset by 0.5, under the focus frame
        {0, 2, {Qt::gray, Qt::white, Qt::white}},  // no border, the focus frame still
        {2, 1, {Qt::gray, Qt::gray, Qt::black}},   // a 2-unit border, a 1-unit focus frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.lineWidth << " at scale " << c.scale);
        SKTextNoteFieldCell cell;
        cell.setLineWidth(c.lineWidth);
        cell.setScaleFactor(c.scale);
        QImage image(80, 40, QImage::Format_RGB32);
        image.fill(Qt::red);
        {
            QPainter painter(&image);
            painter.scale(8, 8);
            cell.drawWithFrameInView(painter, QRectF(0, 0, 10, 5), nullptr);
        }
        // Samples columns 2, 6 and 10, the middle of each half unit, which avoids blended pixels
        // at the edges. Row 20 is half the height, so the samples cross the left border alone.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(image.pixelColor(i * 4 + 2, 20), c.halfUnit[i]) << "half unit " << i;
    }
}

TEST(HVNoteEditor0Test, ReturnBreaksTheLineWhereTypedAndEscapeDropsTheText)
{
    const PDFDocumentRef document = PDFDocument::openData(fixtures::pdfWithPages({{}}));
    HVPDFView view;
    view.resize(800, 800);
    view.setDocument(document);
    view.show();
    const PDFAnnotationRef note = SKPDFAnnotationText::initWithBounds(QRectF(100, 500, 24, 24));
    note->setContents("ab");
    document->page(0)->addAnnotation(note);

    HVNoteEditor0 editor(&view, note);
    HVTextField* field = editor.textField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->textCursor().selectedText(), "ab") << "the text comes selected";
    QTextCursor cursor = field->textCursor();
    // Placing the cursor between "a" and "b" also clears the initial selection; otherwise Return
    // would replace the whole text instead of splitting it.
    cursor.setPosition(1);
    field->setTextCursor(cursor);
    QTest::keyClick(field, Qt::Key_Return);
    editor.commitEditing();
    EXPECT_EQ(note->contents(), "a\nb");
    EXPECT_FALSE(editor.textField());

    HVNoteEditor0 again(&view, note);
    // The second editor opens on "a\nb", so that same value afterwards shows that "typed" never
    // reached the note.
    QTest::keyClicks(again.textField(), "typed");
    QTest::keyClick(again.textField(), Qt::Key_Escape);
    EXPECT_FALSE(again.textField());
    EXPECT_EQ(note->contents(), "a\nb");
}

} // namespace

/*
 * Drives the sidebar's annotation list through a real document opened by the fixture. Annotations
 * are put straight onto pages, and the list picks them up when its tab is selected or when it is
 * told to reload, reading the sort order stored in the user defaults at that moment. Row wording
 * and row height are checked on list items built directly from an annotation. Selecting and
 * deleting are observed through a recording delegate, and copying through the system clipboard and
 * the fixture's beep count.
 */
#include "foundation/HVUtilities.h"
#include "model/ArrayExtensionsSorting.h"
#include "model/HVAnnotationPasteboard.h"
#include "model/SKPDFAnnotationInk.h"
#include "panels/HVAnnotationListItem.h"
#include "platform/UserDefaults.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "tests/panels/SidebarFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>

namespace {

using fixtures::SidebarFixture;

// Keeps just the latest list from each callback, since every call overwrites the one before. A
// test therefore compares right after the action it is interested in.
struct RecordingDelegate : HVQVLeftViewControllerDelegate {
    void HVQVLeftViewControllerDidSelectedAnnotations(HVQVLeftViewController*, const HVAnnotationList& list) override
    {
        selected = list;
    }
    void HVQVLeftViewControllerDeleteAnnotations(HVQVLeftViewController*, const HVAnnotationList& list) override
    {
        deleted = list;
    }
    HVAnnotationList selected, deleted;
};

class AnnotationListTest : public SidebarFixture {
protected:
    // The annotation joins its page before the date is set, so no later step in this helper can
    // disturb the fixed time. The minutes count from 15:00, so 5 gives 15:05, which a row shows as
    // 3:05 PM.
    PDFAnnotationRef add(int page, const QString& type, const QRectF& bounds, const QColor& color, int minutes,
                         const QString& contents = {})
    {
        const PDFAnnotationRef annotation = PDFAnnotation::create(type, bounds);
        annotation->setColor(color);
        annotation->setContents(contents);
        document->page(page)->addAnnotation(annotation);
        annotation->setModificationDate(QDateTime(QDate(2019, 4, 7), QTime(15, 0)).addSecs(minutes * 60));
        return annotation;
    }
    // Reads the contents stored in each row's annotation, not the text the row displays, so a row
    // that falls back to a type name would appear here with its raw contents.
    QStringList listed() const
    {
        QStringList contents;
        for (const auto& row : sidebar->annotationHandle()->items())
            contents << row->annotation()->contents();
        return contents;
    }
    RecordingDelegate delegate;
};

TEST_F(AnnotationListTest, TheListFollowsTheStoredSortOrder)
{
    open(fixtures::pdfWithPageCount(3));
    sidebar->setDelegate(&delegate);
    // Stored order: page 1 holds b then a; page 0 holds c.
    add(1, "Square", QRectF(100, 100, 40, 40), Qt::blue, 3, "b low");
    // PDF coordinates grow upwards, so y = 600 lies above the square's y = 100 although this one
    // is added second. Its time is also the earliest, which lets position, date and stored order
    // each give a different sequence.
    add(1, "Circle", QRectF(100, 600, 40, 40), Qt::red, 1, "a high");
    add(0, "Text", QRectF(300, 300, 20, 20), Qt::green, 2, "c note");
    const std::pair<int, QStringList> cases[] = {
        {0, {"c note", "b low", "a high"}},
        {7, {"c note", "b low", "a high"}},
        {1, {"c note", "a high", "b low"}},
        {4, {"a high", "c note", "b low"}},
    };
    // Orders 0 and 7 both leave the stored order, page 0 first. Order 1 puts y = 600 before y =
    // 100 within page 1. Order 4 ignores pages and goes by date: 15:01, 15:02, 15:03.
    for (const auto& [order, expected] : cases) {
        // The order has to be stored before the tab is selected, because that is when the list
        // reads it.
        HVUtilities::SaveIntegerValueForKey(order, HVAnnotation_SortedByKey);
        sidebar->selectTabAtIndex(HVQVLeftViewTabAnnotations);
        EXPECT_EQ(listed(), expected) << order;
    }
    // By type and by colour the model's own orders hold.
    const HVAnnotationList all = HVQVLeftViewController::allAnnotations(document);
    // The list above was taken while order 4 was still stored, so the sort helpers start from date
    // order. The three types and the three colours all differ, so no tie can blur the comparison.
    HVUtilities::SaveIntegerValueForKey(2, HVAnnotation_SortedByKey);
    EXPECT_EQ(HVQVLeftViewController::allAnnotations(document), ArrayExtensions::arraySortedByType(all));
    HVUtilities::SaveIntegerValueForKey(3, HVAnnotation_SortedByKey);
    EXPECT_EQ(HVQVLeftViewController::allAnnotations(document), ArrayExtensions::arraySortedByColor(all));
    // Without a stored order: by page and position, and the order is stored.
    UserDefaults::standardUserDefaults().setObjectForKey(QVariant(), HVAnnotation_SortedByKey);
    // An empty value takes the stored order away. The reload must then fall back to order 1, whose
    // expected rows are those of the third case, and write that 1 back.
    sidebar->reloadAllAnnotations();
    EXPECT_EQ(listed(), cases[2].second);
    EXPECT_EQ(UserDefaults::standardUserDefaults().objectForKey(HVAnnotation_SortedByKey).toInt(), 1);
}

TEST_F(AnnotationListTest, RowsNameTheirAnnotationsAndLineUpPageAuthorAndDate)
{
    open(fixtures::pdfWithPageCount(2));
    // Covers each source of a row's text: the annotation's own contents, the type name when the
    // contents are empty or the literal "(null)", and "Signature" for ink whose contents are the
    // marker.
    const auto ink = add(1, "Ink", QRectF(10, 10, 50, 50), Qt::black, 0);
    const auto signature = add(1, "Ink", QRectF(10, 100, 50, 50), Qt::black, 0, HVSignatureMarker);
    const auto nullNote = add(1, "Text", QRectF(10, 200, 20, 20), Qt::yellow, 0, "(null)");
    const auto note = add(1, "Text", QRectF(10, 300, 20, 20), Qt::yellow, 5, "Read this");
    note->setUserName("Ann");
    const auto freeText = add(1, "FreeText", QRectF(10, 400, 100, 40), Qt::white, 0, "Boxed");
    struct Case {
        PDFAnnotationRef annotation;
        QString contents, line;
    } cases[] = {
        {ink, "Ink", "P2, 2019/04/7, 3:00 PM"},
        {signature, "Signature", "P2, 2019/04/7, 3:00 PM"},
        {nullNote, "Text", "P2, 2019/04/7, 3:00 PM"},
        {note, "Read this", "P2, ann, 2019/04/7, 3:05 PM"},
        {freeText, "Boxed", "P2, 2019/04/7, 3:00 PM"},
    };
    // Page index 1 reads as P2. The author part appears just for the note, with "Ann" shown in
    // lower case, and is dropped with its comma where no name was set.
    for (const auto& c : cases) {
        const HVAnnotationListItem row(c.annotation);
        EXPECT_EQ(row.contents(), c.contents);
        EXPECT_EQ(row.authorDateLine(), c.line) << c.contents.toStdString();
    }
    // A free text's row text is styled; a note's is plain.
    EXPECT_TRUE(HVAnnotationListItem(freeText).attributedContents());
    EXPECT_FALSE(HVAnnotationListItem(note).attributedContents());
    EXPECT_GT(HVAnnotationListItem(note).calculateSizeOfContent(200).height(), 0);
    // Four thousand letters in a width of 50 would wrap to a great height, so this shows that the
    // row height is capped at 120.
    EXPECT_LE(HVAnnotationListItem(add(1, "Text", QRectF(0, 0, 9, 9), Qt::red, 0, QString(4000, 'w') + " x"))
                  .calculateSizeOfContent(50)
                  .height(),
              120);
}

TEST_F(AnnotationListTest, OnlyLinksAndFieldsShowTheEmptyListLabel)
{
    open(fixtures::withFormFields(fixtures::withLink(fixtures::pdfWithPageCount(2), 0, QRectF(72, 72, 100, 20), 1), 0));
    sidebar->selectTabAtIndex(HVQVLeftViewTabAnnotations);
    // The document does hold a link and a form field at this point, so an empty list means they
    // were filtered out. Asking about visibility relative to the table keeps the check independent
    // of whether the window is on screen.
    EXPECT_TRUE(sidebar->annotationHandle()->items().empty());
    EXPECT_TRUE(sidebar->annotationBankLabel()->isVisibleTo(sidebar->annotationTable()));
    add(1, "Square", QRectF(100, 100, 40, 40), Qt::blue, 0, "shape");
    // The new annotation went in behind the sidebar's back, so the list has to be told to look
    // again.
    sidebar->reloadAnnotationsIfNeed();
    EXPECT_EQ(listed(), QStringList({"shape"}));
    EXPECT_FALSE(sidebar->annotationBankLabel()->isVisibleTo(sidebar->annotationTable()));
}

TEST_F(AnnotationListTest, SelectionCopyAndDeleteGoThroughTheDelegate)
{
    open(fixtures::pdfWithPageCount(2));
    sidebar->setDelegate(&delegate);
    const auto square = add(0, "Square", QRectF(100, 100, 40, 40), Qt::blue, 0, "square");
    const auto highlight = add(1, "Highlight", QRectF(72, 700, 60, 14), Qt::yellow, 0, "marked");
    sidebar->selectTabAtIndex(HVQVLeftViewTabAnnotations);

    sidebar->notifySelectedAnnotations({highlight});
    EXPECT_EQ(delegate.selected, HVAnnotationList({highlight}));
    sidebar->reloadAllAnnotations(); // keeps the selection
    EXPECT_EQ(sidebar->selectedListAnnotations(), HVAnnotationList({highlight}));

    // A highlight cannot be copied: a beep, and the clipboard keeps what it held.
    QApplication::clipboard()->setText("kept");
    // The selection is still the lone highlight that survived the reload.
    sidebar->copySelectedAnnotationsAction();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");

    // One copyable annotation in the selection is enough: the square lets the copy go through even
    // with the highlight beside it.
    sidebar->notifySelectedAnnotations({square, highlight});
    sidebar->copySelectedAnnotationsAction();
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(HVPasteboardTypeNote));

    // The rows vanish at once, while the actual removal is left to the delegate, which receives
    // both annotations in selection order.
    sidebar->deleteSelectedAnnotationsAction();
    EXPECT_TRUE(sidebar->annotationHandle()->items().empty());
    EXPECT_EQ(delegate.deleted, HVAnnotationList({square, highlight}));
    // The list changes no annotation itself.
    EXPECT_EQ(square->page(), document->page(0));

    // An empty list is a valid selection and clears the former one.
    sidebar->notifySelectedAnnotations({});
    EXPECT_TRUE(sidebar->selectedListAnnotations().empty());
}

} // namespace

/*
 * Checks the view's dragging of selected text, its geometry helpers and its background colours.
 * The fixture shows a window with an upright and a turned page at scale 2 and waits until it is
 * exposed before mouse events are sent to it. The drag tests select the text of a page, press in
 * the middle of it and move, then inspect the QDrag that appears below the view. The colour test
 * changes the shared preferences step by step and reads the static colour functions after each
 * change.
 */
#include "foundation/UserDefaultsExtensions.h"
#include "pdfview/HVPDFView.h"
#include "platform/UserDefaults.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFSelection.h"
#include "tests/support/PdfFixtures.h"

#include <QApplication>
#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class PDFViewSKExtensionsTest : public ::testing::Test {
protected:
    // The storage directory is set first so the view and the colour test work on empty
    // preferences. At scale 2 one point covers two view pixels, which the geometry test relies on.
    void SetUp() override
    {
        UserDefaults::setStorageDirectory(dir.path());
        document = PDFDocument::openData(fixtures::pdfWithPages({{{612, 792}, 0, {"Page 1"}}, {{612, 792}, 90, {"Page 2"}}}));
        view.resize(700, 900);
        view.setDocument(document);
        view.setScaleFactor(2);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // Declared before the view, and so removed only after the view has been destroyed.
    QTemporaryDir dir;
    PDFDocumentRef document;
    HVPDFView view;
};

TEST_F(PDFViewSKExtensionsTest, DragsOfTextOfferACopyOnlyOutsideTheApplication)
{
    const PDFPageRef page = document->page(0);
    view.setCurrentSelection(page->selectionForRange(0, page->numberOfCharacters()));
    // The press has to land on the selected text to begin a drag of it, so the middle of the
    // selection is converted from page to view coordinates.
    const QPoint inside = view.convertPointFromPage(view.currentSelection()->boundsForPage(page).center(), page).toPoint();
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, inside);
    // 30 pixels are well beyond Qt's default distance of 10 that tells a drag from a click.
    QTest::mouseMove(view.viewport(), inside + QPoint(0, 30));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, inside + QPoint(0, 30));
    auto* drag = view.findChild<QDrag*>();
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->supportedActions(), Qt::CopyAction);
    // A field of this application, which takes dropped text, gets none of it.
    QLineEdit field;
    field.show();
    const QPoint point = field.rect().center();
    // The enter and drop events are built by hand around the drag's own data and sent straight to
    // the field, so the result does not depend on how the platform delivers drags.
    QDragEnterEvent enter(point, Qt::CopyAction, drag->mimeData(), Qt::LeftButton, {});
    QApplication::sendEvent(&field, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(point, Qt::CopyAction, drag->mimeData(), Qt::LeftButton, {});
    QApplication::sendEvent(&field, &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(field.text(), "");
}

TEST_F(PDFViewSKExtensionsTest, ADragFromTheSelectionCarriesItsTextAndAClippingIcon)
{
    const PDFPageRef page = document->page(0);
    view.setCurrentSelection(page->selectionForRange(0, page->numberOfCharacters()));
    const QPoint inside = view.convertPointFromPage(view.currentSelection()->boundsForPage(page).center(), page).toPoint();
    QString text;
    QSize icon;
    Qt::DropActions actions;
    // Records the drag the first time it is seen and does nothing later, since `text` is then no
    // longer empty. It is called from two places because the drag may exist only while mouseMove
    // is running.
    auto look = [&] {
        if (auto* drag = view.findChild<QDrag*>(); drag && text.isEmpty()) {
            text = drag->mimeData()->text();
            icon = drag->pixmap().deviceIndependentSize().toSize();
            actions = drag->supportedActions();
        }
    };
    // Must be set up before the press. A drag can run its own event loop inside mouseMove, and
    // then only this timer can look at it and release the button that ends it.
    QTimer::singleShot(200, [&] {
        look();
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, inside + QPoint(0, 30));
    });
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, inside);
    QTest::mouseMove(view.viewport(), inside + QPoint(0, 30));
    look();
    EXPECT_EQ(text, "Page 1");
    EXPECT_EQ(icon, QSize(32, 32));
    EXPECT_EQ(actions, Qt::CopyAction);
    // Lets the 200 ms timer fire before the function returns, because its lambda holds references
    // to local variables.
    QTest::qWait(250);
}

// The rectangle in the middle check spans 10.2 to 15.3 across. Its left edge moves out to 10 and
// its right edge to 15.5, which gives a width of 5.5; the vertical direction works the same way.
TEST_F(PDFViewSKExtensionsTest, GeometryAndNavigationHelpers)
{
    const PDFPageRef upright = document->page(0), turned = document->page(1);
    EXPECT_DOUBLE_EQ(view.unitWidthOnPage(upright), 0.5);
    EXPECT_DOUBLE_EQ(view.unitWidthOnPage(turned), 0.5);
    // Grown outwards to whole view pixels (half points at scale 2).
    EXPECT_EQ(view.integralRectOnPage(QRectF(10.2, 20.2, 5.1, 5.1), upright), QRectF(10, 20, 5.5, 5.5));

    view.goToPageAtIndexPoint(1, QPointF(300, 400));
    EXPECT_EQ(view.currentPageIndex(), 1);
    QPointF corner;
    // Starts as true so the check below can tell that the call really wrote false.
    bool rotated = true;
    EXPECT_EQ(view.currentPageIndexAndPointRotated(&corner, &rotated), 1);
    EXPECT_FALSE(rotated);
    EXPECT_EQ(corner, view.convertPointToPage(QPointF(0, 0), turned));
    // Both results are optional: with null pointers the call still returns the page index.
    EXPECT_EQ(view.currentPageIndexAndPointRotated(nullptr, nullptr), 1);
}

TEST_F(PDFViewSKExtensionsTest, BackgroundColoursComeFromThePreferences)
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // Nothing is stored yet. The page background then has a fixed white, while the view's
    // background has no valid colour.
    EXPECT_EQ(HVPDFView::defaultPageBackgroundColor(), QColor(Qt::white));
    EXPECT_FALSE(HVPDFView::defaultBackgroundColor().aquaColor().isValid());
    UserDefaultsExtensions::setColorForKey(defaults, QColor(10, 20, 30), "SKPageBackgroundColorKey");
    // With only the general colour stored, the dark appearance uses it too. Once a dark colour is
    // stored below, it takes over for the dark appearance.
    EXPECT_EQ(HVPDFView::defaultBackgroundColor().aquaColor(), QColor(10, 20, 30));
    EXPECT_EQ(HVPDFView::defaultBackgroundColor().darkAquaColor(), QColor(10, 20, 30));
    UserDefaultsExtensions::setColorForKey(defaults, QColor(1, 2, 3), "SKDarkBackgroundColorKey");
    EXPECT_EQ(HVPDFView::defaultBackgroundColor().darkAquaColor(), QColor(1, 2, 3));
    UserDefaultsExtensions::setColorForKey(defaults, QColor(40, 50, 60), "SKFullScreenBackgroundColorKey");
    EXPECT_EQ(HVPDFView::defaultFullScreenBackgroundColor().aquaColor(), QColor(40, 50, 60));
    EXPECT_EQ(HVPDFView::defaultFullScreenBackgroundColor().darkAquaColor(), QColor(40, 50, 60));
}

} // namespace

#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "platform/pdf/PDFSelection.h"
#include "platform/pdf/PDFView.h"
#include "platform/pdf/PDFViewEditorContainer.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/ShownView.h"

#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

TEST(PDFViewEditorContainer, EditorsStayOnTheirPageRectangleAcrossScrollingZoomAndRotation)
{
    // Letter pages; the second turned by 90 degrees, so it shows 792 wide and 612 high.
    PDFDocumentRef doc = PDFDocument::openData(
        fixtures::pdfWithPages({{{612, 792}, 0, {"One"}}, {{612, 792}, 90, {"Two"}}, {{612, 792}, 0, {"Three"}}}));
    PDFView view;
    view.resize(500, 400);
    view.setDocument(doc);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const PDFPageRef upright = doc->page(0), turned = doc->page(1);
    auto* a = new QWidget;
    auto* b = new QWidget;
    PDFViewEditorContainer* editors = view.editorContainer();
    editors->addEditor(a, upright, QRectF(100, 600, 50, 20));
    editors->addEditor(b, turned, QRectF(100, 200, 50, 20));
    EXPECT_EQ(a->parentWidget(), editors);

    // Upright: x from the left, y from the top edge (792). Turned clockwise: the page's
    // bottom edge is on the left and its left edge on top, so x and y swap.
    auto expectPlaced = [&](double scale) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const QPointF p0 = view.frameForPage(upright).topLeft(), p1 = view.frameForPage(turned).topLeft();
        EXPECT_EQ(a->geometry(), QRectF(p0.x() + 100 * scale, p0.y() + 172 * scale, 50 * scale, 20 * scale).toRect());
        EXPECT_EQ(b->geometry(), QRectF(p1.x() + 200 * scale, p1.y() + 100 * scale, 20 * scale, 50 * scale).toRect());
    };
    for (double scale : {1.0, 2.5, 0.5}) {
        view.setScaleFactor(scale);
        expectPlaced(scale);
    }
    view.setScaleFactor(2);
    const QRect before = b->geometry();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + 150);
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->value() + 40);
    EXPECT_EQ(b->geometry(), before.translated(-40, -150));
    expectPlaced(2);

    // Turning the first page and laying out again turns its editor with it.
    upright->setRotation(90);
    view.layoutDocumentView();
    const QPointF p0 = view.frameForPage(upright).topLeft();
    EXPECT_EQ(a->geometry(), QRectF(p0.x() + 600 * 2, p0.y() + 100 * 2, 40, 100).toRect());

    // An editor on a page that is not laid out hides until its page shows again.
    view.setDisplayMode(PDFView::kPDFDisplaySinglePage);
    view.goToPage(doc->page(2));
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    view.goToPage(turned);
    EXPECT_TRUE(b->isVisible());
    editors->setEditorRect(b, QRectF(0, 0, 10, 10));
    const QPointF p1 = view.frameForPage(turned).topLeft();
    EXPECT_EQ(b->geometry(), QRectF(p1.x(), p1.y(), 20, 20).toRect());

    QPointer<QWidget> removed = b;
    editors->removeEditor(b);
    EXPECT_EQ(editors->editors(), std::vector<QWidget*>{a});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(removed.isNull());
}

TEST(PDFViewEditorContainer, PressesBesideTheEditorsReachTheView)
{
    fixtures::ShownView<PDFView> shown(fixtures::pdfWithPageCount(1));
    PDFView& view = shown.view;
    const PDFPageRef page = shown.doc->page(0);
    PDFViewEditorContainer* editors = view.editorContainer();
    editors->addEditor(new QWidget, page, QRectF(300, 300, 50, 50));
    // "Page 1" at 72 points from the left, its baseline 72 points below the top.
    const QPoint from = view.convertPointFromPage({70, 724}, page).toPoint();
    const QPoint to = view.convertPointFromPage({130, 724}, page).toPoint();
    QTest::mousePress(editors, Qt::LeftButton, {}, from);
    QTest::mouseMove(editors, to);
    QTest::mouseRelease(editors, Qt::LeftButton, {}, to);
    ASSERT_TRUE(view.currentSelection());
    EXPECT_EQ(view.currentSelection()->string(), "Page 1");
}

#include "pdfview/HVPDFView.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

struct RecordingDelegate : HVPDFViewDelegate {
    struct Report {
        HVAnnotationList annotations;
        HVWhoSelect who;
    };
    std::vector<Report> reports;
    void HVPDFViewDidSelectAnnotationsWhoSelect(HVPDFView*, const HVAnnotationList& list, HVWhoSelect who) override
    {
        reports.push_back({list, who});
    }
};

class HVPDFViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = PDFDocument::openData(fixtures::pdfWithPageCount(3));
        ASSERT_TRUE(document);
        view.resize(400, 300);
        view.setHvDelegate(&delegate);
        view.setDocument(document);
    }
    PDFAnnotationRef addAnnotation(const QString& type, int pageIndex, const QString& contents = {})
    {
        PDFAnnotationRef annotation = PDFAnnotation::create(type, {100, 100, 80, 40});
        annotation->setContents(contents);
        document->page(pageIndex)->addAnnotation(annotation);
        return annotation;
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, key == Qt::Key_Space ? " " : "");
        QCoreApplication::sendEvent(&view, &event);
    }
    PDFDocumentRef document;
    RecordingDelegate delegate;
    HVPDFView view;
};

TEST_F(HVPDFViewTest, GoToPageAtIndexTakesOneBasedNumbersInRange)
{
    const struct {
        int number, expectedIndex;
    } cases[] = {{2, 1}, {0, 1}, {4, 1}, {3, 2}, {-1, 2}, {1, 0}};
    for (const auto& c : cases) {
        view.goToPageAtIndex(c.number);
        EXPECT_EQ(view.currentPageIndex(), c.expectedIndex) << c.number;
    }
}

TEST_F(HVPDFViewTest, ActivatingReportsEveryCallAndKeepsOneActive)
{
    const PDFAnnotationRef square = addAnnotation("Square", 0);
    const PDFAnnotationRef circle = addAnnotation("Circle", 0);
    square->setShouldPrint(false);
    view.activeThisAnnotation(square);
    EXPECT_FALSE(square->shouldDisplay()); // an active annotation shows when it prints
    view.activeThisAnnotation(square);
    view.activeThisAnnotation(circle);
    EXPECT_TRUE(square->shouldDisplay());
    EXPECT_EQ(view.activeAnnotation(), circle);
    view.activeThisAnnotation(nullptr);
    EXPECT_TRUE(view.selectedAnnotations().empty());

    ASSERT_EQ(delegate.reports.size(), 4u);
    EXPECT_EQ(delegate.reports[1].annotations, HVAnnotationList{square});
    EXPECT_EQ(delegate.reports[2].annotations, HVAnnotationList{circle});
    EXPECT_TRUE(delegate.reports[3].annotations.empty());
    EXPECT_EQ(delegate.reports[3].who, HVWhoSelectPDFView);
}

TEST_F(HVPDFViewTest, DeactivatingAnEmptyFreeTextRemovesIt)
{
    const PDFAnnotationRef empty = addAnnotation("FreeText", 0);
    const PDFAnnotationRef written = addAnnotation("FreeText", 0, "text");
    EXPECT_TRUE(HVPDFView::isBankAnnotation(empty));
    EXPECT_FALSE(HVPDFView::isBankAnnotation(written));
    EXPECT_FALSE(HVPDFView::isBankAnnotation(nullptr));
    view.activeThisAnnotation(empty);
    view.activeThisAnnotation(written);
    EXPECT_FALSE(empty->page());
    view.unselectAllAnnotiaions();
    EXPECT_TRUE(written->page());
    EXPECT_TRUE(written->shouldDisplay());
    EXPECT_FALSE(view.activeAnnotation());
}

TEST_F(HVPDFViewTest, SidebarSelectionActivatesTheLastAndIsNotToldBack)
{
    const HVAnnotationList list{addAnnotation("Square", 0), addAnnotation("Square", 1), addAnnotation("Circle", 2)};
    view.setDisplayMode(PDFView::kPDFDisplaySinglePage);
    view.leftViewerSelectAnnotations(list);
    EXPECT_EQ(view.activeAnnotation(), list[2]);
    EXPECT_EQ(view.currentPageIndex(), 2);
    ASSERT_FALSE(delegate.reports.empty());
    EXPECT_EQ(delegate.reports.back().who, HVWhoSelectLeftViewer);
    view.leftViewerSelectAnnotations({});
    EXPECT_FALSE(view.activeAnnotation());
}

TEST_F(HVPDFViewTest, SettingsApplyAndReadBack)
{
    view.applyPDFSettings({{"autoScales", false},
                           {"scaleFactor", 1.5},
                           {"displayMode", 2},
                           {"displayBox", 0},
                           {"displaysAsBook", true},
                           {"displaysPageBreaks", false}});
    EXPECT_NEAR(view.physicalScaleFactor(), 1.5, 1e-9);
    const QVariantMap current = view.currentPDFSettings();
    EXPECT_EQ(current.value("displayMode"), 2);
    EXPECT_EQ(current.value("displayBox"), 0);
    EXPECT_EQ(current.value("displaysAsBook"), true);
    EXPECT_EQ(current.value("displaysPageBreaks"), false);
    EXPECT_EQ(current.value("autoScales"), false);
    EXPECT_DOUBLE_EQ(current.value("scaleFactor").toDouble(), view.scaleFactor());

    // An auto-scaling view ignores the scale; absent keys change nothing.
    view.applyPDFSettings({{"autoScales", true}, {"scaleFactor", 4.0}});
    EXPECT_TRUE(view.autoScales());
    EXPECT_NE(view.physicalScaleFactor(), 4.0);
    EXPECT_EQ(view.displayMode(), 2);
}

TEST_F(HVPDFViewTest, SpacePagesThroughSinglePages)
{
    view.setDisplayMode(PDFView::kPDFDisplaySinglePage);
    view.setScaleFactor(1.0); // a Letter page is taller than the view
    view.goToPageAtIndex(1);
    // Space scrolls down within the page, then turns to the next page's top.
    for (int i = 0; i < 20 && view.currentPageIndex() == 0; ++i)
        press(Qt::Key_Space);
    EXPECT_EQ(view.currentPageIndex(), 1);
    EXPECT_EQ(view.visibleDocumentRect().y(), 0);

    // Shift-space at the top goes back to the previous page's bottom.
    press(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(view.currentPageIndex(), 0);
    EXPECT_NEAR(view.visibleDocumentRect().bottom(), view.documentViewSize().height(), 1);

    // Space with Control is not paging.
    const QRectF visible = view.visibleDocumentRect();
    press(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(view.currentPageIndex(), 0);
    EXPECT_EQ(view.visibleDocumentRect(), visible);
}

} // namespace

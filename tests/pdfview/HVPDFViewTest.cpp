/*
 * Drives a real view over a three-page document and checks navigation, selection, scaling,
 * settings and keyboard paging. The fixture connects a recording delegate before it sets the
 * document, so tests can compare what the view did with what it reported. Annotations are put
 * straight onto the document's pages and then activated through the view, either as a click in the
 * view or as a choice in the sidebar. Some tests replace the fixture's document with one built
 * from raw annotation dictionaries to control the flags exactly.
 */
#include "pdfview/HVPDFView.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"
#include "tests/support/PdfFixtures.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Keeps the reports in the order they came, with the list and the origin of the selection, so a
// test can look at one particular call after several have been made.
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
    // The small size matters to the paging test, where a page at scale 1 must not fit into the
    // view's height.
    void SetUp() override
    {
        document = PDFDocument::openData(fixtures::pdfWithPageCount(3));
        ASSERT_TRUE(document);
        view.resize(400, 300);
        view.setHvDelegate(&delegate);
        view.setDocument(document);
    }
    // The contents are set before the annotation joins the page. With the default argument they
    // stay empty, which is what makes a FreeText count as blank in the test of its removal.
    PDFAnnotationRef addAnnotation(const QString& type, int pageIndex, const QString& contents = {})
    {
        PDFAnnotationRef annotation = PDFAnnotation::create(type, {100, 100, 80, 40});
        annotation->setContents(contents);
        document->page(pageIndex)->addAnnotation(annotation);
        return annotation;
    }
    // sendEvent delivers the event directly and returns after it has been handled, so the caller
    // can check the view on the next line. Space is the one key that also gets a text.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, key == Qt::Key_Space ? " " : "");
        QCoreApplication::sendEvent(&view, &event);
    }
    // Members are destroyed in reverse order, so the view goes first, while the delegate it points
    // to and the document still exist. Keep the view last.
    PDFDocumentRef document;
    RecordingDelegate delegate;
    HVPDFView view;
};

TEST_F(HVPDFViewTest, GoToPageAtIndexTakesOneBasedNumbersInRange)
{
    // The cases build on each other. Number 2 goes to index 1, then 0 and 4 are out of range for
    // three pages and leave it there; 3 goes to index 2, -1 changes nothing, and 1 returns to
    // index 0.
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
    EXPECT_TRUE(square->shouldDisplay()); // selecting hides nothing, printed or not
    view.activeThisAnnotation(square);
    view.activeThisAnnotation(circle);
    EXPECT_TRUE(square->shouldDisplay());
    EXPECT_EQ(view.activeAnnotation(), circle);
    view.activeThisAnnotation(nullptr);
    EXPECT_TRUE(view.selectedAnnotations().empty());

    // Four calls give four reports: activating the square a second time is reported although
    // nothing changed, and so is clearing the selection, with an empty list.
    ASSERT_EQ(delegate.reports.size(), 4u);
    EXPECT_EQ(delegate.reports[1].annotations, HVAnnotationList{square});
    EXPECT_EQ(delegate.reports[2].annotations, HVAnnotationList{circle});
    EXPECT_TRUE(delegate.reports[3].annotations.empty());
    EXPECT_EQ(delegate.reports[3].who, HVWhoSelectPDFView);
}

// The file's flags decide what shows: selecting (in the view or from the sidebar), ending
// the selection and editing a box's text leave them as they were.
TEST_F(HVPDFViewTest, SelectingAndEditingLeaveTheFilesDisplayFlags)
{
    QByteArray pdf = fixtures::pdfWithPageCount(1);
    const struct {
        const char* subtype;
        int flags;
    } files[] = {{"Square", 0}, {"Square", 2 /* hidden */}, {"Circle", 4 /* print */},
                 {"Square", 32 /* no view */}, {"FreeText", 0}};
    for (const auto& f : files)
        pdf = fixtures::withAnnotation(pdf, 0,
                                       QByteArray("<< /Type /Annot /Subtype /") + f.subtype +
                                           " /Rect [100 100 200 160] /Contents (Text) /DA (0 g /Helv 12 Tf) /F " +
                                           QByteArray::number(f.flags) + " >>");
    document = PDFDocument::openData(pdf);
    ASSERT_TRUE(document);
    view.setDocument(document);
    view.show();
    const std::vector<PDFAnnotationRef> annotations = document->page(0)->annotations();
    ASSERT_EQ(annotations.size(), std::size(files));
    for (size_t i = 0; i < annotations.size(); ++i) {
        const PDFAnnotationRef& annotation = annotations[i];
        SCOPED_TRACE(testing::Message() << files[i].subtype << " /F " << files[i].flags);
        // Of the flags in the table, 2 and 32 keep an annotation off the screen; 0 and 4 let it
        // show. This is the state that each step below must give back.
        const bool shown = files[i].flags == 0 || files[i].flags == 4;
        ASSERT_EQ(annotation->shouldDisplay(), shown);
        for (HVWhoSelect who : {HVWhoSelectPDFView, HVWhoSelectLeftViewer}) {
            view.activeThisAnnotationWhoSelect(annotation, who);
            EXPECT_EQ(annotation->shouldDisplay(), shown);
            // The selection is ended after each origin, so both the selecting and the ending are
            // checked against the file's flag.
            view.activeThisAnnotation(nullptr);
            EXPECT_EQ(annotation->shouldDisplay(), shown);
        }
        if (annotation->type() == QLatin1String("FreeText")) {
            view.activeThisAnnotation(annotation);
            view.openFreeTextEditor(annotation, false);
            ASSERT_TRUE(view.isFreeTextEditing());
            EXPECT_FALSE(annotation->shouldDisplay()); // the editor shows the text meanwhile
            view.commitAllFreeTextEditor();
            EXPECT_TRUE(annotation->shouldDisplay());
        }
        // The print flag is checked last, after selecting and editing, so a print bit added or
        // lost on the way would be noticed.
        EXPECT_EQ(annotation->shouldPrint(), files[i].flags == 4);
    }
}

// A scale that is not a number (from stored settings, say) would stay in every zoom after
// it: it is refused wherever it comes in, and auto-scaling stays as it was.
TEST_F(HVPDFViewTest, NonFiniteScalesAreRefused)
{
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    // The three ways a scale gets in. The settings entry switches auto-scaling off as well,
    // because with auto-scaling on the given scale would be ignored and the check would prove
    // nothing.
    const std::function<void(double)> entries[] = {
        [&](double scale) { view.setScaleFactor(scale); },
        [&](double scale) { view.setPhysicalScaleFactor(scale); },
        [&](double scale) { view.applyPDFSettings({{"autoScales", false}, {"scaleFactor", scale}}); },
    };
    // A known finite scale comes first, so a refused value can be recognised by the scale still
    // being 1.5 after each attempt.
    view.setScaleFactor(1.5);
    for (double scale : bad) {
        for (size_t entry = 0; entry < std::size(entries); ++entry) {
            entries[entry](scale);
            EXPECT_DOUBLE_EQ(view.scaleFactor(), 1.5) << scale << " through entry " << entry;
        }
    }
    // Zooming computes from the current scale, so a bad value kept inside the view would show up
    // here even if the checks above had passed.
    view.zoomIn();
    EXPECT_GT(view.scaleFactor(), 1.5);
    EXPECT_TRUE(std::isfinite(view.scaleFactor()));
    view.setAutoScales(true);
    view.setScaleFactor(bad[0]);
    EXPECT_TRUE(view.autoScales());
}

TEST_F(HVPDFViewTest, DeactivatingAnEmptyFreeTextRemovesIt)
{
    const PDFAnnotationRef empty = addAnnotation("FreeText", 0);
    const PDFAnnotationRef written = addAnnotation("FreeText", 0, "text");
    EXPECT_TRUE(HVPDFView::isBankAnnotation(empty));
    EXPECT_FALSE(HVPDFView::isBankAnnotation(written));
    EXPECT_FALSE(HVPDFView::isBankAnnotation(nullptr));
    view.activeThisAnnotation(empty);
    // Activating the second box ends the selection of the first, and that is the moment when the
    // blank one is taken off its page.
    view.activeThisAnnotation(written);
    EXPECT_FALSE(empty->page());
    // Ending the selection of a box with text leaves it on its page, in contrast to the blank one
    // above.
    view.unselectAllAnnotiaions();
    EXPECT_TRUE(written->page());
    EXPECT_TRUE(written->shouldDisplay());
    EXPECT_FALSE(view.activeAnnotation());
}

TEST_F(HVPDFViewTest, SidebarSelectionActivatesTheLastAndIsNotToldBack)
{
    // One annotation on each page, so the page the view ends on tells which entry of the list
    // became the active one.
    const HVAnnotationList list{addAnnotation("Square", 0), addAnnotation("Square", 1), addAnnotation("Circle", 2)};
    view.setDisplayMode(PDFView::kPDFDisplaySinglePage);
    view.leftViewerSelectAnnotations(list);
    EXPECT_EQ(view.activeAnnotation(), list[2]);
    EXPECT_EQ(view.currentPageIndex(), 2);
    ASSERT_FALSE(delegate.reports.empty());
    // The report names the sidebar as the origin, which lets a delegate tell it from a selection
    // made in the view.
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
    // The scale in the settings is the physical one, so it is compared with the physical scale
    // factor, with a small tolerance for rounding.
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
    // The loop above ends after 20 presses at the latest, so a view that does not turn the page
    // fails here and does not hang the test.
    EXPECT_EQ(view.currentPageIndex(), 1);
    EXPECT_EQ(view.visibleDocumentRect().y(), 0);

    // Shift-space at the top goes back to the previous page's bottom.
    press(Qt::Key_Space, Qt::ShiftModifier);
    // One press is enough, because the view was left at the very top of the second page, where
    // there is nothing more to scroll up.
    EXPECT_EQ(view.currentPageIndex(), 0);
    EXPECT_NEAR(view.visibleDocumentRect().bottom(), view.documentViewSize().height(), 1);

    // Space with Control is not paging.
    const QRectF visible = view.visibleDocumentRect();
    press(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(view.currentPageIndex(), 0);
    EXPECT_EQ(view.visibleDocumentRect(), visible);
}

} // namespace

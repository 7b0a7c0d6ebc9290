/*
 * Selects annotations of many kinds in the inspector pane, works its controls, and checks the
 * result in the annotation, in the pane's own fields and in the saved file. Inspector bundles the
 * pane with a delegate that collects change reports, a page to add annotations to and a temporary
 * directory for saving. Edits go from a control to the shown annotation, then to the delegate, and
 * some also to the stored defaults read through HVUtilities. Tests that read the saved file are
 * skipped when qpdf is not available.
 */
#include "StylePanelsSupport.h"
#include "foundation/HVUtilities.h"
#include "model/HVAnnotationKeys.h"
#include "model/SKPDFAnnotationFreeText.h"
#include "panels/HVQVAnnotationDetailView.h"
#include "panels/ZKColorWell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>

using namespace panels_test;

namespace {

// Appends on every report, repeats included, so the length of the list is the number of edits
// reported.
struct Reports : HVQVAnnotationDetailViewDelegate {
    void HVQVAnnotationDetailViewDidChangeAnnotationFormat(HVQVAnnotationDetailView*, const PDFAnnotationRef& a) override
    {
        changed.append(a);
    }
    QList<PDFAnnotationRef> changed;
};

struct Inspector {
    // The delegate is set before anything is shown, and the wait for exposure makes sure that
    // later clicks reach a window that is really on screen.
    Inspector()
    {
        pane.setDelegate(&reports);
        pane.resize(300, 700);
        pane.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&pane));
    }
    // The body runs before the members are destroyed, so the windows are closed while the pane,
    // the page and the delegate still exist.
    ~Inspector() { closeTopLevels(); }
    HVQVAnnotationDetailView* view() { return pane.annotationDetailView(); }
    void show(const PDFAnnotationRef& annotation) { pane.notifySelectedAnnotations({annotation}); }
    // The annotation's dictionary in the saved file.
    QJsonObject inFile(const QString& subtype)
    {
        // Saves the document again on each call, so it sees every edit made so far. Exactly one
        // annotation of the subtype is expected, so a test must not add two of a kind it looks up
        // here. If none is found, value(0) gives an empty object and the caller's checks fail
        // without a crash.
        const QList<QJsonObject> found = annotationsInFile(saved(page.doc, dir), subtype);
        EXPECT_EQ(found.size(), 1) << subtype.toStdString();
        return found.value(0);
    }
    HVQVRightViewController pane;
    Reports reports;
    AnnotatedPage page;
    QTemporaryDir dir;
};

} // namespace

TEST(InspectorTest, KindsShowTheirLabelAndPane)
{
    Inspector i;
    AnnotatedPage& p = i.page;
    // Added as a Highlight and then switched, so the label StrikeOut can only come from the markup
    // type and not from the subtype it was created with.
    auto strike = p.add<PDFAnnotationMarkup>("Highlight");
    strike->setMarkupType(kPDFMarkupTypeStrikeOut);
    const struct {
        PDFAnnotationRef annotation;
        const char* label;
        const char* pane;
    } cases[] = {
        {p.add("Square"), "Rectangle", "Square&Circle"},
        {p.add("Circle"), "Circle", "Square&Circle"},
        {p.add("Line"), "Line", "Line"},
        {p.add("Ink"), "Ink", "Ink"},
        {strike, "StrikeOut", "Markup"},
        {p.add("FreeText"), "Text", "Text"},
        {p.add("Text"), "Note", "Note"},
        {p.add("Stamp"), "Stamp", "Not Support"},
        {p.add("Link"), "Link", "Not Support"},
    };
    // The same pane is reused for all rows, so each step also checks that the label and the pane
    // of the previous kind are replaced.
    for (const auto& c : cases) {
        i.show(c.annotation);
        EXPECT_EQ(i.view()->tf_subtype()->text(), c.label);
        EXPECT_EQ(i.view()->appearanceItem(), c.pane) << c.label;
        EXPECT_EQ(i.view()->selectedTab(), 0);
    }
    // Form fields come from a document of their own. The cast picks out the text widgets, and
    // other kinds of widget are passed over.
    const PDFDocumentRef forms = PDFDocument::openData(fixtures::withFormFields(fixtures::pdfWithPageCount(1), 0));
    for (const PDFAnnotationRef& widget : forms->page(0)->annotations()) {
        if (dynamic_cast<PDFAnnotationTextWidget*>(widget.get())) {
            i.show(widget);
            EXPECT_EQ(i.view()->tf_subtype()->text(), "TextWidget");
            EXPECT_EQ(i.view()->appearanceItem(), "Not Support");
        }
    }
    // Showing [a, b] shows b; an empty list shows nothing and keeps the tab.
    i.pane.notifySelectedAnnotations({cases[0].annotation, cases[2].annotation});
    EXPECT_EQ(i.view()->annotation(), cases[2].annotation);
    i.view()->selectTabAtIndex(1);
    i.pane.notifySelectedAnnotations({});
    EXPECT_EQ(i.view()->annotation(), nullptr);
    EXPECT_EQ(i.view()->appearanceItem(), "Blank");
    EXPECT_EQ(i.view()->selectedTab(), 1);
    // With no annotation shown, the best tab is 2, so the pane leaves tab 1, which the empty
    // selection had kept.
    i.pane.selectBestTabIfNeed();
    EXPECT_EQ(i.view()->selectedTab(), 2);
}

TEST(InspectorTest, LinePaneEditsReachTheSavedFile)
{
    if (!qpdfAvailable())
        GTEST_SKIP() << "qpdf is not installed";
    Inspector i;
    auto line = i.page.add<PDFAnnotationLine>("Line");
    // A known width of 2 is the starting point for the stepper below.
    line->setBorder(PDFBorder(kPDFBorderStyleSolid, 2));
    i.show(line);
    HVQVAnnotationDetailView* v = i.view();
    EXPECT_EQ(v->tf_lineWidth()->text(), "2 pt");
    // Two steps of one point take the width from 2 to 4, and both the text field and the slider
    // have to follow the stepper.
    v->step_lineWidth()->stepBy(2);
    EXPECT_EQ(v->tf_lineWidth()->text(), "4 pt");
    EXPECT_EQ(v->slider_lineWidth()->value(), 4);
    click(v->segCon_endStyle()->segment(kPDFLineStyleClosedArrow));
    // Setting the index of a combo box in code does not emit activated, which Qt keeps for choices
    // by the user, so the signal is emitted by hand.
    v->pub_line_dashPatten()->setCurrentIndex(6);
    emit v->pub_line_dashPatten()->activated(6);
    v->cw_lineColor()->setColor(Qt::blue);
    emit v->cw_lineColor()->action();
    const QJsonObject dict = i.inFile("/Line");
    EXPECT_EQ(dict.value("/BS").toObject().value("/W").toDouble(), 4);
    // Menu item 6 is the pattern 8 2 1 2. In /LE the first entry is the style of the line's start
    // and the second that of its end, so the closed arrow is looked up at index 1.
    EXPECT_EQ(numbers(dict.value("/BS").toObject().value("/D")), (QVector<double>{8, 2, 1, 2}));
    EXPECT_EQ(dict.value("/LE").toArray().at(1).toString(), "/ClosedArrow");
    EXPECT_EQ(numbers(dict.value("/C")), (QVector<double>{0, 0, 1}));
    // The one colour well sets both the line colour and the interior colour, and the latter is
    // also stored as a default. The fallback is an invalid colour, so a missing default could not
    // pass for blue.
    EXPECT_EQ(numbers(dict.value("/IC")), (QVector<double>{0, 0, 1}));
    EXPECT_EQ(HVUtilities::ColorValueForKeyWithDefault(HVAnnotation_InteriorColorKey, QColor()), QColor(Qt::blue));
    // Four reports for four edits: the width, the end style, the dash pattern and the colour. The
    // double step counts as one.
    EXPECT_EQ(i.reports.changed.size(), 4);
}

TEST(InspectorTest, ShapePaneBorderFillAndSwatches)
{
    if (!qpdfAvailable())
        GTEST_SKIP() << "qpdf is not installed";
    Inspector i;
    auto square = i.page.add<PDFAnnotationSquare>("Square");
    square->setColor(Qt::red);
    // No border at all, which is not the same as a border of width 0. The pane shows it as a
    // checked button and a disabled width slider.
    square->setBorder(std::nullopt);
    i.show(square);
    HVQVAnnotationDetailView* v = i.view();
    EXPECT_TRUE(v->btn_strokeNoBoard()->isChecked());
    EXPECT_FALSE(v->slider_borderWidth()->isEnabled());
    // Turning the border on with the width at 0 gives width 2.
    v->btn_strokeNoBoard()->click();
    EXPECT_EQ(v->tf_borderWidth()->text(), "2 pt");
    EXPECT_EQ(square->border()->lineWidth(), 2);
    // The fill swatches set the interior colour, the stroke swatches the colour.
    click(v->fillColorControl(), QPoint(30, 20));
    EXPECT_EQ(square->interiorColor(), HVColorControl::presetColors()[1]);
    EXPECT_EQ(square->color(), QColor(Qt::red));
    click(v->strokeColorControl(), QPoint(56, 20));
    EXPECT_EQ(square->color(), HVColorControl::presetColors()[2]);
    QJsonObject dict = i.inFile("/Square");
    EXPECT_EQ(dict.value("/BS").toObject().value("/W").toDouble(), 2);
    // Three numbers mean an RGB colour. An empty array would mean no fill.
    EXPECT_EQ(numbers(dict.value("/IC")).size(), 3);
    // No fill stores the clear colour as the default.
    v->btn_fillColorEnabled()->click();
    EXPECT_FALSE(square->interiorColor().isValid());
    // The fallback red is opaque, so an alpha of 0 can only come from the stored value.
    EXPECT_EQ(HVUtilities::ColorValueForKeyWithDefault(HVAnnotation_InteriorColorKey, Qt::red).alpha(), 0);
    dict = i.inFile("/Square");
    // No fill may be written either by leaving /IC out or as an empty array, and both are
    // accepted.
    EXPECT_FALSE(dict.contains("/IC") && !dict.value("/IC").toArray().isEmpty());
}

TEST(InspectorTest, InkMarkupNoteAuthorAndOpacityReachTheSavedFile)
{
    if (!qpdfAvailable())
        GTEST_SKIP() << "qpdf is not installed";
    Inspector i;
    HVQVAnnotationDetailView* v = i.view();
    auto ink = i.page.add<PDFAnnotationInk>("Ink");
    QPainterPath stroke(QPointF(10, 10));
    stroke.lineTo(60, 40);
    ink->setPaths({stroke});
    // A fractional width shows rounded up, 2.3 as 3 pt, and the settings action then puts the
    // whole number 3 into the border.
    ink->setBorder(PDFBorder(kPDFBorderStyleSolid, 2.3));
    i.show(ink);
    EXPECT_EQ(v->tf_inkLineWidth()->text(), "3 pt");
    v->inkSettingsAction();
    EXPECT_EQ(ink->border()->lineWidth(), 3);
    v->tf_author()->setText("Ann Example");
    // Changing the text in code does not finish an edit, so the handler is called directly.
    v->authorDidEndEditing();
    // The slider counts in percent, so 40 becomes an alpha of 0.4. The tolerance leaves room for
    // the rounding of colour components.
    v->slider_opacity()->setValue(40);
    EXPECT_NEAR(ink->color().alphaF(), 0.4, 0.01);
    // The opacity stepper changes the opacity too.
    v->step_opacity()->stepBy(-2);
    EXPECT_NEAR(ink->color().alphaF(), 0.3, 0.01);
    EXPECT_EQ(v->slider_opacity()->value(), 30);
    QJsonObject dict = i.inFile("/Ink");
    EXPECT_EQ(dict.value("/BS").toObject().value("/W").toDouble(), 3);
    // The u: is how qpdf's JSON marks a text string and is not part of the name. The opacity is
    // read from /CA, since the PDF colour array has no alpha.
    EXPECT_EQ(dict.value("/T").toString(), "u:Ann Example");
    EXPECT_NEAR(dict.value("/CA").toDouble(), 0.3, 0.01);

    auto markup = i.page.add<PDFAnnotationMarkup>("Highlight");
    // One quadrilateral, its corners given as the upper pair and then the lower pair, each from
    // left to right.
    markup->setQuadrilateralPoints({{0, 20}, {100, 20}, {0, 0}, {100, 0}});
    i.show(markup);
    // The annotation was added as a Highlight. Picking a segment changes the type of that same
    // annotation, so it is then found in the file under /Underline.
    click(v->segCon_markupType()->segment(kPDFMarkupTypeUnderline));
    EXPECT_EQ(v->tf_subtype()->text(), "Underline");
    EXPECT_EQ(i.inFile("/Underline").value("/Subtype").toString(), "/Underline");

    auto note = i.page.add<PDFAnnotationText>("Text");
    i.show(note);
    // The menu is in the order of the icon constants, so the constant serves as the index as well.
    v->pub_noteIconType()->setCurrentIndex(kPDFTextAnnotationIconKey);
    emit v->pub_noteIconType()->activated(kPDFTextAnnotationIconKey);
    EXPECT_EQ(i.inFile("/Text").value("/Name").toString(), "/Key");
}

TEST(InspectorTest, FreeTextPaneFontSizeBorderAndAlignment)
{
    if (!qpdfAvailable())
        GTEST_SKIP() << "qpdf is not installed";
    Inspector i;
    HVQVAnnotationDetailView* v = i.view();
    auto text = i.page.add<SKPDFAnnotationFreeText>("FreeText");
    text->setContents("Hello");
    // Without a border the width reads 0.0 and its stepper is disabled. The click below creates a
    // border of width 2, and that enables the stepper.
    text->setBorder(std::nullopt);
    i.show(text);
    EXPECT_EQ(v->tf_textBorderWidth()->text(), "0.0");
    EXPECT_FALSE(v->step_textBorderWidth()->isEnabled());
    v->btn_textNoBorderColorEnabled()->click();
    EXPECT_EQ(text->border()->lineWidth(), 2);
    EXPECT_TRUE(v->step_textBorderWidth()->isEnabled());
    // Sizes are limited to 72, so 300 becomes 72 in the font and the field is rewritten to match.
    v->tf_textFontSize()->setText("300");
    v->fontSizeDidEndEditing();
    EXPECT_EQ(text->textFont().pointSizeF(), 72);
    EXPECT_EQ(v->tf_textFontSize()->text(), "72");
    // Segment 2 is stored as alignment 2 but saved as /Q 1, since PDF numbers centred text 1. The
    // two numberings must not be mixed up.
    click(v->segCon_textAlignment()->segment(2));
    EXPECT_EQ(text->storedAlignment(), 2);
    v->cw_textFontColor()->setColor(QColor(0, 128, 0));
    emit v->cw_textFontColor()->action();
    const QJsonObject dict = i.inFile("/FreeText");
    EXPECT_EQ(dict.value("/Q").toInt(), 1) << "centred";
    // The size stands before the Tf operator in the default appearance string, so this checks the
    // limited size and not the 300 that was typed.
    EXPECT_TRUE(dict.value("/DA").toString().contains("72 Tf")) << dict.value("/DA").toString().toStdString();
    EXPECT_EQ(dict.value("/BS").toObject().value("/W").toDouble(), 2);
}

TEST(InspectorTest, TypedDashPatternsApplyOrAlert)
{
    Inspector i;
    HVQVAnnotationDetailView* v = i.view();
    auto line = i.page.add<PDFAnnotationLine>("Line");
    // The pattern 5 5 is one of the presets, so the menu shows its item 2 while the field spells
    // out the lengths.
    line->setBorder(PDFBorder(kPDFBorderStyleSolid, 2, {5, 5}));
    i.show(line);
    EXPECT_EQ(v->pub_line_dashPatten()->currentIndex(), 2);
    EXPECT_EQ(v->tf_lineDashPattern()->text(), "5 5");
    // Each row is typed over the one before, in the same field. "0 0" has no length to draw, so it
    // counts as no pattern, just like the empty text, and the field is cleared.
    const struct {
        const char* typed;
        QVector<double> pattern;
        const char* shown;
    } cases[] = {{"6 3", {6, 3}, "6 3"}, {"8 2 1 2", {8, 2, 1, 2}, "8 2 1 2"}, {"", {}, ""}, {"0 0", {}, ""}};
    for (const auto& c : cases) {
        v->tf_lineDashPattern()->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(v->tf_lineDashPattern(), Qt::Key_Return);
        EXPECT_EQ(line->border()->dashPattern(), c.pattern) << c.typed;
        EXPECT_EQ(v->tf_lineDashPattern()->text(), c.shown);
    }
    // The last row left the line without dashes, so the menu is back at its first item.
    EXPECT_EQ(v->pub_line_dashPatten()->currentIndex(), 0);
    // A letter between the digits: an alert, and "Okay" empties the field; nothing changes.
    line->setBorder(PDFBorder(kPDFBorderStyleSolid, 2, {5, 5}));
    // Taken before the bad input, so that the final comparison shows that a refused pattern is not
    // reported as a change.
    const int reports = int(i.reports.changed.size());
    v->tf_lineDashPattern()->setText("6x3");
    QTest::keyClick(v->tf_lineDashPattern(), Qt::Key_Return);
    // The key press returns while the alert is still up, so the alert must not block. A modal loop
    // here would hang the test.
    auto* alert = shownTopLevel<QMessageBox>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "The value \"6x3\" is not valid.");
    EXPECT_EQ(alert->informativeText(), "Please provide a valid value.");
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons()[0]->text(), "Okay");
    alert->buttons()[0]->click();
    // Lets pending events run, so that the answer to the alert has been handled before the field
    // is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(v->tf_lineDashPattern()->text().isEmpty());
    EXPECT_EQ(line->border()->dashPattern(), (QVector<double>{5, 5}));
    EXPECT_EQ(i.reports.changed.size(), reports);
}

TEST(InspectorTest, NoFieldIsLeftFromAnEarlierAnnotationOrDocument)
{
    Inspector i;
    HVQVAnnotationDetailView* v = i.view();
    // Has every checked field filled in, so anything the pane fails to reset will still be visible
    // when the bare annotation is shown next. The underscore is needed because signed is a
    // keyword.
    auto signed_ = i.page.add<SKPDFAnnotationFreeText>("FreeText");
    signed_->setUserName("Ann");
    signed_->setModificationDate(QDateTime::currentDateTime());
    signed_->setFontColor(Qt::red);
    signed_->setColor(Qt::yellow);
    signed_->setBorder(PDFBorder(kPDFBorderStyleSolid, 2, {4, 4}));
    i.show(signed_);
    EXPECT_EQ(v->tf_author()->text(), "Ann");
    EXPECT_FALSE(v->label_ModifiedDate()->text().isEmpty());
    // The same kind as before, so the same pane stays up and its fields have to be emptied, not
    // merely hidden.
    auto bare = i.page.add<SKPDFAnnotationFreeText>("FreeText");
    bare->setUserName(QString());
    bare->setModificationDate(QDateTime());
    bare->setColor(QColor());
    i.show(bare);
    EXPECT_TRUE(v->tf_author()->text().isEmpty());
    EXPECT_TRUE(v->label_ModifiedDate()->text().isEmpty());
    EXPECT_NE(v->cw_textBackgroundColor()->color(), QColor(Qt::yellow));

    // The same check for the ink pane: the dashes 3 1 must not linger once an ink annotation
    // without a dash pattern is shown.
    auto dashed = i.page.add("Ink");
    dashed->setBorder(PDFBorder(kPDFBorderStyleSolid, 1, {3, 1}));
    i.show(dashed);
    EXPECT_EQ(v->tf_inkDashPattern()->text(), "3 1");
    auto solid = i.page.add("Ink");
    i.show(solid);
    EXPECT_TRUE(v->tf_inkDashPattern()->text().isEmpty());

    QByteArray titled = fixtures::pdfWithPageCount(3);
    // This document has a title and a creator and three pages, while the one shown after it has
    // neither entry and two pages. Stale text would therefore show up in all three fields.
    PDFDocumentRef first = PDFDocument::openData(titled);
    first->setDocumentAttributes({{"Title", "First"}, {"Creator", "Maker"}});
    i.pane.updatePDFInfoWithURL(first, QString());
    EXPECT_EQ(v->tf_info("Title")->text(), "First");
    EXPECT_EQ(v->tf_info("Pages")->text(), "3");
    // The page size in points.
    EXPECT_EQ(v->tf_info("Frame")->text(), "612 x 792");
    EXPECT_EQ(v->tf_info("Opening")->text(), "YES");
    i.pane.updatePDFInfoWithURL(i.page.doc, QString());
    EXPECT_TRUE(v->tf_info("Title")->text().isEmpty());
    EXPECT_TRUE(v->tf_info("Creator")->text().isEmpty());
    EXPECT_EQ(v->tf_info("Pages")->text(), "2");

    const QByteArray locked = fixtures::encrypted(fixtures::pdfWithPageCount(1), PDFWriteOptions::Encryption::AES_256,
                                                  "user", "owner");
    // Opened without a password, so the document is still locked. The pane has to cope with that,
    // and reports Opening as NO where the readable document gave YES.
    i.pane.updatePDFInfoWithURL(PDFDocument::openData(locked), QString());
    EXPECT_EQ(v->tf_info("Opening")->text(), "NO");
    EXPECT_EQ(v->tf_info("Encrypted")->text(), "YES");
}

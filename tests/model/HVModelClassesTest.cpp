/*
 * Checks that the engine builds the model's classes for documents, pages and annotations, whether
 * they are opened, edited in or created. The page tests rely on the classes installed at start-up.
 * The annotation tests replace some of the makers, which are shared by the whole program, with
 * ones that return a marked class and note what they were given. Their fixture puts the model's
 * makers back afterwards, so the order of the tests does not matter.
 */
#include "model/HVModelClasses.h"
#include "model/SKPDFDocument.h"
#include "model/SKPDFPage.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "tests/support/PdfFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// The test program installs the model's classes before any test runs, as the application
// does at start-up.

namespace {

// Asks the document for each page, so pages that are only built on request are covered as well.
bool allPagesAreModelPages(const PDFDocumentRef& doc)
{
    for (int i = 0; i < doc->pageCount(); ++i)
        if (!std::dynamic_pointer_cast<SKPDFPage>(doc->page(i)))
            return false;
    return true;
}

TEST(ModelClasses, OpenedDocumentsAndTheirPagesAreTheModelsClasses)
{
    const QByteArray pdf = fixtures::pdfWithPageCount(3);
    QTemporaryDir dir;
    // Data and file are separate ways in, and each has to end at the model's classes.
    const PDFDocumentRef opened[] = {PDFDocument::openData(pdf),
                                     PDFDocument::openFile(fixtures::writeFile(dir.path(), "three.pdf", pdf))};
    for (const PDFDocumentRef& doc : opened) {
        ASSERT_TRUE(doc);
        EXPECT_TRUE(std::dynamic_pointer_cast<SKPDFDocument>(doc));
        EXPECT_EQ(doc->pageCount(), 3);
        EXPECT_TRUE(allPagesAreModelPages(doc));
    }
}

// With A and B as the pages, X the blank one and O the one from the other document, the order goes
// A X B, then O A X B, then B A X O, and after the removal B A O.
TEST(ModelClasses, PagesMadeByPageEditsAreModelPages)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::pdfWithPageCount(2));
    PDFDocumentRef other = PDFDocument::openData(fixtures::pdfWithPageCount(2));
    ASSERT_TRUE(doc && other);
    // The blank page is checked here through the returned page, because the removal below takes it
    // out again.
    EXPECT_TRUE(std::dynamic_pointer_cast<SKPDFPage>(doc->insertBlankPageAtIndex(QSizeF(200, 300), 1)));
    doc->insertPageAtIndex(other->page(0), 0);
    doc->exchangePageAtIndexWithPageAtIndex(0, 3);
    doc->removePageAtIndex(2);
    EXPECT_EQ(doc->pageCount(), 3);
    // Inserting a page of another document leaves that document with both of its pages.
    EXPECT_EQ(other->pageCount(), 2);
    EXPECT_TRUE(allPagesAreModelPages(doc));
    EXPECT_TRUE(allPagesAreModelPages(other));
}

// A class of the kind `Kind` that the test has the engine make, standing in for a model
// annotation class.
template <typename Kind>
class Marked : public Kind {
public:
    using Kind::Kind;
};

// Also false for a null annotation, since the cast of a null pointer is null.
template <typename Kind>
bool isMarked(const PDFAnnotationRef& annotation)
{
    return std::dynamic_pointer_cast<Marked<Kind>>(annotation) != nullptr;
}

// What a maker was given.
struct Seen {
    QString type;
    // True when the annotation is made by PDFAnnotation::create, false when it is read from a
    // document.
    bool isNew;
    QRectF bounds;
    // Tells widgets apart. For an annotation that is no form field it is kPDFFieldKindNone.
    PDFFieldKind fieldKind;
};

// Sets its makers in the constructor and takes them back in the destructor. They hold `this` to
// fill `seen`, so none of them may stay registered once the fixture is gone.
class ModelAnnotationClasses : public ::testing::Test {
protected:
    ModelAnnotationClasses()
    {
        mark<PDFAnnotationSquare>("Square");
        mark<PDFAnnotationMarkup>("Highlight");
        mark<PDFAnnotationPopup>("Popup");
        mark<PDFAnnotationText>("Text");
        // Widgets come in classes by the field's kind: a text field gets the marked class.
        PDFAnnotation::setMakerForType("Widget", [this](const PDFAnnotation::Source& source) -> PDFAnnotationRef {
            // Noted before the kind is looked at, so the button field is recorded as well as the
            // text field.
            seen.push_back({source.type(), source.isNew(), source.bounds(), source.fieldKind()});
            if (source.fieldKind() == kPDFFieldKindText)
                return std::make_shared<Marked<PDFAnnotationTextWidget>>(source);
            return std::make_shared<PDFAnnotationButtonWidget>(source);
        });
    }
    // The model's own makers come back for the tests that follow.
    ~ModelAnnotationClasses() override
    {
        // An empty maker clears the entry. Doing this before the reinstall leaves none of the
        // fixture's makers behind, even for a type that InstallModelClasses does not set.
        for (const char* type : {"Square", "Highlight", "Popup", "Text", "Widget"})
            PDFAnnotation::setMakerForType(type, {});
        InstallModelClasses();
    }

    // The annotation kind is the template argument and the type name the key, because several
    // types can share one class, as Highlight and Underline share PDFAnnotationMarkup.
    template <typename Kind>
    void mark(const QString& type)
    {
        PDFAnnotation::setMakerForType(type, [this](const PDFAnnotation::Source& source) {
            seen.push_back({source.type(), source.isNew(), source.bounds(), source.fieldKind()});
            return std::make_shared<Marked<Kind>>(source);
        });
    }

    std::vector<Seen> seen;
};

TEST_F(ModelAnnotationClasses, CreatedAnnotationsComeFromTheMakerOfTheirType)
{
    const QRectF bounds(100, 200, 150, 80);
    const auto square = PDFAnnotation::create("Square", bounds);
    const auto highlight = PDFAnnotation::create("Highlight", bounds);
    const auto underline = PDFAnnotation::create("Underline", bounds); // no maker: the engine's class
    const auto circle = PDFAnnotation::create("Circle", bounds);
    EXPECT_TRUE(isMarked<PDFAnnotationSquare>(square));
    EXPECT_TRUE(isMarked<PDFAnnotationMarkup>(highlight));
    EXPECT_EQ(highlight->type(), "Highlight");
    // Underline is the same engine class as Highlight but stays unmarked: makers are looked up by
    // type name, not by class.
    EXPECT_FALSE(isMarked<PDFAnnotationMarkup>(underline));
    EXPECT_TRUE(std::dynamic_pointer_cast<PDFAnnotationMarkup>(underline));
    EXPECT_EQ(underline->type(), "Underline");
    EXPECT_TRUE(std::dynamic_pointer_cast<PDFAnnotationCircle>(circle));
    EXPECT_EQ(PDFAnnotation::create("Widget", bounds), nullptr); // not made by the engine, maker or not
    // Only Square and Highlight were noted, so the maker for Widget was not even called.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].type, "Square");
    EXPECT_TRUE(seen[0].isNew);
    EXPECT_EQ(seen[0].bounds, bounds);
    EXPECT_EQ(square->bounds(), bounds);
    EXPECT_EQ(seen[1].type, "Highlight");
}

TEST_F(ModelAnnotationClasses, LoadedAnnotationsAndPopupsComeFromTheMakerOfTheirType)
{
    PDFDocumentRef doc = PDFDocument::openData(fixtures::withFormFields(fixtures::pdfWithPageCount(1), 0));
    ASSERT_TRUE(doc);
    const PDFPageRef page = doc->page(0);
    const auto note = PDFAnnotation::create("Text", QRectF(100, 600, 20, 20));
    // The popup is attached to the note and not added to the page by itself, yet it is expected
    // among the page's annotations after reopening.
    note->setPopup(std::static_pointer_cast<PDFAnnotationPopup>(PDFAnnotation::create("Popup", QRectF(130, 500, 200, 120))));
    page->addAnnotation(note);
    page->addAnnotation(PDFAnnotation::create("Square", QRectF(300, 300, 50, 50)));
    page->addAnnotation(PDFAnnotation::create("Circle", QRectF(300, 200, 50, 50)));
    // Drops the notes from creating the annotations, so that what follows comes from loading
    // alone.
    seen.clear();

    PDFDocumentRef reopened = PDFDocument::openData(doc->dataRepresentation());
    ASSERT_TRUE(reopened);
    std::map<QString, PDFAnnotationRef> byType; // the widgets by field name
    for (const auto& annotation : reopened->page(0)->annotations()) {
        const auto widget = std::dynamic_pointer_cast<PDFAnnotationWidget>(annotation);
        // Both widgets have the same type, so keying them by it would keep just one of them.
        byType[widget ? widget->fieldName() : annotation->type()] = annotation;
    }
    // Text, Popup, Square and Circle, and the form fields "name" and "agree".
    ASSERT_EQ(byType.size(), 6u);
    EXPECT_TRUE(isMarked<PDFAnnotationText>(byType["Text"]));
    EXPECT_TRUE(isMarked<PDFAnnotationPopup>(byType["Popup"]));
    // Compares pointers: the note has to refer to the very object in the page's list, not to a
    // second popup built from the same entry.
    EXPECT_EQ(byType["Text"]->popup(), byType["Popup"]);
    EXPECT_TRUE(isMarked<PDFAnnotationSquare>(byType["Square"]));
    EXPECT_FALSE(isMarked<PDFAnnotationCircle>(byType["Circle"]));
    EXPECT_TRUE(isMarked<PDFAnnotationTextWidget>(byType["name"]));
    EXPECT_TRUE(std::dynamic_pointer_cast<PDFAnnotationButtonWidget>(byType["agree"]));
    EXPECT_EQ(std::static_pointer_cast<PDFAnnotationTextWidget>(byType["name"])->stringValue(), "Ann");

    std::map<QString, std::vector<PDFFieldKind>> kinds; // what each maker was told
    for (const Seen& s : seen) {
        EXPECT_FALSE(s.isNew) << s.type.toStdString();
        kinds[s.type].push_back(s.fieldKind);
    }
    // Compares the whole list, so it also shows that the maker ran once for each widget, the text
    // field first.
    EXPECT_EQ(kinds["Widget"], (std::vector<PDFFieldKind>{kPDFFieldKindText, kPDFFieldKindButton}));
    EXPECT_EQ(kinds["Square"], std::vector<PDFFieldKind>{kPDFFieldKindNone});
}

} // namespace

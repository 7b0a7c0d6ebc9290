/*
 * Compares what the document information panel shows with what the pdfinfo tool reads from the
 * same file, and its size texts with fixed strings. A fixture writes small PDFs with known
 * attributes; the tests open them in a main window, hand the window's document to the panel and
 * read the panel's two tables back as one map of label to value. The panel, the default locale and
 * the application's terminate handler are shared by the whole process, so the fixture sets them up
 * before a test and resets them after it.
 */
#include "shell/AppDelegate.h"
#include "shell/DocumentFileURLNotice.h"
#include "shell/HVApplication.h"
#include "shell/MainDocument.h"
#include "shell/MainDocumentController.h"
#include "shell/MainWindowController.h"
#include "shell/PDFInfoWindowController.h"
#include "tests/shell/ShellTestSupport.h"

#include <QLocale>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace shelltest;

namespace {

// `pdfinfo` of a file, by the name before each colon.
QMap<QString, QString> pdfinfo(const QString& path)
{
    QProcess process;
    process.start("pdfinfo", {path});
    // A tool that cannot be started leaves no output, so the map comes back empty; the caller
    // checks for that first, and a missing pdfinfo is then reported as such and not as a wrong
    // title.
    process.waitForFinished(30000);
    QMap<QString, QString> values;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n')) {
        // The first colon splits the line, so a value with colons of its own, such as a time of
        // day, stays whole. Lines without a colon (-1) or starting with one (0) are skipped.
        const int colon = line.indexOf(':');
        if (colon > 0)
            values.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return values;
}

// The panel's rows as shown, label to value.
QMap<QString, QString> shownRows(const QTableWidget* table)
{
    // Rows with the same label fold into one entry, the last one winning; blank gap rows all land
    // under the empty key. Both columns of a row need an item, since the pointers are used
    // unchecked.
    QMap<QString, QString> rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows.insert(table->item(row, 0)->text(), table->item(row, 1)->text());
    return rows;
}

class DocumentInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixes inches and comma grouping for the expected texts, whatever the machine's own
        // locale is.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Closing the last window here ends nothing.
        HVApplication::sharedApplication()->setTerminateHandler([] {});
        app.applicationWillFinishLaunching();
    }
    void TearDown() override
    {
        dismissBoxes();
        HVApplication::sharedApplication()->setTerminateHandler({});
        QLocale::setDefault(QLocale::c());
        // The panel outlives the fixture, so it is hidden here and not destroyed.
        panel().hide();
    }
    static PDFInfoWindowController& panel() { return PDFInfoWindowController::sharedInstance(); }
    QMap<QString, QString> shown() const
    {
        // Joins both tables; for a label found in both, the attributes table's value would replace
        // the summary's.
        QMap<QString, QString> rows = shownRows(panel().summaryTableView());
        rows.insert(shownRows(panel().attributesTableView()));
        return rows;
    }
    // The file with its information dictionary set, written by the engine.
    QString described(const QString& name, const PDFWriteOptions& options = {})
    {
        auto document = PDFDocument::openData(fixtures::pdfWithPages({{QSizeF(612, 792), 0, {"One"}}, {}}));
        // No creation date is among the attributes, which is why the panel is later expected to
        // show a dash for it.
        document->setDocumentAttributes({{PDFDocumentTitleAttribute, "Field Notes"},
                                         {PDFDocumentAuthorAttribute, "Ann Lee"},
                                         {PDFDocumentSubjectAttribute, "Birds"},
                                         {PDFDocumentKeywordsAttribute, QStringList{"wren", "heron"}},
                                         {PDFDocumentCreatorAttribute, "Notes"},
                                         {PDFDocumentProducerAttribute, "Press"}});
        const QString path = dir.filePath(name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(document->writeToFile(path, options));
        return path;
    }

    // Members are destroyed from the last to the first, so the application delegate goes before
    // the document controller, and the folder with the files goes last.
    QTemporaryDir dir;
    MainDocumentController controller;
    AppDelegate app;
};

// Plain and owner-protected files: what the panel shows is what pdfinfo reads.
TEST_F(DocumentInfo, TheValuesShownAreThoseOfTheFile)
{
    // With an owner password and no open password the file opens without asking, yet its rights
    // are limited.
    PDFWriteOptions protectedCopy;
    protectedCopy.encryption = PDFWriteOptions::Encryption::AES_256;
    protectedCopy.ownerPassword = "owner";
    protectedCopy.allowsPrinting = false;
    for (const QString& path : {described("plain.pdf"), described("protected.pdf", protectedCopy)}) {
        const QMap<QString, QString> file = pdfinfo(path);
        ASSERT_FALSE(file.isEmpty()) << "pdfinfo";
        MainWindowController* window = app.newWindowController();
        window->addNewTabWithPathSelected(QUrl::fromLocalFile(path), true);
        ASSERT_TRUE(window->document());
        window->showWindow();
        panel().showWindow();
        panel().updateForDocument(window->document());

        // Const, so looking up a label the panel lacks adds no entry and yields an empty string,
        // which then differs from the value in the file.
        const QMap<QString, QString> rows = shown();
        EXPECT_EQ(rows["Title:"], file["Title"]) << path.toStdString();
        EXPECT_EQ(rows["Author:"], file["Author"]);
        EXPECT_EQ(rows["Subject:"], file["Subject"]);
        EXPECT_EQ(rows["Content Creator:"], file["Creator"]);
        EXPECT_EQ(rows["PDF Producer:"], file["Producer"]);
        // The panel puts keywords on lines of their own while pdfinfo joins them: "wren\nheron"
        // becomes "wren, heron". The copy is needed because replace() changes the string in place.
        EXPECT_EQ(QString(rows["Keywords:"]).replace('\n', ", "), file["Keywords"]);
        EXPECT_EQ(rows["Page count:"], file["Pages"]);
        EXPECT_EQ(rows["PDF Version:"], file["PDF version"]);
        EXPECT_EQ(rows["Encrypted:"], file["Encrypted"].startsWith("yes") ? "Yes" : "No") << path.toStdString();
        EXPECT_EQ(rows["Allows printing:"], file["Encrypted"].contains("print:no") ? "No" : "Yes") << path.toStdString();
        EXPECT_TRUE(file["Page size"].startsWith("612 x 792 pts"));
        EXPECT_EQ(rows["Page size:"], "8.5 x 11.0 in");
        EXPECT_EQ(rows["File name:"], QFileInfo(path).fileName());
        // Just the exact byte count in brackets is compared, grouped as the locale does it; the
        // rounded figure before it is left open.
        EXPECT_TRUE(rows["File size:"].endsWith(QStringLiteral("(%1 bytes)").arg(QLocale().toString(QFileInfo(path).size()))));
        EXPECT_EQ(rows["Creation date:"], "-") << "no date was written";
        EXPECT_EQ(rows[""], "") << "the gap between the groups";
        app.removeMainWindowController(window);
    }
}

TEST_F(DocumentInfo, SizesAreShownInTheUnitsOfTheLocale)
{
    // At 72 points to the inch, 612 x 792 is 8.5 x 11.0, and 500 x 700 is 6.94 x 9.72, shown as
    // 6.9 x 9.7. The second size is added in brackets when it differs from the first. In the
    // German locale 595 points give 595 / 72 * 2.54 = 20.99, shown as 21.0 cm.
    EXPECT_EQ(PDFInfoWindowController::pageSizeText({612, 792}, {612, 792}), "8.5 x 11.0 in");
    EXPECT_EQ(PDFInfoWindowController::pageSizeText({500, 700}, {612, 792}), "6.9 x 9.7 in  (8.5 x 11.0 in)");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(PDFInfoWindowController::pageSizeText({595, 842}, {595, 842}), "21.0 x 29.7 cm");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // The rounded figure comes from the physical size in steps of 1024, the bracket from the
    // logical size: 2002944 / 1048576 = 1.91 gives "1.9 MB" beside 2,000,000 bytes. The largest
    // 64-bit value makes sure that nothing is treated as signed.
    const struct {
        quint64 physical, logical;
        const char* text;
    } files[] = {
        {100, 100, "100 bytes (100 bytes)"},
        {4096, 512, "4.0 kB (512 bytes)"},
        {2002944, 2000000, "1.9 MB (2,000,000 bytes)"},
        {5ull << 30, 5ull << 30, "5.0 GB (5,368,709,120 bytes)"},
        {~0ull, ~0ull, "16.0 EB (18,446,744,073,709,551,615 bytes)"},
    };
    for (const auto& file : files)
        EXPECT_EQ(PDFInfoWindowController::fileSizeText(file.physical, file.logical), file.text) << file.physical;
}

// The panel follows the main window's document: its unlock, its file, and no document.
TEST_F(DocumentInfo, ThePanelFollowsTheMainWindowsDocument)
{
    PDFWriteOptions protectedCopy;
    protectedCopy.encryption = PDFWriteOptions::Encryption::AES_256;
    protectedCopy.ownerPassword = "owner";
    protectedCopy.allowsPrinting = false;
    const QString path = described("protected.pdf", protectedCopy);
    MainWindowController* window = app.newWindowController();
    window->addNewTabWithPathSelected(QUrl::fromLocalFile(path), true);
    MainDocument* document = window->document();
    ASSERT_TRUE(document);
    panel().showWindow();
    panel().updateForDocument(document);
    EXPECT_EQ(shown()["Allows printing:"], "No");

    // The panel is not updated by hand after the unlock; the changed row shows that it follows the
    // document by itself.
    ASSERT_TRUE(document->pdfDocument()->unlockWithPassword("owner"));
    EXPECT_EQ(shown()["Allows printing:"], "Yes");

    const QString moved = dir.filePath("moved.pdf");
    ASSERT_TRUE(QFile::copy(path, moved));
    document->setFileURL(QUrl::fromLocalFile(moved));
    MainDocument other;
    // The document already has its new address here, but the panel still shows the old name: a
    // notice about a different document must not make it read again. The notice about its own
    // document does.
    DocumentFileURLNotice::center().post(&other);
    EXPECT_EQ(shown()["File name:"], "protected.pdf") << "another document's file";
    DocumentFileURLNotice::center().post(document);
    EXPECT_EQ(shown()["File name:"], "moved.pdf");

    panel().updateForDocument(nullptr);
    // Without a document the values turn into dashes, except for the file size and the gap rows,
    // which are empty.
    for (auto [label, value] : shown().asKeyValueRange())
        EXPECT_EQ(value, label == "File size:" || label.isEmpty() ? "" : "-") << label.toStdString();
    app.removeMainWindowController(window);
}

} // namespace

/*
 * Tests the painted title bar, the tab item's named properties and the printing helpers. The bar
 * is drawn into a transparent picture and judged by single pixels. The printer tests need no
 * printer: they ask for names that do not exist, and check paper matching and file types on plain
 * values.
 */
#include "shell/HVPMPPrintUtilities.h"
#include "shell/HVTitleBar.h"

#include "foundation/HVUtilities.h"

#include <QImage>
#include <QPrinterInfo>
#include <gtest/gtest.h>

namespace {

TEST(TitleBar, PaintsTheBarOnlyInAWindowWithATitle)
{
    for (bool titled : {true, false}) {
        HVTitleBar bar;
        bar.setWindowFlags(titled ? Qt::Window : Qt::Window | Qt::FramelessWindowHint);
        bar.resize(300, 60);
        QImage image(bar.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // Children only, without the window background: any background would fill the picture, and
        // the checks for transparent pixels below would fail.
        bar.render(&image, {}, {}, QWidget::DrawChildren);
        const int t = bar.titleBarHeight();
        // Without a title the height has to be 0, not merely a bar left unpainted.
        EXPECT_EQ(t > 0, titled);
        const QColor top = image.pixelColor(150, 1), below = image.pixelColor(150, t + 2);
        if (titled) {
            // Much red and little blue is enough to recognise the colour, without fixing its exact
            // shade.
            EXPECT_GT(top.red(), 200) << "orange";
            EXPECT_LT(top.blue(), 40);
            EXPECT_EQ(below.alpha(), 0) << "nothing under the bar";
        } else {
            EXPECT_EQ(top.alpha(), 0);
        }
    }
}

TEST(TabItemModel, StartsWithTwoObjectsAndIsReadByName)
{
    HVTabItemModel item;
    // Values are read by property name, not through getters, so renaming a property breaks this
    // test even where the C++ code still compiles.
    EXPECT_EQ(item.property("objectCount").toLongLong(), 2);
    EXPECT_FALSE(item.property("isEdited").toBool());
    EXPECT_FALSE(item.property("isProcessing").toBool());
    EXPECT_TRUE(item.property("iconName").toString().isEmpty());
    item.setIsEdited(true);
    EXPECT_TRUE(item.property("isEdited").toBool());
}

// Printer names come from outside: none that names no printer does more than fail.
TEST(PrintUtilities, PrintersThatDoNotExistFailWithAMessage)
{
    // The job has a type and a page size, so the error expected below is about the printer, not
    // about an incomplete job.
    HVPMPPrintJob job;
    job.mimeType = "application/pdf";
    job.width = 595;
    job.height = 842;
    // The explicit length 8 in the last name keeps its embedded zero byte and what follows;
    // without it the string would end at that zero.
    for (const QString& name : {QString(), QString("no such printer"), QString("../../etc/passwd"),
                                QString(100000, 'x'), QString::fromUtf8("\xe2\x80\xae\0tab\t", 8)}) {
        // A name that does belong to a printer on the machine running the test is passed over, so
        // nothing gets printed.
        if (!QPrinterInfo::printerInfo(name).isNull())
            continue;
        EXPECT_FALSE(HVPMPPrintUtilities::IsPrinterExist(name));
        EXPECT_FALSE(HVPMPPrintUtilities::GetPrinterName(name));
        EXPECT_FALSE(HVPMPPrintUtilities::GetPrinterState(name));
        EXPECT_FALSE(HVPMPPrintUtilities::GetPrinterPPD(name));
        EXPECT_FALSE(HVPMPPrintUtilities::GetAllPaperSizes(name));
        EXPECT_FALSE(HVPMPPrintUtilities::PrintToPDFFileWithPrinterName("/nonexistent.pdf", name));
        const std::optional<Error> error = HVPMPPrintUtilities::SendToPrinter(name, job);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, HVPMPPrintUtilitiesErrorDomain);
        EXPECT_EQ(error->code, 400);
        EXPECT_EQ(error->localizedDescription, "Can't find this printer");
    }
    // The quick test print goes to the printer the setting names.
    HVUtilities::SaveStringValueForKey("no such printer", HVSettings_QuickPrintPrinterName);
    // QuickPrintTest takes no name, so the same message shows that it read the one saved just
    // before.
    const std::optional<Error> quick = HVPMPPrintUtilities::QuickPrintTest();
    ASSERT_TRUE(quick);
    EXPECT_EQ(quick->localizedDescription, "Can't find this printer");
}

TEST(PrintUtilities, PapersMatchBySizeAndMarginsInWholePoints)
{
    // The first two papers share a size and differ only in margins. Rounded to whole points, 595.3
    // by 841.9 is 595 by 842, and margins 18.4 and 11.6 become 18 and 12, which is how the first
    // case finds "a4".
    const QList<HVPMPPaper> papers{
        {"a4-wide", {595.3, 841.9}, "A4", QMarginsF(0, 0, 0, 0)},
        {"a4", {595.3, 841.9}, "A4", QMarginsF(18, 12, 18.4, 11.6)},
        {"letter", {612, 792}, "Letter", QMarginsF(18, 18, 18, 18)},
    };
    const struct {
        QMarginsF margins;
        // Height comes before width, as in the call to FindMatchPaper; two swapped numbers would
        // still compile.
        double height, width;
        // With margins skipped the first paper of the right size wins, here "a4-wide". Size still
        // counts: 612 high by 792 wide is Letter on its side and matches nothing.
        bool skipMargin;
        const char* found;
    } cases[] = {
        {QMarginsF(18, 12, 18, 12), 842, 595, false, "a4"},
        {QMarginsF(5, 5, 5, 5), 842, 595, false, ""},
        {QMarginsF(5, 5, 5, 5), 842, 595, true, "a4-wide"},
        {QMarginsF(18, 18, 18, 18), 792, 612, false, "letter"},
        {QMarginsF(18, 18, 18, 18), 612, 792, true, ""},
    };
    for (const auto& c : cases) {
        const auto paper = HVPMPPrintUtilities::FindMatchPaper(papers, c.margins, c.height, c.width, c.skipMargin);
        EXPECT_EQ(paper ? paper->paperID : QString(), c.found) << c.height << " " << c.margins.left() << c.skipMargin;
    }
    EXPECT_EQ(papers[1].paperSizeString(), "595x842px");
    // Top and bottom stand at the ends, left and right between them, all rounded.
    EXPECT_EQ(papers[1].paperMarginString(), "12, 18, 18, 12");
}

TEST(PrintUtilities, MimeTypesByExtension)
{
    const std::pair<const char*, const char*> types[] = {
        {"pdf", "application/pdf"}, {"PDF", "application/pdf"}, {"jpeg", "image/jpeg"}, {"jpg", "image/jpeg"},
        {"ps", "application/postscript"}, {"txt", "text/plain"}, {"", ""}, {"docx", ""}};
    // Case is ignored, and an unknown extension gives an empty type, just as an empty one does.
    for (const auto& [extension, type] : types)
        EXPECT_EQ(HVPMPPrintUtilities::MimeTypeForExtension(extension), type) << extension;
}

} // namespace

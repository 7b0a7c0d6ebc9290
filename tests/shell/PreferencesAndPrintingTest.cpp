/*
 * Checks stored settings, the preferences window, the output-folder helpers, the print-options
 * accessory and printing to a PDF file, using the real objects throughout. The settings tests
 * share one application-wide store, written by the window's controls, by HVUtilities and by the
 * setup and reset calls, then read back by key. The first test compares that whole store, so it
 * relies on starting with nothing else saved. The print tests pass a PrintInfo dictionary along
 * instead: the accessory edits it in place, and a document supplies its own to printToPrinter.
 */
#include "shell/HVPreferencesWindowController.h"
#include "shell/HVSandBoxUtilities.h"
#include "shell/HVSettingsKeys.h"
#include "shell/MainDocument.h"
#include "shell/MainDocumentController.h"
#include "shell/PrintAccessoryController.h"
#include "tests/shell/ShellTestSupport.h"

#include "foundation/HVUtilities.h"
#include "platform/UserDefaults.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPrinter>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace shelltest;

namespace {

TEST(Preferences, FirstRunValuesAreWrittenOnceAndResetLeavesTheAuthorAndMarker)
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    HVPreferencesWindowController::SetupPreferencesAtFirst();
    const QVariantMap expected = {
        {HVSettings_HighlightLinks, false},        {HVSettings_HighlightForms, true},
        {HVSettings_HighlightTextAnnotation, false}, {HVSettings_ReopenLastFile, true},
        {HVSettings_AlwaysShowSidebar, false},     {HVSettings_AlwaysShowMarkupSelection, true},
        {HVSettings_AlwaysShowSavingProgress, true}, {HVSettings_OpenDocumentsInViewWays, 0},
        {HVSettings_CloseDocumentsSavingWays, 1},  {HVSettings_QuitApplication, false},
        {HVSettings_SavePassword, 0},              {HVPreferencesKey_IsFirst, false},
    };
    // The whole store is compared, so a default added to the setup code has to be added to this
    // map as well, and a stray extra key fails the test.
    EXPECT_EQ(defaults.dictionaryRepresentation(), expected);

    // Both values can betray a wrong write: -1 is not the default 0, so a second setup that wrote
    // again would show, and the author has no default, so a reset that emptied the store would
    // lose it.
    HVUtilities::SaveIntegerValueForKey(-1, HVSettings_SavePassword);
    HVUtilities::SaveStringValueForKey("Ann", HVSettings_Author);
    HVPreferencesWindowController::SetupPreferencesAtFirst(); // a second launch
    EXPECT_EQ(defaults.integerForKey(HVSettings_SavePassword), -1);
    HVPreferencesWindowController::ResetPreferencesToDefault();
    EXPECT_EQ(defaults.integerForKey(HVSettings_SavePassword), 0);
    EXPECT_EQ(defaults.stringForKey(HVSettings_Author), "Ann");
    // The marker is no preference. It has to stay false through a reset, as it was after the first
    // setup.
    EXPECT_FALSE(defaults.boolForKey(HVPreferencesKey_IsFirst));
}

TEST(Preferences, TheWindowsControlsWriteTheSettingsAndItsMenuItemToggles)
{
    // The window is one shared object that outlives this test, which is why the last step closes
    // it again.
    HVPreferencesWindowController& preferences = HVPreferencesWindowController::sharedInstance();
    preferences.showWindow();
    EXPECT_TRUE(preferences.isVisible());
    preferences.btn_ReopenLastFile->setChecked(false);
    // The fallback is the opposite of the value expected, here and in the next read, so a setting
    // that was never stored cannot pass by way of its default.
    EXPECT_FALSE(HVUtilities::BoolValueForKeyWithDefault(HVSettings_ReopenLastFile, true));
    preferences.btn_ReopenLastFile->setChecked(true);
    EXPECT_TRUE(HVUtilities::BoolValueForKeyWithDefault(HVSettings_ReopenLastFile, false));
    // The row is looked up by the value it stands for, so the order of the entries may change
    // freely. setCurrentIndex from code does not emit activated, which Qt keeps for choices made
    // by the user, so the next line emits it by hand.
    preferences.pub_SavePassword->setCurrentIndex(preferences.pub_SavePassword->findData(-1));
    emit preferences.pub_SavePassword->activated(preferences.pub_SavePassword->currentIndex());
    EXPECT_EQ(HVUtilities::IntegerValueForKeyWithDefault(HVSettings_SavePassword, 0), -1);
    preferences.resetToDefault();
    // Resetting has to refresh the controls too, not just the store: the box must show 1, the
    // default the first test expects.
    EXPECT_EQ(preferences.pub_CloseDocumentsSavingWays->currentData().toInt(), 1);
    // showWindow is a toggle, so calling it while the window is visible hides it.
    preferences.showWindow();
    EXPECT_FALSE(preferences.isVisible());
    EXPECT_FALSE(preferences.window()->isVisible());
    // Dismissed with Escape, the menu item shows it again.
    preferences.showWindow();
    // Escape hides the window without going through showWindow. A toggle that kept its own flag
    // would now be out of step, and the next call would hide instead of show.
    QTest::keyClick(preferences.window(), Qt::Key_Escape);
    EXPECT_FALSE(preferences.isVisible());
    preferences.showWindow();
    EXPECT_TRUE(preferences.window()->isVisible());
    preferences.close();
}

TEST(OutputFolder, APlainPathInThePreferencesWhoseAccessOnlyChecksTheFolder)
{
    // With no folder saved, starting and stopping access both report false instead of failing in
    // some other way.
    EXPECT_TRUE(HVSandBoxUtilities::UserSelectedOutputURLBookmark().isEmpty());
    EXPECT_FALSE(HVSandBoxUtilities::startAccessingUserSelectedOutputURLBookmark());
    EXPECT_FALSE(HVSandBoxUtilities::stopAccessingUserSelectedOutputURLBookmark());
    // A web address names no local folder, so it is refused for access and for saving alike.
    EXPECT_FALSE(HVSandBoxUtilities::startAccessingUserSelectedOutputURL(QUrl("https://example.com/folder")));
    EXPECT_FALSE(HVSandBoxUtilities::SaveUserSelectedOutputURLBookmark(QUrl("https://example.com/folder")));
    QTemporaryDir folder;
    ASSERT_TRUE(HVSandBoxUtilities::SaveUserSelectedOutputURLBookmark(QUrl::fromLocalFile(folder.path())));
    EXPECT_EQ(HVSandBoxUtilities::UserSelectedOutputURLBookmark().toLocalFile(), folder.path());
    EXPECT_TRUE(HVSandBoxUtilities::startAccessingUserSelectedOutputURLBookmark());
    EXPECT_TRUE(HVSandBoxUtilities::isReadAndWritableUserSelectedOutputURLBookmark());
    EXPECT_TRUE(HVSandBoxUtilities::stopAccessingUserSelectedOutputURLBookmark());
    // The calls above name no key. That a removal under this one empties what they read shows it
    // is the key they share.
    HVSandBoxUtilities::RemoveUserSelectedOutputURLBookmarkForKey(HVDefaulExportDirectory_SandBox);
    EXPECT_TRUE(HVSandBoxUtilities::UserSelectedOutputURLBookmark().isEmpty());
}

TEST(PrintOptions, TheAccessoryKeepsBothSettingsInThePrintInformation)
{
    PrintInfo info;
    // Both settings start at the value the clicks below move away from: rotation true turns false,
    // scaling 0 becomes 1.
    info.dictionary = {{PDFPrintAutoRotateKey, true}, {PDFPrintScalingModeKey, 0}};
    PrintAccessoryController accessory;
    int previews = 0;
    QObject::connect(&accessory, &PrintAccessoryController::previewChanged, [&] { ++previews; });
    // The accessory works on this very object through the pointer, so info has to outlive it. It
    // is attached before the view is asked for, and the check box already shows the dictionary's
    // true.
    accessory.setRepresentedObject(&info);
    QWidget* view = accessory.view();
    EXPECT_EQ(view->windowTitle(), "PDF Options");
    EXPECT_TRUE(accessory.autoRotateButton()->isChecked());

    accessory.autoRotateButton()->click();
    EXPECT_EQ(info.dictionary.value(PDFPrintAutoRotateKey), QVariant(false));
    accessory.printScalingModeMatrix()->button(1)->click();
    EXPECT_EQ(info.dictionary.value(PDFPrintScalingModeKey).toInt(), 1);
    // Two settings changed, so at least two signals; extra ones are allowed.
    EXPECT_GE(previews, 2);
    const auto summary = accessory.localizedSummaryItems();
    ASSERT_EQ(summary.size(), 2);
    EXPECT_EQ(summary[0].name, "Page Auto Rotation");
    EXPECT_EQ(summary[0].description, "Off");
    EXPECT_EQ(summary[1].description, "Scale Each Page");
    // A mode with no description still keeps its place in the summary, with empty text, so reading
    // item 1 stays valid.
    accessory.setPrintScalingMode(7);
    EXPECT_TRUE(accessory.localizedSummaryItems()[1].description.isEmpty());
}

// Printing to a PDF file: each printed page, drawn by mutool, looks like the page itself
// drawn by mutool, turned where the paper is turned.
TEST(Printing, PrintedPagesLookLikeTheDocument)
{
    QTemporaryDir dir;
    const QByteArray pdf = fixtures::pdfWithPages({{{612, 792}, 0, {"Upright page", "with two lines"}},
                                                   {{792, 612}, 0, {"Wide page", "turned onto the paper", "when it prints"}}});
    const QString source = fixtures::writeFile(dir.path(), "source.pdf", pdf);
    MainDocumentController controller;
    Error error;
    auto document = controller.makeDocumentWithContentsOfURL(QUrl::fromLocalFile(source), &error);
    ASSERT_TRUE(document);
    // A plain document has no such key at all, while the encrypted one further down has it with
    // the value false.
    EXPECT_FALSE(document->printInfo().dictionary.contains(PrintProtectedKey));

    QPrinter printer(QPrinter::HighResolution);
    // 144 dots per inch is two per point, so a Letter page of 612 by 792 points becomes 1224 by
    // 1584 dots.
    printer.setResolution(144);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    // Without margins the page can fill the paper at its own size, which the picture comparison
    // needs: a shifted or shrunken copy would differ nearly everywhere there is text.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    document->setupPrinter(printer);
    // The first page is upright and so is the paper, so the wide second page has to be turned to
    // fit.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    ASSERT_TRUE(document->printToPrinter(printer, document->printInfo(), &error)) << error.localizedDescription.toStdString();

    auto printed = PDFDocument::openFile(dir.filePath("printed.pdf"));
    ASSERT_TRUE(printed);
    ASSERT_EQ(printed->pageCount(), 2);
    const QImage original = fixtures::drawnBy("mutool", source, 1);
    const QImage copy = fixtures::drawnBy("mutool", dir.filePath("printed.pdf"), 1);
    ASSERT_FALSE(original.isNull());
    // Against what an empty page differs by, so the text has to be there and in place.
    auto blank = [](const QImage& like) {
        QImage image(like.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    };
    const double empty = fixtures::differingShare(original, blank(original));
    // The baseline must be large enough to measure against. If the text makes 2 percent of the
    // picture differ from white, the copy may differ by less than 0.5 percent.
    ASSERT_GT(empty, 0.001);
    EXPECT_LT(fixtures::differingShare(original, copy), empty / 4);
    // The wide page was turned onto the upright paper.
    const QImage turned = fixtures::drawnBy("mutool", dir.filePath("printed.pdf"), 2);
    // A quarter turn makes the wide picture upright like the paper, so the two can be compared.
    // The limit is half the blank difference, not a quarter, because turning drawn pixels smooths
    // edges differently from drawing turned text.
    const QImage wide = fixtures::drawnBy("mutool", source, 2).transformed(QTransform().rotate(90));
    EXPECT_LT(fixtures::differingShare(wide, turned), fixtures::differingShare(wide, blank(wide)) / 2);

    // An encrypted document prints unprotected; one whose rights withhold printing prints not.
    const QString locked = fixtures::writeFile(dir.path(), "locked.pdf",
                                               fixtures::encrypted(pdf, PDFWriteOptions::Encryption::AES_128, "", "o",
                                                                   false, true));
    auto restricted = controller.makeDocumentWithContentsOfURL(QUrl::fromLocalFile(locked), &error);
    // Opening still succeeds. The refusal comes from printToPrinter, which returns false and
    // leaves the reason in error.
    ASSERT_TRUE(restricted);
    EXPECT_EQ(restricted->printInfo().dictionary.value(PrintProtectedKey), QVariant(false));
    EXPECT_FALSE(restricted->printToPrinter(printer, restricted->printInfo(), &error));
    EXPECT_EQ(error.localizedDescription, NoPrintPermissionReason);
}

} // namespace

/*
 * Drives the export sheet as a user would and judges the result from outside. The fixture opens a
 * file, shows the sheet on it, types into its fields, presses Export and accepts the save panel;
 * the copy is then written in the background, so a test has to wait for finished() before it looks
 * at the copy. Copies are checked by qpdf, by two renderers, by opening them again or by comparing
 * bytes. A recording delegate tells how the sheet ended, and the sheet is held by a weak pointer
 * because it disappears after closing.
 */
#include "shell/ExportAsPDFController.h"
#include "shell/HVOwnerPasswordSheet.h"
#include "shell/MainDocument.h"
#include "shell/MainDocumentController.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/FileFixtures.h"

#include "platform/SystemInfo.h"
#include "platform/pdf/PDFView.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>


using namespace shelltest;
using Cipher = PDFWriteOptions::Encryption;

namespace {

// Keeps the calls in the order they came, so a test can tell "save" followed by "close" from the
// reverse or from a call made twice.
struct Delegate : ExportAsPDFControllerDelegate {
    QStringList calls;
    void ExportAsPDFControllerDidSave(ExportAsPDFController*) override { calls << "save"; }
    void ExportAsPDFControllerDidCancel(ExportAsPDFController*) override { calls << "cancel"; }
    void ExportAsPDFControllerDidClose(ExportAsPDFController*) override { calls << "close"; }
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unreadable file and an empty one both give an empty array; the contents compared here are
    // not empty, so either would count as a difference.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the event loop until the condition holds or the time is up, and returns the condition's
// last answer, so a condition met at the very end still counts. One that holds already returns at
// once.
bool waitFor(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() alone does not carry out deleteLater() when called outside a running
        // event loop, so a wait for the sheet to be gone would run into its time limit without
        // this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

// A visible dialog of that class, a child of `parent`; null when there is none.
template <typename T>
T* shown(QWidget* parent)
{
    // Lets a dialog that was just asked for appear, or one just closed go away, before the
    // children are searched. Hidden dialogs that still wait for deletion are passed over.
    QCoreApplication::processEvents();
    for (T* dialog : parent->findChildren<T*>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

class ExportSheet : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The pointer is null once the sheet has closed and been deleted, as after a finished
        // export.
        if (sheet)
            sheet->dismissWindowSheet();
        dismissBoxes();
        // Carries out pending deletions while the view, the document and the delegate still exist;
        // the fixture's members are destroyed after TearDown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the file as a tab's document would be and shows the export sheet on it.
    void show(const QString& path, const QString& password = {})
    {
        Error error;
        document = controller.makeDocumentWithContentsOfURL(QUrl::fromLocalFile(path), &error);
        ASSERT_TRUE(document);
        // Unlocking comes before the view and the sheet are given the document, so both start from
        // the rights that this password grants.
        if (!password.isEmpty()) {
            ASSERT_TRUE(document->pdfDocument()->unlockWithPassword(password));
        }
        view.setDocument(document->pdfDocument());
        // Created without a parent, and the weak pointer does not own it. Delegate, document and
        // view are set before showing, so the sheet has them when it appears.
        sheet = new ExportAsPDFController;
        sheet->setHvDelegate(&delegate);
        sheet->setMainDocument(document.get());
        sheet->setPdfView(&view);
        sheet->showSheetFromWindow(nullptr);
        ASSERT_TRUE(sheet->isVisible());
    }

    void type(QLineEdit* field, const QString& text)
    {
        // keyClicks() inserts at the cursor, so older text has to go first. Key events take the
        // same path as a user's typing, which setText() does not.
        field->clear();
        QTest::keyClicks(field, text);
    }

    // Presses Export and, when the save panel comes, chooses `path` in it.
    bool exportTo(const QString& path)
    {
        sheet->saveButton()->click();
        // No panel means that the sheet held the export back, for example to report a password
        // fault or to ask for the owner password; the caller then gets false.
        QFileDialog* panel = shown<QFileDialog>(sheet);
        if (!panel)
            return false;
        // The offered name has to be read before the field is overwritten below.
        suggested = QFileInfo(panel->selectedFiles().value(0)).fileName();
        // The object name that Qt's own file dialog gives its name field; a dialog drawn by the
        // desktop would have no such child.
        auto* name = panel->findChild<QLineEdit*>("fileNameEdit");
        if (!name)
            return false;
        name->setText(path);
        // The cast is needed because QFileDialog narrows done() to protected, while it is public
        // in QDialog.
        static_cast<QDialog*>(panel)->done(QDialog::Accepted); // accept() would ask before replacing a file
        return true;
    }

    // Waits for the writer's answer: the progress sheet gone.
    bool finished() { return waitFor([this] { return !sheet || !sheet->win_progress(); }); }

    // Destruction runs from the bottom up: the view goes before the document it shows, and the
    // folder with the files goes last.
    QTemporaryDir dir;
    MainDocumentController controller;
    std::shared_ptr<MainDocument> document;
    PDFView view;
    QPointer<ExportAsPDFController> sheet;
    Delegate delegate;
    QString suggested;
};

} // namespace

// Each way of ticking the two boxes, written through the sheet: qpdf reads the passwords
// and rights back with each password, and both renderers draw the copy like the document.
TEST_F(ExportSheet, EveryPasswordCombinationReadsBackInQpdfMutoolAndPdftoppm)
{
    // With just the open password set, qpdf is expected to report it as the owner password with
    // all rights allowed. With just the owner password set, the copy opens without any password
    // but with printing and copying withheld. With both, the open password gives the limited
    // rights, and no password at all is refused.
    const struct Case {
        const char* name;
        QString open, owner; // empty: the box stays unticked
        // qpdf --show-encryption with each password ("" for none): lines its output holds.
        std::vector<std::pair<QString, QStringList>> reads;
    } cases[] = {
        {"none", "", "", {{"", {"File is not encrypted"}}}},
        {"open only",
         "op",
         "",
         {{"", {"Incorrect password supplied"}},
          {"op", {"Supplied password is owner password", "print high resolution: allowed",
                  "extract for any purpose: allowed"}}}},
        {"owner only",
         "",
         "ow",
         {{"", {"R = 6", "print high resolution: not allowed", "extract for any purpose: not allowed"}},
          {"ow", {"Supplied password is owner password"}}}},
        {"both",
         "op",
         "ow",
         {{"", {"Incorrect password supplied"}},
          {"op", {"Supplied password is user password", "print high resolution: not allowed",
                  "extract for any purpose: not allowed"}},
          {"ow", {"Supplied password is owner password"}}}},
    };
    const QString source = fixtures::writeFile(dir.path(), "source.pdf", fixtures::pdfWithPageCount(3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate.calls.clear();
        show(source);
        if (!c.open.isEmpty()) {
            // The box has to be ticked before typing, because the password fields are disabled
            // while it is not.
            sheet->btn_require_user()->click();
            type(sheet->tf_userPw(), c.open);
            type(sheet->tf_userPw2(), c.open);
        }
        if (!c.owner.isEmpty()) {
            sheet->btn_require_owner()->click();
            // Ticking the owner box brings both restrictions ticked as well, which is why the
            // table expects printing and extracting as "not allowed" without any further click.
            EXPECT_TRUE(sheet->btn_print()->isChecked() && sheet->btn_copy()->isChecked());
            type(sheet->tf_ownerPw(), c.owner);
            type(sheet->tf_ownerPw2(), c.owner);
        }
        const QString copy = dir.filePath(QString::fromLatin1(c.name) + ".pdf");
        ASSERT_TRUE(exportTo(copy));
        ASSERT_TRUE(finished());
        EXPECT_EQ(delegate.calls, QStringList({"save", "close"}));
        // The next round stores a new sheet in the same pointer, so the old one has to be gone
        // first or the fixture would lose hold of it.
        EXPECT_TRUE(waitFor([this] { return !sheet; })); // closed and gone

        for (const auto& [password, lines] : c.reads) {
            const QString shown = qpdfEncryption(copy, password);
            for (const QString& line : lines)
                EXPECT_TRUE(shown.contains(line)) << password.toStdString() << ": " << shown.toStdString();
        }
        for (const char* renderer : {"mutool", "pdftoppm"}) {
            const QImage original = fixtures::drawnBy(renderer, source, 3);
            // Opened with the open password, which is empty for "none" and "owner only"; those
            // copies must draw without one.
            const QImage exported = fixtures::drawnBy(renderer, copy, 3, c.open);
            // A null original means that the renderer drew nothing, and a comparison with it would
            // prove nothing about the copy.
            ASSERT_FALSE(original.isNull()) << renderer;
            EXPECT_LT(fixtures::differingShare(original, exported), 0.001) << renderer;
        }
    }
}

TEST_F(ExportSheet, PasswordFaultsShowInTheirGroupAndMoveTheFocus)
{
    show(fixtures::writeFile(dir.path(), "source.pdf", fixtures::pdfWithPageCount(1)));
    // Empty or differing passwords empty the field that gets the focus, so the user can type
    // again; passwords that are too long or equal keep their text. The limit counts bytes and not
    // characters: 128 times "x" is one byte over 127, and 64 times U+00E9 is just as long, as that
    // character takes two bytes in UTF-8. The open and owner passwords are compared even when
    // neither box is ticked.
    const struct Case {
        const char* name;
        bool open, owner; // boxes ticked
        QString userPw, userPw2, ownerPw, ownerPw2;
        const char* openLine;  // the open group's error line, "" hidden
        const char* ownerLine; // the owner group's
        // Names the field through its accessor, since the table is shared by all the cases and
        // says which field, not which object; null skips the focus checks.
        QLineEdit* (ExportAsPDFController::*focus)() const;
        bool emptied; // the focused field was emptied
    } cases[] = {
        {"open confirmation empty", true, false, "a", "", "", "", "Error, Passwords can't be empty.", "",
         &ExportAsPDFController::tf_userPw2, true},
        {"open password empty", true, false, "", "a", "", "", "Error, Passwords can't be empty.", "",
         &ExportAsPDFController::tf_userPw, true},
        {"open passwords differ", true, false, "a", "b", "", "", "Error, Passwords do not match.", "",
         &ExportAsPDFController::tf_userPw2, true},
        {"owner confirmation empty", false, true, "", "", "o", "", "", "Error, Passwords can't be empty.",
         &ExportAsPDFController::tf_ownerPw2, true},
        {"owner passwords differ", false, true, "", "", "o", "p", "", "Error, Passwords do not match.",
         &ExportAsPDFController::tf_ownerPw2, true},
        {"owner password too long", false, true, "", "", QString(128, 'x'), QString(128, 'x'), "",
         "Error, Passwords can't be longer than 127 bytes.", &ExportAsPDFController::tf_ownerPw, false},
        {"open password too long in UTF-8", true, false, QString(64, QChar(0xE9)), QString(64, QChar(0xE9)), "", "",
         "Error, Passwords can't be longer than 127 bytes.", "", &ExportAsPDFController::tf_userPw, false},
        {"same open and owner", true, true, "s", "s", "s", "s", "Error, Open and Owner Passwords can't be same.",
         "Error, Open and Owner Passwords can't be same.", &ExportAsPDFController::tf_ownerPw, false},
        // The fields are disabled: the focus cannot move.
        {"same text, no box ticked", false, false, "s", "", "s", "", "Error, Open and Owner Passwords can't be same.",
         "Error, Open and Owner Passwords can't be same.", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One sheet serves all the cases, so both boxes and all four fields are set each time and
        // nothing is left from the case before.
        sheet->btn_require_user()->setChecked(c.open);
        sheet->btn_require_owner()->setChecked(c.owner);
        // setText() also reaches a disabled field, which the case without ticked boxes depends on.
        sheet->tf_userPw()->setText(c.userPw);
        sheet->tf_userPw2()->setText(c.userPw2);
        sheet->tf_ownerPw()->setText(c.ownerPw);
        sheet->tf_ownerPw2()->setText(c.ownerPw2);
        sheet->saveButton()->click();
        EXPECT_FALSE(shown<QFileDialog>(sheet)); // nothing goes further
        // isVisibleTo() asks whether the label itself is hidden, whatever the state of its window;
        // a hidden line reads as "" to match the table.
        const auto line = [](QLabel* label) { return label->isVisibleTo(label->window()) ? label->text() : QString(); };
        EXPECT_EQ(line(sheet->tf_message_open()), c.openLine);
        EXPECT_EQ(line(sheet->tf_message_owner()), c.ownerLine);
        if (c.focus) {
            QLineEdit* focus = (sheet->*c.focus)();
            // Asks the sheet for its own focus widget, which is known even when the window is not
            // the active one.
            EXPECT_EQ(sheet->focusWidget(), focus);
            EXPECT_EQ(focus->text().isEmpty(), c.emptied);
        }
        QTest::keyClicks(sheet->tf_title(), "x"); // typing anywhere hides the lines
        EXPECT_FALSE(sheet->tf_message_open()->isVisibleTo(sheet) || sheet->tf_message_owner()->isVisibleTo(sheet));
    }
}

TEST_F(ExportSheet, ShowsTheDocumentAndWritesTheInformationAsEdited)
{
    PDFDocumentRef original = PDFDocument::openData(fixtures::pdfWithPageCount(2));
    original->setDocumentAttributes({{PDFDocumentTitleAttribute, "Quarterly"},
                                     {PDFDocumentAuthorAttribute, "Someone Else"},
                                     {PDFDocumentSubjectAttribute, "Figures"},
                                     {PDFDocumentKeywordsAttribute, QStringList{"money", "time"}}});
    // A second dot and a suffix in capitals: the name offered later must be "Report.v2.pdf", so
    // just the last suffix is replaced, in small letters.
    show(fixtures::writeFile(dir.path(), "Report.v2.PDF", original->dataRepresentation()));
    EXPECT_EQ(sheet->tf_file()->text(), "Report.v2.PDF");
    EXPECT_EQ(sheet->tf_title()->text(), "Quarterly");
    EXPECT_EQ(sheet->tf_author()->text(), UserFullName()); // the one exporting, not the file's author
    EXPECT_EQ(sheet->tf_subject()->text(), "Figures");
    EXPECT_EQ(sheet->tf_keywords()->text(), "money, time");
    EXPECT_FALSE(sheet->iv_owner_locked()->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->tf_userPw()->isEnabled() || sheet->tf_ownerPw()->isEnabled());

    sheet->tf_title()->setText(QString::fromUtf8("Quartalsbericht ü"));
    type(sheet->tf_author(), "A. Writer");
    sheet->tf_subject()->clear();
    // The text is split at commas, trimmed, and empty pieces are dropped: "one, two ,, three" must
    // give three keywords and not four.
    type(sheet->tf_keywords(), "one, two ,, three");
    const QString copy = dir.filePath("copy.pdf");
    ASSERT_TRUE(exportTo(copy));
    EXPECT_EQ(suggested, "Report.v2.pdf");
    ASSERT_TRUE(finished());
    PDFDocumentRef written = PDFDocument::openFile(copy);
    ASSERT_TRUE(written);
    const QVariantMap attributes = written->documentAttributes();
    EXPECT_EQ(attributes.value(PDFDocumentTitleAttribute).toString(), QString::fromUtf8("Quartalsbericht ü"));
    EXPECT_EQ(attributes.value(PDFDocumentAuthorAttribute).toString(), "A. Writer");
    // An emptied field must leave the entry out altogether, not store an empty string, so the key
    // itself is looked for.
    EXPECT_FALSE(attributes.contains(PDFDocumentSubjectAttribute));
    EXPECT_EQ(attributes.value(PDFDocumentKeywordsAttribute).toStringList(), QStringList({"one", "two", "three"}));
}

// The document withholds printing: its owner password is asked for before anything else.
// A wrong password, or the open password (which leaves printing withheld), keeps the sheet
// up with its message; every try empties the field.
TEST_F(ExportSheet, ADocumentWithholdingPrintingAsksForItsOwnerPasswordFirst)
{
    const QString source = fixtures::writeFile(
        dir.path(), "locked.pdf", fixtures::encrypted(fixtures::pdfWithPageCount(2), Cipher::AES_128, "u", "own", false));
    // The open password "u" is enough to read the document and show the sheet, but it leaves
    // printing withheld.
    show(source, "u");
    EXPECT_TRUE(sheet->iv_owner_locked()->isVisibleTo(sheet));
    sheet->saveButton()->click();
    HVOwnerPasswordSheet* unlock = shown<HVOwnerPasswordSheet>(sheet);
    ASSERT_TRUE(unlock);
    EXPECT_FALSE(unlock->tf_unlock_message()->isVisibleTo(unlock));
    for (const char* wrong : {"", "nope", "u"}) {
        // type() clears the field itself, so the message and the emptied field checked below come
        // from the button and not from the typing. The same unlock sheet has to survive all three
        // tries.
        type(unlock->tf_unlock_owner(), wrong);
        unlock->unlockButton()->click();
        EXPECT_TRUE(unlock->isVisible()) << wrong;
        EXPECT_TRUE(unlock->tf_unlock_message()->isVisibleTo(unlock)) << wrong;
        EXPECT_TRUE(unlock->tf_unlock_owner()->text().isEmpty()) << wrong;
    }
    EXPECT_FALSE(document->pdfDocument()->allowsPrinting());
    type(unlock->tf_unlock_owner(), "own");
    unlock->unlockButton()->click();
    EXPECT_TRUE(unlock->tf_unlock_owner()->text().isEmpty());
    EXPECT_FALSE(shown<HVOwnerPasswordSheet>(sheet));
    EXPECT_TRUE(document->pdfDocument()->allowsPrinting()); // for the rest of its life
    // Export is not pressed a second time; the right password alone must bring up the save panel.
    QFileDialog* panel = shown<QFileDialog>(sheet);
    ASSERT_TRUE(panel); // the export goes on
    panel->reject();

    // Cancelled, the sheet leaves the document's rights and the field as they were.
    auto* again = new HVOwnerPasswordSheet(document->pdfDocument(), sheet);
    // open() returns at once, unlike exec(), so the test can type into the sheet and then reject
    // it.
    again->open();
    type(again->tf_unlock_owner(), "typed");
    again->reject();
    EXPECT_TRUE(again->tf_unlock_owner()->text().isEmpty());
    // Zero is QDialog::Rejected, which tells the caller that no password was accepted.
    EXPECT_EQ(again->result(), 0);
}

// The file at the chosen path stays byte for byte when the copy cannot be written or the
// user stops it; the sheet stays up and only a failure says so.
TEST_F(ExportSheet, AFailedOrCancelledExportLeavesTheFileThatWasThere)
{
    const QByteArray before = "the user's earlier file";
    const QString target = fixtures::writeFile(dir.path(), "target.pdf", before);
    // With 400 pages the copy outgrows the 2 KB limit below, and it is not finished before the
    // cancel further down can reach it.
    show(fixtures::writeFile(dir.path(), "source.pdf", fixtures::pdfWithPageCount(400)));

    // Files may grow to 2 KB only: the copy fills up part-way.
    {
        // The limit lasts as long as this object, so the wait for the writer has to stay inside
        // the block; the steps after it write without a limit.
        fixtures::FileSizeLimit limit(2048);
        ASSERT_TRUE(exportTo(target));
        ASSERT_TRUE(finished());
    }
    EXPECT_EQ(openBoxText(), "Failed to export");
    // The message has to be answered before going on, or the later check that no box is open would
    // find this one.
    ASSERT_TRUE(answer("Okay"));
    EXPECT_EQ(readAll(target), before);
    EXPECT_TRUE(sheet && sheet->isVisible());

    // Stopped as soon as it starts: no message, nothing written.
    sheet->exportPDFInBackground(target);
    // Called before any events are handled in between, so the stop comes right behind the start.
    sheet->cancelExporting();
    ASSERT_TRUE(finished());
    EXPECT_EQ(openBoxText(), "");
    EXPECT_EQ(readAll(target), before);
    EXPECT_TRUE(sheet && sheet->isVisible());
    // Neither the failure nor the stop counts as an ending: the delegate hears nothing while the
    // sheet stays up.
    EXPECT_TRUE(delegate.calls.isEmpty());
    // The two files made by the test are all that may be listed, so a half-written copy left
    // beside the target would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"source.pdf", "target.pdf"}));

    // Cancel closes the sheet.
    sheet->cancelButton()->click();
    // Closing is reported after the cancel as well, just as it is after a save.
    EXPECT_EQ(delegate.calls, QStringList({"cancel", "close"}));
}

TEST_F(ExportSheet, ADocumentNeverSavedMustBeSavedFirst)
{
    auto unsaved = std::make_shared<MainDocument>();
    // Reading from memory gives the document its pages but no file address, which is the state the
    // sheet has to refuse. The fixture's show() cannot be used here, as it opens from a path.
    ASSERT_TRUE(unsaved->readFromData(fixtures::pdfWithPageCount(1), PDFDocumentType, nullptr));
    view.setDocument(unsaved->pdfDocument());
    sheet = new ExportAsPDFController;
    sheet->setMainDocument(unsaved.get());
    sheet->setPdfView(&view);
    sheet->showSheetFromWindow(nullptr);
    sheet->saveButton()->click();
    EXPECT_EQ(openBoxText(), "You must save this file first");
    // The message takes the place of the save panel; the export does not go on behind it.
    EXPECT_FALSE(shown<QFileDialog>(sheet));
}

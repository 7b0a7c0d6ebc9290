/*
 * Checks how typed text becomes a web or mail address, and how the link sheet turns its page, web
 * and mail tabs into link annotations. On OK the sheet hands a new link to its delegate and then
 * closes. Placing the link on a page is left to the receiver, as the second test does before it
 * saves and reopens the document. A refused address produces no event and leaves the sheet open.
 * The sheets are created with new and delete themselves once closed, so the tests run the event
 * loop before checking that they are gone.
 */
#include "StylePanelsSupport.h"
#include "model/SKPDFAnnotationForms.h"
#include "panels/HVNewLinkController.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

using namespace panels_test;

namespace {

// All callbacks write to one list, so the tests can check their order as well as their number.
struct Reports : HVNewLinkControllerDelegate {
    void HVNewLinkControllerWillAddLink(HVNewLinkController*, const PDFAnnotationRef& link) override
    {
        events.append("add");
        links.append(link);
    }
    void HVNewLinkControllerWillCancel(HVNewLinkController*) override { events.append("cancel"); }
    void HVNewLinkControllerDidClose(HVNewLinkController*) override { events.append("closed"); }
    QStringList events;
    QList<PDFAnnotationRef> links;
};

} // namespace

TEST(LinkSheetTest, OnlyWebAddressesAreTakenAsWebLinks)
{
    const struct {
        const char* typed;
        const char* url; // null: refused
    } cases[] = {
        {"example.com", "https://example.com"},
        {"  example.com/a b  ", "https://example.com/a%20b"},
        {"http://example.org/x?y=1", "http://example.org/x?y=1"},
        {"HTTPS://Example.org", "https://example.org"},
        {"localhost:8080/page", "https://localhost:8080/page"},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"ftp://example.org", nullptr},
        {"mailto:a@b.org", nullptr},
        {"smb://server/share", nullptr},
        {"", nullptr},
        {"https://", nullptr},
    };
    for (const auto& c : cases) {
        QString reason;
        const auto url = HVNewLinkController::webURLFromText(QString::fromLatin1(c.typed), &reason);
        // Has to stop the test on a mismatch, since the next check reads the value inside the
        // optional.
        ASSERT_EQ(url.has_value(), c.url != nullptr) << c.typed;
        if (c.url)
            EXPECT_EQ(url->toString(QUrl::FullyEncoded), c.url) << c.typed;
        else
            EXPECT_FALSE(reason.isEmpty()) << c.typed;
    }
    // The address is encoded: nothing typed can add headers or another recipient.
    const QUrl mail = HVNewLinkController::mailURLFromAddress("ann smith@example.org?cc=eve@x.org&body=hi");
    EXPECT_EQ(mail.scheme(), "mailto");
    const QString encoded = mail.toString(QUrl::FullyEncoded);
    EXPECT_FALSE(encoded.contains('?')) << encoded.toStdString();
    EXPECT_FALSE(encoded.contains('&')) << encoded.toStdString();
    // The question mark and the equals sign become %3F and %3D, so the whole text stays one
    // recipient and no cc field arises.
    EXPECT_TRUE(encoded.startsWith("mailto:ann%20smith@example.org%3Fcc%3D")) << encoded.toStdString();
}

TEST(LinkSheetTest, EveryKindOfLinkIsMadeSavedAndReadBack)
{
    AnnotatedPage page;
    HVPDFView view;
    view.setDocument(page.doc);
    QTemporaryDir dir;
    const struct {
        int tab;
        const char* typed;
        HVPDFLinkType kind;
        const char* url;
    } cases[] = {
        {0, "2", HVPDFLinkTypePage, nullptr},
        {1, "example.org/docs", HVPDFLinkTypeURL, "https://example.org/docs"},
        {2, "ann@example.org", HVPDFLinkTypeMail, "mailto:ann@example.org"},
    };
    for (const auto& c : cases) {
        Reports reports;
        // A new sheet for each kind, because a sheet does not outlive its OK.
        auto* sheet = new HVNewLinkController;
        sheet->setHvDelegate(&reports);
        sheet->setPdfView(&view);
        sheet->showFromWindow(nullptr);
        sheet->tabView()->setCurrentIndex(c.tab);
        if (c.tab == 0)
            sheet->tf_PageNum()->setValue(QString(c.typed).toInt());
        else
            (c.tab == 1 ? sheet->tf_URL() : sheet->tf_Email())->setText(QString::fromLatin1(c.typed));
        click(sheet->okButton());
        // Gives the sheet time to finish closing and to report it while reports, which lives for
        // one pass of the loop only, still exists.
        QTest::qWait(20);
        EXPECT_EQ(reports.events, QStringList({"add", "closed"})) << c.tab;
        ASSERT_EQ(reports.links.size(), 1);
        auto link = std::dynamic_pointer_cast<SKPDFAnnotationLink>(reports.links[0]);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->linkType(), c.kind);
        // Each kind gets its own height, at y 600, 560 and 520, so the links can be told apart
        // after reading them back.
        link->setBounds(QRectF(72, 600 - 40 * c.tab, 120, 20));
        page.page->addAnnotation(link);
    }
    const PDFDocumentRef back = PDFDocument::openFile(saved(page.doc, dir));
    ASSERT_NE(back, nullptr);
    QList<std::shared_ptr<PDFAnnotationLink>> links;
    for (const PDFAnnotationRef& a : back->page(0)->annotations())
        if (auto link = std::dynamic_pointer_cast<PDFAnnotationLink>(a))
            links.append(link);
    ASSERT_EQ(links.size(), 3);
    // Sorting from the highest y down restores the order page, web, mail, whatever order the file
    // gives.
    std::sort(links.begin(), links.end(), [](auto& a, auto& b) { return a->bounds().top() > b->bounds().top(); });
    ASSERT_TRUE(links[0]->destination().isValid());
    EXPECT_EQ(links[0]->destination().page()->pageIndex(), 1);
    EXPECT_EQ(links[1]->URL().toString(), cases[1].url);
    EXPECT_EQ(links[2]->URL().toString(), cases[2].url);
}

TEST(LinkSheetTest, RefusedAddressesKeepTheSheetUpWithTheReason)
{
    Reports reports;
    auto* sheet = new HVNewLinkController;
    sheet->setHvDelegate(&reports);
    // Becomes null when the sheet is deleted, which lets the test check for that without touching
    // freed memory.
    QPointer<HVNewLinkController> alive(sheet);
    sheet->showFromWindow(nullptr);
    sheet->tabView()->setCurrentIndex(1);
    sheet->tf_URL()->setText("javascript:alert(document.cookie)");
    // The refusal must reach the user as a visible error line, with neither an add nor a closed
    // event sent.
    click(sheet->okButton());
    EXPECT_TRUE(reports.events.isEmpty());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->errorLine()->isVisible());
    // Cancelling still works after a refusal, and the delegate hears of the cancel before the
    // close.
    click(sheet->cancelButton());
    QTest::qWait(20);
    EXPECT_EQ(reports.events, QStringList({"cancel", "closed"}));
    EXPECT_TRUE(alive.isNull());

    // Without a delegate OK still closes the sheet.
    auto* lone = new HVNewLinkController;
    QPointer<HVNewLinkController> loneAlive(lone);
    lone->showFromWindow(nullptr);
    click(lone->okButton());
    QTest::qWait(20);
    EXPECT_TRUE(loneAlive.isNull());
}

// Following a document's links: web and e-mail addresses open through the desktop at once,
// every other scheme only after the user agreed.

#include "platform/pdf/PDFAction.h"
#include "platform/pdf/PDFView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Stands in for the desktop. QDesktopServices calls the handler by its slot name, so open must
// stay a slot taking a QUrl.
class OpenedURLs : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// Skips hidden boxes, since an answered question may still exist for a while. Returns null when no
// question is showing.
QMessageBox* shownQuestion()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

TEST(PDFViewLinkSchemesTest, OnlyWebAndMailAddressesOpenWithoutAsking)
{
    OpenedURLs opened;
    const QStringList schemes = {"http", "https", "mailto", "file", "javascript", "smb", "x-custom"};
    // These handlers are global to the process and keep nothing real from being launched, so each
    // scheme used below needs one.
    for (const QString& scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &opened, "open");
    PDFView view;
    view.resize(300, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const struct {
        const char* url;
        bool asks;
    } cases[] = {
        {"http://example.org", false}, {"https://example.org/a", false}, {"MAILTO:ann@example.org", false},
        {"file:///etc/passwd", true},  {"javascript:alert(1)", true},    {"smb://server/share", true},
        {"x-custom:run", true},
    };
    for (const auto& c : cases) {
        opened.urls.clear();
        // The call has to return while the question is still open, because the test itself presses
        // the buttons afterwards.
        view.performAction(std::make_shared<PDFActionURL>(QUrl(QString::fromLatin1(c.url))));
        QMessageBox* question = shownQuestion();
        EXPECT_EQ(question != nullptr, c.asks) << c.url;
        // An address that needs agreement must not have been opened by the time its question
        // appears.
        EXPECT_EQ(opened.urls.size(), c.asks ? 0 : 1) << c.url;
        if (!question)
            continue;
        // Cancel leaves it unopened; a second question answered with Open opens it.
        question->button(QMessageBox::Cancel)->click();
        // Lets the answer take effect before the next question is looked for.
        QCoreApplication::processEvents();
        EXPECT_TRUE(opened.urls.isEmpty()) << c.url;
        view.performAction(std::make_shared<PDFActionURL>(QUrl(QString::fromLatin1(c.url))));
        question = shownQuestion();
        ASSERT_NE(question, nullptr);
        for (QAbstractButton* button : question->buttons())
            if (button->text() == "Open")
                button->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(QString::fromLatin1(c.url))}) << c.url;
    }
    // The handlers point at a local object, so they are removed before it goes out of scope.
    for (const QString& scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

#include "PDFViewLinkSchemesTest.moc"

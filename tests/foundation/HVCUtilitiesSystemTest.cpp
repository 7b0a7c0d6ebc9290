/*
 * Checks helpers that touch the system or the network: addresses read from typed text, socket
 * addresses, net services, model names, menu check marks, mail links and HTTP headers. Most tests
 * compare a direct call, or a table of calls, with fixed answers and share no state. The mail test
 * redirects two URL schemes for the whole process and takes them back before its last check. The
 * HEAD test runs its server on the calling thread, so the call under test has to keep events
 * flowing while it waits.
 */
#include "foundation/HVCUtilities.h"
#include "foundation/VXMailHelper.h"
#include "platform/SystemInfo.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QTextBrowser>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

// Blanks around the text are dropped and a missing scheme becomes http, while any scheme but http
// and https yields an empty URL. QUrl lower-cases schemes, so the capital HTTP case shows only
// that such text is accepted.
TEST(HVCUtilitiesSystem, WebURLFromTypedText)
{
    const struct {
        QString text;
        QUrl expected;
    } cases[] = {
        {"example.org", QUrl("http://example.org")},
        {" \texample.org/a?b=1 ", QUrl("http://example.org/a?b=1")},
        {"https://example.org/x", QUrl("https://example.org/x")},
        {"HTTP://example.org", QUrl("HTTP://example.org")},
        {"ftp://example.org", QUrl()},
        {" \t ", QUrl()},
        {QString(), QUrl()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HVCUtilities::smartURLForString(c.text), c.expected) << c.text.toStdString();
}

TEST(HVCUtilitiesSystem, LocalURLsAndEncodings)
{
    QTemporaryDir dir;
    // An empty URL counts as local although it names no file, whereas a file URL must lead to
    // something that exists.
    EXPECT_TRUE(HVCUtilities::urlIsLocalPath(QUrl()));
    EXPECT_FALSE(HVCUtilities::urlIsLocalPath(QUrl("https://example.org/a.pdf")));
    EXPECT_TRUE(HVCUtilities::urlIsLocalPath(QUrl::fromLocalFile(dir.path())));
    EXPECT_FALSE(HVCUtilities::urlIsLocalPath(QUrl::fromLocalFile(dir.filePath("missing.pdf"))));

    // The single byte 00000001 is split into 000000 and 010000, giving A and Q, and two equals
    // signs fill the group of four.
    const QByteArray one = HVCUtilities::encodeBase64("\x01");
    EXPECT_EQ(one, "AQ==");
    // Index 4 lies just past the four characters and reads the terminator, so the result can be
    // used as a C string.
    EXPECT_EQ(one.constData()[4], '\0');
    EXPECT_EQ(HVCUtilities::encodeBase64("hello"), "aGVsbG8=");

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(8080);
    inet_pton(AF_INET, "192.168.1.20", &address.sin_addr);
    const QByteArray data(reinterpret_cast<const char*>(&address), sizeof address);
    EXPECT_EQ(HVCUtilities::getStringFromAddressData(data), "192.168.1.20");
    // The first four bytes hold only the family and the port, so there is no address to read and
    // the answer is empty.
    EXPECT_TRUE(HVCUtilities::getStringFromAddressData(data.left(4)).isEmpty());
}

TEST(HVCUtilitiesSystem, NetServiceForms)
{
    // The dictionary form round-trips; a port given as text or as a wide number is read as a
    // 32-bit integer.
    const NetService printer{"local.", "_ipp._tcp.", "Office Printer", 631, {}, {}};
    const QVariantMap dictionary = HVCUtilities::dictionaryByNetService(printer);
    // Only these four fields are written. The host name and addresses are left out, so the round
    // trip below is exact only because the printer has neither.
    EXPECT_EQ(dictionary, (QVariantMap{{"domain", "local."}, {"type", "_ipp._tcp."}, {"name", "Office Printer"}, {"port", 631}}));
    EXPECT_EQ(HVCUtilities::netServiceByDictionary(dictionary), printer);
    EXPECT_EQ(HVCUtilities::netServiceByDictionary({{"port", "8080"}}).port, 8080);
    // 0x100000050 is 2^32 + 80, and keeping the low 32 bits leaves 80, which is 0x50.
    EXPECT_EQ(HVCUtilities::netServiceByDictionary({{"port", qint64(0x100000050)}}).port, 0x50);
    EXPECT_EQ(HVCUtilities::netServiceByDictionary({}), (NetService{"", "", "", 0, {}, {}}));

    const NetService web = HVCUtilities::NetServiceWithHTTPURL(QUrl("http://example.org:8080/path"));
    // The host goes into the domain field and the scheme into the type, while the path is dropped.
    EXPECT_EQ(web, (NetService{"example.org", "http", "", 8080, {}, {}}));
    // QString compares null and empty as equal, so the comparison above cannot tell them apart and
    // the name is tested for both.
    EXPECT_TRUE(web.name.isEmpty() && !web.name.isNull());
    // Without a port in the URL the result is QUrl's -1; the scheme's usual port is not filled in.
    EXPECT_EQ(HVCUtilities::NetServiceWithHTTPURL(QUrl("https://example.org/")).port, -1);

    // A resolved service: its host name without the trailing dot, or its first address.
    sockaddr_in address {};
    // The port of the socket address stays 0, so the 8000 expected below can come only from the
    // service itself.
    address.sin_family = AF_INET;
    inet_pton(AF_INET, "10.0.0.7", &address.sin_addr);
    NetService resolved{"local.", "_http._tcp.", "Box", 8000, "box.local.", {}};
    resolved.addresses = {QByteArray(reinterpret_cast<const char*>(&address), sizeof address), QByteArray("other")};
    EXPECT_EQ(HVCUtilities::HTTPURLWithNetServiceBonjour(resolved), "http://box.local:8000");
    EXPECT_EQ(HVCUtilities::HTTPURLWithNetServiceIP(resolved), "http://10.0.0.7:8000");
    resolved.addresses.clear();
    EXPECT_TRUE(HVCUtilities::HTTPURLWithNetServiceIP(resolved).isNull());
}

TEST(HVCUtilitiesSystem, ModelNameAndScreen)
{
    // An identifier leads to an entry whose Device is the name. An absent or empty entry gives the
    // identifier back, an entry without Device gives an empty name, and an empty identifier is
    // looked up as Mac.
    const QVariantMap table{
        {"Book1,1", QVariantMap{{"Device", "Notebook"}}},
        {"Empty1,1", QVariantMap{}},
        {"Nameless1,1", QVariantMap{{"Year", 2020}}},
        {"Mac", QVariantMap{{"Device", "Unnamed machine"}}},
    };
    const struct {
        const char* identifier;
        const char* name;
    } cases[] = {
        {"Book1,1", "Notebook"}, {"Other1,1", "Other1,1"}, {"Empty1,1", "Empty1,1"},
        {"Nameless1,1", ""},     {"", "Unnamed machine"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HVCUtilities::ModelNameForIdentifierInTable(c.identifier, table), c.name) << c.identifier;
    EXPECT_EQ(HVCUtilities::ModelNameForIdentifierInTable("", {}), "Mac");

    // This machine has no table: the firmware's name, else "Mac".
    const QString firmware = HardwareModelString();
    EXPECT_EQ(HVCUtilities::HVAppleModelName(), firmware.isEmpty() ? QString("Mac") : firmware);
    const QSizeF dpi = HVCUtilities::DisplayDeviceScreenDPI();
    EXPECT_GT(dpi.width(), 0);
    EXPECT_GT(dpi.height(), 0);
}

TEST(HVCUtilitiesSystem, TurnOffMenusWithTitles)
{
    QMenu menu;
    for (const char* title : {"Single", "Two Pages", "Continuous"}) {
        QAction* action = menu.addAction(title);
        // An action that is not checkable reports itself as unchecked, so without this the check
        // on Two Pages would fail.
        action->setCheckable(true);
        action->setChecked(true);
    }
    // Missing matches no action and is passed over, and Two Pages, which is not listed, keeps its
    // mark.
    HVCUtilities::TurnOffMenusWithTitles(&menu, {"Single", "Continuous", "Missing"});
    const QList<QAction*> actions = menu.actions();
    EXPECT_FALSE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isChecked());
    EXPECT_FALSE(actions[2]->isChecked());
    HVCUtilities::TurnOffMenusWithTitles(nullptr, {"Single"});
}

// A text browser stands in for the desktop's mail program: its setSource slot receives the
// URLs the desktop is asked to open.
TEST(VXMailHelper, OpensOnlyTheMailtoAddress)
{
    QTextBrowser receiver;
    QDesktopServices::setUrlHandler("mailto", &receiver, "setSource");
    // Catching https as well makes an attempt to open the web address visible in the receiver
    // instead of starting a browser.
    QDesktopServices::setUrlHandler("https", &receiver, "setSource");
    const QUrl mail("mailto:support@example.org?subject=Help");
    VXMailHelper::mailHTMLStringBaseURLSubjectAlternateMailToURL("<p>Hi</p>", QUrl(), "Help",
                                                                 QUrl("https://example.org/"));
    // This must come before the mailto call, because the receiver keeps only the latest URL.
    EXPECT_TRUE(receiver.source().isEmpty());
    VXMailHelper::mailHTMLStringBaseURLSubjectAlternateMailToURL("<p>Hi</p>", QUrl(), "Help", mail);
    QDesktopServices::unsetUrlHandler("mailto");
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(receiver.source(), mail);
}

// A one-shot web server on the loopback interface that answers a HEAD request with a few
// header fields and records the request it received.
TEST(HVCUtilitiesSystem, HeadRequestAnswersTheResponseHeaders)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QByteArray request;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, [&request, socket] {
            // A request can arrive in several pieces, so they are collected until the blank line
            // that ends the header.
            request += socket->readAll();
            if (request.contains("\r\n\r\n")) {
                // The 404 is deliberate: an error status must still hand its header fields to the
                // caller.
                socket->write("HTTP/1.1 404 Not Found\r\nX-Answer: 42\r\nContent-Length: 0\r\n\r\n");
                socket->disconnectFromHost();
            }
        });
    });
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/file.pdf").arg(server.serverPort()));
    const auto fields = HVCUtilities::getHTTPHeadInfoWithAuthToken(url, "Bearer abc");
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->value("X-Answer"), "42");
    EXPECT_TRUE(request.startsWith("HEAD /file.pdf HTTP/1.1\r\n")) << request.toStdString();
    EXPECT_TRUE(request.contains("Authorization: Bearer abc\r\n"));
    EXPECT_TRUE(request.contains("Content-Type: text/xml; charset=\"utf-8\"\r\n"));
    server.close();

    // With the server closed the connection is refused. No reply gives no value, unlike the 404
    // above.
    EXPECT_FALSE(HVCUtilities::getHTTPHeadInfoWithAuthToken(url, QString()).has_value());
}

#include "foundation/HVCUtilities.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

NetService HVCUtilities::netServiceByDictionary(const QVariantMap& dictionary)
{
    NetService service;
    service.domain = dictionary.value(QStringLiteral("domain")).toString();
    service.type = dictionary.value(QStringLiteral("type")).toString();
    service.name = dictionary.value(QStringLiteral("name")).toString();
    service.port = qint32(dictionary.value(QStringLiteral("port")).toLongLong());
    return service;
}

QVariantMap HVCUtilities::dictionaryByNetService(const NetService& service)
{
    return {{QStringLiteral("domain"), service.domain},
            {QStringLiteral("type"), service.type},
            {QStringLiteral("name"), service.name},
            {QStringLiteral("port"), service.port}};
}

NetService HVCUtilities::NetServiceWithHTTPURL(const QUrl& url)
{
    NetService service;
    service.domain = url.host();
    service.type = url.scheme();
    service.name = QStringLiteral("");
    service.port = url.port();
    return service;
}

QString HVCUtilities::HTTPURLWithNetServiceBonjour(const NetService& service)
{
    return QStringLiteral("http://%1:%2").arg(service.hostName.chopped(service.hostName.isEmpty() ? 0 : 1)).arg(service.port);
}

QString HVCUtilities::HTTPURLWithNetServiceIP(const NetService& service)
{
    if (service.addresses.isEmpty())
        return QString();
    return QStringLiteral("http://%1:%2").arg(getStringFromAddressData(service.addresses.first())).arg(service.port);
}

std::optional<QMap<QString, QString>> HVCUtilities::getHTTPHeadInfoWithAuthToken(const QUrl& url, const QString& token)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(30000);
    request.setRawHeader("Content-Type", "text/xml; charset=\"utf-8\"");
    request.setRawHeader("Host", url.host(QUrl::FullyEncoded).toLatin1());
    const QString agent = QCoreApplication::applicationName() + QLatin1Char('/')
        + (QCoreApplication::applicationVersion().isEmpty() ? QCoreApplication::applicationName()
                                                            : QCoreApplication::applicationVersion());
    request.setRawHeader("User-Agent", agent.toUtf8());
    if (!token.isNull())
        request.setRawHeader("Authorization", token.toUtf8());

    QNetworkAccessManager network;
    QNetworkReply* reply = network.head(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    std::optional<QMap<QString, QString>> fields;
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        fields.emplace();
        for (const QNetworkReply::RawHeaderPair& header : reply->rawHeaderPairs())
            fields->insert(QString::fromLatin1(header.first), QString::fromLatin1(header.second));
    } else if (reply->error() == QNetworkReply::NoError) {
        fields.emplace();
    }
    delete reply;
    return fields;
}

#include "foundation/HVCUtilities.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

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

#include "foundation/HVCUtilities.h"

#include "foundation/StringExtensions.h"
#include "platform/SystemInfo.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

QSizeF HVCUtilities::DisplayDeviceScreenDPI()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? QSizeF(screen->physicalDotsPerInchX(), screen->physicalDotsPerInchY()) : QSizeF();
}

QString HVCUtilities::ModelNameForIdentifierInTable(const QString& identifier, const QVariantMap& table)
{
    const QString model = identifier.isEmpty() ? QStringLiteral("Mac") : identifier;
    const QVariantMap entry = table.value(model).toMap();
    if (entry.isEmpty())
        return model;
    return entry.value(QStringLiteral("Device")).toString();
}

QString HVCUtilities::HVAppleModelName()
{
    // The first non-empty name found is kept; an empty one is looked up again next time.
    static QString cached;
    if (!cached.isEmpty())
        return cached;
    QFile resource(QStringLiteral(":/model-identifiers.json"));
    const QVariantMap table = resource.open(QIODevice::ReadOnly)
        ? QJsonDocument::fromJson(resource.readAll()).object().toVariantMap() : QVariantMap();
    cached = ModelNameForIdentifierInTable(HardwareModelString(), table);
    return cached.isEmpty() ? QStringLiteral("Mac") : cached;
}

bool HVCUtilities::urlIsLocalPath(const QUrl& url)
{
    if (url.isEmpty())
        return true;
    if (url.toString().contains(QLatin1String("http")))
        return false;
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    return !path.isEmpty() && QFileInfo::exists(path);
}

QUrl HVCUtilities::smartURLForString(const QString& text)
{
    const QString trimmed = StringExtensions::trim(text);
    if (trimmed.isEmpty())
        return QUrl();
    const qsizetype separator = trimmed.indexOf(QLatin1String("://"));
    if (separator < 0)
        return QUrl(QLatin1String("http://") + trimmed, QUrl::StrictMode);
    const QString scheme = trimmed.left(separator);
    if (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0
        && scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return QUrl();
    return QUrl(trimmed, QUrl::StrictMode);
}

QByteArray HVCUtilities::encodeBase64(const QByteArray& data)
{
    return data.toBase64();
}

QString HVCUtilities::getStringFromAddressData(const QByteArray& address)
{
    sockaddr_in socketAddress {};
    if (address.size() < qsizetype(sizeof socketAddress))
        return QString();
    std::memcpy(&socketAddress, address.constData(), sizeof socketAddress);
    if (socketAddress.sin_family != AF_INET)
        return QString();
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &socketAddress.sin_addr, text, sizeof text))
        return QString();
    return QString::fromLatin1(text);
}

void HVCUtilities::TurnOffMenusWithTitles(QMenu* menu, const QStringList& titles)
{
    if (!menu)
        return;
    for (QAction* action : menu->actions())
        if (titles.contains(action->text()))
            action->setChecked(false);
}

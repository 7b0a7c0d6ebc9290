/*
 * Turns a key into a keyring service and account and passes store, find and remove requests on to
 * Keychain, keeping no state of its own. Text travels as UTF-8 through the data methods, and null
 * stays distinct from empty throughout.
 */
#include "foundation/HVCKeyChain.h"

#include "platform/Keychain.h"

#include <QGuiApplication>

HVCKeyChain::Query HVCKeyChain::queryDictionaryWithKey(const QString& key)
{
    if (key.isEmpty())
        return {};
    // Application "Viewer" and key "token" give the account "Viewer - token".
    return {QStringLiteral("HVService"), QStringLiteral("%1 - %2").arg(appName(), key)};
}

// The name is part of each account, so changing it makes items stored earlier unreachable.
QString HVCKeyChain::appName()
{
    const QString display = QGuiApplication::applicationDisplayName();
    return display.isEmpty() ? QCoreApplication::applicationName() : display;
}

bool HVCKeyChain::storeDataForKey(const QByteArray& data, const QString& key)
{
    const Query query = queryDictionaryWithKey(key);
    // Only null data is refused; an empty value can be stored.
    if (data.isNull() || query.isEmpty())
        return false;
    return Keychain::store(query.service, query.account, data, query.account) == Keychain::Status::Success;
}

bool HVCKeyChain::storeStringForKey(const QString& text, const QString& key)
{
    if (text.isNull())
        return false;
    QByteArray data = text.toUtf8();
    if (data.isNull())
        data = QByteArray("");
    return storeDataForKey(data, key);
}

QByteArray HVCKeyChain::getDataWithKey(const QString& key)
{
    const Query query = queryDictionaryWithKey(key);
    if (query.isEmpty())
        return QByteArray();
    const Keychain::Lookup found = Keychain::find(query.service, query.account);
    if (found.status != Keychain::Status::Success)
        return QByteArray();
    // An empty secret comes back non-null, because null means nothing was read.
    return found.secret.isNull() ? QByteArray("") : found.secret;
}

QString HVCKeyChain::getStringWithKey(const QString& key)
{
    const QByteArray data = getDataWithKey(key);
    return data.isNull() ? QString() : QString::fromUtf8(data);
}

bool HVCKeyChain::deleteItemWithKey(const QString& key)
{
    const Query query = queryDictionaryWithKey(key);
    return !query.isEmpty() && Keychain::remove(query.service, query.account) == Keychain::Status::Success;
}

/*
 * Looks up, stores and deletes passwords in the platform keychain under a service name and user
 * name. Arguments are checked before the keychain is touched, and its status is then turned into a
 * return value plus an optional Error. Lookups and deletion treat an absent item differently, so
 * callers must not read the two alike.
 */
#include "foundation/YRKeychain.h"

#include "platform/Keychain.h"

namespace {

// Returns false in every case, so a caller can report and return in one statement. A null error
// pointer means the caller does not want the details.
bool fail(Error* error, qint64 code, const QString& description = QString())
{
    if (error)
        *error = Error{QStringLiteral("YRKeychainErrorDomain"), code, description, nullptr};
    return false;
}

} // namespace

std::optional<YRKeychain::ItemReference> YRKeychain::getKeychainItemReferenceForUsernameAndServiceNameError(
    const QString& username, const QString& serviceName, Error* error)
{
    if (username.isEmpty() || serviceName.isEmpty()) {
        fail(error, MissingArgumentCode);
        return std::nullopt;
    }
    const Keychain::Lookup found = Keychain::find(serviceName, username);
    // Just a keyring failure fills in the error. An item that is not found gives an empty result
    // with the error untouched, so a caller can tell the two apart if it cleared the error
    // beforehand.
    if (found.status == Keychain::Status::Failed)
        fail(error, KeyringFailureCode, found.error);
    if (found.status != Keychain::Status::Success)
        return std::nullopt;
    return ItemReference{username, serviceName};
}

QString YRKeychain::getPasswordForUsernameAndServiceNameError(const QString& username, const QString& serviceName,
                                                              Error* error)
{
    if (username.isEmpty() || serviceName.isEmpty()) {
        fail(error, MissingArgumentCode);
        return QString();
    }
    const Keychain::Lookup found = Keychain::find(serviceName, username);
    if (found.status == Keychain::Status::Failed)
        fail(error, KeyringFailureCode, found.error);
    if (found.status != Keychain::Status::Success)
        return QString();
    const QString password = QString::fromUtf8(found.secret);
    // Null text means no password was obtained, so an empty stored password must come back as
    // empty but not null.
    return password.isNull() ? QStringLiteral("") : password;
}

bool YRKeychain::storeUsernameAndPasswordForServiceNameUpdateExistingError(const QString& username,
                                                                          const QString& password,
                                                                          const QString& serviceName,
                                                                          bool updateExisting, Error* error)
{
    Q_UNUSED(updateExisting);
    // The password is tested for null, not for emptiness: an empty password is a legitimate value
    // to store.
    if (username.isEmpty() || password.isNull() || serviceName.isEmpty())
        return fail(error, MissingArgumentCode);
    QString message;
    if (Keychain::store(serviceName, username, password.toUtf8(), username, &message) != Keychain::Status::Success)
        return fail(error, KeyringFailureCode, message);
    return true;
}

bool YRKeychain::deleteItemForUsernameAndServiceNameError(const QString& username, const QString& serviceName,
                                                          Error* error)
{
    if (username.isEmpty() || serviceName.isEmpty())
        return fail(error, -MissingArgumentCode);
    QString message;
    switch (Keychain::remove(serviceName, username, &message)) {
    case Keychain::Status::Success:
        return true;
    // Deleting an absent item counts as a failure with its own code, unlike in the lookups.
    case Keychain::Status::NotFound:
        return fail(error, ItemNotFoundCode);
    case Keychain::Status::Failed:
        break;
    }
    return fail(error, KeyringFailureCode, message);
}

#pragma once

#include "foundation/Error.h"

#include <QString>

#include <optional>

// Passwords kept in the desktop keyring by user name and service name, with errors in the
// domain "YRKeychainErrorDomain": -2000 for a missing argument, -25300 for a missing item,
// -1 for any refusal of the keyring (the keyring's message as description).
class YRKeychain {
public:
    YRKeychain() = delete;

    static constexpr qint64 MissingArgumentCode = -2000;
    static constexpr qint64 ItemNotFoundCode = -25300;
    static constexpr qint64 KeyringFailureCode = -1;

    // A keyring item, named by its account (the user name) and service.
    struct ItemReference {
        QString username;
        QString serviceName;
    };
    // The item; nothing with no error when there is none, nothing with an error when the
    // keyring fails.
    static std::optional<ItemReference> getKeychainItemReferenceForUsernameAndServiceNameError(
        const QString& username, const QString& serviceName, Error* error = nullptr);
    // The password; null with no error when there is no such item, null with an error when
    // the keyring fails.
    static QString getPasswordForUsernameAndServiceNameError(const QString& username, const QString& serviceName,
                                                             Error* error = nullptr);
    // Stores the password, replacing an existing one (the update flag is not consulted).
    static bool storeUsernameAndPasswordForServiceNameUpdateExistingError(const QString& username,
                                                                         const QString& password,
                                                                         const QString& serviceName,
                                                                         bool updateExisting, Error* error = nullptr);
    // False with an error when the item is missing or the keyring fails; a missing argument
    // gives the code 2000.
    static bool deleteItemForUsernameAndServiceNameError(const QString& username, const QString& serviceName,
                                                         Error* error = nullptr);
};

#pragma once

#include <QByteArray>
#include <QString>

// Generic-password items in the desktop keyring (the freedesktop Secret Service), each
// identified by a service and an account. Every call blocks until the keyring answers.
// A missing session bus, a locked keyring or any other refusal is a Failed status with the
// keyring's message; it is never reported as success.
class Keychain {
public:
    enum class Status { Success, NotFound, Failed };

    struct Lookup {
        Status status = Status::Failed;
        QByteArray secret;
        QString error;
    };

    // Stores the secret, replacing the secret of an existing item with the same service and
    // account. The label is what the keyring shows for the item.
    static Status store(const QString& service, const QString& account, const QByteArray& secret,
                        const QString& label, QString* error = nullptr);
    static Lookup find(const QString& service, const QString& account);
    // NotFound when no item had that service and account.
    static Status remove(const QString& service, const QString& account, QString* error = nullptr);
};

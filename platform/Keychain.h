#pragma once

#include <QByteArray>
#include <QString>

// Generic-password items in the desktop keyring (the freedesktop Secret Service), each
// identified by a service and an account, with a label the keyring shows and an optional
// comment. A missing session bus, a locked keyring or any other refusal is a Failed status
// with the keyring's message; it is never reported as success.
//
// Every call waits for the keyring's answer at most `timeoutMs` milliseconds (no limit for
// a negative value); a keyring that does not answer in time counts as Failed, and the
// request is cancelled. Nothing here unlocks a locked keyring or asks the user anything.
class Keychain {
public:
    enum class Status { Success, NotFound, Failed };

    struct Lookup {
        Status status = Status::Failed;
        QByteArray secret;
        QString error;
        QString item; // names the item found, for modify(); empty when none was found
    };

    // Stores the secret, replacing the secret of an existing item with the same service and
    // account.
    static Status store(const QString& service, const QString& account, const QByteArray& secret,
                        const QString& label, QString* error = nullptr, const QString& comment = QString(),
                        int timeoutMs = -1);
    static Lookup find(const QString& service, const QString& account, int timeoutMs = -1);
    // Gives the item found by find() this service, account, label and comment and, when
    // `secret` is given, that secret; its secret stays otherwise.
    static Status modify(const QString& item, const QString& service, const QString& account, const QString& label,
                         const QString& comment, const QByteArray* secret, QString* error = nullptr,
                         int timeoutMs = -1);
    // NotFound when no item had that service and account.
    static Status remove(const QString& service, const QString& account, QString* error = nullptr);

    // The label and comment of the item with that service and account (tests and the
    // keyring's own listing); Failed or NotFound as find() answers.
    struct Description {
        Status status = Status::Failed;
        QString label;
        QString comment;
    };
    static Description describe(const QString& service, const QString& account);
};

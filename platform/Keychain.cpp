// libsecret pulls in GLib, whose headers use the word "signals": include it before Qt.
#include <libsecret/secret.h>

#include "platform/Keychain.h"

#include <QStringList>

#include <chrono>
#include <future>
#include <thread>

namespace {

// A function-local static, so the pointer handed to libsecret stays valid between calls. With no
// schema flags the schema name takes part in matching, so items filed under another schema name
// are not found. The entry with the null name ends the attribute list.
const SecretSchema* schema()
{
    static const SecretSchema s = {
        "hvpdf.GenericPassword",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"comment", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &s;
}

// The attribute table of one item; the strings stay owned by the QByteArrays.
struct Attributes {
    // The table points straight into these buffers, so they must stay unchanged for as long as it
    // is in use.
    QByteArray service, account, comment;
    GHashTable* table;

    Attributes(const QString& s, const QString& a, const QString& c = QString())
        : service(s.toUtf8()), account(a.toUtf8()), comment(c.toUtf8())
    {
        // Created without destroy functions: releasing the table frees neither keys nor values,
        // which are literals and QByteArray buffers.
        table = g_hash_table_new(g_str_hash, g_str_equal);
        g_hash_table_insert(table, const_cast<char*>("service"), service.data());
        g_hash_table_insert(table, const_cast<char*>("account"), account.data());
        // An empty comment is left out altogether. A search builds its table from service and
        // account alone and so matches an item whatever its comment.
        if (!comment.isEmpty())
            g_hash_table_insert(table, const_cast<char*>("comment"), comment.data());
    }
    ~Attributes() { g_hash_table_unref(table); }
    // A copy would release the same table twice and point into the other object's strings.
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
};

// Takes ownership of the error and frees it, so callers must not use it afterwards. Null is
// allowed and gives the general message, as when modify() finds no item.
QString takeMessage(GError* error)
{
    QString message = error ? QString::fromUtf8(error->message) : QStringLiteral("The keyring refused the request.");
    if (error) {
        // The only cancellation comes from bounded() when its time runs out, so a cancelled
        // request is reported as a timeout.
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
            message = QStringLiteral("The keyring did not answer in time.");
        g_error_free(error);
    }
    return message;
}

void setError(QString* out, const QString& message)
{
    if (out)
        *out = message;
}

// Runs `call` with a cancellable. Bounded, it runs on a thread of its own while this one
// waits; when the time is up the request is cancelled, which ends the call promptly.
template <typename Result, typename Call>
Result bounded(int timeoutMs, Call call)
{
    // The closure and the cancellable are captured by reference. That holds because this function
    // does not return normally before the worker has been joined.
    GCancellable* cancellable = g_cancellable_new();
    Result result;
    // Without a limit the call runs on the calling thread and blocks it until the keyring answers.
    if (timeoutMs < 0) {
        result = call(cancellable);
    } else {
        std::packaged_task<Result()> task([&] { return call(cancellable); });
        std::future<Result> answer = task.get_future();
        std::thread worker(std::move(task));
        // Cancelling only asks the call to stop. get() below still waits for its result, so a call
        // that finished just before the cancellation can report success even though the time had
        // run out.
        if (answer.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready)
            g_cancellable_cancel(cancellable);
        result = answer.get();
        worker.join();
    }
    g_object_unref(cancellable);
    return result;
}

// Searching may unlock the keyring (which asks the user) only for calls without a limit.
SecretSearchFlags searchFlags(int timeoutMs, bool secrets)
{
    unsigned flags = secrets ? SECRET_SEARCH_LOAD_SECRETS : SECRET_SEARCH_NONE;
    if (timeoutMs < 0)
        flags |= SECRET_SEARCH_UNLOCK;
    return static_cast<SecretSearchFlags>(flags);
}

// The items with that service and account (the caller frees the list), or null with an
// error.
GList* search(SecretService* secrets, const QString& service, const QString& account, SecretSearchFlags flags,
              GCancellable* cancellable, GError** failure)
{
    // The search is synchronous, so a local table lives long enough. As the flags never ask for
    // all matches, the list holds at most one item.
    Attributes attributes(service, account);
    return secret_service_search_sync(secrets, schema(), attributes.table, flags, cancellable, failure);
}

} // namespace

// The closure returns status and message as a pair, and the caller's error string is written only
// after bounded() is done, on the calling thread.
Keychain::Status Keychain::store(const QString& service, const QString& account, const QByteArray& secret,
                                 const QString& label, QString* error, const QString& comment, int timeoutMs)
{
    auto [status, message] = bounded<std::pair<Status, QString>>(timeoutMs, [&](GCancellable* cancellable) {
        Attributes attributes(service, account, comment);
        // The value holds its own copy of the bytes and is released below whether or not storing
        // succeeds.
        SecretValue* value = secret_value_new(secret.constData(), secret.size(), "application/octet-stream");
        GError* failure = nullptr;
        const gboolean stored = secret_password_storev_binary_sync(schema(), attributes.table,
                                                                   SECRET_COLLECTION_DEFAULT, label.toUtf8().constData(),
                                                                   value, cancellable, &failure);
        secret_value_unref(value);
        if (stored && !failure)
            return std::pair(Status::Success, QString());
        return std::pair(Status::Failed, takeMessage(failure));
    });
    setError(error, message);
    return status;
}

// Each way out sets either a status or an error text: Lookup starts as Failed, so the failing
// branches fill in only the message.
Keychain::Lookup Keychain::find(const QString& service, const QString& account, int timeoutMs)
{
    return bounded<Lookup>(timeoutMs, [&](GCancellable* cancellable) {
        Lookup result;
        GError* failure = nullptr;
        // A session is opened because the secret itself has to be transferred; describe(), which
        // reads none, does without.
        SecretService* secrets = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable, &failure);
        if (!secrets) {
            result.error = takeMessage(failure);
            return result;
        }
        GList* items = search(secrets, service, account, searchFlags(timeoutMs, true), cancellable, &failure);
        // The error is tested first, since a null list stands both for a failed search and for one
        // without a match.
        if (failure) {
            result.error = takeMessage(failure);
        } else if (!items) {
            result.status = Status::NotFound;
        } else if (SecretValue* value = secret_item_get_secret(static_cast<SecretItem*>(items->data))) {
            // An item can be found while its secret could not be loaded; the null value then leads
            // to the last branch, which reports a locked keyring.
            gsize length = 0;
            const gchar* bytes = secret_value_get(value, &length);
            // Copies the bytes out before the value that owns them is released.
            result.secret = QByteArray(bytes, static_cast<qsizetype>(length));
            // Service and account joined by one separator character, which modify() splits again:
            // "mail" and "anna" come back as exactly two parts.
            result.item = service + QChar(0x1f) + account;
            result.status = Status::Success;
            secret_value_unref(value);
        } else {
            result.error = QStringLiteral("The keyring is locked.");
        }
        g_list_free_full(items, g_object_unref);
        g_object_unref(secrets);
        return result;
    });
}

// Finds the item by its old identity, then rewrites it in place. An unusable identity or an item
// that is gone ends as Failed with the general message, not as NotFound.
Keychain::Status Keychain::modify(const QString& item, const QString& service, const QString& account,
                                  const QString& label, const QString& comment, const QByteArray* secret,
                                  QString* error, int timeoutMs)
{
    auto [status, message] = bounded<std::pair<Status, QString>>(timeoutMs, [&](GCancellable* cancellable) {
        GError* failure = nullptr;
        // Anything but two parts, such as the empty name of a failed lookup, skips the keyring and
        // falls through to the failure return.
        const QStringList identity = item.split(QChar(0x1f));
        SecretService* secrets = identity.size() == 2
            ? secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable, &failure)
            : nullptr;
        // Secrets are not loaded, because the old one is at most replaced and never read.
        GList* items = secrets ? search(secrets, identity[0], identity[1], searchFlags(timeoutMs, false), cancellable,
                                        &failure)
                               : nullptr;
        // Takes a reference of its own, since freeing the list drops the one the list holds.
        SecretItem* found = items ? static_cast<SecretItem*>(g_object_ref(items->data)) : nullptr;
        g_list_free_full(items, g_object_unref);
        if (found) {
            Attributes attributes(service, account, comment);
            // The new attributes replace the old set as a whole, so an empty comment removes the
            // stored one. Label and secret follow only while no error is set: GLib calls need an
            // empty error to write to. Steps already done stay in effect when a later one fails.
            if (secret_item_set_attributes_sync(found, schema(), attributes.table, cancellable, &failure))
                secret_item_set_label_sync(found, label.toUtf8().constData(), cancellable, &failure);
            if (!failure && secret) {
                SecretValue* value = secret_value_new(secret->constData(), secret->size(), "application/octet-stream");
                secret_item_set_secret_sync(found, value, cancellable, &failure);
                secret_value_unref(value);
            }
            g_object_unref(found);
        }
        if (secrets)
            g_object_unref(secrets);
        if (found && !failure)
            return std::pair(Status::Success, QString());
        return std::pair(Status::Failed, takeMessage(failure));
    });
    setError(error, message);
    return status;
}

// Runs on the calling thread with no cancellable, so it waits as long as the keyring takes.
Keychain::Status Keychain::remove(const QString& service, const QString& account, QString* error)
{
    Attributes attributes(service, account);
    GError* failure = nullptr;
    const gboolean removed = secret_password_clearv_sync(schema(), attributes.table, nullptr, &failure);
    // False alone does not mean failure: with an error set the request failed, without one there
    // was nothing to remove.
    if (failure) {
        setError(error, takeMessage(failure));
        return Status::Failed;
    }
    return removed ? Status::Success : Status::NotFound;
}

Keychain::Description Keychain::describe(const QString& service, const QString& account)
{
    Description result;
    GError* failure = nullptr;
    SecretService* secrets = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &failure);
    if (!secrets) {
        // Description has no place for a message, so the error is dropped and the status keeps its
        // initial Failed.
        g_clear_error(&failure);
        return result;
    }
    GList* items = search(secrets, service, account, SECRET_SEARCH_NONE, nullptr, &failure);
    if (failure) {
        g_clear_error(&failure);
    } else if (!items) {
        result.status = Status::NotFound;
    } else {
        auto* found = static_cast<SecretItem*>(items->data);
        // The label is a newly allocated string, to be freed once it has been converted.
        gchar* label = secret_item_get_label(found);
        result.label = QString::fromUtf8(label);
        g_free(label);
        GHashTable* attributes = secret_item_get_attributes(found);
        // An item without a comment gives a null pointer here, which becomes a null QString. The
        // text belongs to the table, so it is converted before the table is released.
        result.comment = QString::fromUtf8(static_cast<const char*>(g_hash_table_lookup(attributes, "comment")));
        g_hash_table_unref(attributes);
        result.status = Status::Success;
    }
    g_list_free_full(items, g_object_unref);
    g_object_unref(secrets);
    return result;
}

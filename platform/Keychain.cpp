// libsecret pulls in GLib, whose headers use the word "signals": include it before Qt.
#include <libsecret/secret.h>

#include "platform/Keychain.h"

namespace {

const SecretSchema* schema()
{
    static const SecretSchema s = {
        "hvpdf.GenericPassword",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &s;
}

// The attribute table of one item; the strings stay owned by the two QByteArrays.
struct Attributes {
    QByteArray service, account;
    GHashTable* table;

    Attributes(const QString& s, const QString& a) : service(s.toUtf8()), account(a.toUtf8())
    {
        table = g_hash_table_new(g_str_hash, g_str_equal);
        g_hash_table_insert(table, const_cast<char*>("service"), service.data());
        g_hash_table_insert(table, const_cast<char*>("account"), account.data());
    }
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
};

QString takeMessage(GError* error)
{
    QString message = error ? QString::fromUtf8(error->message) : QStringLiteral("The keyring refused the request.");
    if (error)
        g_error_free(error);
    return message;
}

void setError(QString* out, const QString& message)
{
    if (out)
        *out = message;
}

} // namespace

Keychain::Status Keychain::store(const QString& service, const QString& account, const QByteArray& secret,
                                 const QString& label, QString* error)
{
    Attributes attributes(service, account);
    SecretValue* value = secret_value_new(secret.constData(), secret.size(), "application/octet-stream");
    GError* failure = nullptr;
    const gboolean stored = secret_password_storev_binary_sync(schema(), attributes.table, SECRET_COLLECTION_DEFAULT,
                                                               label.toUtf8().constData(), value, nullptr, &failure);
    secret_value_unref(value);
    if (stored && !failure)
        return Status::Success;
    setError(error, takeMessage(failure));
    return Status::Failed;
}

Keychain::Lookup Keychain::find(const QString& service, const QString& account)
{
    Lookup result;
    GError* failure = nullptr;
    SecretService* secrets = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &failure);
    if (!secrets) {
        result.error = takeMessage(failure);
        return result;
    }
    Attributes attributes(service, account);
    const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS);
    GList* items = secret_service_search_sync(secrets, schema(), attributes.table, flags, nullptr, &failure);
    if (failure) {
        result.error = takeMessage(failure);
    } else if (!items) {
        result.status = Status::NotFound;
    } else if (SecretValue* value = secret_item_get_secret(static_cast<SecretItem*>(items->data))) {
        gsize length = 0;
        const gchar* bytes = secret_value_get(value, &length);
        result.secret = QByteArray(bytes, static_cast<qsizetype>(length));
        result.status = Status::Success;
        secret_value_unref(value);
    } else {
        result.error = QStringLiteral("The keyring item is locked.");
    }
    g_list_free_full(items, g_object_unref);
    g_object_unref(secrets);
    return result;
}

Keychain::Status Keychain::remove(const QString& service, const QString& account, QString* error)
{
    Attributes attributes(service, account);
    GError* failure = nullptr;
    const gboolean removed = secret_password_clearv_sync(schema(), attributes.table, nullptr, &failure);
    if (failure) {
        setError(error, takeMessage(failure));
        return Status::Failed;
    }
    return removed ? Status::Success : Status::NotFound;
}

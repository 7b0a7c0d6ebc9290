/*
 * Runs the keychain functions against the real keyring of the session, and then once more without
 * a session bus to see them fail. An item is addressed by service and account, and the first test
 * takes one through its whole life from missing to removed. The functions report through a status,
 * with a text for failures, so a missing item and an unreachable keyring can be told apart.
 */
#include "platform/Keychain.h"
#include "tests/support/NoSessionBus.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace {

const QString service = QStringLiteral("hvpdf-tests");

// A new name for each call keeps leftovers of an aborted run, or a run at the same time, from
// being found.
QString uniqueAccount()
{
    return QStringLiteral("account-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

TEST(Keychain, StoresFindsUpdatesAndRemovesAnItem)
{
    const QString account = uniqueAccount();
    QString error;

    EXPECT_EQ(Keychain::find(service, account).status, Keychain::Status::NotFound);
    // The length is given because the secret contains a zero byte, at which a plain C string would
    // end: 5 + 1 + 6 = 12 bytes.
    ASSERT_EQ(Keychain::store(service, account, QByteArray("first\0secret", 12), "label", &error),
              Keychain::Status::Success) << error.toStdString();
    Keychain::Lookup found = Keychain::find(service, account);
    ASSERT_EQ(found.status, Keychain::Status::Success) << found.error.toStdString();
    EXPECT_EQ(found.secret, QByteArray("first\0secret", 12));

    // Storing under the same service and account again replaces the secret.
    ASSERT_EQ(Keychain::store(service, account, "second", "label", &error), Keychain::Status::Success);
    EXPECT_EQ(Keychain::find(service, account).secret, QByteArray("second"));
    EXPECT_EQ(Keychain::find(service, uniqueAccount()).status, Keychain::Status::NotFound);

    EXPECT_EQ(Keychain::remove(service, account, &error), Keychain::Status::Success);
    EXPECT_EQ(Keychain::find(service, account).status, Keychain::Status::NotFound);
    EXPECT_EQ(Keychain::remove(service, account, &error), Keychain::Status::NotFound);
}

TEST(Keychain, FailsWhenTheKeyringCannotBeReached)
{
    // The outer run starts this same test by name without a session bus, checks its result and
    // returns. The inner run skips this block and makes the checks below.
    if (!testing_bus::runsWithoutSessionBus()) {
        QByteArray output;
        EXPECT_TRUE(testing_bus::runTestWithoutSessionBus("Keychain.FailsWhenTheKeyringCannotBeReached", &output))
            << output.toStdString();
        return;
    }
    QString error;
    EXPECT_EQ(Keychain::store(service, uniqueAccount(), "secret", "label", &error), Keychain::Status::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Keychain::find(service, uniqueAccount()).status, Keychain::Status::Failed);
    EXPECT_EQ(Keychain::remove(service, uniqueAccount(), &error), Keychain::Status::Failed);
}

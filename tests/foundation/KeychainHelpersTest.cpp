#include "foundation/HVCKeyChain.h"
#include "foundation/YRKeychain.h"
#include "tests/support/NoSessionBus.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace {

QString uniqueName(const char* prefix)
{
    return QLatin1String(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

TEST(HVCKeyChain, RoundTripInTheKeyring)
{
    const HVCKeyChain::Query query = HVCKeyChain::queryDictionaryWithKey("token");
    EXPECT_EQ(query.service, "HVService");
    EXPECT_EQ(query.account, HVCKeyChain::appName() + " - token");
    EXPECT_TRUE(HVCKeyChain::queryDictionaryWithKey("").isEmpty());

    const QString key = uniqueName("key-");
    EXPECT_TRUE(HVCKeyChain::getDataWithKey(key).isNull());
    ASSERT_TRUE(HVCKeyChain::storeStringForKey(QString::fromUtf8("s\xc3\xa9" "cret"), key));
    EXPECT_EQ(HVCKeyChain::getStringWithKey(key), QString::fromUtf8("s\xc3\xa9" "cret"));
    ASSERT_TRUE(HVCKeyChain::storeDataForKey("updated", key));
    EXPECT_EQ(HVCKeyChain::getDataWithKey(key), "updated");
    EXPECT_TRUE(HVCKeyChain::deleteItemWithKey(key));
    EXPECT_TRUE(HVCKeyChain::getStringWithKey(key).isNull());
    EXPECT_FALSE(HVCKeyChain::deleteItemWithKey(key));

    EXPECT_FALSE(HVCKeyChain::storeDataForKey(QByteArray(), key));
    EXPECT_FALSE(HVCKeyChain::storeStringForKey("value", ""));
}

TEST(YRKeychain, PasswordRoundTripAndErrors)
{
    const QString user = uniqueName("user-");
    Error error;
    EXPECT_TRUE(YRKeychain::getPasswordForUsernameAndServiceNameError(user, "hvpdf-tests", &error).isNull());
    EXPECT_TRUE(error.domain.isEmpty());

    const QString longPassword(3000, QLatin1Char('p'));
    ASSERT_TRUE(YRKeychain::storeUsernameAndPasswordForServiceNameUpdateExistingError(user, "first", "hvpdf-tests",
                                                                                     false, &error));
    ASSERT_TRUE(YRKeychain::storeUsernameAndPasswordForServiceNameUpdateExistingError(user, longPassword,
                                                                                     "hvpdf-tests", false, &error));
    EXPECT_EQ(YRKeychain::getPasswordForUsernameAndServiceNameError(user, "hvpdf-tests", &error), longPassword);
    const auto item = YRKeychain::getKeychainItemReferenceForUsernameAndServiceNameError(user, "hvpdf-tests", &error);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->username, user);
    EXPECT_TRUE(YRKeychain::deleteItemForUsernameAndServiceNameError(user, "hvpdf-tests", &error));

    EXPECT_FALSE(YRKeychain::getKeychainItemReferenceForUsernameAndServiceNameError(user, "hvpdf-tests", &error));
    Error missing;
    EXPECT_FALSE(YRKeychain::deleteItemForUsernameAndServiceNameError(user, "hvpdf-tests", &missing));
    EXPECT_EQ(missing.domain, "YRKeychainErrorDomain");
    EXPECT_EQ(missing.code, YRKeychain::ItemNotFoundCode);
    Error argument;
    EXPECT_FALSE(YRKeychain::deleteItemForUsernameAndServiceNameError("", "hvpdf-tests", &argument));
    EXPECT_EQ(argument.code, 2000);
    EXPECT_TRUE(YRKeychain::getPasswordForUsernameAndServiceNameError(user, "", &argument).isNull());
    EXPECT_EQ(argument.code, -2000);
}

TEST(KeychainHelpers, RefusedStoreIsAFailure)
{
    if (!testing_bus::runsWithoutSessionBus()) {
        QByteArray output;
        EXPECT_TRUE(testing_bus::runTestWithoutSessionBus("KeychainHelpers.RefusedStoreIsAFailure", &output))
            << output.toStdString();
        return;
    }
    EXPECT_FALSE(HVCKeyChain::storeStringForKey("value", "key"));
    EXPECT_TRUE(HVCKeyChain::getDataWithKey("key").isNull());
    Error error;
    EXPECT_FALSE(YRKeychain::storeUsernameAndPasswordForServiceNameUpdateExistingError("user", "p", "hvpdf-tests",
                                                                                      true, &error));
    EXPECT_EQ(error.code, YRKeychain::KeyringFailureCode);
    EXPECT_FALSE(error.localizedDescription.isEmpty());
    EXPECT_TRUE(YRKeychain::getPasswordForUsernameAndServiceNameError("user", "hvpdf-tests", &error).isNull());
    EXPECT_EQ(error.code, YRKeychain::KeyringFailureCode);
}

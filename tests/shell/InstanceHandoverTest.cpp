#include "shell/HVInstanceHandover.h"
#include "shell/HVSettingsKeys.h"
#include "tests/shell/ShellTestSupport.h"

#include "platform/UserDefaults.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Waits until `done` holds, at most `ms` milliseconds.
bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

// Two starts of the application on a private session bus: the second hands its file to
// the first and ends; the first opens it (and so lists it among its recent documents).
TEST(InstanceHandover, ASecondStartOpensItsFileInTheRunningProcess)
{
    QTemporaryDir home;
    QProcess bus;
    bus.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    ASSERT_TRUE(bus.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.insert(name, home.path());
    const QString first = fixtures::writeFile(home.path(), "first.pdf", fixtures::pdfWithPageCount(1));
    const QString second = fixtures::writeFile(home.path(), "second.pdf", fixtures::pdfWithPageCount(2));

    QProcess running;
    running.setProcessEnvironment(environment);
    running.start(HV_APP_BINARY, {first});
    QDBusConnection probe = QDBusConnection::connectToBus(address, "hvpdf-handover-probe");
    ASSERT_TRUE(waitFor([&] { return probe.interface()->isServiceRegistered(HVInstanceHandover::serviceName).value(); }));

    QProcess later;
    later.setProcessEnvironment(environment);
    later.start(HV_APP_BINARY, {second});
    ASSERT_TRUE(later.waitForFinished(20000));
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_EQ(running.state(), QProcess::Running);

    // The running process records what it opens among its recent documents.
    UserDefaults::setStorageDirectory(QDir(home.path()).filePath("hvpdf"));
    EXPECT_TRUE(waitFor([&] {
        UserDefaults::setStorageDirectory(QDir(home.path()).filePath("hvpdf"));
        return UserDefaults::standardUserDefaults().arrayForKey(HVRecentDocumentsKey).value(0).toString() == second;
    })) << running.readAllStandardError().toStdString();

    running.kill();
    running.waitForFinished();
    QDBusConnection::disconnectFromBus("hvpdf-handover-probe");
    bus.kill();
    bus.waitForFinished();
}

} // namespace

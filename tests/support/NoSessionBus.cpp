/*
 * Starts the running test program again with a marker variable and an unreachable bus address,
 * then judges the child by its exit and output.
 */
#include "tests/support/NoSessionBus.h"

#include <QCoreApplication>
#include <QProcess>

namespace {
const char* const childVariable = "HV_TEST_WITHOUT_SESSION_BUS";
}

bool testing_bus::runsWithoutSessionBus()
{
    return !qEnvironmentVariableIsEmpty(childVariable);
}

bool testing_bus::runTestWithoutSessionBus(const char* testName, QByteArray* output)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(childVariable, "1");
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/hvpdf-test-bus");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testName});
    const bool finished = child.waitForFinished(60000);
    *output = child.readAllStandardOutput() + child.readAllStandardError();
    // A skipped or unmatched test also exits with 0, hence the look for one passed test in the
    // summary.
    return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        && output->contains("[  PASSED  ] 1 test");
}

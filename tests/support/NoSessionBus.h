#pragma once

#include <QByteArray>

// Runs the named test of the current test program again in a child process whose session
// bus does not exist, to see how keyring users behave when the keyring cannot be reached.
// The test itself calls runsWithoutSessionBus() and skips unless it is true.
namespace testing_bus {

bool runsWithoutSessionBus();
// True when the child ran that one test and it passed; output receives its output.
bool runTestWithoutSessionBus(const char* testName, QByteArray* output);

} // namespace testing_bus

#include "platform/UserDefaults.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test program runs inside one offscreen QApplication, so widgets, fonts and
// images work without a display. Preferences go to a folder of the test process's own,
// never to the user's.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("hvpdf-tests");
    QApplication::setApplicationName("hvpdf-tests");
    QTemporaryDir preferences;
    UserDefaults::setStorageDirectory(preferences.path());
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Written now, while the folder still exists.
    UserDefaults::standardUserDefaults().synchronize();
    return result;
}

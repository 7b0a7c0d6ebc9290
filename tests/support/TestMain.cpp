#include <QApplication>
#include <gtest/gtest.h>

// Every test program runs inside one offscreen QApplication, so widgets, fonts and
// images work without a display.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("hvpdf-tests");
    QApplication::setApplicationName("hvpdf-tests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

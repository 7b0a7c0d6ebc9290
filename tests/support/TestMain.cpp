#include "platform/UserDefaults.h"
#ifdef HV_TESTS_INSTALL_MODEL_CLASSES
#include "model/HVModelClasses.h"
#endif

#ifdef HV_TESTS_SHELL_APPLICATION
#include "shell/HVApplication.h"
using TestApplication = HVApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test starts with empty preferences in a folder of its own inside the process's
// temporary folder, and what a test leaves unwritten is dropped when it ends, so no test
// sees another's values and none touches the user's.
class FreshPreferences : public ::testing::EmptyTestEventListener {
public:
    explicit FreshPreferences(QString root) : root_(std::move(root)) {}
    void OnTestStart(const ::testing::TestInfo&) override { next(); }
    void OnTestEnd(const ::testing::TestInfo&) override { next(); }

private:
    void next() { UserDefaults::setStorageDirectory(QDir(root_).filePath(QString::number(++count_))); }
    QString root_;
    int count_ = 0;
};

} // namespace

// Every test program runs inside one offscreen QApplication, so widgets, fonts and
// images work without a display; HV_TEST_PLATFORM names another platform for the tests of
// what only a real display has (CTest runs those with xcb under xvfb-run). Programs of the
// model and the layers above it get the model's documents, pages and annotations, as the
// application does; the engine's own programs get the engine's classes; the shell's run in
// the application's own HVApplication.
int main(int argc, char** argv)
{
    const QByteArray platform = qgetenv("HV_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    TestApplication app(argc, argv);
    QApplication::setOrganizationName("hvpdf-tests");
    QApplication::setApplicationName("hvpdf-tests");
    QTemporaryDir preferences;
    UserDefaults::setStorageDirectory(preferences.path());
#ifdef HV_TESTS_INSTALL_MODEL_CLASSES
    InstallModelClasses();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshPreferences(preferences.path()));
    return RUN_ALL_TESTS();
}

#include "shell/HVApplication.h"

#include <QMouseEvent>
#include <QProcess>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Counts the left-button moves and releases it is given.
struct MouseTarget : QWidget {
    int moves = 0, releases = 0;
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

void post(QWidget* target, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QCoreApplication::postEvent(target, new QMouseEvent(type, QPointF(5, 5), QPointF(5, 5), button, buttons, {}));
}

// Whether a press turns into a drag is told by the next move or release, which is still
// delivered afterwards.
TEST(SKApplication, WillDragMouseLooksAtTheNextMoveOrReleaseAndLeavesItToBeHandled)
{
    SKApplication* app = SKApplication::sharedApplication();
    ASSERT_TRUE(app);
    MouseTarget target;
    post(&target, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(app->willDragMouse());
    EXPECT_TRUE(app->willDragMouse()); // the move is still the next one
    QCoreApplication::processEvents();
    EXPECT_EQ(target.moves, 1);
    post(&target, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(app->willDragMouse());
    QCoreApplication::processEvents();
    EXPECT_EQ(target.releases, 1);

    EXPECT_EQ(app->requestUserAttention(&target), 1);
    app->setUserAttentionDisabled(true);
    EXPECT_EQ(app->requestUserAttention(&target), 0);
    app->setUserAttentionDisabled(false);
}

// The command line answers --help and --version, and an unknown option gets the usage
// text instead of being taken for a file.
TEST(CommandLine, HelpVersionAndUnknownOptionsAnswerWithoutOpeningAnything)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* output;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage:"},
        {{"--version"}, 0, "hvpdf 0.1"},
        {{"--bogus"}, 1, "Unknown option 'bogus'."},
        {{"-x", "file.pdf"}, 1, "Usage:"},
    };
    for (const Case& c : cases) {
        QProcess app;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        app.setProcessEnvironment(environment);
        app.start(HV_APP_BINARY, c.arguments);
        ASSERT_TRUE(app.waitForFinished(20000)) << c.arguments.join(' ').toStdString();
        const QByteArray output = app.readAllStandardOutput() + app.readAllStandardError();
        EXPECT_EQ(app.exitCode(), c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(output.contains(c.output)) << output.toStdString();
        EXPECT_FALSE(output.contains("could not be opened")) << output.toStdString();
    }
}

} // namespace

#include "foundation/HVUtilities.h"
#include "foundation/TemporaryFolder.h"
#include "model/HVModelClasses.h"
#include "shell/AppDelegate.h"
#include "shell/HVApplication.h"
#include "shell/HVInstanceHandover.h"
#include "shell/HVSettingsKeys.h"
#include "shell/MainDocumentController.h"
#include "uikit/DrawnImages.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QFileInfo>
#include <QSessionManager>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    HVApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("hvpdf"));
    QApplication::setApplicationVersion(QStringLiteral(HVPDF_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QApplication::tr("Reads PDF files and marks them up."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"), QApplication::tr("PDF files to open."),
                                 QStringLiteral("[file.pdf ...]"));
    if (!parser.parse(QApplication::arguments())) {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(parser.errorText()), qPrintable(parser.helpText()));
        return 1;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    QStringList files;
    for (const QString& file : parser.positionalArguments())
        files.append(QFileInfo(file).absoluteFilePath());

    HVInstanceHandover handover;
    if (!handover.serve() && HVInstanceHandover::handOver(files))
        return 0;

    TemporaryFolder::removeWhenApplicationQuits();
    InstallModelClasses();
    ImageExtensions::registerDrawnImages();
    QApplication::setQuitOnLastWindowClosed(false);

    MainDocumentController documentController;
    AppDelegate delegate;
    app.setDelegate(&delegate);
    delegate.applicationWillFinishLaunching();
    QObject::connect(&handover, &HVInstanceHandover::filesHandedOver, &delegate, [&delegate](const QStringList& paths) {
        if (paths.isEmpty())
            delegate.applicationOpenUntitledFile();
        else
            delegate.applicationOpenFiles(paths);
    });
    // The desktop session ending goes the way of quitting: the edited documents are saved or
    // asked about under the close policy, and a refusal cancels the end where the session
    // lets the application ask.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &delegate, [&delegate](QSessionManager& manager) {
        const bool savesWithoutAsking =
            HVUtilities::IntegerValueForKeyWithDefault(HVSettings_CloseDocumentsSavingWays, 0) == 0;
        const bool interactive = manager.allowsInteraction();
        if (!interactive && !savesWithoutAsking)
            return;
        QEventLoop loop;
        bool decided = false, agreed = false;
        delegate.applicationShouldTerminate([&](bool terminate) {
            decided = true;
            agreed = terminate;
            loop.quit();
        });
        if (!decided)
            loop.exec();
        if (!agreed && interactive)
            manager.cancel();
        manager.release();
    });
    if (files.isEmpty())
        delegate.applicationOpenUntitledFile();
    else
        delegate.applicationOpenFiles(files);
    if (delegate.windowControllers().empty())
        delegate.addNewWindow();
    delegate.applicationDidFinishLaunching();
    const int status = app.exec();
    // Everything is saved once the event loop ends (the preferences, the recent pages, the
    // removed temporary folder all go on its last signal); the process ends without
    // waiting for idle render and speech threads to wind down.
    std::fflush(nullptr);
    std::_Exit(status);
}

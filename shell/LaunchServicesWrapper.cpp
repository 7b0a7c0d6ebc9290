/*
 * Asks and sets default applications by running the desktop's tool without blocking. A file
 * extension is first turned into a MIME type, then a query or a set goes through run(), which
 * reports success and output once to a callback. The public calls wrap the caller's answer in that
 * callback, reducing the result to an entry name or a bool.
 */
#include "shell/LaunchServicesWrapper.h"

#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString tool()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
}

// Runs the tool with `arguments`; `done` hears whether it succeeded and what it printed.
void run(const QStringList& arguments, QObject* context, std::function<void(bool ok, const QString& output)> done)
{
    const QString program = tool();
    if (program.isEmpty()) {
        // Queued so that even without the tool the answer comes after the call has returned, as it
        // does when a process finishes.
        QMetaObject::invokeMethod(context, [done] { done(false, QString()); }, Qt::QueuedConnection);
        return;
    }
    auto* process = new QProcess(context);
    QObject::connect(process, &QProcess::finished, context, [process, done](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        // Trimming drops the newline after the printed entry, which would otherwise spoil the
        // comparison with desktopEntry.
        done(status == QProcess::NormalExit && code == 0, QString::fromLocal8Bit(process->readAllStandardOutput()).trimmed());
    });
    // A program that fails to start emits no finished(), so this handler answers in its place;
    // passing over the other errors keeps a crash from being answered twice.
    QObject::connect(process, &QProcess::errorOccurred, context, [process, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash or a timeout ends with finished()
        process->deleteLater();
        done(false, QString());
    });
    process->start(program, arguments, QIODevice::ReadOnly);
}

} // namespace

bool LaunchServicesWrapper::isAvailable()
{
    return !tool().isEmpty();
}

QString LaunchServicesWrapper::mimeTypeForExtension(const QString& extension)
{
    // Only the name is matched, so no such file need exist. An extension the database does not
    // know gives its default type, application/octet-stream, not an empty name.
    return QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension).name();
}

void LaunchServicesWrapper::defaultApplicationForMimeType(const QString& mimeType, QObject* context,
                                                          std::function<void(const QString&)> answer)
{
    run({QStringLiteral("query"), QStringLiteral("default"), mimeType}, context,
        [answer](bool ok, const QString& output) { answer(ok ? output : QString()); });
}

void LaunchServicesWrapper::defaultApplicationForExtension(const QString& extension, QObject* context,
                                                           std::function<void(const QString&)> answer)
{
    defaultApplicationForMimeType(mimeTypeForExtension(extension), context, std::move(answer));
}

void LaunchServicesWrapper::isMyselfNotDefaultApplicationForExtension(const QString& extension, QObject* context,
                                                                      std::function<void(bool)> answer)
{
    defaultApplicationForExtension(extension, context, [answer](const QString& entry) {
        // An empty entry differs from desktopEntry too, so a failed query and a type without a
        // handler both answer true.
        answer(entry.compare(desktopEntry, Qt::CaseInsensitive) != 0);
    });
}

void LaunchServicesWrapper::setMyselfAsDefaultApplicationForFileExtension(const QString& extension,
                                                                          QObject* context,
                                                                          std::function<void(bool)> answer)
{
    // For "pdf" the arguments are default, hvpdf.desktop, application/pdf: the entry comes before
    // the type.
    run({QStringLiteral("default"), desktopEntry, mimeTypeForExtension(extension)}, context,
        [answer](bool ok, const QString&) { answer(ok); });
}

/*
 * Lets the owner of one session-bus name act as the serving process. serve() claims the name and
 * exports this object; handOver(), run in a later process, calls OpenFiles there, which checks the
 * caller's user and emits filesHandedOver.
 */
#include "shell/HVInstanceHandover.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <unistd.h>

const QString HVInstanceHandover::serviceName = QStringLiteral("org.hvpdf.Application");
const QString HVInstanceHandover::objectPath = QStringLiteral("/org/hvpdf/Application");

bool HVInstanceHandover::serve()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // Without queueing, a second claim fails at once instead of waiting for the name to fall free.
    const auto registered = bus.interface()->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                                                             QDBusConnectionInterface::DontAllowReplacement);
    if (!registered.isValid() || registered.value() != QDBusConnectionInterface::ServiceRegistered)
        return false;
    return bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
}

bool HVInstanceHandover::handOver(const QStringList& paths)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(serviceName))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, QStringLiteral("org.hvpdf.Application"),
                                                       QStringLiteral("OpenFiles"));
    call << paths;
    // Waits at most 5000 ms; a timeout or the AccessDenied error is not a ReplyMessage, so both
    // give false.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void HVInstanceHandover::OpenFiles(const QStringList& paths)
{
    // A direct call from this process has no bus message to inspect and skips the user check.
    if (calledFromDBus()) {
        const auto uid = connection().interface()->serviceUid(message().service());
        if (!uid.isValid() || uid.value() != uint(getuid())) {
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only the user's own programs may open files here."));
            return;
        }
    }
    emit filesHandedOver(paths);
}

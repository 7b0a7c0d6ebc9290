#pragma once
// One running process per user session: the first start serves on the session bus, a
// later start hands its files (none: a request for a window) to it and ends. Without a
// session bus, or when the running process does not answer, each start stands alone. Only
// callers of the same user are served.

#include <QDBusContext>
#include <QObject>
#include <QStringList>

class HVInstanceHandover : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.hvpdf.Application")
public:
    static const QString serviceName;
    static const QString objectPath;

    // Registers this process as the one that serves; false when another already does or
    // there is no session bus.
    bool serve();
    // Hands the files (absolute paths) to the process that serves; false when none took them.
    static bool handOver(const QStringList& paths);

public slots:
    // Called over the bus by a later start.
    Q_SCRIPTABLE void OpenFiles(const QStringList& paths);

signals:
    // Files handed over by a later start of the same user (empty: it asked for a window).
    void filesHandedOver(const QStringList& paths);
};

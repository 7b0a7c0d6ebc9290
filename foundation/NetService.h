#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A DNS-SD network service as a browser names it (domain, type, name) and, once resolved,
// its host name and port and its socket addresses (sockaddr data).
struct NetService {
    QString domain;
    QString type;
    QString name;
    int port = -1; // -1 until resolved
    QString hostName;
    QList<QByteArray> addresses;

    bool operator==(const NetService&) const = default;
};

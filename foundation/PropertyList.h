#pragma once

#include <QString>
#include <QVariant>

// Reads an XML property list file: dict as QVariantMap, array as QVariantList, string,
// integer (qlonglong), real (double), true/false (bool), date (QDateTime), data
// (QByteArray). Invalid when the file is missing, unreadable or not a property list.
QVariant PropertyListWithContentsOfFile(const QString& path);

#pragma once

#include <QString>
#include <QVariant>

// Reads an XML property list file: dict as QVariantMap, array as QVariantList, string,
// integer (qlonglong), real (double), true/false (bool), date (QDateTime), data
// (QByteArray). Invalid when the file is missing, unreadable or not a property list.
QVariant PropertyListWithContentsOfFile(const QString& path);

// Writes the value as an XML property list (the types the reader gives back; other values
// fail), replacing the file at once: a file of the whole list or none at all. False, with the
// reason, when the value cannot be written or the file cannot be replaced.
bool WritePropertyListToFile(const QVariant& value, const QString& path, QString* error = nullptr);

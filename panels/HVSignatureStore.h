#pragma once
// The user's signature store, "HVSignatureData.plist" in the application's data folder: an
// XML property list whose root is an array of signatures, oldest first, each a dictionary
// of "LineWidth" (integer), "Red", "Green", "Blue" (integers 0 to 255) and "Points" (one
// array per stroke of path elements {"type": 0 move, 1 line, 2 curve, 3 close; "points":
// data of little-endian doubles x, y per point}). Coordinates are the drawing canvas's
// (points, origin at its lower left).
//
// Nothing drawn is lost: a store that cannot be read (not a property list, not an array,
// an entry of the wrong form) is kept aside under a new name before a new store is
// written, entries with absurd values (huge point lists, values that are not numbers,
// widths out of range) are left out when reading, and the file is replaced in one step.

#include "model/HVSignature.h"

#include <QPainterPath>
#include <QString>
#include <QVariant>
#include <memory>

using HVSignatureRef = std::shared_ptr<HVSignature>;

namespace HVSignatureStore {

// The store file; its folder is made when missing. A folder given for testing replaces the
// application's data folder.
QString savedSignaturePath();
void setStorageDirectory(const QString& directory);

// The store's well-formed signatures, with their list images and cursors; `damaged` (when
// given) tells whether anything in the file could not be read.
QList<HVSignatureRef> loadSignatures(const QString& path, bool* damaged = nullptr);
// The entry of one signature, and the "Points" array of its strokes and back.
QVariantMap signatureParams(const QVector<QPainterPath>& paths, qint64 lineWidth, const QColor& color);
QVariantList pointsArrayFromPaths(const QVector<QPainterPath>& paths);
// Strokes of a "Points" array; false when it is not of the stored form or its values are absurd.
bool pathsFromPointsArray(const QVariant& points, QVector<QPainterPath>* paths);
// Appends a signature to the store; writes the given signatures as the whole store.
bool appendSignature(const QString& path, const QVector<QPainterPath>& paths, qint64 lineWidth, const QColor& color,
                     QString* error = nullptr);
bool writeSignatures(const QString& path, const QList<HVSignatureRef>& signatures, QString* error = nullptr);
// Where an unreadable store was kept, after the last write that had to keep one aside.
QString lastKeptAsidePath();

// The signature drawn centred in an image of `size` points, scaled to fit with its width.
QImage imageWithSignature(const HVSignature& signature, QSizeF size, double devicePixelRatio = 2);

} // namespace HVSignatureStore

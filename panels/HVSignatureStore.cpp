/*
 * Turns drawn signatures into property list entries and back, stores them in a file and renders
 * them as images. Reading goes through readStore, which hands the entries to readEntry and skips
 * the malformed ones. Both appendSignature and writeSignatures end in writeEntries, which checks
 * the file already there and moves a damaged one aside before writing. The folder override and the
 * last aside path are variables shared by these functions, so setStorageDirectory has to run
 * before savedSignaturePath for the override to count.
 */
#include "HVSignatureStore.h"

#include "foundation/CursorExtensions.h"
#include "foundation/HVUtilities.h"
#include "foundation/PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>
#include <QtEndian>
#include <cmath>

namespace {

QString storageDirectory;
QString keptAside;

// Bounds of what a drawn signature can hold; anything beyond is not a signature.
constexpr qsizetype maximumStrokes = 10000;
// Counted over the strokes of one signature together, not per stroke.
constexpr qsizetype maximumElements = 20000;
constexpr double maximumCoordinate = 1e6;
constexpr qint64 maximumLineWidth = 1000;

// A move (0) or line (1) takes one point, a curve (2) three and a close (3) none. Callers must
// have limited the type to these four.
int pointCount(int type)
{
    return type == 2 ? 3 : type == 3 ? 0 : 1;
}

// Touches the signature only after the whole entry has passed, so a refused entry leaves it as it
// was.
bool readEntry(const QVariant& value, HVSignature* signature)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap entry = value.toMap();
    const auto integer = [&entry](const char* key, qint64 low, qint64 high, qint64* out) {
        const QVariant v = entry.value(QString::fromLatin1(key));
        // The type must match exactly: a real or a string is refused rather than converted, which
        // is why signatureParams stores qint64 values.
        if (v.typeId() != QMetaType::LongLong)
            return false;
        *out = v.toLongLong();
        return *out >= low && *out <= high;
    };
    qint64 width, red, green, blue;
    if (!integer("LineWidth", 0, maximumLineWidth, &width) || !integer("Red", 0, 255, &red) ||
        !integer("Green", 0, 255, &green) || !integer("Blue", 0, 255, &blue))
        return false;
    QVector<QPainterPath> paths;
    if (!HVSignatureStore::pathsFromPointsArray(entry.value(QStringLiteral("Points")), &paths))
        return false;
    signature->setLineWidth(width);
    // Entries hold no alpha, so a loaded colour is opaque.
    signature->setStrokeColor(QColor::fromRgbF(red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f));
    signature->paths() = paths;
    return true;
}

// Reads the store's raw entries; false when the file holds something other than an array
// of well-formed entries (a missing or empty file holds none).
bool readStore(const QString& path, QVariantList* entries, QList<HVSignatureRef>* signatures)
{
    const QFileInfo info(path);
    if (!info.exists() || info.size() == 0)
        return true;
    const QVariant root = PropertyListWithContentsOfFile(path);
    if (root.typeId() != QMetaType::QVariantList)
        return false;
    bool wellFormed = true;
    for (const QVariant& value : root.toList()) {
        auto signature = std::make_shared<HVSignature>();
        if (!readEntry(value, signature.get())) {
            // The scan goes on past a bad entry, so the good ones are still delivered although the
            // result is false.
            wellFormed = false;
            continue;
        }
        // The raw value is passed on, so an append writes older entries back without decoding and
        // encoding them again.
        if (entries)
            entries->append(value);
        if (signatures)
            signatures->append(signature);
    }
    return wellFormed;
}

// Moves an unreadable store out of the way under a free name beside it.
bool keepAside(const QString& path, QString* error)
{
    const QFileInfo info(path);
    // For "HVSignatureData.plist" the name asked for is "HVSignatureData (unreadable).plist".
    // QFile::rename does not overwrite an existing file, so an earlier kept store survives.
    const QString aside = HVUtilities::NewPathWithPath(
        info.dir().filePath(info.completeBaseName() + QStringLiteral(" (unreadable).") + info.suffix()), PathClaim::Name);
    if (aside.isEmpty() || !QFile::rename(path, aside)) {
        if (error)
            *error = QObject::tr("The signature store could not be kept aside before it is written again.");
        return false;
    }
    keptAside = aside;
    return true;
}

bool writeEntries(const QString& path, const QVariantList& entries, QString* error)
{
    // Reading without outputs serves purely as a check. When a damaged file cannot be moved, the
    // write is given up and the file stays where it is.
    if (!readStore(path, nullptr, nullptr) && !keepAside(path, error))
        return false;
    return WritePropertyListToFile(entries, path, error);
}

} // namespace

namespace HVSignatureStore {

void setStorageDirectory(const QString& directory)
{
    storageDirectory = directory;
}

QString savedSignaturePath()
{
    const QString folder = storageDirectory.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                               : storageDirectory;
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("HVSignatureData.plist"));
}

// Empty until a store has been moved aside; later writes do not reset it.
QString lastKeptAsidePath()
{
    return keptAside;
}

// Walks the path elements and groups them by type. QPainterPath keeps a curve as three consecutive
// elements, so a curve advances the index by 3 and gives 48 bytes of data, a move or line by 1 and
// 16 bytes. Type 3 is never written, because QPainterPath has no close element.
QVariantList pointsArrayFromPaths(const QVector<QPainterPath>& paths)
{
    QVariantList strokes;
    for (const QPainterPath& path : paths) {
        QVariantList elements;
        for (int i = 0; i < path.elementCount();) {
            const QPainterPath::Element element = path.elementAt(i);
            const int type = element.isMoveTo() ? 0 : element.isLineTo() ? 1 : 2;
            const int count = pointCount(type);
            QByteArray data;
            for (int k = 0; k < count && i + k < path.elementCount(); ++k) {
                const QPainterPath::Element point = path.elementAt(i + k);
                char bytes[16];
                // The byte order is fixed, x in bytes 0 to 7 and y in 8 to 15, so the file reads
                // the same on every machine.
                qToLittleEndian(point.x, bytes);
                qToLittleEndian(point.y, bytes + 8);
                data.append(bytes, 16);
            }
            elements.append(QVariantMap{{QStringLiteral("type"), qint64(type)}, {QStringLiteral("points"), data}});
            i += count;
        }
        // The QVariant wrapper keeps the stroke as one nested array; appending the bare list would
        // join its elements to the outer list.
        strokes.append(QVariant(elements));
    }
    return strokes;
}

// Appends strokes as they pass, so after a false result `paths` may hold those before the bad one.
// Callers should discard it then, as readEntry does with its local vector.
bool pathsFromPointsArray(const QVariant& points, QVector<QPainterPath>* paths)
{
    if (points.typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList strokes = points.toList();
    if (strokes.size() > maximumStrokes)
        return false;
    qsizetype total = 0;
    for (const QVariant& stroke : strokes) {
        if (stroke.typeId() != QMetaType::QVariantList)
            return false;
        QPainterPath path;
        for (const QVariant& value : stroke.toList()) {
            if (++total > maximumElements || value.typeId() != QMetaType::QVariantMap)
                return false;
            const QVariantMap element = value.toMap();
            const QVariant type = element.value(QStringLiteral("type"));
            const QByteArray data = element.value(QStringLiteral("points")).toByteArray();
            if (type.typeId() != QMetaType::LongLong || type.toLongLong() < 0 || type.toLongLong() > 3)
                return false;
            const int kind = int(type.toLongLong());
            // The exact length is checked before decoding, so the reads below stay inside the
            // data. Missing data counts as empty and fits only a close.
            if (data.size() != 16 * pointCount(kind))
                return false;
            QPointF p[3];
            for (int k = 0; k < pointCount(kind); ++k) {
                const double x = qFromLittleEndian<double>(data.constData() + 16 * k);
                const double y = qFromLittleEndian<double>(data.constData() + 16 * k + 8);
                // The finiteness test is needed besides the limit, since a NaN compares false with
                // any bound and would slip through.
                if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > maximumCoordinate ||
                    std::abs(y) > maximumCoordinate)
                    return false;
                p[k] = QPointF(x, y);
            }
            switch (kind) {
            case 0: path.moveTo(p[0]); break;
            case 1: path.lineTo(p[0]); break;
            case 2: path.cubicTo(p[0], p[1], p[2]); break; // never drawn here, kept as written
            default: path.closeSubpath(); break;
            }
        }
        paths->append(path);
    }
    return true;
}

QVariantMap signatureParams(const QVector<QPainterPath>& paths, qint64 lineWidth, const QColor& color)
{
    const QColor rgb = color.toRgb();
    // Rounding undoes the division in readEntry: 128 becomes about 0.50196 and returns as 128,
    // where truncating could give 127.
    return {{QStringLiteral("LineWidth"), lineWidth},
            {QStringLiteral("Red"), qint64(std::lround(rgb.redF() * 255))},
            {QStringLiteral("Green"), qint64(std::lround(rgb.greenF() * 255))},
            {QStringLiteral("Blue"), qint64(std::lround(rgb.blueF() * 255))},
            {QStringLiteral("Points"), pointsArrayFromPaths(paths)}};
}

QList<HVSignatureRef> loadSignatures(const QString& path, bool* damaged)
{
    QList<HVSignatureRef> signatures;
    const bool wellFormed = readStore(path, nullptr, &signatures);
    if (damaged)
        *damaged = !wellFormed;
    for (const HVSignatureRef& signature : signatures) {
        // The image comes first because the cursor is made from it. At the default ratio of 2 it
        // has 562 by 238 pixels.
        signature->setImage(imageWithSignature(*signature, QSizeF(281, 119)));
        if (const auto cursor = CursorExtensions::CursorWithPDFImage(ScalableImage::fromImage(signature->image())))
            signature->setCursor(*cursor);
        else
            signature->setCursor(HVSignature::defaultCursor());
    }
    return signatures;
}

bool appendSignature(const QString& path, const QVector<QPainterPath>& paths, qint64 lineWidth, const QColor& color,
                     QString* error)
{
    QVariantList entries;
    // The result is ignored on purpose: well-formed entries are carried over, and writeEntries
    // finds the damage again and keeps the old file aside.
    readStore(path, &entries, nullptr);
    entries.append(signatureParams(paths, lineWidth, color));
    return writeEntries(path, entries, error);
}

// Replaces the whole store, so signatures missing from the list are gone from it; an empty list
// writes an empty array.
bool writeSignatures(const QString& path, const QList<HVSignatureRef>& signatures, QString* error)
{
    QVariantList entries;
    for (const HVSignatureRef& signature : signatures)
        entries.append(signatureParams(signature->paths(), signature->lineWidth(), signature->strokeColor()));
    return writeEntries(path, entries, error);
}

// Fits the strokes with their pen width into the size. Strokes of 198 by 98 with width 2 make a
// box of 200 by 100; in 281 by 119 the scale is min(1.405, 1.19) = 1.19, giving 238 by 119, a pen
// of 2.38 and a margin of 21.5 left and right.
QImage imageWithSignature(const HVSignature& signature, QSizeF size, double devicePixelRatio)
{
    QImage image((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainterPath path = signature.bezierPath();
    double width = double(signature.lineWidth());
    // Half the pen width on each side keeps the stroke edges inside the image, and gives a
    // perfectly flat line a height to scale by. Both variables are captured by reference, so the
    // second call measures the scaled path and pen.
    const auto box = [&path, &width] {
        const QRectF r = path.boundingRect();
        return r.adjusted(-width / 2, -width / 2, width / 2, width / 2);
    };
    QRectF bounds = box();
    // An empty path, or a flat one with width 0, would divide by zero below; the image stays
    // transparent.
    if (path.isEmpty() || bounds.width() <= 0 || bounds.height() <= 0)
        return image;
    path.translate(-bounds.topLeft());
    const double scale = std::min(size.width() / bounds.width(), size.height() / bounds.height());
    path = QTransform::fromScale(scale, scale).map(path);
    width *= scale;
    bounds = box();
    path.translate(-bounds.topLeft() + QPointF((size.width() - bounds.width()) / 2, (size.height() - bounds.height()) / 2));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The strokes are y-up; the image is y-down.
    painter.translate(0, size.height());
    // Together with the translation this maps y to height - y, so canvas y 0 lands on the bottom
    // edge.
    painter.scale(1, -1);
    painter.setPen(QPen(signature.strokeColor(), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    return image;
}

} // namespace HVSignatureStore

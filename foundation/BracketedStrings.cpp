/*
 * Formats geometry values as bracketed text; asprintf writes a point as the decimal separator in
 * every locale.
 */
#include "foundation/BracketedStrings.h"

QString BracketedRectString(const QRectF& rect)
{
    return QString::asprintf("[%f, %f, %f, %f]", rect.x(), rect.y(), rect.width(), rect.height());
}

QString BracketedPointString(const QPointF& point)
{
    return QString::asprintf("[%f, %f]", point.x(), point.y());
}

QString BracketedSizeString(const QSizeF& size)
{
    return QString::asprintf("[%f, %f]", size.width(), size.height());
}

QString BracketedTransformString(const QTransform& t)
{
    // The perspective terms m13, m23 and m33 are left out, so only an affine transform is fully
    // described.
    return QString::asprintf("[%f, %f, %f, %f, %f, %f]", t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy());
}

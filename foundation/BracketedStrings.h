#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

// Geometry values as "[a, b, ...]" with six decimals.
QString BracketedRectString(const QRectF& rect);       // [x, y, width, height]
QString BracketedPointString(const QPointF& point);    // [x, y]
QString BracketedSizeString(const QSizeF& size);       // [width, height]
QString BracketedTransformString(const QTransform& t); // [a, b, c, d, tx, ty]

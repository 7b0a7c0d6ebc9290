#pragma once
// Internal to platform/pdf: conversions between MuPDF's values and the engine's.

#include "Fz.h"

#include <QRectF>
#include <QTransform>

namespace fz {

inline QRectF toQt(fz_rect r) { return QRectF(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0); }
inline fz_rect toFz(const QRectF& r)
{
    return fz_make_rect(float(r.x()), float(r.y()), float(r.x() + r.width()), float(r.y() + r.height()));
}
inline QTransform toQt(fz_matrix m) { return QTransform(m.a, m.b, m.c, m.d, m.e, m.f); }
inline fz_matrix toFz(const QTransform& t)
{
    return fz_make_matrix(float(t.m11()), float(t.m12()), float(t.m21()), float(t.m22()), float(t.dx()), float(t.dy()));
}

} // namespace fz

#pragma once
// Internal to platform/pdf: conversions between MuPDF's values and the engine's, and
// geometry held to what a page can hold (kPDFMaxPageSide, kPDFMaxCoordinate).

#include "Fz.h"
#include "PDFTypes.h"

#include <QRectF>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace fz {

inline bool isFinite(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}
// A finite, normalized rectangle with its edges within ±kPDFMaxCoordinate and its sides at
// most kPDFMaxPageSide, its minimum corner kept.
inline QRectF held(const QRectF& r)
{
    const double x0 = std::clamp(r.x(), -kPDFMaxCoordinate, kPDFMaxCoordinate);
    const double y0 = std::clamp(r.y(), -kPDFMaxCoordinate, kPDFMaxCoordinate);
    const double x1 = std::clamp(r.x() + r.width(), x0, std::min(x0 + kPDFMaxPageSide, kPDFMaxCoordinate));
    const double y1 = std::clamp(r.y() + r.height(), y0, std::min(y0 + kPDFMaxPageSide, kPDFMaxCoordinate));
    return QRectF(x0, y0, x1 - x0, y1 - y0);
}
// A line width or dash length within [0, kPDFMaxPageSide]; `fallback` for one that is not finite.
inline double heldLength(double v, double fallback = 0)
{
    return std::isfinite(v) ? std::clamp(v, 0.0, kPDFMaxPageSide) : fallback;
}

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

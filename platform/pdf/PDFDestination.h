#pragma once
// A place in a document: a page, a point on it (user space) and a zoom. Coordinates or
// a zoom that the destination leaves open are kPDFDestinationUnspecifiedValue.

#include "PDFTypes.h"

#include <QPointF>
#include <limits>

inline constexpr double kPDFDestinationUnspecifiedValue = std::numeric_limits<double>::max();

class PDFDestination {
public:
    PDFDestination() = default;
    PDFDestination(const PDFPageRef& page, const QPointF& point, double zoom = kPDFDestinationUnspecifiedValue)
        : page_(page), point_(point), zoom_(zoom) {}

    PDFPageRef page() const { return page_.lock(); }
    QPointF point() const { return point_; }
    double zoom() const { return zoom_; }
    void setZoom(double zoom) { zoom_ = zoom; }
    bool isValid() const { return !page_.expired(); }

private:
    std::weak_ptr<PDFPage> page_; // pages belong to their document
    QPointF point_{kPDFDestinationUnspecifiedValue, kPDFDestinationUnspecifiedValue};
    double zoom_ = kPDFDestinationUnspecifiedValue;
};

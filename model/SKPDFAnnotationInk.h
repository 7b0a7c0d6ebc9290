#pragma once
// Free-hand drawings: strokes relative to the bounds' origin, drawn in the colour with the
// border's width. A placed signature is an ink annotation whose contents is the marker.

#include "HVAnnotation.h"
#include "platform/pdf/PDFAnnotationKinds.h"

// The contents that marks an ink annotation as a placed signature.
inline const QString HVSignatureMarker = QStringLiteral("HVSignature");

class SKPDFAnnotationInk : public PDFAnnotationInk, public HVAnnotation {
public:
    explicit SKPDFAnnotationInk(const PDFAnnotation::Source& source);
    static std::shared_ptr<SKPDFAnnotationInk> initWithBounds(const QRectF& bounds);

    // Appends a mouse position to a stroke being drawn, smoothing it into curves.
    static void addPointToZaraNotesPath(QPointF point, QPainterPath& path);
    static void addPointToPath(QPointF point, QPainterPath& path) { addPointToZaraNotesPath(point, path); }

    QVector<QPainterPath> pagePaths() const;
    // Scales the strokes and the border width by new width / old width; bounds without a
    // width leave them as they are.
    void updateResizedPathToNewBound(const QRectF& oldBounds, const QRectF& newBounds);
    void updateResizedPathForNewBound(const QRectF& newBounds) { updateResizedPathToNewBound(bounds(), newBounds); }
    QList<QList<QPointF>> pointLists() const;

    bool isSignature() const override { return contents() == HVSignatureMarker; }
    bool canFlatten() const override { return true; }
    bool hitTest(QPointF point) const override;
    QRectF displayRectForBoundsLineWidth(const QRectF& bounds, double lineWidth) const override;
    QList<HVRectObj> allResizeFlagRectsWithScale(double scale) const override;
    bool drawInContextWithBox(HVCanvas* canvas, PDFDisplayBox box) const override;
    ScalableImage thumbnailImageWithSize(QSizeF size) const override;
};

#pragma once
// Stamps: a built-in stamp, whose artwork (a one-page PDF among the resources) is drawn
// fitted into the bounds and written into the appearance stream as a form, so that every
// reader shows it; or a picture stamp (name "CUSTOMIMAGE"), whose picture is embedded in
// the appearance stream when the stamp is made. The contents of a picture stamp names the
// picture's file, as stored files expect, but that path is never opened: a document could
// name any file there.

#include "HVAnnotation.h"
#include "platform/pdf/PDFAnnotationKinds.h"

class HVStampNode;

// The name of a picture stamp.
inline const QString HVCustomImageStampName = QStringLiteral("CUSTOMIMAGE");

class SKPDFAnnotationStamp : public PDFAnnotationStamp, public HVAnnotation {
public:
    explicit SKPDFAnnotationStamp(const PDFAnnotation::Source& source);
    // A new stamp of a catalogue node: its title as the name and its picture path as the
    // contents; a picture stamp takes the node's image as its picture.
    static std::shared_ptr<SKPDFAnnotationStamp> initWithBoundsStamp(const QRectF& bounds, const HVStampNode& stamp);

    // The artwork's page of a built-in name ("SBDraft" included); null for other names.
    PDFPageRef builtInArtworkPage() const;
    // The picture of a picture stamp: the one it was made with, else the one its appearance
    // stream paints; null for other stamps.
    QImage picture() const;
    // The name as the annotation list shows it: "SBApproved" as APPROVED, "#DApproved" as
    // DYNAMIC APPROVED.
    QString clearName() const;

    bool canFlatten() const override;
    bool drawInContextWithBox(HVCanvas* canvas, PDFDisplayBox box) const override;
    ScalableImage thumbnailImageWithSize(QSizeF size) const override;
    QList<HVRectObj> allResizeFlagRectsWithScale(double scale) const override;
};

#pragma once
// Preview pictures for tool tips of styled text, a place in a document (a region of the
// target page with its page label), an annotation (where its link goes, or its text) and a
// page (a thumbnail). Their size comes from the preferences "SKToolTipWidth" and
// "SKToolTipHeight" (points), whose defaults are registered when first read. Main thread only.

#include "foundation/ScalableImage.h"
#include "platform/pdf/PDFDestination.h"
#include "platform/pdf/PDFTypes.h"

#include <QPointF>
#include <QSizeF>
#include <memory>

class QTextDocument;

class SKImageToolTipContext {
public:
    virtual ~SKImageToolTipContext() = default;
    // The picture, or a null image; `isOpaque` (may be null) tells whether it covers its
    // whole rectangle (a page) or has a clear background (text).
    virtual ScalableImage toolTipImageIsOpaque(bool* isOpaque) const = 0;
};

// The size tool-tip pictures are fitted to.
QSizeF toolTipImageSize();
// Plain text in the tool-tip font at 11 points, lines clipped.
std::shared_ptr<QTextDocument> ToolTipAttributedString(const QString& text);

class SKTextToolTipContext : public SKImageToolTipContext {
public:
    explicit SKTextToolTipContext(std::shared_ptr<QTextDocument> text) : text_(std::move(text)) {}
    // The text in the control text colour with a 2-point margin, clear behind; not opaque.
    ScalableImage toolTipImageIsOpaque(bool* isOpaque) const override;

private:
    std::shared_ptr<QTextDocument> text_;
};

class SKDestinationToolTipContext : public SKImageToolTipContext {
public:
    explicit SKDestinationToolTipContext(const PDFDestination& destination) : destination_(destination) {}
    // The region at the destination shifted by (-50, 20); opaque.
    ScalableImage toolTipImageIsOpaque(bool* isOpaque) const override;
    // A tool-tip-sized region of the page whose top left corner is the destination's point
    // plus the offset, moved past the empty margin above and left of the page's text and kept
    // inside the page, with the page label in a grey capsule at its bottom right.
    ScalableImage toolTipImageWithOffset(QPointF offset) const;

private:
    PDFDestination destination_;
};

class SKAnnotationToolTipContext : public SKImageToolTipContext {
public:
    explicit SKAnnotationToolTipContext(PDFAnnotationRef annotation) : annotation_(std::move(annotation)) {}
    // A link's target region or address (opaque), else the annotation's text trimmed of
    // surrounding white space (not opaque); nothing without either.
    ScalableImage toolTipImageIsOpaque(bool* isOpaque) const override;

private:
    PDFAnnotationRef annotation_;
};

class SKPageToolTipContext : public SKImageToolTipContext {
public:
    explicit SKPageToolTipContext(PDFPageRef page) : page_(std::move(page)) {}
    // The crop box on white, 256 points on its longer side; opaque.
    ScalableImage toolTipImageIsOpaque(bool* isOpaque) const override;

private:
    PDFPageRef page_;
};

#pragma once
// Links and form fields as they come with documents: optional tints that make them
// visible on the page, the active field's fill, and the kind of link the link sheet made.

#include "HVAnnotation.h"
#include "platform/pdf/PDFAnnotationKinds.h"

// The kind of target the link sheet gave a link.
enum HVPDFLinkType : qint64 { HVPDFLinkTypePage = 0, HVPDFLinkTypeURL = 1, HVPDFLinkTypeMail = 2 };

class SKPDFAnnotationLink : public PDFAnnotationLink, public HVAnnotation {
public:
    explicit SKPDFAnnotationLink(const PDFAnnotation::Source& source);
    bool canFlatten() const override { return false; }
    void drawFormBackgroundWithViewInContext(QWidget* view, HVCanvas& canvas) const override;
    void setLinkType(HVPDFLinkType type) { linkType_ = type; }
    HVPDFLinkType linkType() const { return linkType_; }
    PDFAnnotationRef linkWithSelectionUrl(const PDFSelection*, const QUrl&) const { return nullptr; }

private:
    HVPDFLinkType linkType_ = HVPDFLinkTypePage;
};

// The three field kinds share their drawing; they differ in whether a hidden field still
// gets the active fill (text fields do not).
template <typename Widget, bool FillWhenHidden>
class SKPDFAnnotationField : public Widget, public HVAnnotation {
public:
    explicit SKPDFAnnotationField(const PDFAnnotation::Source& source)
        : Widget(source), HVAnnotation(static_cast<PDFAnnotation&>(*this))
    {
    }
    void drawFormBackgroundWithViewInContext(QWidget* view, HVCanvas& canvas) const override;
    void drawSelectionHighlightForViewInContext(QWidget* view, HVCanvas& canvas) const override;
};

using SKPDFAnnotationTextWidget = SKPDFAnnotationField<PDFAnnotationTextWidget, false>;
using SKPDFAnnotationButtonWidget = SKPDFAnnotationField<PDFAnnotationButtonWidget, true>;
using SKPDFAnnotationChoiceWidget = SKPDFAnnotationField<PDFAnnotationChoiceWidget, true>;

// The pale tint over a link or field, multiplied so the page's text shows through.
void HVDrawFormBackground(const PDFAnnotation& annotation, HVCanvas& canvas);
// The fill of the field that is the view's active annotation.
void HVDrawActiveFieldFill(const PDFAnnotation& annotation, HVCanvas& canvas);
bool HVHighlightForms();

template <typename Widget, bool FillWhenHidden>
void SKPDFAnnotationField<Widget, FillWhenHidden>::drawFormBackgroundWithViewInContext(QWidget*, HVCanvas& canvas) const
{
    if (HVHighlightForms())
        HVDrawFormBackground(*this, canvas);
}

template <typename Widget, bool FillWhenHidden>
void SKPDFAnnotationField<Widget, FillWhenHidden>::drawSelectionHighlightForViewInContext(QWidget*,
                                                                                          HVCanvas& canvas) const
{
    if (FillWhenHidden || this->shouldDisplay())
        HVDrawActiveFieldFill(*this, canvas);
}

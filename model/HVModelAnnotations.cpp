/*
 * Connects the engine's annotation factory to the model's classes. Installation registers a maker
 * for each type name and one appearance drawer. A maker set up by install() first looks, for a new
 * annotation, in a shared slot that HVCreateAnnotationWithMaker fills for the length of one create
 * call; otherwise it makes the type's standard class. The drawer runs an annotation's own drawing
 * code on a PDF canvas and hands back the result as its appearance.
 */
#include "HVModelAnnotations.h"

#include "HVPDFCanvas.h"
#include "SKPDFAnnotationForms.h"
#include "SKPDFAnnotationFreeText.h"
#include "SKPDFAnnotationInk.h"
#include "SKPDFAnnotationLine.h"
#include "SKPDFAnnotationMarkup.h"
#include "SKPDFAnnotationNote.h"
#include "SKPDFAnnotationShapes.h"
#include "SKPDFAnnotationStamp.h"

namespace {

// The classes of types that have no kind of their own: the base behaviour only.
template <typename Engine>
class SKPDFAnnotationGeneral : public Engine, public HVAnnotation {
public:
    // The order of the bases matters: Engine is constructed first, so HVAnnotation receives a
    // reference to a finished PDFAnnotation.
    explicit SKPDFAnnotationGeneral(const PDFAnnotation::Source& source)
        : Engine(source), HVAnnotation(static_cast<PDFAnnotation&>(*this))
    {
    }
};

// The class that HVCreateAnnotationWithMaker asks for while it creates one annotation.
PDFAnnotation::Maker& pendingMaker()
{
    static PDFAnnotation::Maker maker;
    return maker;
}

template <typename T>
void install(const QString& type)
{
    // The waiting maker counts for new annotations only; one that is not new gets T even while the
    // slot is filled.
    PDFAnnotation::setMakerForType(type, [](const PDFAnnotation::Source& source) -> PDFAnnotationRef {
        if (source.isNew() && pendingMaker())
            return pendingMaker()(source);
        return std::make_shared<T>(source);
    });
}

std::optional<PDFAppearance> drawnAppearance(const PDFAnnotation& annotation)
{
    // Pop-ups are windows in other readers; this program draws their bubble on screen only.
    if (annotation.type() == "Popup")
        return std::nullopt;
    const HVAnnotation* model = HVAnnotationOf(annotation);
    if (!model)
        return std::nullopt;
    HVPDFCanvas canvas;
    // A kind that answers false gets no appearance, and whatever it put on the canvas is dropped.
    if (!model->drawInContextWithBox(&canvas, kPDFDisplayBoxMediaBox))
        return std::nullopt;
    return canvas.appearance(annotation.bounds());
}

} // namespace

PDFAnnotationRef HVCreateAnnotationWithMaker(const QString& type, const QRectF& bounds,
                                             const PDFAnnotation::Maker& maker)
{
    // The slot is shared by the types that install() registers. It must be emptied after the call,
    // or later new annotations of those types would be made by this maker too.
    pendingMaker() = maker;
    PDFAnnotationRef annotation = PDFAnnotation::create(type, bounds);
    pendingMaker() = nullptr;
    return annotation;
}

void InstallModelAnnotationClasses()
{
    install<SKPDFAnnotationSquare>("Square");
    install<SKPDFAnnotationCircle>("Circle");
    install<SKPDFAnnotationLine>("Line");
    for (const char* type : {"Highlight", "StrikeOut", "Underline"})
        install<SKPDFAnnotationMarkup>(type);
    install<SKPDFAnnotationInk>("Ink");
    install<SKPDFAnnotationFreeText>("FreeText");
    install<SKPDFAnnotationText>("Text");
    install<SKPDFAnnotationPopup>("Popup");
    install<SKPDFAnnotationLink>("Link");
    install<SKPDFAnnotationStamp>("Stamp");
    // Widgets are chosen by field kind alone; this maker does not consult the slot.
    PDFAnnotation::setMakerForType("Widget", [](const PDFAnnotation::Source& source) -> PDFAnnotationRef {
        switch (source.fieldKind()) {
        case kPDFFieldKindText:
            return std::make_shared<SKPDFAnnotationTextWidget>(source);
        case kPDFFieldKindButton:
            return std::make_shared<SKPDFAnnotationButtonWidget>(source);
        case kPDFFieldKindChoice:
            return std::make_shared<SKPDFAnnotationChoiceWidget>(source);
        case kPDFFieldKindNone:
            break;
        }
        // Reached for a widget without a field kind, and for a kind the switch does not list.
        return std::make_shared<SKPDFAnnotationGeneral<PDFAnnotationWidget>>(source);
    });
    // The other standard types come as the engine's general class.
    for (const char* type : {"Squiggly", "Caret", "Polygon", "PolyLine", "FileAttachment", "Sound", "Movie", "Screen",
                             "PrinterMark", "TrapNet", "Watermark", "3D", "Redact", "Projection", "RichMedia"})
        install<SKPDFAnnotationGeneral<PDFAnnotation>>(type);
    PDFAnnotation::setAppearanceDrawer(drawnAppearance);
}

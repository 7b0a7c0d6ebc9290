/*
 * Applies a picked colour, fill, font or border to activeAnnotation_ and can take it back again.
 * The old value is read and put into an undo step before the new one is set, and a pick equal to
 * the present value registers no step. The undo methods register their own inverse in the same
 * way, so one method serves undo and redo, and they leave the stored defaults alone. Changes then
 * go through didModifyAnnotation, which settles bounds, redraws, refreshes open editors and calls
 * the delegate. With no active annotation, stroke, fill and border picks go into lineOption_ and
 * the defaults that belong to selectedAnnotationTool_.
 */
#include "HVPDFView.h"

#include "HVAnnotationType.h"
#include "model/HVPDFAnnotationTool.h"
#include "foundation/HVUtilities.h"
#include "foundation/UserDefaultsExtensions.h"
#include "model/HVAnnotation.h"
#include "model/HVAnnotationKeys.h"
#include "model/HVInteriorColor.h"
#include "model/SKPDFAnnotationFreeText.h"
#include "model/SKPDFAnnotationLine.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFAnnotationKinds.h"
#include "platform/pdf/PDFPage.h"

// Restyling: the tool strip's picks change the active annotation, with undo, and become
// the stored defaults of its kind (or of the current tool when none is active).

namespace {

bool sameColor(const QColor& a, const QColor& b)
{
    // Validity is compared first because an invalid QColor still carries the RGB value of black:
    // without that test "no colour" would equal opaque black, and picking one over the other would
    // change nothing. Two invalid colours count as equal, and rgba() includes alpha, so a change
    // of opacity alone is a change.
    return a.isValid() == b.isValid() && (!a.isValid() || a.rgba() == b.rgba());
}

// What the fill pick changes: the interior of a shape, the background (colour) of a free
// text; nothing for the other kinds.
enum class FillTarget { None, Interior, Color };
FillTarget fillTarget(const PDFAnnotationRef& annotation)
{
    if (isType(annotation, "Circle") || isType(annotation, "Square"))
        return FillTarget::Interior;
    return isType(annotation, "FreeText") ? FillTarget::Color : FillTarget::None;
}

// Gives an invalid QColor for a kind without a fill, so callers check fillTarget before they treat
// the result as a real colour.
QColor fillOf(const PDFAnnotationRef& annotation)
{
    switch (fillTarget(annotation)) {
    case FillTarget::Interior: return HVInteriorColor(*annotation);
    case FillTarget::Color: return annotation->color();
    case FillTarget::None: break;
    }
    return QColor();
}

// Must pick its target through the same fillTarget as fillOf, or an undo would write the old
// colour to a different place from where it was read.
void setFillOf(const PDFAnnotationRef& annotation, const QColor& color)
{
    switch (fillTarget(annotation)) {
    case FillTarget::Interior: HVSetInteriorColor(*annotation, color); break;
    case FillTarget::Color: annotation->setColor(color); break;
    case FillTarget::None: break;
    }
}

// The stroke colour, for a line also the fill of its ends.
bool strokeIs(const PDFAnnotationRef& annotation, const QColor& color)
{
    // A line matches only when its ends match too. With a red stroke and blue ends, picking red is
    // still a change, and setStroke then brings the ends to red.
    return sameColor(annotation->color(), color)
        && (!isType(annotation, "Line") || sameColor(HVInteriorColor(*annotation), color));
}

void setStroke(const PDFAnnotationRef& annotation, const QColor& color)
{
    annotation->setColor(color);
    if (isType(annotation, "Line"))
        HVSetInteriorColor(*annotation, color);
}

// The kinds a border pick may touch. For the others both the pick and its undo return before
// changing the annotation.
bool hasLineStyle(const PDFAnnotationRef& annotation)
{
    for (const char* type : {"Line", "Circle", "Square", "Ink", "FreeText"})
        if (isType(annotation, type))
            return true;
    return false;
}

// Turns the empty vector that stands for a solid line into nullopt, the form in which Border keeps
// "no pattern".
std::optional<QVector<double>> patternOrNone(const QVector<double>& pattern)
{
    return pattern.isEmpty() ? std::nullopt : std::optional<QVector<double>>(pattern);
}

// Lines and ink strokes are never thinner than half a point.
double atLeastHalfPoint(double width) { return float(width) < 0.5f ? 0.5 : width; }

// A solid line passes nullopt, not an empty list, to SaveArrayValueForKey. A pattern of 3 and 2 is
// stored as a list of two doubles in the same order.
void saveLineStyle(double width, const QVector<double>& pattern, const QString& widthKey, const QString& patternKey)
{
    HVUtilities::SaveFloatValueForKey(float(width), widthKey);
    std::optional<QVariantList> list;
    if (!pattern.isEmpty()) {
        list.emplace();
        for (double length : pattern)
            list->append(length);
    }
    HVUtilities::SaveArrayValueForKey(list, patternKey);
}

// A type outside the three cases yields an empty key, which saveColor takes as "do not store".
QString markupColorKey(PDFMarkupType type)
{
    switch (type) {
    case kPDFMarkupTypeHighlight: return HVAnnotationHighlight_ColorKey;
    case kPDFMarkupTypeStrikeOut: return HVAnnotationStrikeOut_ColorKey;
    case kPDFMarkupTypeUnderline: return HVAnnotationUnderline_ColorKey;
    }
    return QString();
}

// The key under which a stroke colour pick is stored for the active annotation.
QString strokeColorKey(const PDFAnnotationRef& annotation)
{
    // The three markup kinds share one class, so the key comes from markupType(). Whatever is
    // neither markup nor a "Text" note falls back to the general colour key.
    if (auto* markup = dynamic_cast<const PDFAnnotationMarkup*>(annotation.get()))
        return markupColorKey(markup->markupType());
    return isType(annotation, "Text") ? HVAnnotationText_ColorKey : HVAnnotation_ColorKey;
}

// ... and for the current tool when none is active.
QString strokeColorKeyForTool(unsigned tool)
{
    switch (tool) {
    // The stroke pick does not set a free text's background, so the empty key keeps saveColor from
    // storing it.
    case HVPDFAnnotationToolFreeText: return QString();
    case HVPDFAnnotationToolText: return HVAnnotationText_ColorKey;
    case HVPDFAnnotationToolHighlight: return HVAnnotationHighlight_ColorKey;
    case HVPDFAnnotationToolStrikeOut: return HVAnnotationStrikeOut_ColorKey;
    case HVPDFAnnotationToolUnderline: return HVAnnotationUnderline_ColorKey;
    default: return HVAnnotation_ColorKey;
    }
}

// An empty key means that the pick has no stored default, and nothing is written.
void saveColor(const QColor& color, const QString& key)
{
    if (!key.isEmpty())
        HVUtilities::SaveColorValueForKey(color, key);
}

// A snapshot of a border, held by value so that an undo step keeps the old settings after the
// annotation has changed. Style is 1 for dashed and 0 for solid when borderFor builds it.
struct Border {
    int style = 0;
    double width = 0;
    std::optional<QVector<double>> pattern;
    bool operator==(const Border& other) const
    {
        // qFuzzyCompare is unreliable when a value is 0, hence the added 1: widths 0 and 0 are
        // compared as 1 and 1. A missing pattern equals an empty one, since both draw a solid
        // line; dash lengths must match exactly.
        return style == other.style && qFuzzyCompare(1 + width, 1 + other.width)
            && pattern.value_or(QVector<double>()) == other.pattern.value_or(QVector<double>());
    }
};

Border borderOf(const HVAnnotation& annotation)
{
    return {annotation.borderStyle(), annotation.lineWidth(), annotation.dashPattern()};
}

// A dashed border whenever the pattern has an entry, else a solid one.
Border borderFor(double width, const std::optional<QVector<double>>& pattern)
{
    // Width 2 with dashes 3 and 2 gives style 1 and keeps the pattern. Width 2 with an empty or
    // missing pattern gives style 0 and nullopt, so the style cannot disagree with the pattern.
    const bool dashed = pattern && !pattern->isEmpty();
    return {dashed ? 1 : 0, width, dashed ? pattern : std::nullopt};
}

} // namespace

// The colour and font undo methods call this after a change, so that the delegate hears of the
// active annotation's restored values. For an annotation that is no longer active it does nothing.
void HVPDFView::reportIfActive(const PDFAnnotationRef& annotation)
{
    if (annotation == activeAnnotation_ && hvDelegate_)
        hvDelegate_->HVPDFViewDidSelectAnnotationsWhoSelect(this, {annotation}, HVWhoSelectPDFView);
}

void HVPDFView::updateAnnotationStrokeColorIfNeed(const QColor& color)
{
    // Open text editors are committed before the active annotation is read and its old colour is
    // taken for undo.
    commitAllTextEditor();
    if (const PDFAnnotationRef annotation = activeAnnotation_) {
        // A free text's colour is its background, which the fill pick sets.
        if (isType(annotation, "FreeText"))
            return;
        if (!strokeIs(annotation, color)) {
            const QColor old = annotation->color();
            // The step holds its own reference to the annotation, so it stays valid when another
            // annotation becomes active. It must be registered with the colour read before
            // setStroke.
            registerUndo(tr("Change Color"), [this, annotation, old] { undoChangeAnnotationColor(annotation, old); });
            setStroke(annotation, color);
        }
        // Runs even when the colour was already the same: picking an annotation's present colour
        // still makes it the default for its kind.
        saveColor(color, strokeColorKey(annotation));
        didModifyAnnotation(annotation);
        return;
    }
    lineOption_.setStrokeColor(color);
    saveColor(color, strokeColorKeyForTool(selectedAnnotationTool_));
}

void HVPDFView::undoChangeAnnotationColor(const PDFAnnotationRef& annotation, const QColor& color)
{
    // Returns before registering when there is nothing to change, so no empty step lands on the
    // undo stack.
    if (!annotation || strokeIs(annotation, color))
        return;
    const QColor old = annotation->color();
    registerUndo(tr("Change Color"), [this, annotation, old] { undoChangeAnnotationColor(annotation, old); });
    setStroke(annotation, color);
    didModifyAnnotation(annotation);
    reportIfActive(annotation);
}

void HVPDFView::updateAnnotationFillColorIfNeed(const QColor& color)
{
    commitAllTextEditor();
    if (const PDFAnnotationRef annotation = activeAnnotation_) {
        const FillTarget target = fillTarget(annotation);
        if (target != FillTarget::None && !sameColor(fillOf(annotation), color)) {
            // Read before setFillOf overwrites it. For a circle or square this is the interior
            // colour, for a free text the background.
            const QColor old = fillOf(annotation);
            registerUndo(tr("Change Fill Color"),
                         [this, annotation, old] { undoChangeAnnotationColorInterior(annotation, old); });
            setFillOf(annotation, color);
        }
        if (target == FillTarget::Interior)
            saveColor(color, HVAnnotation_InteriorColorKey);
        else if (target == FillTarget::Color)
            saveColor(color, HVAnnotationFreeText_BackgroundColorKey);
        didModifyAnnotation(annotation);
        return;
    }
    lineOption_.setFillColor(color);
    // Only the shape tools and the free-text tool have a stored fill. With another tool the pick
    // stays in lineOption_ alone.
    switch (selectedAnnotationTool_) {
    case HVPDFAnnotationToolCircle:
    case HVPDFAnnotationToolSquare:
    case HVPDFAnnotationToolRoundedSquare: saveColor(color, HVAnnotation_InteriorColorKey); break;
    case HVPDFAnnotationToolFreeText: saveColor(color, HVAnnotationFreeText_BackgroundColorKey); break;
    default: break;
    }
}

void HVPDFView::undoChangeAnnotationColorInterior(const PDFAnnotationRef& annotation, const QColor& color)
{
    if (!annotation || fillTarget(annotation) == FillTarget::None || sameColor(fillOf(annotation), color))
        return;
    const QColor old = fillOf(annotation);
    registerUndo(tr("Change Fill Color"),
                 [this, annotation, old] { undoChangeAnnotationColorInterior(annotation, old); });
    setFillOf(annotation, color);
    didModifyAnnotation(annotation);
    reportIfActive(annotation);
}

void HVPDFView::updateAnnotationFontColorIfNeed(const QColor& color)
{
    commitAllTextEditor();
    if (const PDFAnnotationRef annotation = activeAnnotation_) {
        const auto freeText = std::dynamic_pointer_cast<PDFAnnotationFreeText>(annotation);
        // An active annotation of another kind ends the pick here: neither it nor the stored font
        // colour changes.
        if (!freeText)
            return;
        if (!sameColor(freeText->fontColor(), color)) {
            const QColor old = freeText->fontColor();
            registerUndo(tr("Change Font Color"),
                         [this, annotation, old] { undoChangeAnnotationColorFont(annotation, old); });
            freeText->setFontColor(color);
        }
        saveColor(color, HVAnnotationFreeText_FontColorKey);
        didModifyAnnotation(annotation);
        return;
    }
    if (selectedAnnotationTool_ == HVPDFAnnotationToolFreeText)
        saveColor(color, HVAnnotationFreeText_FontColorKey);
}

void HVPDFView::undoChangeAnnotationColorFont(const PDFAnnotationRef& annotation, const QColor& color)
{
    const auto freeText = std::dynamic_pointer_cast<PDFAnnotationFreeText>(annotation);
    if (!freeText || sameColor(freeText->fontColor(), color))
        return;
    const QColor old = freeText->fontColor();
    registerUndo(tr("Change Font Color"), [this, annotation, old] { undoChangeAnnotationColorFont(annotation, old); });
    freeText->setFontColor(color);
    didModifyAnnotation(annotation);
    reportIfActive(annotation);
}

void HVPDFView::updateAnnotationBorderIfNeed(const HVLineItem& line)
{
    // Taken over before the kind is checked, so lineOption_ holds the pick even when the active
    // annotation has no line style.
    lineOption_ = line;
    commitAllTextEditor();
    if (const PDFAnnotationRef annotation = activeAnnotation_) {
        HVAnnotation* behaviour = HVAnnotationOf(annotation);
        if (!behaviour || !hasLineStyle(annotation))
            return;
        const bool freeText = isType(annotation, "FreeText");
        // Raised before saving and applying, so the stored default and the annotation get the same
        // width: 0.2 becomes 0.5, while 0.5 and above stay. Shapes and free texts keep the width
        // as picked, 0 included.
        if (isType(annotation, "Line") || isType(annotation, "Ink"))
            lineOption_.setLineWidth(atLeastHalfPoint(lineOption_.lineWidth()));
        if (freeText)
            saveLineStyle(lineOption_.lineWidth(), lineOption_.dashPatten(), HVAnnotationFreeText_LineWidthKey,
                          HVAnnotationFreeText_DashPatternKey);
        else
            saveLineStyle(lineOption_.lineWidth(), lineOption_.dashPatten(), HVAnnotation_LineWidthKey,
                          HVAnnotation_DashPatternKey);
        // The forward change goes through the undo method itself, which compares, registers the
        // inverse and applies.
        undoChangeAnnotationBorderStyleLineWidthDashPattern(annotation, 0, lineOption_.lineWidth(),
                                                            patternOrNone(lineOption_.dashPatten()));
        return;
    }
    switch (selectedAnnotationTool_) {
    case HVPDFAnnotationToolLine:
    case HVPDFAnnotationToolInk:
    case HVPDFAnnotationToolArrow: lineOption_.setLineWidth(atLeastHalfPoint(lineOption_.lineWidth())); break;
    default: break;
    }
    if (usesGeneralLineStyle(selectedAnnotationTool_)) {
        saveLineStyle(lineOption_.lineWidth(), lineOption_.dashPatten(), HVAnnotation_LineWidthKey,
                      HVAnnotation_DashPatternKey);
    } else if (selectedAnnotationTool_ == HVPDFAnnotationToolFreeText) {
        saveLineStyle(lineOption_.lineWidth(), lineOption_.dashPatten(), HVAnnotationFreeText_LineWidthKey,
                      HVAnnotationFreeText_DashPatternKey);
    }
}

void HVPDFView::undoChangeAnnotationBorderStyleLineWidthDashPattern(const PDFAnnotationRef& annotation, int,
                                                                    double width,
                                                                    const std::optional<QVector<double>>& pattern)
{
    HVAnnotation* behaviour = HVAnnotationOf(annotation);
    if (!behaviour || !hasLineStyle(annotation))
        return;
    // Both sides are brought into the same form before comparing, so a nullopt and an empty
    // pattern do not count as a change.
    const Border wanted = borderFor(width, pattern);
    const Border old = borderOf(*behaviour);
    if (old == wanted)
        return;
    registerUndo(tr("Change Line"), [this, annotation, old] {
        undoChangeAnnotationBorderStyleLineWidthDashPattern(annotation, old.style, old.width, old.pattern);
    });
    behaviour->setBorderStyleLineWidthDashPattern(wanted.style, wanted.width, wanted.pattern);
    // Asked for only after the new border is set, so that the bounds are worked out with it in
    // place.
    if (const auto freeText = std::dynamic_pointer_cast<SKPDFAnnotationFreeText>(annotation))
        setNeedsDisplayAnnotationWithNewBounds(annotation, freeText->boundsForFixedWidth());
    didModifyAnnotation(annotation);
}

void HVPDFView::setFont(const HVFontWellItem& font)
{
    // The font becomes the default for free texts whatever is active; only an active free text is
    // restyled as well. Unlike the colour and border picks, this commits no open editor, and
    // didModifyAnnotation calls updateFreeTextEditor instead.
    font_ = font;
    HVUtilities::SaveStringValueForKey(UserDefaultsExtensions::fontName(font.font()), HVAnnotationFreeText_FontNameKey);
    HVUtilities::SaveDoubleValueForKey(font.font().pointSizeF(), HVAnnotationFreeText_FontSizeKey);
    HVUtilities::SaveIntegerValueForKey(font.alignment(), HVAnnotationFreeText_AlignmentKey);
    const auto freeText = std::dynamic_pointer_cast<SKPDFAnnotationFreeText>(activeAnnotation_);
    if (!freeText)
        return;
    if (!(freeText->HVFontWellItem() == font)) {
        const HVFontWellItem old = freeText->HVFontWellItem();
        registerUndo(tr("Change Font"), [this, freeText, old] { undoChangeAnnotationFont(freeText, old); });
        freeText->setHVFont(font);
        // Must follow setHVFont, so that the bounds are computed with the new font.
        setNeedsDisplayAnnotationWithNewBounds(freeText, freeText->boundsForFixedWidth());
    }
    didModifyAnnotation(freeText);
}

void HVPDFView::undoChangeAnnotationFont(const PDFAnnotationRef& annotation, const HVFontWellItem& font)
{
    const auto freeText = std::dynamic_pointer_cast<SKPDFAnnotationFreeText>(annotation);
    if (!freeText || freeText->HVFontWellItem() == font)
        return;
    const HVFontWellItem old = freeText->HVFontWellItem();
    registerUndo(tr("Change Font"), [this, annotation, old] { undoChangeAnnotationFont(annotation, old); });
    freeText->setHVFont(font);
    setNeedsDisplayAnnotationWithNewBounds(annotation, freeText->boundsForFixedWidth());
    didModifyAnnotation(annotation);
    reportIfActive(annotation);
}

// The common end of a change, also used when a note's text is edited. An annotation that fails
// isOnItsPage gets no redraw, no editor update and no delegate call.
void HVPDFView::didModifyAnnotation(const PDFAnnotationRef& annotation)
{
    if (!isOnItsPage(annotation))
        return;
    if (const auto line = std::dynamic_pointer_cast<SKPDFAnnotationLine>(annotation)) {
        // Both ends are taken in page coordinates before the bounds move, because the line stores
        // them relative to its bounds' origin. An end at (110, 210) with new bounds starting at
        // (100, 200) is stored as (10, 10). Reading them after the bounds change would shift the
        // line on the page.
        const QPointF start = line->startPointAddedOrigin(), end = line->endPointAddedOrigin();
        const QRectF fit = line->boundsToFitStartPointEndPoint(start, end);
        if (!fit.isEmpty()) {
            setNeedsDisplayAnnotationWithNewBounds(annotation, fit);
            line->setStartPoint(start - fit.topLeft());
            line->setEndPoint(end - fit.topLeft());
        }
    } else {
        setNeedsDisplayAnnotation(annotation);
    }
    if (const auto freeText = std::dynamic_pointer_cast<SKPDFAnnotationFreeText>(annotation)) {
        // The bounds are settled first, so that updateFreeTextEditor sees the final rectangle.
        setNeedsDisplayAnnotationWithNewBounds(annotation, freeText->boundsForNewBounds(annotation->bounds()));
        updateFreeTextEditor(annotation);
    }
    if (annotation->type() == QLatin1String("Text"))
        updateNoteTextEditor(annotation);
    // Comes last, when bounds, redraw requests and editors already reflect the change.
    if (hvDelegate_)
        hvDelegate_->HVPDFViewDidChangeAnnotations(this, {annotation});
}

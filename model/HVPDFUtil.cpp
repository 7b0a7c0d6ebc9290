/*
 * Answers questions about annotation tools from fixed tables and switches, without any state that
 * changes. Menu titles and key strings go through the same exact search over separate tables,
 * while an existing annotation is judged by its type and, for text markup, by its markup type.
 * What has no match becomes HVPDFAnnotationToolNone, so callers need to handle that code. Zoom
 * steps come from a table by index, and a list of annotations can be narrowed to those on one page
 * that can be flattened.
 */
#include "model/HVPDFUtil.h"

#include "model/HVAnnotation.h"
#include "platform/pdf/PDFAnnotationKinds.h"

#include <array>
#include <utility>

namespace {

using Names = std::pair<const char*, HVPDFAnnotationTool>;

// These titles must equal the menu's text to the letter, dots included. The same word can mean
// another tool than in kKeys: "Text" is free text here and the note there.
constexpr Names kMenuTitles[] = {
    {"Highlight Text", HVPDFAnnotationToolHighlight},
    {"StrikeOut Text", HVPDFAnnotationToolStrikeOut},
    {"Underline Text", HVPDFAnnotationToolUnderline},
    {"Line", HVPDFAnnotationToolLine},
    {"Arrow", HVPDFAnnotationToolArrow},
    {"Rectangle", HVPDFAnnotationToolSquare},
    {"Oval", HVPDFAnnotationToolCircle},
    {"Draw", HVPDFAnnotationToolInk},
    {"Eraser", HVPDFAnnotationToolEraser},
    {"Note", HVPDFAnnotationToolText},
    {"Text", HVPDFAnnotationToolFreeText},
    {"Stamp...", HVPDFAnnotationToolStamp},
    {"Signature...", HVPDFAnnotationToolSignature},
};

constexpr Names kKeys[] = {
    {"Line", HVPDFAnnotationToolLine},
    {"Arrow", HVPDFAnnotationToolArrow},
    {"Square", HVPDFAnnotationToolSquare},
    {"Circle", HVPDFAnnotationToolCircle},
    {"Ink", HVPDFAnnotationToolInk},
    {"FreeText", HVPDFAnnotationToolFreeText},
    {"Text", HVPDFAnnotationToolText},
    {"PopUp", HVPDFAnnotationToolPopUp},
    {"ButtonWidget", HVPDFAnnotationToolButtonWidget},
    {"ChoiceWidget", HVPDFAnnotationToolChoiceWidget},
    {"Link", HVPDFAnnotationToolLink},
    {"Highlight", HVPDFAnnotationToolHighlight},
    {"StrikeOut", HVPDFAnnotationToolStrikeOut},
    {"Underline", HVPDFAnnotationToolUnderline},
    {"Stamp", HVPDFAnnotationToolStamp},
};

// The table is taken by reference so that its length is known. The first match wins, and a miss
// cannot be answered with 0, because 0 is the line tool.
template <size_t N>
HVPDFAnnotationTool lookup(const Names (&table)[N], const QString& text)
{
    for (const auto& [name, tool] : table)
        if (text == QLatin1String(name))
            return tool;
    return HVPDFAnnotationToolNone;
}

// The position in the table is the menu index, so inserting a step shifts all later ones; index 7
// is the scale 1.
constexpr std::array<double, 15> kScaleFactors = {-1, -2, -3, 0.1, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 4, 8, 16, 32};

} // namespace

HVPDFAnnotationTool HVPDFUtil::PDFAnnotationToolForMenuTitle(const QString& title)
{
    return lookup(kMenuTitles, title);
}

HVPDFAnnotationTool HVPDFUtil::PDFAnnotationToolForKey(const QString& key)
{
    return lookup(kKeys, key);
}

HVPDFAnnotationTool HVPDFUtil::PDFAnnotationToolForAnnotaion(const PDFAnnotation& annotation)
{
    const QString type = annotation.type();
    if (type == QLatin1String("Line"))
        return HVPDFAnnotationToolLine;
    if (type == QLatin1String("Circle"))
        return HVPDFAnnotationToolCircle;
    if (type == QLatin1String("Square"))
        return HVPDFAnnotationToolSquare;
    if (type == QLatin1String("Ink"))
        return HVPDFAnnotationToolInk;
    if (type == QLatin1String("Highlight") || type == QLatin1String("StrikeOut") || type == QLatin1String("Underline")) {
        // The markup type decides; an annotation the engine did not make a markup is a highlight.
        const auto* markup = dynamic_cast<const PDFAnnotationMarkup*>(&annotation);
        // The type string only leads here: an annotation of type "Highlight" whose markup type is
        // underline gives the underline tool. Other markup types end as highlight.
        const int markupType = markup ? markup->markupType() : kPDFMarkupTypeHighlight;
        if (markupType == kPDFMarkupTypeUnderline)
            return HVPDFAnnotationToolUnderline;
        if (markupType == kPDFMarkupTypeStrikeOut)
            return HVPDFAnnotationToolStrikeOut;
        return HVPDFAnnotationToolHighlight;
    }
    if (type == QLatin1String("Text"))
        return HVPDFAnnotationToolText;
    if (type == QLatin1String("FreeText"))
        return HVPDFAnnotationToolFreeText;
    // Types without a branch above end here, among them "Stamp" and "Link", which kKeys does
    // translate.
    return HVPDFAnnotationToolNone;
}

bool HVPDFUtil::IsPDFAnnotationMarkupTool(unsigned tool)
{
    return tool == HVPDFAnnotationToolHighlight || tool == HVPDFAnnotationToolStrikeOut
        || tool == HVPDFAnnotationToolUnderline;
}

bool HVPDFUtil::canAddAnnotationWithEmptyBounds(unsigned tool)
{
    // Tools that need a drag to get their extent, such as line, square and ink, fall to the
    // default. The 9 is a bare number because the enum has no name for it.
    switch (tool) {
    case HVPDFAnnotationToolFreeText:
    case HVPDFAnnotationToolText:
    case HVPDFAnnotationToolButtonWidget:
    case HVPDFAnnotationToolChoiceWidget:
    case 9:
    case HVPDFAnnotationToolHighlight:
    case HVPDFAnnotationToolStrikeOut:
    case HVPDFAnnotationToolUnderline:
    case HVPDFAnnotationToolStamp:
    case HVPDFAnnotationToolSignature:
        return true;
    default:
        return false;
    }
}

double HVPDFUtil::GetScaleFactorAtIndex(unsigned long long index)
{
    // The index is compared before it is narrowed to size_t. A negative number passed in turns
    // into a huge one and so gives 1.0 as well.
    return index < kScaleFactors.size() ? kScaleFactors[size_t(index)] : 1.0;
}

std::vector<PDFAnnotationRef> HVPDFUtil::FindAnnotationsInPage(const std::vector<PDFAnnotationRef>& annotations,
                                                               const PDFPageRef& page)
{
    std::vector<PDFAnnotationRef> found;
    for (const PDFAnnotationRef& annotation : annotations) {
        const HVAnnotation* behaviour = HVAnnotationOf(annotation);
        // An annotation without an HVAnnotation is dropped before its page is asked for, and a
        // null page matches nothing. An annotation listed twice is returned twice.
        if (behaviour && behaviour->canFlatten() && page && annotation->page() == page)
            found.push_back(annotation);
    }
    return found;
}

#include "model/ArrayExtensionsSorting.h"

#include "model/HVAnnotation.h"
#include "model/SKPDFPage.h"
#include "foundation/ColorExtensions.h"
#include "foundation/StringExtensions.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFPage.h"

#include <algorithm>
#include <climits>
#include <initializer_list>

namespace ArrayExtensions {

namespace {

// A key compares two annotations: negative, zero or positive.
using Key = int (*)(const PDFAnnotation&, const PDFAnnotation&);

template <typename T>
int ascending(const T& a, const T& b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

int pageIndexOf(const PDFAnnotation& a)
{
    const auto page = a.page();
    const int index = page ? page->pageIndex() : -1;
    return index < 0 ? INT_MAX : index; // no page sorts last
}

// The annotation's own key; an annotation the engine made without the model's classes
// has the key of its bounds.
double boundsOrderOf(const PDFAnnotation& a)
{
    if (const HVAnnotation* model = HVAnnotationOf(a))
        return model->boundsOrder();
    const auto page = a.page();
    return page ? SKPDFPage::sortOrderForBounds(*page, a.bounds()) : 0;
}

int byPageIndex(const PDFAnnotation& a, const PDFAnnotation& b)
{
    return ascending(pageIndexOf(a), pageIndexOf(b));
}

int byBounds(const PDFAnnotation& a, const PDFAnnotation& b)
{
    return ascending(boundsOrderOf(a), boundsOrderOf(b));
}

int byType(const PDFAnnotation& a, const PDFAnnotation& b)
{
    return StringExtensions::noteTypeCompare(a.type(), b.type());
}

int byColor(const PDFAnnotation& a, const PDFAnnotation& b)
{
    return ColorExtensions::colorCompare(a.color(), b.color());
}

int byModificationDate(const PDFAnnotation& a, const PDFAnnotation& b)
{
    return ascending(a.modificationDate(), b.modificationDate());
}

int byContentsInLocale(const PDFAnnotation& a, const PDFAnnotation& b)
{
    return StringExtensions::localizedCaseInsensitiveNumericCompare(a.contents(), b.contents());
}

int byContents(const PDFAnnotation& a, const PDFAnnotation& b)
{
    return a.contents().compare(b.contents(), Qt::CaseInsensitive);
}

Annotations sorted(const Annotations& annotations, std::initializer_list<Key> keys)
{
    Annotations list;
    list.reserve(annotations.size());
    for (const auto& annotation : annotations)
        if (annotation)
            list.push_back(annotation);
    std::stable_sort(list.begin(), list.end(), [&](const PDFAnnotationRef& a, const PDFAnnotationRef& b) {
        for (Key key : keys)
            if (const int order = key(*a, *b))
                return order < 0;
        return false;
    });
    return list;
}

} // namespace

Annotations arraySortedByPageIndexAndBounds(const Annotations& a) { return sorted(a, {byPageIndex, byBounds}); }
Annotations arraySortedByType(const Annotations& a) { return sorted(a, {byType}); }
Annotations arraySortedByColor(const Annotations& a) { return sorted(a, {byColor}); }
Annotations arraySortedByModificationDate(const Annotations& a) { return sorted(a, {byModificationDate}); }
Annotations arraySortedByPageIndex(const Annotations& a) { return sorted(a, {byPageIndex}); }
Annotations arraySortedByBounds(const Annotations& a) { return sorted(a, {byBounds}); }
Annotations arraySortedByPageIndexAndType(const Annotations& a) { return sorted(a, {byPageIndex, byType}); }
Annotations arraySortedByPageIndexAndModificationDate(const Annotations& a)
{
    return sorted(a, {byPageIndex, byModificationDate});
}
Annotations arraySortedByContents(const Annotations& a) { return sorted(a, {byContentsInLocale}); }
Annotations arraySortedByTypeAndContents(const Annotations& a) { return sorted(a, {byType, byContents}); }
Annotations arraySortedByTypeAndPageIndex(const Annotations& a) { return sorted(a, {byType, byPageIndex}); }
Annotations arraySortedByColorAndPageIndex(const Annotations& a) { return sorted(a, {byColor, byPageIndex}); }

Order annotationListOrderForSetting(int sortedBy)
{
    static const Order orders[] = {arraySortedByPageIndexAndBounds, arraySortedByType, arraySortedByColor,
                                   arraySortedByModificationDate};
    return sortedBy >= 1 && sortedBy <= 4 ? orders[sortedBy - 1] : nullptr;
}

PDFAnnotationRef firstObject(const Annotations& annotations)
{
    return annotations.empty() ? nullptr : annotations.front();
}

} // namespace ArrayExtensions

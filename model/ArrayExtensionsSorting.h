#pragma once
// The orders of annotation lists (the sidebar's annotation list sorts with the first
// four). Each answers a new sorted list; the first key decides, later keys break ties.
// Position is each annotation's own reading-order key (HVAnnotation::boundsOrder: a
// markup's first line, a line's earlier end), which follows the page's rotation and the
// document's reading direction.

#include "platform/pdf/PDFTypes.h"

#include <vector>

namespace ArrayExtensions {

using Annotations = std::vector<PDFAnnotationRef>;

Annotations arraySortedByPageIndexAndBounds(const Annotations& annotations);
Annotations arraySortedByType(const Annotations& annotations);
Annotations arraySortedByColor(const Annotations& annotations);
Annotations arraySortedByModificationDate(const Annotations& annotations); // oldest first
Annotations arraySortedByPageIndex(const Annotations& annotations);
Annotations arraySortedByBounds(const Annotations& annotations);
Annotations arraySortedByPageIndexAndType(const Annotations& annotations);
Annotations arraySortedByPageIndexAndModificationDate(const Annotations& annotations);
// Contents compared case-insensitively, numbers by value, in the user's locale.
Annotations arraySortedByContents(const Annotations& annotations);
// Type, then contents compared case-insensitively (numbers as text).
Annotations arraySortedByTypeAndContents(const Annotations& annotations);
Annotations arraySortedByTypeAndPageIndex(const Annotations& annotations);
Annotations arraySortedByColorAndPageIndex(const Annotations& annotations);

// The list order of the annotation list's sort setting (1 to 4), or null for 0 (the
// document's own order) and any other value.
using Order = Annotations (*)(const Annotations&);
Order annotationListOrderForSetting(int sortedBy);

PDFAnnotationRef firstObject(const Annotations& annotations); // null for an empty list

} // namespace ArrayExtensions

/*
 * Sorts annotation lists by one or two keys. Each public order passes its keys to sorted(), which
 * reads the key values of each annotation once into a row, sorts the rows and moves the
 * annotations out into a new list. Null entries are dropped on the way, and annotations that tie
 * on all keys keep their input order. A sort setting is turned into one of these functions through
 * a small table.
 */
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
#include <limits>

namespace ArrayExtensions {

namespace {

// What an annotation is sorted by: a number, or a text for the keys that compare texts.
struct Value {
    // A double holds page indexes and present-day millisecond dates exactly, so one numeric field
    // serves all the number keys.
    double number = 0;
    QString text;
};

// A key reads its value of an annotation once per sort and compares two values: negative,
// zero or positive.
struct Key {
    Value (*of)(const PDFAnnotation&);
    int (*compare)(const Value&, const Value&);
};

int byNumber(const Value& a, const Value& b)
{
    // Comparing instead of subtracting matters for missing dates: two values of -infinity tie
    // here, while their difference would be NaN.
    return a.number < b.number ? -1 : b.number < a.number ? 1 : 0;
}

int byTextInLocale(const Value& a, const Value& b)
{
    return StringExtensions::localizedCaseInsensitiveNumericCompare(a.text, b.text);
}

int byTextIgnoringCase(const Value& a, const Value& b)
{
    // Digits compare as characters, so "Item 10" comes before "item 9" because '1' is less than
    // '9'.
    return a.text.compare(b.text, Qt::CaseInsensitive);
}

Value pageIndexOf(const PDFAnnotation& a)
{
    const auto page = a.page();
    // A page that answers a negative index is treated like a missing page.
    const int index = page ? page->pageIndex() : -1;
    return {index < 0 ? double(INT_MAX) : double(index), {}}; // no page sorts last
}

// The annotation's own key; an annotation the engine made without the model's classes
// has the key of its bounds.
Value boundsOrderOf(const PDFAnnotation& a)
{
    if (const HVAnnotation* model = HVAnnotationOf(a))
        return {model->boundsOrder(), {}};
    const auto page = a.page();
    return {page ? SKPDFPage::sortOrderForBounds(*page, a.bounds()) : 0, {}};
}

Value typeOf(const PDFAnnotation& a) { return {double(StringExtensions::noteTypeOrder(a.type())), {}}; }

Value colorOf(const PDFAnnotation& a) { return {double(ColorExtensions::uint32HSBAValue(a.color())), {}}; }

// A missing date comes first.
Value modificationDateOf(const PDFAnnotation& a)
{
    const QDateTime date = a.modificationDate();
    // Milliseconds since the epoch count in UTC, so dates written in different time zones compare
    // by their actual moment.
    return {date.isValid() ? double(date.toMSecsSinceEpoch()) : -std::numeric_limits<double>::infinity(), {}};
}

Value contentsOf(const PDFAnnotation& a) { return {0, a.contents()}; }

constexpr Key byPageIndex{pageIndexOf, byNumber};
constexpr Key byBounds{boundsOrderOf, byNumber};
constexpr Key byType{typeOf, byNumber};
constexpr Key byColor{colorOf, byNumber};
constexpr Key byModificationDate{modificationDateOf, byNumber};
constexpr Key byContentsInLocale{contentsOf, byTextInLocale};
constexpr Key byContents{contentsOf, byTextIgnoringCase};

Annotations sorted(const Annotations& annotations, std::initializer_list<Key> keys)
{
    struct Row {
        PDFAnnotationRef annotation;
        Value values[2];
    };
    // Each row has room for two values. The assertion acts in debug builds only, so a third key
    // needs a larger array first, or the loop below writes past its end.
    Q_ASSERT(keys.size() <= std::size(Row{}.values));
    std::vector<Row> rows;
    rows.reserve(annotations.size());
    for (const auto& annotation : annotations) {
        // Keys dereference the annotation, so null entries are skipped; the result can be shorter
        // than the input.
        if (!annotation)
            continue;
        Row row{annotation, {}};
        int k = 0;
        for (const Key& key : keys)
            row.values[k++] = key.of(*annotation);
        rows.push_back(std::move(row));
    }
    // The first key that differs decides. With page and type as keys, (2, 5) goes before (3, 1) on
    // the page alone, while (2, 1) goes before (2, 5) on the type. Returning false on a full tie
    // keeps the ordering strict, as std::stable_sort requires.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        int k = 0;
        for (const Key& key : keys) {
            if (const int order = key.compare(a.values[k], b.values[k]))
                return order < 0;
            ++k;
        }
        return false;
    });
    Annotations list;
    list.reserve(rows.size());
    for (Row& row : rows)
        list.push_back(std::move(row.annotation));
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
    // The position in this table is the setting minus one: 2 picks orders[1], the order by type.
    // Moving an entry changes what a setting means.
    static const Order orders[] = {arraySortedByPageIndexAndBounds, arraySortedByType, arraySortedByColor,
                                   arraySortedByModificationDate};
    return sortedBy >= 1 && sortedBy <= 4 ? orders[sortedBy - 1] : nullptr;
}

PDFAnnotationRef firstObject(const Annotations& annotations)
{
    return annotations.empty() ? nullptr : annotations.front();
}

} // namespace ArrayExtensions

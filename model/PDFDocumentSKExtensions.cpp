// What the system adds to documents: page labels, the initial view settings, file
// identifiers and page edits that move the page objects themselves, so that links,
// outline items and annotations go along with their pages.

#include "model/SKPDFDocument.h"

#include "foundation/NumberExtensions.h"
#include "model/PDFOutlineExtensions.h"
#include "model/SKPDFPage.h"
#include "platform/pdf/PDFDocumentCatalog.h"

#include <algorithm>
#include <deque>

namespace {

// Letter counters repeat a letter once per round of 26: beyond this many rounds a label
// would be absurdly long, so such numbers are written in digits.
constexpr qint64 kMaximumLetterRounds = 100;

QString labelNumber(const QByteArray& style, qint64 value)
{
    const bool upper = style == "R" || style == "A";
    if (style == "D")
        return QString::number(value);
    if ((style == "r" || style == "R") && value >= 1 && value < 5000)
        return upper ? NumberExtensions::romanNumeralValue(quint64(value)).toUpper()
                     : NumberExtensions::romanNumeralValue(quint64(value));
    if ((style == "a" || style == "A") && value >= 1 && value <= 26 * kMaximumLetterRounds)
        return upper ? NumberExtensions::alphaCounterValue(quint64(value)).toUpper()
                     : NumberExtensions::alphaCounterValue(quint64(value));
    if (style == "r" || style == "R" || style == "a" || style == "A")
        return QString::number(value);
    return {}; // no style: the prefix alone
}

} // namespace

QStringList SKPDFDocument::pageLabels()
{
    const int n = pageCount();
    const auto displayLabels = [&] {
        QStringList labels;
        for (int i = 0; i < n; ++i)
            labels << (page(i) ? SKPDFPage::displayLabel(*page(i)) : QString::number(i + 1));
        return labels;
    };
    const auto numbers = [&] {
        QStringList labels;
        for (int i = 0; i < n; ++i)
            labels << QString::number(i + 1);
        return labels;
    };
    if (SKPDFPage::usesSequentialPageNumbering())
        return numbers();
    if (!PDFCatalogSettingsOfDocument(*this).hasCatalog)
        return displayLabels();
    const auto entries = PDFPageLabelEntriesOfDocument(*this);
    // Without label ranges every page's label is its number: no page need be loaded for it.
    if (!entries || entries->empty())
        return numbers();
    // From the last range to the first, each range labelling its pages up to the next one.
    std::deque<QString> labels;
    qint64 upper = n;
    for (auto it = entries->rbegin(); it != entries->rend(); ++it) {
        if (!it->valid || it->startIndex < 0) { // a negative start could never number n pages
            labels.clear();
            break;
        }
        const qint64 start = it->startIndex;
        if (start >= upper)
            continue;
        const qint64 first = it->firstNumber.value_or(1);
        for (qint64 j = upper - 1; j >= start; --j)
            labels.push_front(it->prefix + labelNumber(it->style, first + (j - start)));
        upper = start;
    }
    if (qsizetype(labels.size()) != n)
        return displayLabels();
    return QStringList(labels.begin(), labels.end());
}

QVariantMap SKPDFDocument::initialSettings() const
{
    const PDFCatalogSettings catalog = PDFCatalogSettingsOfDocument(*this);
    QVariantMap settings;
    if (catalog.pageLayout == QLatin1String("SinglePage"))
        settings.insert(QStringLiteral("displayMode"), 0);
    else if (catalog.pageLayout == QLatin1String("OneColumn"))
        settings.insert(QStringLiteral("displayMode"), 1);
    else if (catalog.pageLayout == QLatin1String("TwoColumnLeft") || catalog.pageLayout == QLatin1String("TwoColumnRight")) {
        settings.insert(QStringLiteral("displayMode"), 3);
        settings.insert(QStringLiteral("displaysAsBook"), catalog.pageLayout == QLatin1String("TwoColumnRight"));
    }
    if (catalog.viewArea == QLatin1String("CropBox"))
        settings.insert(QStringLiteral("displayBox"), 1);
    else if (catalog.viewArea == QLatin1String("MediaBox"))
        settings.insert(QStringLiteral("displayBox"), 0);
    if (catalog.fitWindow)
        settings.insert(QStringLiteral("fitWindow"), *catalog.fitWindow);
    return settings;
}

QStringList SKPDFDocument::fileIDStrings() const
{
    const QByteArray first = documentIDFirst(), second = documentIDSecond();
    if (first.isEmpty() && second.isEmpty())
        return {};
    return {QString::fromLatin1(first.toHex()), QString::fromLatin1(second.toHex())};
}

std::vector<PDFPageRef> SKPDFDocument::pagesAtIndexes(const std::set<int>& indexes)
{
    std::vector<PDFPageRef> pages;
    for (int index : indexes)
        if (index >= 0 && index < pageCount())
            if (PDFPageRef p = page(index))
                pages.push_back(p);
    return pages;
}

std::set<int> SKPDFDocument::indexesOfPages(const std::vector<PDFPageRef>& pages) const
{
    std::set<int> indexes;
    for (const PDFPageRef& p : pages)
        if (const int index = p ? indexForPage(p.get()) : -1; index >= 0)
            indexes.insert(index);
    return indexes;
}

bool SKPDFDocument::containPage(const PDFPageRef& page) const
{
    return page && indexForPage(page.get()) >= 0;
}

std::vector<PDFPageRef> SKPDFDocument::insertPagesAtIndexes(const std::vector<PDFPageRef>& pages,
                                                            const std::set<int>& indexes)
{
    std::vector<PDFPageRef> inserted;
    auto index = indexes.begin();
    for (size_t i = 0; i < pages.size() && index != indexes.end(); ++i, ++index) {
        PDFPageRef page = pages[i];
        if (!page)
            continue;
        PDFDocumentRef copy; // holds the duplicate until it is inserted
        if (containPage(page)) {
            // Still here: a duplicate, made from the page's own PDF data.
            copy = PDFDocument::openData(page->dataRepresentation());
            page = copy ? copy->page(0) : nullptr;
            if (!page)
                continue;
        }
        const int count = pageCount();
        const int at = std::clamp(*index, 0, count);
        insertPageAtIndex(page, at);
        if (pageCount() == count + 1)
            inserted.push_back(this->page(at)); // the page itself, or the copy made of a foreign one
    }
    return inserted;
}

void SKPDFDocument::removePages(const std::vector<PDFPageRef>& pages)
{
    for (const PDFPageRef& p : pages)
        if (const int index = p ? indexForPage(p.get()) : -1; index >= 0)
            removePageAtIndex(index);
}

void SKPDFDocument::removePagesAtIndexes(const std::set<int>& indexes)
{
    removePages(pagesAtIndexes(indexes));
}

std::optional<std::vector<PDFPageRef>> SKPDFDocument::exchangePageAtIndexWithIndex(int i, int j)
{
    if (i == j)
        return std::nullopt;
    if (i < 0 || j < 0 || i >= pageCount() || j >= pageCount())
        return std::vector<PDFPageRef>();
    const PDFPageRef first = page(i), second = page(j);
    exchangePageAtIndexWithPageAtIndex(i, j);
    return std::vector<PDFPageRef>{first, second};
}

void SKPDFDocument::replaceAllOutlinePageWithPage(const PDFPageRef& oldPage, const PDFPageRef& newPage)
{
    const PDFOutlineRef root = outlineRoot();
    for (int i = 0; root && i < root->numberOfChildren(); ++i)
        PDFOutlineExtensions::replacePageWithPage(*root->childAtIndex(i), oldPage, newPage);
}

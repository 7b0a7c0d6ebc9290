/*
 * Answers questions about a text selection and derives strings, pages and positions from it,
 * leaving the selection passed in unchanged. No state is kept between calls: the answers come from
 * the selection's pages and from the text ranges it reports on each page. The label texts go line
 * by line through linesJoined, while the whole-word test and hasString look straight at the pages'
 * text. Destination and page label both start from safeFirstPage, which passes over pages without
 * a range, so they work on a page with characters or give an empty result.
 */
#include "model/PDFSelectionExtensions.h"

#include "foundation/ParagraphStyleExtensions.h"
#include "foundation/StringExtensions.h"
#include "model/SKPDFPage.h"
#include "platform/pdf/PDFPage.h"

#include <QTextCursor>
#include <QTextDocument>

namespace PDFSelectionExtensions {

namespace {

// The lines "ab" and "cd" give "ab cd"; without the space the last word of a line would run into
// the first word of the next.
QString linesJoined(const PDFSelection& selection)
{
    QStringList lines;
    for (const auto& line : selection.selectionsByLine())
        lines << line->string();
    return StringExtensions::stringByRemovingAliens(lines.join(QLatin1Char(' ')));
}

} // namespace

QString myString(const PDFSelection& selection)
{
    return linesJoined(selection);
}

QString cleanedString(const PDFSelection& selection)
{
    return StringExtensions::stringByCollapsingWhitespaceAndNewlinesAndRemovingSurroundingWhitespaceAndNewlines(
        linesJoined(selection));
}

bool hasString(const PDFSelection& selection)
{
    // Whether the cleaned string would keep anything, from the pages' kept text alone: no
    // page's text is laid out, and the first range that holds a character answers.
    for (const PDFPageRef& page : selection.pages()) {
        const QString text = page->string();
        for (int i = 0; i < selection.numberOfTextRangesOnPage(page); ++i) {
            const PDFTextRange range = selection.rangeAtIndexOnPage(i, page);
            // The two cleaning steps run in the same order as in cleanedString, so a range of
            // nothing but white space or removed characters does not count as text.
            if (!StringExtensions::stringByCollapsingWhitespaceAndNewlinesAndRemovingSurroundingWhitespaceAndNewlines(
                     StringExtensions::stringByRemovingAliens(text.mid(range.location, range.length)))
                     .isEmpty())
                return true;
        }
    }
    return false;
}

std::shared_ptr<QTextDocument> contextString(const PDFSelection& selection)
{
    // Extending changes a selection in place, so it is done on a copy; the original is still
    // needed below for the match itself.
    PDFSelection extended(selection);
    extended.extendSelectionAtStart(10);
    extended.extendSelectionAtEnd(50);
    const QString around = extended.string();
    const QString match =
        StringExtensions::stringByCollapsingWhitespaceAndNewlinesAndRemovingSurroundingWhitespaceAndNewlines(
            selection.string());
    const QString ellipsis(QChar(0x2026));
    auto text = std::make_shared<QTextDocument>();
    text->setPlainText(ellipsis + around + ellipsis);
    text->setDefaultTextOption(ParagraphStyleExtensions::defaultTruncatingTailParagraphStyle());
    // An empty match would be found at position 0, so it is ruled out first. With no match found
    // the text is returned without a highlight.
    const qsizetype at = match.isEmpty() ? -1 : around.indexOf(match, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        QTextCursor cursor(text.get());
        // The leading ellipsis shifts everything by one: in "see the cat sat" the match "cat" is
        // found at 8 and marked from 9 to 12 in the document.
        cursor.setPosition(int(at + 1));
        cursor.setPosition(int(at + 1 + match.size()), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setBackground(Qt::yellow);
        cursor.mergeCharFormat(format);
    }
    return text;
}

// Only letters count as part of a word, so a digit or hyphen beside the selection does not prevent
// a match. For "cat" at 4 to 7 in "the cat sat", the characters at 3 and 7 are tested. A selection
// without pages passes.
bool isMatchWholeWord(const PDFSelection& selection)
{
    const std::vector<PDFPageRef> pages = selection.pages();
    if (pages.empty())
        return true;
    const PDFPageRef& first = pages.front();
    const PDFPageRef& last = pages.back();
    const int start = selection.rangeAtIndexOnPage(0, first).location;
    // The end is one past the last selected character, hence the index of the character that
    // follows. The last page must have a range here, or the index would be -1.
    const int end = selection.rangeAtIndexOnPage(selection.numberOfTextRangesOnPage(last) - 1, last).end();
    const QString before = first->string();
    const QString after = last == first ? before : last->string();
    if (end < after.size() && after.at(end).isLetter())
        return false;
    return !(start > 0 && start <= before.size() && before.at(start - 1).isLetter());
}

PDFDestination destination(const PDFSelection& selection)
{
    const PDFPageRef page = safeFirstPage(selection);
    if (!page)
        return {};
    const QRectF bounds = selection.boundsForPage(page);
    // Page space has y growing upward, so the top edge is y plus height: a selection at y 700 and
    // 12 high gives 712.
    return PDFDestination(page, QPointF(bounds.x(), bounds.y() + bounds.height()));
}

// "12", " 12" and "12 34" all give 12, while "p12" gives -1 because the letter stops the trimming.
// A text that is empty or only white space gives 0, not -1, and so does a number too large for 64
// bits.
qint64 integerPageValue(const PDFSelection& selection)
{
    const QString text = selection.string();
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from).isDigit())
        ++from;
    while (to > from && text.at(to - 1).isDigit())
        --to;
    while (from < to && text.at(from).isSpace())
        ++from;
    while (to > from && text.at(to - 1).isSpace())
        --to;
    if (from != to)
        return -1;
    // The integer value of the text: its leading number, as a number reader takes it.
    const QString trimmed = text.trimmed();
    qsizetype digits = 0;
    while (digits < trimmed.size() && trimmed.at(digits).isDigit())
        ++digits;
    return trimmed.left(digits).toLongLong();
}

QString firstPageLabel(const PDFSelection& selection)
{
    const PDFPageRef page = safeFirstPage(selection);
    return page ? SKPDFPage::displayLabel(*page) : QString();
}

int safeIndexOfFirstCharacterOnPage(const PDFSelection& selection, const PDFPageRef& page)
{
    return selection.numberOfTextRangesOnPage(page) > 0 ? selection.rangeAtIndexOnPage(0, page).location : -1;
}

int safeIndexOfLastCharacterOnPage(const PDFSelection& selection, const PDFPageRef& page)
{
    const int count = selection.numberOfTextRangesOnPage(page);
    // The range's end is exclusive: a range at 4 with 3 characters ends at 7, and its last
    // character is 6.
    return count > 0 ? selection.rangeAtIndexOnPage(count - 1, page).end() - 1 : -1;
}

PDFSelectionRef selectionByAddingSelections(const std::vector<PDFSelectionRef>& selections)
{
    // The first entry is the base of the result, so a null there gives null even when later
    // entries are set. Later nulls are just skipped.
    if (selections.empty() || !selections.front())
        return nullptr;
    // Adding to a copy keeps the caller's first selection as it was.
    PDFSelectionRef result = selections.front()->copy();
    for (size_t i = 1; i < selections.size(); ++i)
        if (selections[i])
            result->addSelection(*selections[i]);
    return result;
}

PDFPageRef safePage(const PDFSelection& selection, const PDFPageRef& page)
{
    // The engine keeps no empty ranges: a page with a range holds characters.
    return page && selection.numberOfTextRangesOnPage(page) > 0 ? page : nullptr;
}

PDFPageRef safeFirstPage(const PDFSelection& selection)
{
    for (const PDFPageRef& page : selection.pages())
        if (safePage(selection, page))
            return page;
    return nullptr;
}

PDFPageRef safeLastPage(const PDFSelection& selection)
{
    const std::vector<PDFPageRef> pages = selection.pages();
    for (auto it = pages.rbegin(); it != pages.rend(); ++it)
        if (safePage(selection, *it))
            return *it;
    return nullptr;
}

bool hasCharacters(const PDFSelection& selection)
{
    return safeFirstPage(selection) != nullptr;
}

PDFPageRef pageForLineSelection(const PDFSelection& selection)
{
    // Unlike safeLastPage, this takes the last page without asking whether it has a text range.
    const std::vector<PDFPageRef> pages = selection.pages();
    return pages.empty() ? nullptr : pages.back();
}

} // namespace PDFSelectionExtensions

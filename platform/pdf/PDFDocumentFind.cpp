#include "PDFDocument.h"

#include "PDFPage.h"
#include "PDFPageTextInternal.h"
#include "PDFSelection.h"

#include <QTimer>
#include <algorithm>
#include <limits>

namespace {

bool isSpaceAt(const PDFPageText& text, int i)
{
    const PDFPageText::Kind kind = text.chars[size_t(i)].kind;
    return kind == PDFPageText::Kind::LineBreak || (kind == PDFPageText::Kind::Glyph && text.text[i].isSpace());
}

bool isHyphen(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(0x00AD) || c == QChar(0x2010);
}

// The end of a match of `needle` starting at `start`, or -1. A run of white space in the
// needle matches a run of white space and line breaks within one block of text, and a
// hyphen ending a line is passed over inside a word, so that phrases and words broken
// over two lines are found.
int matchEnd(const PDFPageText& text, const QString& needle, int start, bool ignoreCase)
{
    int p = start;
    for (int j = 0; j < needle.size();) {
        if (needle[j].isSpace()) {
            while (j < needle.size() && needle[j].isSpace())
                ++j;
            const int runStart = p;
            while (p < text.size() && isSpaceAt(text, p))
                ++p;
            if (p == runStart)
                return -1;
            continue;
        }
        const QChar b = needle[j];
        if (j > 0 && p + 1 < text.size() && isHyphen(text.text[p]) && text.text[p] != b
            && text.chars[size_t(p + 1)].kind == PDFPageText::Kind::LineBreak)
            p += 2;
        if (p >= text.size() || text.isBreak(p))
            return -1;
        const QChar a = text.text[p];
        if (ignoreCase ? a.toCaseFolded() != b.toCaseFolded() : a != b)
            return -1;
        ++p;
        ++j;
    }
    return p;
}

std::vector<PDFTextRange> matchesOnPage(const PDFPageText& text, const QString& needle, unsigned options)
{
    std::vector<PDFTextRange> matches;
    if (needle.isEmpty())
        return matches;
    const bool ignoreCase = options & PDFFindCaseInsensitive;
    const bool wholeWords = options & PDFFindWholeWords;
    for (int i = 0; i < text.size();) {
        const bool wordBefore = i > 0 && isWordCharacter(text.text[i - 1]);
        const int end = wholeWords && wordBefore ? -1 : matchEnd(text, needle, i, ignoreCase);
        const bool wordAfter = end >= 0 && end < text.size() && isWordCharacter(text.text[end]);
        if (end > i && !(wholeWords && wordAfter)) {
            matches.push_back({i, end - i});
            i = end;
        } else {
            ++i;
        }
    }
    return matches;
}

} // namespace

// The asynchronous search under way: one page per event-loop turn. A turn holds the
// document only weakly until it runs, so a document destroyed meanwhile ends the search,
// and it checks after every signal that its state is still the document's search, so a
// search cancelled or replaced by a slot stops there.
struct PDFDocument::FindState {
    QStringList texts;
    unsigned options = 0;
    int searched = 0; // pages done so far

    static void schedule(PDFDocument& doc, const std::shared_ptr<FindState>& state)
    {
        QTimer::singleShot(0, [document = doc.weak_from_this(), state] {
            // Held for the turn: a slot may drop the last other reference to the document.
            if (const PDFDocumentRef keep = document.lock())
                step(*keep, state);
        });
    }

    static void step(PDFDocument& doc, const std::shared_ptr<FindState>& state)
    {
        auto current = [&] { return doc.find_ == state; };
        if (!current())
            return;
        if (state->searched < doc.pageCount()) {
            const int index = state->options & PDFFindBackwards ? doc.pageCount() - 1 - state->searched
                                                                : state->searched;
            ++state->searched;
            emit doc.didBeginPageFind(index);
            if (!current())
                return;
            for (const auto& match : doc.findStringsOnPage(state->texts, index, state->options)) {
                emit doc.didMatchString(match);
                if (!current())
                    return;
            }
            emit doc.didEndPageFind(index);
            if (!current())
                return;
        }
        if (state->searched < doc.pageCount()) {
            schedule(doc, state);
        } else {
            doc.find_.reset();
            emit doc.didEndFind();
        }
    }
};

std::vector<PDFSelectionRef> PDFDocument::findStringOnPage(const QString& text, int pageIndex, unsigned options)
{
    std::vector<PDFSelectionRef> result;
    const PDFPageRef p = page(pageIndex);
    if (!p)
        return result;
    for (const auto& range : matchesOnPage(*p->textLayout(), text, options))
        result.push_back(std::make_shared<PDFSelection>(p, range));
    if (options & PDFFindBackwards)
        std::reverse(result.begin(), result.end());
    return result;
}

std::vector<PDFSelectionRef> PDFDocument::findString(const QString& text, unsigned options)
{
    std::vector<PDFSelectionRef> result;
    for (int i = 0; i < pageCount(); ++i) {
        const int index = options & PDFFindBackwards ? pageCount() - 1 - i : i;
        for (auto& match : findStringOnPage(text, index, options))
            result.push_back(std::move(match));
    }
    return result;
}

PDFSelectionRef PDFDocument::findStringFromSelection(const QString& text, const PDFSelectionRef& selection,
                                                     unsigned options)
{
    const bool backwards = options & PDFFindBackwards;
    // Where the search starts: the selection's end (start), else the document's start (end).
    int anchorPage = backwards ? pageCount() - 1 : 0;
    int anchor = backwards ? std::numeric_limits<int>::max() : 0;
    const auto pages = selection ? selection->pages() : std::vector<PDFPageRef>();
    const PDFPageRef page = pages.empty() ? nullptr : backwards ? pages.front() : pages.back();
    if (page && page->document().get() == this) {
        anchorPage = page->pageIndex();
        anchor = backwards ? selection->rangeAtIndexOnPage(0, page).location
                           : selection->rangeAtIndexOnPage(selection->numberOfTextRangesOnPage(page) - 1, page).end();
    }
    for (int index = anchorPage; index >= 0 && index < pageCount(); index += backwards ? -1 : 1) {
        const PDFPageRef p = this->page(index);
        if (!p)
            continue;
        auto matches = matchesOnPage(*p->textLayout(), text, options);
        if (backwards)
            std::reverse(matches.begin(), matches.end());
        for (const auto& m : matches)
            if (index != anchorPage || (backwards ? m.end() <= anchor : m.location >= anchor))
                return std::make_shared<PDFSelection>(p, m);
    }
    return nullptr;
}

std::vector<PDFSelectionRef> PDFDocument::findStringsOnPage(const QStringList& texts, int pageIndex, unsigned options)
{
    if (texts.size() == 1)
        return findStringOnPage(texts.front(), pageIndex, options);
    // The matches of all the strings, in the page's reading order.
    std::vector<std::pair<int, PDFSelectionRef>> placed;
    const PDFPageRef p = page(pageIndex);
    for (const QString& text : texts)
        for (auto& match : findStringOnPage(text, pageIndex, options & ~unsigned(PDFFindBackwards)))
            placed.emplace_back(match->rangeAtIndexOnPage(0, p).location, std::move(match));
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<PDFSelectionRef> result;
    for (auto& entry : placed)
        result.push_back(std::move(entry.second));
    if (options & PDFFindBackwards)
        std::reverse(result.begin(), result.end());
    return result;
}

void PDFDocument::beginFindString(const QString& text, unsigned options)
{
    beginFindStrings({text}, options);
}

void PDFDocument::beginFindStrings(const QStringList& texts, unsigned options)
{
    cancelFindString();
    auto state = std::make_shared<FindState>();
    state->texts = texts;
    state->options = options;
    find_ = state;
    emit didBeginFind();
    FindState::schedule(*this, state);
}

void PDFDocument::cancelFindString()
{
    find_.reset();
}

bool PDFDocument::isFinding() const
{
    return find_ != nullptr;
}

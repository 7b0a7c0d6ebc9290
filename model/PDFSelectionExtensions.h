#pragma once
// What the system adds to text selections: cleaned text for labels and notes, a context
// text for search results, a whole-word test, the pages that really hold selected
// characters, a destination and a page number read from the selected text.

#include "platform/pdf/PDFDestination.h"
#include "platform/pdf/PDFSelection.h"

#include <QString>
#include <memory>
#include <vector>

class QTextDocument;

namespace PDFSelectionExtensions {

// The lines' text joined with single spaces, without characters that cannot be shown,
// white space collapsed and trimmed.
QString cleanedString(const PDFSelection& selection);
// The same without collapsing and trimming.
QString myString(const PDFSelection& selection);
bool hasString(const PDFSelection& selection);
// The match with up to 10 characters before and 50 after it, between ellipses, the match
// on a yellow background.
std::shared_ptr<QTextDocument> contextString(const PDFSelection& selection);
// No letter directly before or after the selection on its page.
bool isMatchWholeWord(const PDFSelection& selection);
// On the first page with characters, at the top-left corner of the selection there;
// invalid without such a page.
PDFDestination destination(const PDFSelection& selection);
// The text as a number when, trimmed of digits and then of white space at both ends,
// nothing is left; else -1.
qint64 integerPageValue(const PDFSelection& selection);
// The display label of the first page with characters; empty without one.
QString firstPageLabel(const PDFSelection& selection);
// The index of the first (last) selected character on the page; -1 when there is none.
int safeIndexOfFirstCharacterOnPage(const PDFSelection& selection, const PDFPageRef& page);
int safeIndexOfLastCharacterOnPage(const PDFSelection& selection, const PDFPageRef& page);
// A copy of the first selection with all others added; null for none.
PDFSelectionRef selectionByAddingSelections(const std::vector<PDFSelectionRef>& selections);

// The page when the selection holds characters on it; null otherwise.
PDFPageRef safePage(const PDFSelection& selection, const PDFPageRef& page);
PDFPageRef safeFirstPage(const PDFSelection& selection);
PDFPageRef safeLastPage(const PDFSelection& selection);
bool hasCharacters(const PDFSelection& selection);
// The last of the selection's pages.
PDFPageRef pageForLineSelection(const PDFSelection& selection);

} // namespace PDFSelectionExtensions

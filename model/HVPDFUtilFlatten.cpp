/*
 * Burns annotations into the content of their pages, in the given document or in a copy written to
 * the temporary folder. The public functions differ mainly in the predicate they hand to
 * flattenChosen(), which adds the common test of canFlattenAnnotation() to it.
 * FlattenPDFDocumentWithAnnotations() works on the document itself and writes no file. The others
 * copy first, flatten the copy and then write it over its own file, so the source keeps its live
 * annotations.
 */
#include "model/HVPDFUtil.h"

#include "foundation/HVCUtilities.h"
#include "model/HVAnnotation.h"
#include "platform/pdf/PDFAnnotation.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/pdf/PDFPage.h"

#include <QFile>
#include <algorithm>
#include <functional>

namespace {

using Choice = std::function<bool(const PDFAnnotationRef&)>;

// Flattens, on each page of `doc`, the annotations `choose` picks (in page order, so they
// stack as they did); answers the indexes of the pages that changed, none on failure.
std::optional<std::vector<int>> flattenChosen(const PDFDocumentRef& doc, const Choice& choose, QString* error)
{
    std::vector<int> changed;
    for (int i = 0; i < doc->pageCount(); ++i) {
        const auto page = doc->page(i);
        if (!page)
            continue;
        std::vector<PDFAnnotationRef> chosen;
        // The choice is complete before flattening starts, so the page's list is not walked while
        // annotations are leaving it.
        for (const auto& annotation : page->annotations())
            if (HVPDFUtil::canFlattenAnnotation(annotation) && choose(annotation))
                chosen.push_back(annotation);
        if (chosen.empty())
            continue;
        // The first page that fails ends the walk. Pages before it are not rolled back, which
        // matters to a caller working on its own document rather than on a copy.
        if (!page->flattenAnnotations(chosen, error))
            return std::nullopt;
        // Success of the call alone does not mark the page as changed: at least one chosen
        // annotation must have lost its page, the sign that it was burnt in.
        if (std::any_of(chosen.begin(), chosen.end(), [](const PDFAnnotationRef& a) { return !a->page(); }))
            changed.push_back(i);
    }
    return changed;
}

// A copy of `doc` in a new file of the temporary folder, opened and unlocked as `doc` is.
PDFDocumentRef copyInTemporaryFolder(const PDFDocumentRef& doc, QString* error)
{
    const QString path = HVCUtilities::tempPDFFile();
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("The temporary folder cannot be made.");
        return nullptr;
    }
    const QByteArray data = doc->dataRepresentation({}, error);
    QFile file(path);
    // A short write counts as a failure. QFile buffers its writes, so a full disk may show only at
    // flush().
    if (data.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush()) {
        // A message that is already there is kept, so that a cause given by dataRepresentation()
        // is not replaced by the file's.
        if (error && error->isEmpty())
            *error = QStringLiteral("The copy cannot be written: %1").arg(file.errorString());
        return nullptr;
    }
    file.close();
    PDFDocumentRef copy = PDFDocument::openFile(path, error);
    // The copy can open locked like its source, and its pages are needed next, so the source's
    // password is tried on it.
    if (copy && copy->isLocked() && !copy->unlockWithPassword(doc->password())) {
        if (error)
            *error = QStringLiteral("The copy cannot be unlocked.");
        return nullptr;
    }
    return copy;
}

// The flattened copy: `choose` picks what is burnt in; written to its own file.
PDFDocumentRef flattenedCopy(const PDFDocumentRef& doc, const Choice& choose, QString* error)
{
    if (!doc || doc->isLocked()) {
        if (error)
            *error = QStringLiteral("The document is locked.");
        return nullptr;
    }
    PDFDocumentRef copy = copyInTemporaryFolder(doc, error);
    // Only a missing result stops here. An empty list of changed pages passes, so a document with
    // nothing to flatten still gives a copy.
    if (!copy || !flattenChosen(copy, choose, error) || !copy->writeToFile(copy->filePath(), {}, error))
        return nullptr;
    return copy;
}

// Whether the user may flatten this annotation: its kind says so.
bool kindCanFlatten(const PDFAnnotationRef& annotation)
{
    const HVAnnotation* kind = HVAnnotationOf(annotation);
    return kind && kind->canFlatten();
}

} // namespace

bool HVPDFUtil::canFlattenAnnotation(const PDFAnnotationRef& annotation)
{
    if (!annotation)
        return false;
    const QString type = annotation->type();
    // What gets burnt in is the appearance stream, so an annotation without one is refused. A link
    // or a form field would stop working once it became page content.
    return type != "Link" && type != "Popup" && type != "Widget" && annotation->hasAppearanceStream();
}

bool HVPDFUtil::isSignatureAnnotation(const PDFAnnotationRef& annotation)
{
    // Only the exact contents mark an ink annotation as a signature; with other contents it counts
    // as ordinary ink.
    return annotation && annotation->type() == "Ink" && annotation->contents() == "HVSignature";
}

std::optional<HVPDFUtil::FlattenedPages> HVPDFUtil::ReplcePagesWithFlattenPDFDocumentWithAnnotations(
    const PDFDocumentRef& doc, const std::vector<PDFAnnotationRef>& annotations, QString* error)
{
    // The listed annotations are found in the copy at the same page and list position.
    std::vector<std::pair<int, int>> places;
    for (const auto& annotation : annotations) {
        const auto page = kindCanFlatten(annotation) ? annotation->page() : nullptr;
        if (!page || page->document() != doc)
            continue;
        const auto list = page->annotations();
        // The third annotation of the first page is noted as (0, 2). One that is not in its page's
        // list gets the list's size as its position.
        places.emplace_back(page->pageIndex(), int(std::find(list.begin(), list.end(), annotation) - list.begin()));
    }
    if (places.empty()) {
        if (error)
            *error = QStringLiteral("None of the annotations can be flattened.");
        return std::nullopt;
    }
    PDFDocumentRef copy = copyInTemporaryFolder(doc, error);
    if (!copy)
        return std::nullopt;
    std::vector<PDFAnnotationRef> chosen;
    for (const auto& [pageIndex, position] : places) {
        const auto list = copy->page(pageIndex)->annotations();
        // Drops a position past the end, such as the one noted for an annotation that was not
        // found.
        if (position < int(list.size()))
            chosen.push_back(list[size_t(position)]);
    }
    // The comparison is by reference, so it relies on the copy giving out the same annotation
    // objects at each call of annotations().
    const Choice isChosen = [&](const PDFAnnotationRef& a) {
        return std::find(chosen.begin(), chosen.end(), a) != chosen.end();
    };
    const auto changed = flattenChosen(copy, isChosen, error);
    // Unlike in flattenedCopy(), no changed page means no result, as there would be nothing to
    // replace.
    if (!changed || changed->empty() || !copy->writeToFile(copy->filePath(), {}, error))
        return std::nullopt;
    FlattenedPages result;
    result.path = copy->filePath();
    result.document = copy;
    // Both lists grow together: entry k of oldPages and entry k of newPages are the same page
    // before and after. Unchanged pages appear in neither.
    for (int index : *changed) {
        result.oldPages.push_back(doc->page(index));
        result.newPages.push_back(copy->page(index));
    }
    return result;
}

PDFDocumentRef HVPDFUtil::FlattenPDFDocumentApplyAll(const PDFDocumentRef& doc, bool applyAll, QString* error)
{
    // An annotation that does not print stays live in the copy even with applyAll. The
    // annotation's kind is not asked here.
    return flattenedCopy(
        doc, [applyAll](const PDFAnnotationRef& a) { return a->shouldPrint() && (applyAll || isSignatureAnnotation(a)); },
        error);
}

// Changes the document in place. True means that at least one page had an annotation burnt in; a
// null document, an empty choice and a failed page all give false.
bool HVPDFUtil::FlattenPDFDocumentWithAnnotations(const PDFDocumentRef& doc,
                                                  const std::vector<PDFAnnotationRef>& annotations)
{
    if (!doc)
        return false;
    const Choice isListed = [&](const PDFAnnotationRef& a) {
        return kindCanFlatten(a) && std::find(annotations.begin(), annotations.end(), a) != annotations.end();
    };
    const auto changed = flattenChosen(doc, isListed, nullptr);
    return changed && !changed->empty();
}

PDFDocumentRef HVPDFUtil::FlattenPDFDocumentIfNeed(const PDFDocumentRef& doc)
{
    // The test is for display, not for printing as in FlattenPDFDocumentApplyAll(). No error text
    // is collected, so a null result is the only sign of failure.
    return flattenedCopy(
        doc, [](const PDFAnnotationRef& a) { return a->shouldDisplay() && isSignatureAnnotation(a); }, nullptr);
}

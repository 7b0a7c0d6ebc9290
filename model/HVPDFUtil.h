#pragma once
// Translations of key strings, menu titles and annotations into annotation tool codes,
// questions about tools, the zoom steps of the scale menu, and flattening
// (HVPDFUtilFlatten.cpp). Class operations only.

#include "model/HVPDFAnnotationTool.h"

#include "platform/pdf/PDFTypes.h"

#include <QString>
#include <optional>
#include <vector>

class HVPDFUtil {
public:
    HVPDFUtil() = delete;

    // The exact (case-sensitive) title of an annotation menu item; None for any other.
    static HVPDFAnnotationTool PDFAnnotationToolForMenuTitle(const QString& title);
    // The exact key string ("Line", "Text" for the note tool, ...); None for any other.
    static HVPDFAnnotationTool PDFAnnotationToolForKey(const QString& key);
    // By the annotation's type; text markup by its markup type. Arrows are lines (Line).
    static HVPDFAnnotationTool PDFAnnotationToolForAnnotaion(const PDFAnnotation& annotation);

    // Highlight, strike-out and underline: they work on a text selection.
    static bool IsPDFAnnotationMarkupTool(unsigned tool);
    // May a click without a drag create an annotation with this tool?
    static bool canAddAnnotationWithEmptyBounds(unsigned tool);

    // The zoom step at an index of the scale menu; 1.0 outside the table. The first three
    // entries (-1, -2, -3) mark the fitting items and are never a scale.
    static double GetScaleFactorAtIndex(unsigned long long index);

    // The annotations of the list, in its order, that can be flattened and lie on `page`.
    static std::vector<PDFAnnotationRef> FindAnnotationsInPage(const std::vector<PDFAnnotationRef>& annotations,
                                                               const PDFPageRef& page);

    // The pages a flattening re-rendered, the pages that replace them (the i-th new one
    // takes the place of the i-th old one), the temporary file the new pages live in and
    // their document, which lives as long as this is kept.
    struct FlattenedPages {
        std::vector<PDFPageRef> oldPages;
        std::vector<PDFPageRef> newPages;
        QString path;
        PDFDocumentRef document;
    };

    // Flattening places each annotation's own appearance into its page's content and takes
    // the annotation off the page; nothing else of the document changes. Annotations without
    // an appearance, links, pop-ups and form fields are passed over, and so are listed
    // annotations whose kind answers canFlatten NO.

    // A copy of the document (in the application's temporary folder) in which the listed
    // annotations' pages are flattened; `doc` is not changed. None when no listed
    // annotation can be flattened or a step failed (the reason in `error`). The new pages
    // go in with PDFDocument::replacePageAtIndexWithPage, so that what pointed at an old
    // page points at its replacement.
    static std::optional<FlattenedPages> ReplcePagesWithFlattenPDFDocumentWithAnnotations(
        const PDFDocumentRef& doc, const std::vector<PDFAnnotationRef>& annotations, QString* error = nullptr);
    // A flattened copy of the document, written to a new temporary file: with `applyAll`
    // every printable annotation is burnt in, otherwise only the printable signatures.
    // Everything else stays: page boxes, links, outline, page labels, form fields and the
    // encryption with its passwords. Null, with the reason in `error`, when it failed.
    static PDFDocumentRef FlattenPDFDocumentApplyAll(const PDFDocumentRef& doc, bool applyAll,
                                                    QString* error = nullptr);
    // Flattens the listed annotations in `doc` itself; the pages stay the same objects, so
    // whatever points at them still does. True when any annotation was flattened.
    static bool FlattenPDFDocumentWithAnnotations(const PDFDocumentRef& doc,
                                                  const std::vector<PDFAnnotationRef>& annotations);
    // As FlattenPDFDocumentApplyAll without applyAll, burning in the displayed signatures.
    static PDFDocumentRef FlattenPDFDocumentIfNeed(const PDFDocumentRef& doc);

    // Whether flattening can place this annotation at all: it has an appearance and is
    // neither a link, a pop-up nor a form field. Which of the annotations the user picked
    // are flattened is their kind's answer (HVAnnotation::canFlatten).
    static bool canFlattenAnnotation(const PDFAnnotationRef& annotation);
    // A placed signature: an ink annotation whose contents is "HVSignature".
    static bool isSignatureAnnotation(const PDFAnnotationRef& annotation);
};

/*
 * Duplicates the top level of an annotation's dictionary, strips the keys leading back into its
 * document, then grafts the rest into the target.
 */
#include "PDFAnnotation.h"

#include "Fz.h"
#include "PDFAnnotationInternal.h"
#include "PDFDocument.h"

void annot::removeDocumentTies(fz_context* c, pdf_obj* dict)
{
    pdf_dict_del(c, dict, PDF_NAME(P));
    pdf_dict_del(c, dict, PDF_NAME(Popup));
    pdf_dict_del(c, dict, PDF_NAME(Parent));
    pdf_dict_del(c, dict, PDF_NAME(IRT));
    pdf_dict_del(c, dict, PDF_NAME(Dest));
    // Other actions, such as a link's /URI, stay with the copy.
    if (pdf_name_eq(c, pdf_dict_getp(c, dict, "A/S"), PDF_NAME(GoTo)))
        pdf_dict_del(c, dict, PDF_NAME(A));
}

PDFAnnotationRef PDFAnnotation::copyForDocument(const PDFDocumentRef& doc) const
{
    if (!doc)
        return nullptr;
    fz_context* c = fz::ctx();
    pdf_obj* const source = object();
    pdf_obj* shallow = nullptr;
    pdf_obj* copy = nullptr;
    const bool ok = fz::attempt([&] {
        // Deleting keys from this copy leaves the source intact; it must precede the graft, which
        // follows references and would pull in the page.
        shallow = pdf_copy_dict(c, source);
        annot::removeDocumentTies(c, shallow);
        copy = pdf_graft_object(c, doc->pdf(), shallow);
    });
    pdf_drop_obj(c, shallow);
    PDFAnnotationRef annotation = ok ? fromObject(copy) : nullptr;
    pdf_drop_obj(c, copy);
    if (annotation)
        annotation->document_ = doc;
    return annotation;
}

#include "PDFAnnotation.h"

#include "Fz.h"
#include "PDFDocument.h"

PDFAnnotationRef PDFAnnotation::copyForDocument(const PDFDocumentRef& doc) const
{
    if (!doc)
        return nullptr;
    fz_context* c = fz::ctx();
    pdf_obj* const source = object();
    pdf_obj* shallow = nullptr;
    pdf_obj* copy = nullptr;
    const bool ok = fz::attempt([&] {
        // What points into the source document stays behind: grafting would bring its
        // pages and annotations along.
        shallow = pdf_copy_dict(c, source);
        pdf_dict_del(c, shallow, PDF_NAME(P));
        pdf_dict_del(c, shallow, PDF_NAME(Popup));
        pdf_dict_del(c, shallow, PDF_NAME(Parent));
        pdf_dict_del(c, shallow, PDF_NAME(IRT));
        pdf_dict_del(c, shallow, PDF_NAME(Dest));
        if (pdf_name_eq(c, pdf_dict_getp(c, shallow, "A/S"), PDF_NAME(GoTo)))
            pdf_dict_del(c, shallow, PDF_NAME(A));
        copy = pdf_graft_object(c, doc->pdf(), shallow);
    });
    pdf_drop_obj(c, shallow);
    PDFAnnotationRef annotation = ok ? fromObject(copy) : nullptr;
    pdf_drop_obj(c, copy);
    if (annotation)
        annotation->document_ = doc;
    return annotation;
}

#include "PDFPageFormInternal.h"

pdf_obj* newFormForPage(fz_context* c, pdf_document* target, pdf_obj* page)
{
    pdf_obj* form = nullptr;
    pdf_obj* resources = nullptr;
    fz_buffer* content = nullptr;
    fz_buffer* part = nullptr;
    pdf_graft_map* map = nullptr;
    fz_var(form);
    fz_var(resources);
    fz_var(content);
    fz_var(part);
    fz_var(map);
    fz_try(c)
    {
        const fz_rect mediaBox = pdf_to_rect(c, pdf_dict_get_inheritable(c, page, PDF_NAME(MediaBox)));
        // The content may be one stream or an array of them: joined with line ends, as
        // readers run them.
        content = fz_new_buffer(c, 1024);
        pdf_obj* contents = pdf_dict_get(c, page, PDF_NAME(Contents));
        const int parts = pdf_is_array(c, contents) ? pdf_array_len(c, contents) : 1;
        for (int i = 0; i < parts; ++i) {
            pdf_obj* stream = pdf_is_array(c, contents) ? pdf_array_get(c, contents, i) : contents;
            if (!pdf_is_stream(c, stream))
                continue;
            part = pdf_load_stream(c, stream);
            fz_append_buffer(c, content, part);
            fz_append_byte(c, content, '\n');
            fz_drop_buffer(c, part);
            part = nullptr;
        }
        map = pdf_new_graft_map(c, target);
        pdf_obj* source = pdf_dict_get_inheritable(c, page, PDF_NAME(Resources));
        resources = source ? pdf_graft_mapped_object(c, map, source) : pdf_new_dict(c, target, 0);
        form = pdf_new_xobject(c, target, mediaBox, fz_identity, resources, content);
    }
    fz_always(c)
    {
        pdf_drop_graft_map(c, map);
        pdf_drop_obj(c, resources);
        fz_drop_buffer(c, part);
        fz_drop_buffer(c, content);
    }
    fz_catch(c)
    {
        pdf_drop_obj(c, form);
        fz_rethrow(c);
    }
    return form;
}

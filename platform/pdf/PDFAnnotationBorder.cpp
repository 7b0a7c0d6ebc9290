// An annotation's border: written as a border style dictionary (/BS); read from it, or
// from the older /Border array of files that have no /BS. With neither, readers draw a
// 1-point solid border, and that is the border answered. Widths and dash lengths are held
// to what a page can hold, read or set; a border that is not finite is not set.

#include "PDFAnnotation.h"

#include "Fz.h"
#include "PDFAnnotationInternal.h"
#include "PDFGeometryInternal.h"

namespace {

struct StyleName {
    PDFBorderStyle style;
    const char* name;
};

constexpr StyleName kStyles[] = {
    {kPDFBorderStyleSolid, "S"},   {kPDFBorderStyleDashed, "D"},    {kPDFBorderStyleBeveled, "B"},
    {kPDFBorderStyleInset, "I"},   {kPDFBorderStyleUnderline, "U"},
};

QVector<double> heldDash(QVector<double> lengths)
{
    for (double& length : lengths)
        length = fz::heldLength(length);
    return lengths;
}

} // namespace

std::optional<PDFBorder> PDFAnnotation::border() const
{
    fz_context* c = fz::ctx();
    pdf_obj* const dict = object();
    pdf_obj* bs = nullptr;
    pdf_obj* array = nullptr;
    fz::attempt([&] {
        bs = pdf_resolve_indirect(c, pdf_dict_get(c, dict, PDF_NAME(BS)));
        array = pdf_resolve_indirect(c, pdf_dict_get(c, dict, PDF_NAME(Border)));
        if (!pdf_is_dict(c, bs))
            bs = nullptr;
        if (!pdf_is_array(c, array))
            array = nullptr;
    });
    PDFBorder border;
    if (bs) {
        fz::attempt([&] {
            pdf_obj* width = pdf_dict_get(c, bs, PDF_NAME(W));
            if (pdf_is_number(c, width))
                border.setLineWidth(fz::heldLength(pdf_to_real(c, width), 1));
        });
        const QString style = annot::nameForKey(bs, "S");
        for (const auto& entry : kStyles)
            if (style == entry.name)
                border.setStyle(entry.style);
        pdf_obj* dash = nullptr;
        fz::attempt([&] { dash = pdf_dict_get(c, bs, PDF_NAME(D)); });
        border.setDashPattern(heldDash(annot::numbers(dash)));
        return border;
    }
    if (!array)
        return border;
    // [horizontal-radius vertical-radius width [dash]]; a zero width is no border.
    double width = 1;
    pdf_obj* dashArray = nullptr;
    fz::attempt([&] {
        width = pdf_array_get_real(c, array, 2);
        dashArray = pdf_array_get(c, array, 3);
    });
    const QVector<double> dash = heldDash(annot::numbers(dashArray));
    width = fz::heldLength(width, 1);
    if (width <= 0)
        return std::nullopt;
    border.setLineWidth(width);
    if (!dash.isEmpty()) {
        border.setStyle(kPDFBorderStyleDashed);
        border.setDashPattern(dash);
    }
    return border;
}

void PDFAnnotation::setBorder(const std::optional<PDFBorder>& border)
{
    if (border && (!std::isfinite(border->lineWidth()) ||
                   std::any_of(border->dashPattern().cbegin(), border->dashPattern().cend(),
                               [](double length) { return !std::isfinite(length); })))
        return;
    if (border == this->border())
        return;
    fz_context* c = fz::ctx();
    pdf_obj* dict = object();
    if (!border) {
        // No /BS, and a zero-width /Border so that readers draw no default border.
        fz::attempt([&] {
            pdf_dict_del(c, dict, PDF_NAME(BS));
            pdf_obj* array = annot::newArrayLike(c, dict, 3);
            pdf_dict_put_drop(c, dict, PDF_NAME(Border), array);
            pdf_array_push_int(c, array, 0);
            pdf_array_push_int(c, array, 0);
            pdf_array_push_int(c, array, 0);
        });
        didChange();
        return;
    }
    const char* style = "S";
    for (const auto& entry : kStyles)
        if (border->style() == entry.style)
            style = entry.name;
    const double width = fz::heldLength(border->lineWidth());
    const QVector<double> dash = heldDash(border->dashPattern());
    const int count = int(dash.size());
    const double* lengths = dash.constData();
    fz::attempt([&] {
        pdf_dict_del(c, dict, PDF_NAME(Border));
        pdf_obj* bs = annot::newDictLike(c, dict, 4);
        pdf_dict_put_drop(c, dict, PDF_NAME(BS), bs);
        pdf_dict_put(c, bs, PDF_NAME(Type), PDF_NAME(Border));
        pdf_dict_put_real(c, bs, PDF_NAME(W), width);
        pdf_dict_put_drop(c, bs, PDF_NAME(S), pdf_new_name(c, style));
        if (count > 0) {
            pdf_obj* array = pdf_dict_put_array(c, bs, PDF_NAME(D), count);
            for (int i = 0; i < count; ++i)
                pdf_array_push_real(c, array, lengths[i]);
        }
    });
    didChange();
}

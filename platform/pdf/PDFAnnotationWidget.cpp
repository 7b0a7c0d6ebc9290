// Form field widgets read from files. Values are set through MuPDF's form support, which
// also redraws the field's appearance.

#include "PDFAnnotationKinds.h"

#include "Fz.h"

#include "PDFAnnotationInternal.h"
#include "PDFPage.h"

#include <cstring>

namespace {

// The MuPDF widget of `dict` on its loaded page, or null.
pdf_annot* widgetFor(const PDFAnnotation& annotation)
{
    const auto page = annotation.page();
    // A widget exists only on a loaded page, so without one the callers get null and set no value.
    pdf_page* loaded = page ? page->pdf() : nullptr;
    if (!loaded)
        return nullptr;
    fz_context* c = fz::ctx();
    pdf_annot* found = nullptr;
    pdf_obj* dict = annotation.object();
    fz::attempt([&] { found = annot::findAnnot(c, loaded, dict); });
    return found;
}

QString fieldValue(pdf_obj* dict)
{
    const char* value = nullptr;
    fz::attempt([&] { value = pdf_field_value(fz::ctx(), dict); });
    return fz::str(value);
}

// After MuPDF set the value of `widget`: redraws it and marks the page changed.
void valueSet(const PDFAnnotation& annotation, pdf_annot* widget)
{
    const auto page = annotation.page();
    if (!page)
        return;
    if (widget)
        page->updateAnnotation(widget);
    page->markChanged();
}

int fieldFlags(pdf_obj* dict)
{
    // A failed read leaves no flags set, so each of the tests below answers false.
    int flags = 0;
    fz::attempt([&] { flags = pdf_field_flags(fz::ctx(), dict); });
    return flags;
}

} // namespace

bool PDFAnnotationWidget::isReadOnly() const
{
    return fieldFlags(object()) & PDF_FIELD_IS_READ_ONLY;
}

bool PDFAnnotationTextWidget::isMultiline() const
{
    // The higher flag bits mean different things for different field types, so this mask suits
    // text fields only, as the push button mask suits buttons.
    return fieldFlags(object()) & PDF_TX_FIELD_IS_MULTILINE;
}

bool PDFAnnotationButtonWidget::isPushButton() const
{
    return fieldFlags(object()) & PDF_BTN_FIELD_IS_PUSHBUTTON;
}

QStringList PDFAnnotationChoiceWidget::options(bool exportValues) const
{
    fz_context* c = fz::ctx();
    pdf_obj* const dict = object();
    QStringList result;
    int count = 0;
    fz::attempt([&] { count = pdf_choice_field_option_count(c, dict); });
    for (int i = 0; i < count; ++i) {
        const char* option = nullptr;
        // An option that fails is still appended, which keeps list positions equal to MuPDF's
        // option indices.
        fz::attempt([&] { option = pdf_choice_field_option(c, dict, exportValues, i); });
        result.append(fz::str(option));
    }
    return result;
}

QString PDFAnnotationWidget::fieldName() const
{
    fz_context* c = fz::ctx();
    pdf_obj* const dict = object();
    char* name = nullptr;
    fz::attempt([&] { name = pdf_field_name(c, dict); });
    const QString result = fz::str(name);
    // The name is allocated for the caller, unlike the borrowed pointer in fieldValue(), so it is
    // freed once the QString has been made.
    fz_free(c, name);
    return result;
}

QString PDFAnnotationTextWidget::stringValue() const
{
    return fieldValue(object());
}

void PDFAnnotationTextWidget::setStringValue(const QString& value)
{
    pdf_annot* widget = widgetFor(*this);
    // Held in a variable so that the bytes outlive the MuPDF call that reads them.
    const QByteArray utf8 = value.toUtf8();
    if (widget)
        fz::attempt([&] { pdf_set_text_field_value(fz::ctx(), widget, utf8.constData()); });
    valueSet(*this, widget);
}

int PDFAnnotationButtonWidget::state() const
{
    pdf_obj* const dict = object();
    const char* state = nullptr;
    fz::attempt([&] { state = pdf_to_name(fz::ctx(), pdf_dict_get(fz::ctx(), dict, PDF_NAME(AS))); });
    // "Off" is the PDF name for an unchecked button, and any other name, such as "Yes", counts as
    // on. A missing entry reads as an empty name and gives 0.
    return state && *state && strcmp(state, "Off") != 0 ? 1 : 0;
}

void PDFAnnotationButtonWidget::setState(int state)
{
    // pdf_toggle_widget() flips the button and takes no target state, so it may run only when the
    // state differs. Any nonzero value means on: setState(2) on a checked button does nothing.
    if ((state != 0) == (this->state() != 0))
        return;
    pdf_annot* widget = widgetFor(*this);
    if (widget)
        fz::attempt([&] { pdf_toggle_widget(fz::ctx(), widget); });
    valueSet(*this, widget);
}

QString PDFAnnotationChoiceWidget::stringValue() const
{
    return fieldValue(object());
}

void PDFAnnotationChoiceWidget::setStringValue(const QString& value)
{
    pdf_annot* widget = widgetFor(*this);
    const QByteArray utf8 = value.toUtf8();
    // The choice is passed as one string, so this sets a single selected value.
    if (widget)
        fz::attempt([&] { pdf_set_choice_field_value(fz::ctx(), widget, utf8.constData()); });
    valueSet(*this, widget);
}

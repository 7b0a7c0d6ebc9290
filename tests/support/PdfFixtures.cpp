#include "PdfFixtures.h"

#include "platform/pdf/Fz.h"
#include "platform/pdf/PDFDocument.h"

#include <QDir>
#include <QFile>

namespace fixtures {

namespace {

// A PDF literal string: backslash, parentheses escaped; Latin-1 text only.
QByteArray literal(const QString& text)
{
    QByteArray out = "(";
    for (char c : text.toLatin1()) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + ")";
}

QByteArray contentFor(const PageSpec& spec)
{
    QByteArray content = "BT /Helv 12 Tf 16 TL ";
    content += QByteArray::number(72) + " " + QByteArray::number(spec.size.height() - 72) + " Td ";
    for (const QString& line : spec.lines)
        content += literal(line) + " Tj T* ";
    return content + "ET\n";
}

} // namespace

QByteArray pdfWithPages(const std::vector<PageSpec>& pages)
{
    fz_context* c = fz::ctx();
    std::vector<QByteArray> contents;
    for (const PageSpec& spec : pages)
        contents.push_back(contentFor(spec));

    pdf_document* doc = nullptr;
    fz_buffer* out = nullptr;
    fz_output* stream = nullptr;
    QByteArray result;
    fz::run([&] {
        doc = pdf_create_document(c);
        fz_font* font = fz_new_base14_font(c, "Helvetica");
        pdf_obj* fontRef = pdf_add_simple_font(c, doc, font, PDF_SIMPLE_ENCODING_LATIN);
        fz_drop_font(c, font);
        for (size_t i = 0; i < pages.size(); ++i) {
            pdf_obj* resources = pdf_new_dict(c, doc, 1);
            pdf_obj* fonts = pdf_dict_put_dict(c, resources, PDF_NAME(Font), 1);
            pdf_dict_puts(c, fonts, "Helv", fontRef);
            fz_buffer* buf = fz_new_buffer_from_copied_data(
                c, reinterpret_cast<const unsigned char*>(contents[i].constData()), size_t(contents[i].size()));
            fz_rect box = fz_make_rect(0, 0, float(pages[i].size.width()), float(pages[i].size.height()));
            pdf_obj* page = pdf_add_page(c, doc, box, pages[i].rotation, resources, buf);
            pdf_insert_page(c, doc, -1, page);
            pdf_drop_obj(c, page);
            pdf_drop_obj(c, resources);
            fz_drop_buffer(c, buf);
        }
        pdf_drop_obj(c, fontRef);
        out = fz_new_buffer(c, 4096);
        stream = fz_new_output_with_buffer(c, out);
        pdf_write_options options = pdf_default_write_options;
        pdf_write_document(c, doc, stream, &options);
        fz_close_output(c, stream);
    });
    unsigned char* data = nullptr;
    size_t size = fz_buffer_storage(c, out, &data);
    result = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    fz_drop_output(c, stream);
    fz_drop_buffer(c, out);
    pdf_drop_document(c, doc);
    return result;
}

QByteArray pdfWithPageCount(int count)
{
    std::vector<PageSpec> pages(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        pages[size_t(i)].lines = {QStringLiteral("Page %1").arg(i + 1)};
    return pdfWithPages(pages);
}

QByteArray savedData(const std::shared_ptr<PDFDocument>& doc)
{
    fz_context* c = fz::ctx();
    fz_buffer* out = nullptr;
    fz_output* stream = nullptr;
    QByteArray result;
    const bool ok = fz::attempt([&] {
        out = fz_new_buffer(c, 4096);
        stream = fz_new_output_with_buffer(c, out);
        pdf_write_options options = pdf_default_write_options;
        pdf_write_document(c, doc->pdf(), stream, &options);
        fz_close_output(c, stream);
    });
    if (ok) {
        unsigned char* data = nullptr;
        const size_t size = fz_buffer_storage(c, out, &data);
        result = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    }
    fz_drop_output(c, stream);
    fz_drop_buffer(c, out);
    return result;
}

QString writeFile(const QString& dir, const QString& name, const QByteArray& data)
{
    const QString path = QDir(dir).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return {};
    return path;
}

} // namespace fixtures

/*
 * Builds PDFs in memory with MuPDF and derives variants from them; most functions take a whole
 * file as bytes and return another, so calls can be chained. The variants that change content,
 * structure or encryption go through rewrite(), which opens the bytes, runs an edit on the objects
 * and saves. The damaging ones patch the written bytes instead, so they depend on MuPDF's file
 * layout and belong at the end of a chain: a further rewrite would save a sound table again. The
 * remaining helpers write files to disk, run outside programs on them and compare pictures.
 */
#include "PdfFixtures.h"

#include "platform/pdf/Fz.h"
#include "platform/pdf/PDFDocument.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace fixtures {

namespace {

// A PDF literal string: backslash, parentheses escaped; Latin-1 text only.
QByteArray literal(const QString& text)
{
    QByteArray out = "(";
    // The text a(b) becomes (a\(b\)), as an unescaped closing parenthesis could end the string
    // early.
    for (char c : text.toLatin1()) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + ")";
}

QByteArray contentFor(const PageSpec& spec)
{
    // The 16 set by TL is the distance T* moves down after a line. On a page 792 high the Td goes
    // to 72 720. The name /Helv must match the key that pdfWithPages puts into the font resources.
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
    // MuPDF reports errors with longjmp, which runs no destructors, so the page contents are built
    // before entering fz::run.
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
        // One font object serves all pages; their resource dictionaries just refer to it.
        pdf_obj* fontRef = pdf_add_simple_font(c, doc, font, PDF_SIMPLE_ENCODING_LATIN);
        fz_drop_font(c, font);
        // Pages are appended to the root's kids directly: inserting each at the end walks
        // the tree to its last page, which for 10,000 pages takes seconds.
        pdf_obj* tree = pdf_dict_getp(c, pdf_trailer(c, doc), "Root/Pages");
        pdf_obj* kids = pdf_dict_get(c, tree, PDF_NAME(Kids));
        for (size_t i = 0; i < pages.size(); ++i) {
            pdf_obj* resources = pdf_new_dict(c, doc, 1);
            pdf_obj* fonts = pdf_dict_put_dict(c, resources, PDF_NAME(Font), 1);
            pdf_dict_puts(c, fonts, "Helv", fontRef);
            fz_buffer* buf = fz::newBuffer(c, contents[i]);
            fz_rect box = fz_make_rect(0, 0, float(pages[i].size.width()), float(pages[i].size.height()));
            // This makes the page object but does not hang it into the page tree, so the next
            // three lines set what pdf_insert_page would: /Parent, the entry in /Kids and the
            // /Count. The tree is flat, so /Count equals the length of /Kids.
            pdf_obj* page = pdf_add_page(c, doc, box, pages[i].rotation, resources, buf);
            pdf_dict_put(c, page, PDF_NAME(Parent), tree);
            pdf_array_push(c, kids, page);
            pdf_dict_put_int(c, tree, PDF_NAME(Count), pdf_array_len(c, kids));
            // The kids array and the page hold references of their own by now, so the local ones
            // can go.
            pdf_drop_obj(c, page);
            pdf_drop_obj(c, resources);
            fz_drop_buffer(c, buf);
        }
        pdf_drop_obj(c, fontRef);
        out = fz_new_buffer(c, 4096);
        stream = fz_new_output_with_buffer(c, out);
        pdf_write_options options = pdf_default_write_options;
        pdf_write_document(c, doc, stream, &options);
        // Closing flushes what the output still holds; the buffer is complete only after this.
        fz_close_output(c, stream);
    });
    result = fz::bytes(c, out);
    fz_drop_output(c, stream);
    fz_drop_buffer(c, out);
    pdf_drop_document(c, doc);
    return result;
}

QByteArray pdfWithPageCount(int count)
{
    // The default PageSpec is already an upright Letter page, so just the text has to be set.
    // Index 0 shows "Page 1". The count must not be negative, as the cast would turn it into a
    // huge size.
    std::vector<PageSpec> pages(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        pages[size_t(i)].lines = {QStringLiteral("Page %1").arg(i + 1)};
    return pdfWithPages(pages);
}

namespace {

// Opens `pdf` with MuPDF, lets `edit` change it and writes it back with `options`.
template <typename F>
QByteArray rewrite(const QByteArray& pdf, const pdf_write_options& options, F&& edit)
{
    // The handles are declared outside the lambda because they are used and dropped after it.
    // MuPDF loads objects lazily, so the input has to stay open until the document is written:
    // whatever the edit did not touch is read from it then.
    fz_context* c = fz::ctx();
    fz_buffer* in = nullptr;
    fz_stream* stream = nullptr;
    pdf_document* doc = nullptr;
    fz_buffer* out = nullptr;
    fz_output* output = nullptr;
    fz::run([&] {
        in = fz::newBuffer(c, pdf);
        stream = fz_open_buffer(c, in);
        doc = pdf_open_document_with_stream(c, stream);
        edit(c, doc);
        out = fz_new_buffer(c, 4096);
        output = fz_new_output_with_buffer(c, out);
        // The options used here ask for no incremental save, so the whole file is written anew
        // with fresh offsets and a fresh cross-reference table. Garbage collection is off as well,
        // so objects keep their numbers.
        pdf_write_document(c, doc, output, &options);
        fz_close_output(c, output);
    });
    const QByteArray result = fz::bytes(c, out);
    fz_drop_output(c, output);
    fz_drop_buffer(c, out);
    pdf_drop_document(c, doc);
    fz_drop_stream(c, stream);
    fz_drop_buffer(c, in);
    return result;
}

// The object written in PDF syntax in `text`, parsed for `doc`; called inside fz::run.
pdf_obj* parsedObject(fz_context* c, pdf_document* doc, const QByteArray& text)
{
    // The stream reads the bytes of `text` in place, so they must live until the parse is done.
    // The document is passed so that references such as "5 0 R" inside a dictionary or array can
    // be resolved later. A bare "5 0 R" at the top level would give just the integer 5. The caller
    // owns the result.
    fz_stream* source = fz_open_memory(c, reinterpret_cast<const unsigned char*>(text.constData()), size_t(text.size()));
    pdf_lexbuf lexbuf;
    pdf_lexbuf_init(c, &lexbuf, PDF_LEXBUF_SMALL);
    pdf_obj* value = pdf_parse_stm_obj(c, doc, source, &lexbuf);
    pdf_lexbuf_fin(c, &lexbuf);
    fz_drop_stream(c, source);
    return value;
}

} // namespace

QByteArray encrypted(const QByteArray& pdf, PDFWriteOptions::Encryption cipher, const QString& userPassword,
                     const QString& ownerPassword, bool allowsPrinting, bool allowsCopying)
{
    pdf_write_options options = pdf_default_write_options;
    switch (cipher) {
    case PDFWriteOptions::Encryption::RC4_40: options.do_encrypt = PDF_ENCRYPT_RC4_40; break;
    case PDFWriteOptions::Encryption::RC4_128: options.do_encrypt = PDF_ENCRYPT_RC4_128; break;
    case PDFWriteOptions::Encryption::AES_128: options.do_encrypt = PDF_ENCRYPT_AES_128; break;
    case PDFWriteOptions::Encryption::AES_256: options.do_encrypt = PDF_ENCRYPT_AES_256; break;
    default: options.do_encrypt = PDF_ENCRYPT_NONE; break;
    }
    // A password longer than MuPDF's fixed array is cut to fit; qstrncpy ends it with a null in
    // any case.
    qstrncpy(options.upwd_utf8, userPassword.toUtf8().constData(), sizeof options.upwd_utf8);
    qstrncpy(options.opwd_utf8, ownerPassword.toUtf8().constData(), sizeof options.opwd_utf8);
    // The PDF standard wants the two lowest bits clear; the others start as granted. Printing has
    // two bits, for plain and high quality, and both must go to refuse it: -4 then becomes -2056.
    int permissions = ~3;
    if (!allowsPrinting)
        permissions &= ~(PDF_PERM_PRINT | PDF_PERM_PRINT_HQ);
    if (!allowsCopying)
        permissions &= ~PDF_PERM_COPY;
    options.permissions = permissions;
    // The edit is empty because the writer does the encrypting.
    return rewrite(pdf, options, [](fz_context*, pdf_document*) {});
}

QByteArray withBrokenXref(const QByteArray& pdf)
{
    // The newline in the pattern keeps "startxref" from matching, and the + 1 moves on to the "x".
    // When nothing is found, -1 + 1 gives 0, which the check below rejects with an empty result.
    const qsizetype table = pdf.lastIndexOf("\nxref") + 1;
    const qsizetype start = pdf.lastIndexOf("startxref");
    if (table <= 0 || start < table)
        return {};
    QByteArray body = pdf.left(table);
    QByteArray trailer = pdf.mid(table, start - table);
    // From here `trailer` holds the table as well as the trailer dictionary. The pattern has no
    // space because it has to match the text as MuPDF writes it; without encryption the block is
    // skipped.
    const qsizetype encrypt = trailer.indexOf("/Encrypt<<");
    if (encrypt >= 0) {
        // The dictionary ends before the trailer's own closing ">>".
        const qsizetype end = trailer.lastIndexOf(">>");
        // The 8 is the length of "/Encrypt", so the copy starts at the dictionary's "<<".
        // Everything up to `end` is taken, which requires /Encrypt to be the trailer's last entry.
        const QByteArray dictionary = trailer.mid(encrypt + 8, end - encrypt - 8);
        const QRegularExpressionMatch size = QRegularExpression("/Size (\\d+)").match(QString::fromLatin1(trailer));
        // /Size is one more than the highest object number, so it is itself the first free number.
        // With /Size 12 the dictionary becomes object 12 and /Size rises to 13.
        const QByteArray number = size.captured(1).toLatin1();
        body += number + " 0 obj\n" + dictionary + "\nendobj\n";
        // This comes before the /Size change, which can lengthen the text (9 to 10) and so make
        // `encrypt` and `end` stale.
        trailer.replace(encrypt, end - encrypt, "/Encrypt " + number + " 0 R");
        trailer.replace("/Size " + number, "/Size " + QByteArray::number(number.toInt() + 1));
    }
    // The trailer stays in the file because the rebuild takes /Root and /Encrypt from it.
    return body + trailer + "startxref\n999999\n%%EOF\n";
}

QByteArray withMisplacedObject(const QByteArray& pdf, const QByteArray& content)
{
    // A failed search gives -1, which makes the next lastIndexOf start at the end of the file.
    // That result is meaningless but harmless, as the three positions are checked together before
    // use.
    const qsizetype at = pdf.indexOf(content);
    const qsizetype object = pdf.lastIndexOf(" 0 obj", at);
    const qsizetype table = pdf.lastIndexOf("\nxref\n");
    if (at < 0 || object < 0 || table < 0)
        return {};
    // The object number stands between the start of the line and " 0 obj"; for "7 0 obj" this
    // reads 7.
    const qsizetype line = pdf.lastIndexOf('\n', object) + 1;
    const int number = pdf.mid(line, object - line).toInt();
    // The table: "xref", "0 <count>", then 20-byte entries from object 0 on.
    const qsizetype entries = pdf.indexOf('\n', table + 6) + 1;
    QByteArray damaged = pdf;
    // An entry begins with a ten-digit offset, so the one of object 7 lies 140 bytes after
    // `entries`. It becomes 0000000009, near the start of the file. Ten digits replace ten, so no
    // other byte moves.
    damaged.replace(entries + qsizetype(number) * 20, 10, QByteArray::number(9).rightJustified(10, '0'));
    return damaged;
}

QByteArray withObjectPosingAs(const QByteArray& pdf, const QByteArray& content, const QByteArray& other)
{
    // Where the header "N 0 obj" of the object holding `text` starts, and its length up to " 0 obj".
    auto header = [&](const QByteArray& text, qsizetype* length) -> qsizetype {
        const qsizetype object = pdf.lastIndexOf(" 0 obj", pdf.indexOf(text));
        const qsizetype line = pdf.lastIndexOf('\n', object) + 1;
        *length = object - line;
        // A missing text is noticed here, after the searches; the length stored above means
        // nothing when -1 is returned.
        return pdf.indexOf(text) < 0 || object < 0 ? -1 : line;
    };
    qsizetype renamedLength = 0, otherLength = 0;
    const qsizetype renamed = header(content, &renamedLength);
    const qsizetype taken = header(other, &otherLength);
    // Besides failed searches, this refuses two objects in the wrong order, one object matching
    // both texts, and a number with more digits than the one it replaces, which would not fit.
    if (renamed < 0 || taken < 0 || taken >= renamed || otherLength > renamedLength)
        return {};
    // Padded in front, so that no offset in the table moves.
    QByteArray damaged = pdf;
    // Giving object 12 the number 5 turns "12 0 obj" into " 5 0 obj". The table's offset for 12
    // then points at a space, which the parser skips.
    damaged.replace(renamed, renamedLength, pdf.mid(taken, otherLength).rightJustified(renamedLength, ' '));
    return damaged;
}

QByteArray withCatalogEntry(const QByteArray& pdf, const char* key, const QByteArray& object)
{
    return rewrite(pdf, pdf_default_write_options, [&](fz_context* c, pdf_document* doc) {
        // The catalog is borrowed from the trailer, while the parsed value is owned; the _drop
        // form hands that reference over. An existing entry of the same key is replaced.
        pdf_dict_puts_drop(c, pdf_dict_get(c, pdf_trailer(c, doc), PDF_NAME(Root)), key, parsedObject(c, doc, object));
    });
}

QByteArray withPageTree(const QByteArray& pdf, const QStringList& nodes)
{
    // The numbers the pages have and the nodes will get.
    fz_context* c = fz::ctx();
    // The file is opened twice: here to learn the numbers that the placeholders stand for, and
    // again in rewrite() to make the change. Both start from the same bytes, so the numbers found
    // here hold there too.
    fz_buffer* in = nullptr;
    fz_stream* stream = nullptr;
    pdf_document* doc = nullptr;
    int count = 0;
    int first = 0;
    fz::run([&] {
        in = fz::newBuffer(c, pdf);
        stream = fz_open_buffer(c, in);
        doc = pdf_open_document_with_stream(c, stream);
        count = pdf_count_pages(c, doc);
        // This is one past the highest object number, so new objects get `first`, `first` + 1 and
        // so on: node k becomes object `first` + k.
        first = pdf_xref_len(c, doc);
    });
    // Allocated between the two runs, as the size is known only after the first and an allocation
    // inside one could leak on a MuPDF error.
    std::vector<int> pages(static_cast<size_t>(count));
    int* numbers = pages.data();
    fz::run([&] {
        for (int i = 0; i < count; ++i)
            numbers[i] = pdf_to_num(c, pdf_lookup_page_obj(c, doc, i));
    });
    pdf_drop_document(c, doc);
    fz_drop_stream(c, stream);
    fz_drop_buffer(c, in);

    std::vector<QByteArray> texts;
    static const QRegularExpression reference(QStringLiteral("%([PN])(\\d+)"));
    for (QString node : nodes) {
        // With `first` 20, "%N1" turns into "21 0 R"; "%P0" turns into the number of the first
        // page. The search goes on from the place just replaced, whose new text has no percent
        // sign and cannot match again. A page index out of range makes at() throw.
        for (auto m = reference.match(node); m.hasMatch(); m = reference.match(node, m.capturedStart())) {
            const int n = m.captured(2).toInt();
            node.replace(m.capturedStart(), m.capturedLength(),
                         QStringLiteral("%1 0 R").arg(m.captured(1) == "P" ? pages.at(size_t(n)) : first + n));
        }
        texts.push_back(node.toLatin1());
    }
    const QByteArray* text = texts.data();
    const int n = int(texts.size());
    return rewrite(pdf, pdf_default_write_options, [&](fz_context* c, pdf_document* doc) {
        // All numbers are reserved before any node is filled, so a node may refer to a later one.
        // The texts already contain the numbers, so a different one stops the work.
        for (int k = 0; k < n; ++k)
            if (pdf_create_object(c, doc) != first + k)
                fz_throw(c, FZ_ERROR_GENERIC, "unexpected object number");
        for (int k = 0; k < n; ++k) {
            pdf_obj* value = parsedObject(c, doc, text[k]);
            // The table keeps its own reference to the value, so the local one is dropped next.
            pdf_update_object(c, doc, first + k, value);
            pdf_drop_obj(c, value);
        }
        // A separate pass, because a kid can be a node that the loop above fills later. Kids that
        // are not dictionaries are left alone, and a node without /Kids counts as having none. A
        // kid listed under two nodes ends up with the later one as /Parent.
        for (int k = 0; k < n; ++k) {
            pdf_obj* node = pdf_new_indirect(c, doc, first + k, 0);
            pdf_obj* kids = pdf_dict_get(c, node, PDF_NAME(Kids));
            for (int i = 0; i < pdf_array_len(c, kids); ++i)
                if (pdf_is_dict(c, pdf_array_get(c, kids, i)))
                    pdf_dict_put(c, pdf_array_get(c, kids, i), PDF_NAME(Parent), node);
            pdf_drop_obj(c, node);
        }
        // Node 0 becomes the root, so `nodes` must hold at least one. /Count is not computed: it
        // is whatever the node texts say.
        pdf_dict_put_drop(c, pdf_dict_get(c, pdf_trailer(c, doc), PDF_NAME(Root)), PDF_NAME(Pages),
                          pdf_new_indirect(c, doc, first, 0));
    });
}

QByteArray withLink(const QByteArray& pdf, int from, const QRectF& rect, int to)
{
    return rewrite(pdf, pdf_default_write_options, [&](fz_context* c, pdf_document* doc) {
        pdf_obj* page = pdf_lookup_page_obj(c, doc, from);
        pdf_obj* link = pdf_add_new_dict(c, doc, 5);
        pdf_dict_put(c, link, PDF_NAME(Type), PDF_NAME(Annot));
        pdf_dict_put(c, link, PDF_NAME(Subtype), PDF_NAME(Link));
        // User space has y growing upwards, so rect.y() is the lower edge and rect.bottom() the
        // upper one: QRectF(72, 600, 200, 20) gives [72 600 272 620].
        pdf_dict_put_rect(c, link, PDF_NAME(Rect),
                          fz_make_rect(float(rect.x()), float(rect.y()), float(rect.right()), float(rect.bottom())));
        pdf_obj* dest = pdf_dict_put_array(c, link, PDF_NAME(Dest), 2);
        // The looked-up page is borrowed and pdf_array_push takes a reference of its own, so
        // nothing is dropped here. The link itself is owned and is handed over at the end.
        pdf_array_push(c, dest, pdf_lookup_page_obj(c, doc, to));
        pdf_array_push(c, dest, PDF_NAME(Fit));
        pdf_obj* annots = pdf_dict_get(c, page, PDF_NAME(Annots));
        if (!annots)
            annots = pdf_dict_put_array(c, page, PDF_NAME(Annots), 1);
        pdf_array_push_drop(c, annots, link);
    });
}

QByteArray pdfWithImages(const QByteArray& pdf, int pageIndex, const std::vector<QByteArray>& images)
{
    return rewrite(pdf, pdf_default_write_options, [&](fz_context* c, pdf_document* doc) {
        pdf_obj* page = pdf_lookup_page_obj(c, doc, pageIndex);
        // This looks at the page's own dictionary alone. A page that inherits its resources gets a
        // new dictionary here, which then hides the inherited one; pages from pdfWithPages have
        // their own.
        pdf_obj* resources = pdf_dict_get(c, page, PDF_NAME(Resources));
        if (!resources)
            resources = pdf_dict_put_dict(c, page, PDF_NAME(Resources), 1);
        pdf_obj* xobjects = pdf_dict_get(c, resources, PDF_NAME(XObject));
        if (!xobjects)
            xobjects = pdf_dict_put_dict(c, resources, PDF_NAME(XObject), 1);
        for (size_t i = 0; i < images.size(); ++i) {
            fz_buffer* buffer = fz::newBuffer(c, images[i]);
            fz_image* image = fz_new_image_from_buffer(c, buffer);
            fz_drop_buffer(c, buffer);
            // The image becomes an object and a resource, but the page content is not changed, so
            // nothing draws it until some content names it.
            pdf_obj* ref = pdf_add_image(c, doc, image);
            fz_drop_image(c, image);
            char name[16];
            fz_snprintf(name, sizeof name, "Im%d", int(i));
            pdf_dict_puts_drop(c, xobjects, name, ref);
        }
    });
}

namespace {

// The page's /Annots and the document form's /Fields, made when missing.
struct FormParts {
    // The three pointers are borrowed from the document and must not be dropped.
    pdf_obj* page;
    pdf_obj* annots;
    pdf_obj* fields;
};
// Existing arrays are reused, so withFormFields and withChoiceAndRadioFields can be applied one
// after the other and their fields end up in the same form.
FormParts formParts(fz_context* c, pdf_document* doc, int pageIndex)
{
    pdf_obj* page = pdf_lookup_page_obj(c, doc, pageIndex);
    pdf_obj* annots = pdf_dict_get(c, page, PDF_NAME(Annots));
    if (!annots)
        annots = pdf_dict_put_array(c, page, PDF_NAME(Annots), 2);
    pdf_obj* root = pdf_dict_get(c, pdf_trailer(c, doc), PDF_NAME(Root));
    pdf_obj* form = pdf_dict_get(c, root, PDF_NAME(AcroForm));
    if (!form) {
        form = pdf_dict_put_dict(c, root, PDF_NAME(AcroForm), 2);
        pdf_dict_put_text_string(c, form, PDF_NAME(DA), "/Helv 10 Tf 0 g");
    }
    pdf_obj* fields = pdf_dict_get(c, form, PDF_NAME(Fields));
    if (!fields)
        fields = pdf_dict_put_array(c, form, PDF_NAME(Fields), 2);
    return {page, annots, fields};
}

// A 14 x 14 framed normal appearance for each of a button's states.
void putStateAppearances(fz_context* c, pdf_document* doc, pdf_obj* button, std::initializer_list<const char*> states)
{
    // /N is a dictionary of streams here, one for each state, and the button's /AS names the one
    // to show. The streams are alike, so a drawn page does not tell on from off.
    pdf_obj* normal = pdf_dict_put_dict(c, pdf_dict_put_dict(c, button, PDF_NAME(AP), 1), PDF_NAME(N), 2);
    for (const char* name : states) {
        fz_buffer* content = fz::newBuffer(c, QByteArray("0 0 14 14 re S"));
        pdf_obj* appearance = pdf_new_xobject(c, doc, fz_make_rect(0, 0, 14, 14), fz_identity, nullptr, content);
        pdf_dict_puts_drop(c, normal, name, appearance);
        fz_drop_buffer(c, content);
    }
}

} // namespace

QByteArray withFormFields(const QByteArray& pdf, int pageIndex)
{
    return rewrite(pdf, pdf_default_write_options, [&](fz_context* c, pdf_document* doc) {
        const auto [page, annots, fields] = formParts(c, doc, pageIndex);

        // Field and widget share one dictionary, which is why the same object goes into both
        // /Annots and /Fields below. It gets no /AP, so its look has to be made from /V and /DA.
        pdf_obj* text = pdf_add_new_dict(c, doc, 8);
        pdf_dict_put(c, text, PDF_NAME(Type), PDF_NAME(Annot));
        pdf_dict_put(c, text, PDF_NAME(Subtype), PDF_NAME(Widget));
        pdf_dict_put(c, text, PDF_NAME(FT), PDF_NAME(Tx));
        pdf_dict_put_text_string(c, text, PDF_NAME(T), "name");
        pdf_dict_put_text_string(c, text, PDF_NAME(V), "Ann");
        pdf_dict_put_text_string(c, text, PDF_NAME(DA), "/Helv 10 Tf 0 g");
        pdf_dict_put_rect(c, text, PDF_NAME(Rect), fz_make_rect(72, 600, 272, 620));
        pdf_dict_put(c, text, PDF_NAME(P), page);

        pdf_obj* box = pdf_add_new_dict(c, doc, 8);
        pdf_dict_put(c, box, PDF_NAME(Type), PDF_NAME(Annot));
        pdf_dict_put(c, box, PDF_NAME(Subtype), PDF_NAME(Widget));
        pdf_dict_put(c, box, PDF_NAME(FT), PDF_NAME(Btn));
        pdf_dict_put_text_string(c, box, PDF_NAME(T), "agree");
        // Value and appearance state have to agree, and both must name a state given to
        // putStateAppearances; "Yes" is the one for on.
        pdf_dict_put(c, box, PDF_NAME(V), PDF_NAME(Off));
        pdf_dict_put(c, box, PDF_NAME(AS), PDF_NAME(Off));
        pdf_dict_put_rect(c, box, PDF_NAME(Rect), fz_make_rect(72, 560, 86, 574));
        pdf_dict_put(c, box, PDF_NAME(P), page);
        putStateAppearances(c, doc, box, {"Yes", "Off"});
        for (pdf_obj* field : {text, box}) {
            pdf_array_push(c, annots, field);
            pdf_array_push(c, fields, field);
            pdf_drop_obj(c, field);
        }
    });
}

QByteArray withChoiceAndRadioFields(const QByteArray& pdf, int pageIndex)
{
    return rewrite(pdf, pdf_default_write_options, [&](fz_context* c, pdf_document* doc) {
        const auto [page, annots, fields] = formParts(c, doc, pageIndex);
        // The returned widget is already in the page's /Annots, but the caller still owns a
        // reference and must drop it. Adding it to a field is left to the caller, since the combo
        // box and the radio buttons do that differently.
        auto widget = [&](const fz_rect& rect) {
            pdf_obj* w = pdf_add_new_dict(c, doc, 8);
            pdf_dict_put(c, w, PDF_NAME(Type), PDF_NAME(Annot));
            pdf_dict_put(c, w, PDF_NAME(Subtype), PDF_NAME(Widget));
            pdf_dict_put_rect(c, w, PDF_NAME(Rect), rect);
            pdf_dict_put(c, w, PDF_NAME(P), page);
            pdf_array_push(c, annots, w);
            return w;
        };

        pdf_obj* combo = widget(fz_make_rect(300, 600, 400, 620));
        pdf_dict_put(c, combo, PDF_NAME(FT), PDF_NAME(Ch));
        // Without this flag a /Ch field is a list box.
        pdf_dict_put_int(c, combo, PDF_NAME(Ff), PDF_CH_FIELD_IS_COMBO);
        pdf_dict_put_text_string(c, combo, PDF_NAME(T), "colour");
        pdf_dict_put_text_string(c, combo, PDF_NAME(V), "Red");
        pdf_dict_put_text_string(c, combo, PDF_NAME(DA), "/Helv 10 Tf 0 g");
        pdf_obj* options = pdf_dict_put_array(c, combo, PDF_NAME(Opt), 3);
        for (const char* option : {"Red", "Green", "Blue"})
            pdf_array_push_text_string(c, options, option);
        pdf_array_push(c, fields, combo);
        pdf_drop_obj(c, combo);

        // The group is a field without a place on the page, so it goes into /Fields but not
        // /Annots. Its two kids are widgets without a /T, which makes them parts of this field;
        // they are reached through /Kids.
        pdf_obj* group = pdf_add_new_dict(c, doc, 5);
        pdf_dict_put(c, group, PDF_NAME(FT), PDF_NAME(Btn));
        pdf_dict_put_int(c, group, PDF_NAME(Ff), PDF_BTN_FIELD_IS_RADIO | PDF_BTN_FIELD_IS_NO_TOGGLE_TO_OFF);
        pdf_dict_put_text_string(c, group, PDF_NAME(T), "size");
        pdf_dict_put(c, group, PDF_NAME(V), PDF_NAME(Off));
        pdf_obj* kids = pdf_dict_put_array(c, group, PDF_NAME(Kids), 2);
        const std::pair<const char*, float> buttons[] = {{"S", 300}, {"L", 330}};
        for (const auto& [state, x] : buttons) {
            pdf_obj* kid = widget(fz_make_rect(x, 560, x + 14, 574));
            pdf_dict_put(c, kid, PDF_NAME(Parent), group);
            pdf_dict_put(c, kid, PDF_NAME(AS), PDF_NAME(Off));
            // The name of the on state differs between the buttons, and that is how the group's /V
            // tells which one is chosen: /S or /L.
            putStateAppearances(c, doc, kid, {state, "Off"});
            pdf_array_push(c, kids, kid);
            pdf_drop_obj(c, kid);
        }
        pdf_array_push(c, fields, group);
        pdf_drop_obj(c, group);
    });
}

QByteArray withStyledLine(const QByteArray& pdf, int pageIndex, const std::vector<TextRun>& runs)
{
    return rewrite(pdf, pdf_default_write_options, [&](fz_context* c, pdf_document* doc) {
        pdf_obj* page = pdf_lookup_page_obj(c, doc, pageIndex);
        // A new dictionary replaces the page's resources; the old content that used them is
        // replaced as well.
        pdf_obj* resources = pdf_dict_put_dict(c, page, PDF_NAME(Resources), 1);
        pdf_obj* fonts = pdf_dict_put_dict(c, resources, PDF_NAME(Font), int(runs.size()));
        QByteArray content("BT 72 700 Td ");
        for (size_t i = 0; i < runs.size(); ++i) {
            const TextRun& run = runs[i];
            fz_font* font = fz_new_base14_font(c, run.font.constData());
            pdf_obj* ref = pdf_add_simple_font(c, doc, font, PDF_SIMPLE_ENCODING_LATIN);
            fz_drop_font(c, font);
            const QByteArray name = "F" + QByteArray::number(qulonglong(i));
            pdf_dict_puts_drop(c, fonts, name.constData(), ref);
            // A colour of 0xFF8000 gives "1 0.501961 0 rg". Tj moves the text position on, so the
            // next run follows without a Td. The text is put in as it stands, so the caller must
            // escape parentheses and backslashes; being the last argument, a "%1" in it is not
            // taken for a placeholder.
            content += QStringLiteral("%1 %2 %3 rg /%4 %5 Tf (%6) Tj ")
                           .arg((run.rgb >> 16 & 255) / 255.0).arg((run.rgb >> 8 & 255) / 255.0).arg((run.rgb & 255) / 255.0)
                           .arg(QString::fromLatin1(name)).arg(run.size).arg(QString::fromLatin1(run.text))
                           .toLatin1();
        }
        content += "ET";
        fz_buffer* buffer = fz::newBuffer(c, content);
        pdf_obj* stream = pdf_add_stream(c, doc, buffer, nullptr, 0);
        fz_drop_buffer(c, buffer);
        pdf_dict_put_drop(c, page, PDF_NAME(Contents), stream);
    });
}

QByteArray withAnnotation(const QByteArray& pdf, int pageIndex, const QByteArray& dict, const QByteArray& appearance)
{
    return rewrite(pdf, pdf_default_write_options, [&](fz_context* c, pdf_document* doc) {
        pdf_obj* page = pdf_lookup_page_obj(c, doc, pageIndex);
        pdf_obj* annotation = pdf_add_object_drop(c, doc, parsedObject(c, doc, dict));
        pdf_dict_put(c, annotation, PDF_NAME(P), page);
        // With no appearance given, an /AP written in `dict` stays; otherwise it is replaced.
        if (!appearance.isEmpty()) {
            fz_buffer* content = fz::newBuffer(c, appearance);
            // The /Rect also serves as the form's bounding box, so the appearance is drawn in page
            // coordinates: for [100 100 200 150], "100 100 100 50 re" covers it all. `dict`
            // therefore needs a /Rect.
            const fz_rect rect = pdf_dict_get_rect(c, annotation, PDF_NAME(Rect));
            pdf_obj* form = pdf_new_xobject(c, doc, rect, fz_identity, nullptr, content);
            fz_drop_buffer(c, content);
            pdf_dict_put_drop(c, pdf_dict_put_dict(c, annotation, PDF_NAME(AP), 1), PDF_NAME(N), form);
        }
        pdf_obj* annots = pdf_dict_get(c, page, PDF_NAME(Annots));
        if (!annots)
            annots = pdf_dict_put_array(c, page, PDF_NAME(Annots), 1);
        pdf_array_push_drop(c, annots, annotation);
    });
}

QpdfCheck qpdfCheck(const QString& path, const QString& password)
{
    QpdfCheck check;
    const QString qpdf = QStandardPaths::findExecutable("qpdf");
    if (qpdf.isEmpty())
        return check;
    check.available = true;
    QStringList arguments{"--check"};
    if (!password.isEmpty())
        arguments << "--password=" + password;
    QProcess process;
    process.start(qpdf, arguments << path);
    process.waitForFinished(30000);
    check.output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    check.passed = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0; // 3: warnings
    return check;
}

QImage drawnBy(const QString& renderer, const QString& path, int page, const QString& password)
{
    const QString program = QStandardPaths::findExecutable(renderer);
    if (program.isEmpty() || path.isEmpty())
        return {};
    // The picture lands beside the file, as in "a.pdf.mutool.png". The page is not part of the
    // name, so a later call for another page writes over it.
    const QString output = path + "." + renderer; // pdftoppm adds the suffix itself
    const QString number = QString::number(page);
    QStringList arguments = renderer == "pdftoppm"
        ? QStringList{"-png", "-r", "72", "-f", number, "-l", number, "-singlefile", path, output}
        : QStringList{"draw", "-q", "-r", "72", "-o", output + ".png", path, number};
    if (!password.isEmpty()) {
        // Inserting twice at index 1 puts the option before its password and leaves the first
        // argument in place, which matters for mutool, where it is the command: "draw -p secret -q
        // ...".
        arguments.insert(1, password);
        arguments.insert(1, renderer == "pdftoppm" ? "-upw" : "-p");
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return {};
    // One common format, whatever the renderer wrote, lets differingShare compare plain colours.
    return QImage(output + ".png").convertToFormat(QImage::Format_RGB888);
}

double differingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // One channel is enough, and the limit itself still passes: 200 against 224 counts as
            // equal, 200 against 225 as different.
            if (qAbs(qRed(p) - qRed(q)) > 24 || qAbs(qGreen(p) - qGreen(q)) > 24 || qAbs(qBlue(p) - qBlue(q)) > 24)
                ++differing;
        }
    return double(differing) / (double(a.width()) * a.height());
}

QString writeFile(const QString& dir, const QString& name, const QByteArray& data)
{
    const QString path = QDir(dir).filePath(name);
    QFile file(path);
    // A short write counts as a failure too. The empty path returned then makes drawnBy give a
    // null image.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return {};
    return path;
}

} // namespace fixtures

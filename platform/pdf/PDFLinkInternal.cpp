/*
 * Translates in both directions between the objects a PDF stores for link targets and the engine's
 * destination and action values. Reading first reduces named destinations and dictionaries to an
 * explicit array, then turns its page reference into an index through the document, outside the
 * MuPDF call that read it. Writing builds /XYZ arrays and puts them into action dictionaries, with
 * a go-to depending on the destination writer for its page check. MuPDF errors are caught by
 * fz::attempt and come back as an invalid destination or null. New objects belong to the caller,
 * while those fetched from arrays and dictionaries are borrowed.
 */
#include "PDFLinkInternal.h"

#include "PDFDocument.h"
#include "PDFPage.h"

namespace {

// Stands for a coordinate or zoom that the file leaves open. It is an ordinary double, so each use
// compares against it before treating the value as a number.
constexpr double kUnspecified = kPDFDestinationUnspecifiedValue;

// The parts of an explicit destination: the page (an index, -1 when unresolved) and the
// point and zoom it names, in user space.
struct DestinationParts {
    int pageIndex = -1;
    // Borrowed from the destination array, so it is not dropped here.
    pdf_obj* pageObject = nullptr; // a page reference, resolved to pageIndex after reading
    double x = kUnspecified;
    double y = kUnspecified;
    double zoom = kUnspecified;
};

// Accepts integers and reals alike; null, a missing entry or another type becomes unspecified
// rather than 0, which would be a real position on the page.
double numberOrUnspecified(fz_context* c, pdf_obj* value)
{
    return pdf_is_number(c, value) ? double(pdf_to_real(c, value)) : kUnspecified;
}

// Reads an explicit destination array. The page is a page reference, or an integer in
// destinations of other files.
void readDestination(fz_context* c, pdf_obj* array, DestinationParts& parts)
{
    // Entries past the end of a short array read as null, so [page /XYZ 72] gives x = 72 and
    // leaves y and zoom unspecified.
    pdf_obj* page = pdf_array_get(c, array, 0);
    if (pdf_is_int(c, page))
        parts.pageIndex = pdf_to_int(c, page);
    else if (pdf_is_dict(c, page))
        parts.pageObject = page;
    pdf_obj* type = pdf_array_get(c, array, 1);
    pdf_obj* a = pdf_array_get(c, array, 2);
    pdf_obj* b = pdf_array_get(c, array, 3);
    pdf_obj* d = pdf_array_get(c, array, 4);
    pdf_obj* e = pdf_array_get(c, array, 5);
    if (pdf_name_eq(c, type, PDF_NAME(XYZ))) {
        parts.x = numberOrUnspecified(c, a);
        parts.y = numberOrUnspecified(c, b);
        const double zoom = numberOrUnspecified(c, d);
        // A zoom of 0 means the same as null in an /XYZ destination, namely keep the current zoom,
        // so both end up unspecified.
        parts.zoom = zoom > 0 && zoom != kUnspecified ? zoom : kUnspecified;
    } else if (pdf_name_eq(c, type, PDF_NAME(FitH)) || pdf_name_eq(c, type, PDF_NAME(FitBH))) {
        // The horizontal fits name just a top edge, so x stays unspecified; the vertical fits
        // below name just a left edge.
        parts.y = numberOrUnspecified(c, a);
    } else if (pdf_name_eq(c, type, PDF_NAME(FitV)) || pdf_name_eq(c, type, PDF_NAME(FitBV))) {
        parts.x = numberOrUnspecified(c, a);
    } else if (pdf_name_eq(c, type, PDF_NAME(FitR))) {
        // left bottom right top: the destination's point is the top-left corner.
        parts.x = numberOrUnspecified(c, a);
        // For [page /FitR 10 20 300 400] the left edge is 10 and the top is 400, giving the point
        // (10, 400). The bottom and right edges are not kept.
        parts.y = numberOrUnspecified(c, e);
    }
}

// The reverse of numberOrUnspecified: the sentinel goes out as null, so a value that was left open
// reads back as open.
void pushNumberOrNull(fz_context* c, pdf_obj* array, double value)
{
    if (value == kUnspecified)
        pdf_array_push(c, array, PDF_NULL);
    else
        pdf_array_push_real(c, array, value);
}

// [page /XYZ x y zoom]; `page` is a page dictionary or, for other files, an index.
pdf_obj* newXYZArray(fz_context* c, pdf_document* doc, pdf_obj* page, int pageIndex, const QPointF& point,
                     double zoom)
{
    // The array holds its own references to what is pushed, so the caller keeps its reference to
    // `page`. This function throws MuPDF errors and must run inside fz::attempt or another fz_try.
    pdf_obj* array = pdf_new_array(c, doc, 5);
    fz_try(c)
    {
        if (page)
            pdf_array_push(c, array, page);
        else
            pdf_array_push_int(c, array, pageIndex);
        pdf_array_push(c, array, PDF_NAME(XYZ));
        pushNumberOrNull(c, array, point.x());
        pushNumberOrNull(c, array, point.y());
        pushNumberOrNull(c, array, zoom);
    }
    fz_catch(c)
    {
        // A failed push would otherwise leak the half-built array, since the caller does not
        // receive the pointer when the error is thrown on.
        pdf_drop_obj(c, array);
        fz_rethrow(c);
    }
    return array;
}

// One row of the table below, which is searched by name when reading and by value when writing.
struct NamedActionName {
    PDFActionNamedName value;
    const char* name;
};

// The standard names first, then the viewer menu names that files use as well.
constexpr NamedActionName kNamedActions[] = {
    {kPDFActionNamedNextPage, "NextPage"},     {kPDFActionNamedPreviousPage, "PrevPage"},
    {kPDFActionNamedFirstPage, "FirstPage"},   {kPDFActionNamedLastPage, "LastPage"},
    {kPDFActionNamedGoBack, "GoBack"},         {kPDFActionNamedGoForward, "GoForward"},
    {kPDFActionNamedGoToPage, "GoToPage"},     {kPDFActionNamedFind, "Find"},
    {kPDFActionNamedPrint, "Print"},           {kPDFActionNamedZoomIn, "ZoomIn"},
    {kPDFActionNamedZoomOut, "ZoomOut"},
};

// The path or URL of a file specification: a string, or a dictionary with /UF or /F.
const char* fileSpecification(fz_context* c, pdf_obj* spec)
{
    // /UF, the Unicode form, wins when it is a string; otherwise /F is used. The result is null
    // when neither a plain string nor a usable entry is found.
    if (pdf_is_dict(c, spec)) {
        pdf_obj* uf = pdf_dict_get(c, spec, PDF_NAME(UF));
        spec = pdf_is_string(c, uf) ? uf : pdf_dict_get(c, spec, PDF_NAME(F));
    }
    return pdf_is_string(c, spec) ? pdf_to_text_string(c, spec) : nullptr;
}

QUrl urlForFile(const QString& file)
{
    const QUrl url(file);
    return url.scheme().size() > 1 ? url : QUrl::fromLocalFile(file);
}

} // namespace

pdf_obj* explicitDestination(fz_context* c, pdf_document* doc, pdf_obj* dest)
{
    // The name lookup comes before the dictionary step because a name may lead to a dictionary
    // whose /D holds the array, as well as to the array itself.
    if (pdf_is_name(c, dest) || pdf_is_string(c, dest))
        dest = pdf_lookup_dest(c, doc, dest);
    if (pdf_is_dict(c, dest))
        dest = pdf_dict_get(c, dest, PDF_NAME(D));
    return pdf_is_array(c, dest) ? dest : nullptr;
}

PDFDestination destinationFromObject(PDFDocument& doc, pdf_obj* dest)
{
    fz_context* c = fz::ctx();
    DestinationParts parts;
    // A destination that does not lead to an array is no error here: `parts` keeps its defaults,
    // and the page lookup decides whether the result is valid.
    if (!fz::attempt([&] {
            pdf_obj* array = explicitDestination(c, doc.pdf(), dest);
            if (array)
                readDestination(c, array, parts);
        }))
        return {};
    // The document's own index of page objects: MuPDF's lookup walks the page tree.
    if (parts.pageObject)
        parts.pageIndex = doc.indexForPageObject(parts.pageObject);
    const PDFPageRef page = doc.page(parts.pageIndex);
    if (!page)
        return {};
    return PDFDestination(page, QPointF(parts.x, parts.y), parts.zoom);
}

pdf_obj* newDestinationObject(PDFDocument& doc, const PDFDestination& destination)
{
    const PDFPageRef page = destination.page();
    // The page must still belong to this very document and have an object, because the array
    // stores a reference that has meaning only within one file.
    if (!page || page->document().get() != &doc || page->pageIndex() < 0 || !page->object())
        return nullptr;
    fz_context* c = fz::ctx();
    pdf_obj* array = nullptr;
    // The index 0 is a placeholder: newXYZArray ignores it when a page object is given. On failure
    // `array` stays null.
    fz::attempt([&] { array = newXYZArray(c, doc.pdf(), page->object(), 0, destination.point(), destination.zoom()); });
    return array;
}

PDFActionRef actionFromObject(PDFDocument& doc, pdf_obj* action)
{
    fz_context* c = fz::ctx();
    pdf_obj* type = nullptr;
    pdf_obj* target = nullptr;
    // The destination is fetched just for the two types that use /D. A go-to without one passes
    // null on and comes out as an invalid destination, hence as no action.
    if (!fz::attempt([&] {
            type = pdf_dict_get(c, action, PDF_NAME(S));
            if (pdf_name_eq(c, type, PDF_NAME(GoTo)) || pdf_name_eq(c, type, PDF_NAME(GoToR)))
                target = pdf_dict_get(c, action, PDF_NAME(D));
        }))
        return nullptr;

    if (pdf_name_eq(c, type, PDF_NAME(GoTo))) {
        const PDFDestination destination = destinationFromObject(doc, target);
        return destination.isValid() ? std::make_shared<PDFActionGoTo>(destination) : nullptr;
    }
    if (pdf_name_eq(c, type, PDF_NAME(URI))) {
        // The bytes are copied with their explicit length before being decoded as UTF-8, so the
        // string does not depend on a terminating zero or on MuPDF's buffer.
        QByteArray uri;
        const char* bytes = "";
        size_t length = 0;
        if (!fz::attempt([&] { bytes = pdf_to_string(c, pdf_dict_get(c, action, PDF_NAME(URI)), &length); }))
            return nullptr;
        uri = QByteArray(bytes, qsizetype(length));
        const QUrl url(QString::fromUtf8(uri), QUrl::TolerantMode);
        return url.isEmpty() ? nullptr : std::make_shared<PDFActionURL>(url);
    }
    if (pdf_name_eq(c, type, PDF_NAME(GoToR))) {
        DestinationParts parts;
        const char* spec = nullptr;
        if (!fz::attempt([&] {
                // Just an explicit array is read here; a name or string leaves the page index at
                // -1, which becomes page 0 further down.
                if (pdf_is_array(c, target))
                    readDestination(c, target, parts);
                spec = fileSpecification(c, pdf_dict_get(c, action, PDF_NAME(F)));
            }))
            return nullptr;
        if (parts.pageObject)
            parts.pageIndex = doc.indexForPageObject(parts.pageObject);
        const QString file = fz::str(spec);
        if (file.isEmpty())
            return nullptr;
        // A named destination in the other file cannot be resolved here: its first page.
        return std::make_shared<PDFActionRemoteGoTo>(qMax(parts.pageIndex, 0), QPointF(parts.x, parts.y),
                                                     urlForFile(file));
    }
    if (pdf_name_eq(c, type, PDF_NAME(Named))) {
        // Starts as an empty string so that a failed read matches none of the table's names and
        // falls through to null.
        const char* chars = "";
        fz::attempt([&] { chars = pdf_to_name(c, pdf_dict_get(c, action, PDF_NAME(N))); });
        const QByteArray name(chars);
        for (const auto& entry : kNamedActions)
            if (name == entry.name)
                return std::make_shared<PDFActionNamed>(entry.value);
        return nullptr;
    }
    return nullptr;
}

pdf_obj* newActionObject(PDFDocument& doc, const PDFAction& action)
{
    fz_context* c = fz::ctx();
    pdf_document* pdoc = doc.pdf();
    pdf_obj* dict = nullptr;
    // Owned by this function until the drop below; stays null for URI and named actions, which
    // have no /D.
    pdf_obj* dest = nullptr;
    enum { GoTo, URI, GoToR, Named } kind;
    QByteArray text; // the URI, the file or the action name

    if (auto goTo = dynamic_cast<const PDFActionGoTo*>(&action)) {
        dest = newDestinationObject(doc, goTo->destination());
        if (!dest)
            return nullptr;
        kind = GoTo;
    } else if (auto url = dynamic_cast<const PDFActionURL*>(&action)) {
        text = url->URL().toEncoded();
        kind = URI;
    } else if (auto remote = dynamic_cast<const PDFActionRemoteGoTo*>(&action)) {
        const QUrl file = remote->URL();
        text = (file.isLocalFile() ? file.toLocalFile() : file.toString()).toUtf8();
        // The other file's page has no object here, so its index is written instead. Page 4 at
        // (72, 700) becomes [4 /XYZ 72 700 null], the null being the unspecified zoom.
        if (!fz::attempt([&] { dest = newXYZArray(c, pdoc, nullptr, remote->pageIndex(), remote->point(), kUnspecified); }))
            return nullptr;
        kind = GoToR;
    } else if (auto named = dynamic_cast<const PDFActionNamed*>(&action)) {
        for (const auto& entry : kNamedActions)
            if (entry.value == named->name())
                text = entry.name;
        // A value that is missing from the table has no name to write, so there is no action
        // either.
        if (text.isEmpty())
            return nullptr;
        kind = Named;
    } else {
        return nullptr;
    }

    const bool ok = fz::attempt([&] {
        dict = pdf_new_dict(c, pdoc, 3);
        pdf_dict_put(c, dict, PDF_NAME(Type), PDF_NAME(Action));
        if (dest)
            pdf_dict_put(c, dict, PDF_NAME(D), dest);
        switch (kind) {
        case GoTo: pdf_dict_put(c, dict, PDF_NAME(S), PDF_NAME(GoTo)); break;
        case URI:
            pdf_dict_put(c, dict, PDF_NAME(S), PDF_NAME(URI));
            // The encoded URL goes in as raw bytes, while the file path below goes through MuPDF's
            // text string conversion because it may hold non-ASCII characters.
            pdf_dict_put_string(c, dict, PDF_NAME(URI), text.constData(), size_t(text.size()));
            break;
        case GoToR:
            pdf_dict_put(c, dict, PDF_NAME(S), PDF_NAME(GoToR));
            pdf_dict_put_text_string(c, dict, PDF_NAME(F), text.constData());
            break;
        case Named:
            pdf_dict_put(c, dict, PDF_NAME(S), PDF_NAME(Named));
            pdf_dict_put_name(c, dict, PDF_NAME(N), text.constData());
            break;
        }
    });
    // The dictionary took its own reference to the array, so ours is dropped on success and
    // failure alike. Dropping null does nothing.
    pdf_drop_obj(c, dest);
    if (!ok) {
        pdf_drop_obj(c, dict);
        return nullptr;
    }
    return dict;
}

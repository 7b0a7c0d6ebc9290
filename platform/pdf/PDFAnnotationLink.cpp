// Links: a destination (/Dest) or an action (/A).

#include "PDFAnnotationKinds.h"

#include "PDFAnnotationInternal.h"
#include "PDFDocument.h"
#include "PDFLinkInternal.h"
#include "PDFPage.h"

// The constructor also runs for links read from a file. Those keep the border their dictionary
// gives, because only a new source enters the branch.
PDFAnnotationLink::PDFAnnotationLink(const Source& source) : PDFAnnotation(source)
{
    // New links show no border unless given one.
    if (source.isNew())
        setBorder(std::nullopt);
}

// Reads either way a link can name a place, so callers needn't know which entry the file used.
// Without a document there is nothing to resolve the target against, and the result is the invalid
// destination.
PDFDestination PDFAnnotationLink::destination() const
{
    const auto doc = document();
    if (!doc)
        return {};
    fz_context* c = fz::ctx();
    pdf_obj* const dict = object();
    pdf_obj* dest = nullptr;
    fz::attempt([&] {
        // /Dest is tried first; only when it is absent is /A looked at, and only a GoTo action's
        // /D counts. A link with a URI action leaves dest null and so has no destination.
        dest = pdf_dict_get(c, dict, PDF_NAME(Dest));
        if (!dest) {
            pdf_obj* action = pdf_dict_get(c, dict, PDF_NAME(A));
            if (pdf_name_eq(c, pdf_dict_get(c, action, PDF_NAME(S)), PDF_NAME(GoTo)))
                dest = pdf_dict_get(c, action, PDF_NAME(D));
        }
    });
    return dest ? destinationFromObject(*doc, dest) : PDFDestination();
}

// The page of the destination decides which document the link is bound to. With no page, or when
// binding is refused, dest stays null and the link ends up with neither /Dest nor /A.
void PDFAnnotationLink::setDestination(const PDFDestination& destination)
{
    fz_context* c = fz::ctx();
    const PDFPageRef target = destination.page();
    const PDFDocumentRef doc = target ? target->document() : nullptr;
    pdf_obj* dest = nullptr;
    if (doc && bindToDocument(doc))
        dest = newDestinationObject(*doc, destination);
    pdf_obj* dict = object();
    fz::attempt([&] {
        // A destination and an action are alternatives, so the old action goes in both cases. Left
        // behind, an old URL would come back from action() once the destination is cleared.
        pdf_dict_del(c, dict, PDF_NAME(A));
        if (dest)
            pdf_dict_put(c, dict, PDF_NAME(Dest), dest);
        else
            pdf_dict_del(c, dict, PDF_NAME(Dest));
    });
    // The dictionary holds its own reference after pdf_dict_put, so the one made here is given up.
    // Dropping null does nothing.
    pdf_drop_obj(c, dest);
    didChange();
}

// Goes through action(), which prefers a destination, so the URL is empty for a link that has a
// valid one.
QUrl PDFAnnotationLink::URL() const
{
    auto url = std::dynamic_pointer_cast<PDFActionURL>(action());
    return url ? url->URL() : QUrl();
}

void PDFAnnotationLink::setURL(const QUrl& url)
{
    fz_context* c = fz::ctx();
    pdf_obj* dict = object();
    const QByteArray uri = url.toEncoded();
    const bool empty = url.isEmpty();
    fz::attempt([&] {
        // /Dest must go first: action() looks at the destination before /A, so a remaining one
        // would hide the new URL. An empty URL removes both entries.
        pdf_dict_del(c, dict, PDF_NAME(Dest));
        if (empty) {
            pdf_dict_del(c, dict, PDF_NAME(A));
        } else {
            pdf_obj* action = annot::newDictLike(c, dict, 3);
            // The put hands this reference to the link's dictionary, which keeps action alive
            // while the entries below are filled in.
            pdf_dict_put_drop(c, dict, PDF_NAME(A), action);
            pdf_dict_put(c, action, PDF_NAME(Type), PDF_NAME(Action));
            pdf_dict_put(c, action, PDF_NAME(S), PDF_NAME(URI));
            // The address is written as encoded bytes with an explicit length, matching the byte
            // count that action() reads back.
            pdf_dict_put_string(c, action, PDF_NAME(URI), uri.constData(), size_t(uri.size()));
        }
    });
    didChange();
}

PDFActionRef PDFAnnotationLink::action() const
{
    const PDFDestination dest = destination();
    if (dest.isValid())
        return std::make_shared<PDFActionGoTo>(dest);
    fz_context* c = fz::ctx();
    pdf_obj* const dict = object();
    pdf_obj* action = nullptr;
    fz::attempt([&] {
        // Resolved because /A may be an indirect reference. The pointer is borrowed from the
        // link's dictionary and is not dropped here.
        action = pdf_resolve_indirect(c, pdf_dict_get(c, dict, PDF_NAME(A)));
        if (!pdf_is_dict(c, action))
            action = nullptr;
    });
    if (!action)
        return nullptr;
    if (const auto doc = document())
        return actionFromObject(*doc, action);
    // A detached link of no document can only hold a URL.
    if (annot::nameForKey(action, "S") != "URI")
        return nullptr;
    const char* bytes = "";
    size_t length = 0;
    fz::attempt([&] { bytes = pdf_to_string(c, pdf_dict_get(c, action, PDF_NAME(URI)), &length); });
    const QUrl url(QString::fromUtf8(bytes, qsizetype(length)), QUrl::TolerantMode);
    return url.isEmpty() ? nullptr : std::make_shared<PDFActionURL>(url);
}

// Go-to and URL actions take the setters above, which store them in the form that destination()
// and URL() read. Other kinds are built by newActionObject, which needs the link's document; a
// null action clears both entries.
void PDFAnnotationLink::setAction(const PDFActionRef& action)
{
    if (auto goTo = std::dynamic_pointer_cast<PDFActionGoTo>(action)) {
        setDestination(goTo->destination());
        return;
    }
    if (auto url = std::dynamic_pointer_cast<PDFActionURL>(action)) {
        setURL(url->URL());
        return;
    }
    fz_context* c = fz::ctx();
    const auto doc = document();
    pdf_obj* written = action && doc && bindToDocument(doc) ? newActionObject(*doc, *action) : nullptr;
    pdf_obj* dict = object();
    fz::attempt([&] {
        pdf_dict_del(c, dict, PDF_NAME(Dest));
        if (written)
            pdf_dict_put(c, dict, PDF_NAME(A), written);
        else
            pdf_dict_del(c, dict, PDF_NAME(A));
    });
    pdf_drop_obj(c, written);
    didChange();
}

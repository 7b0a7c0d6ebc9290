/*
 * Wraps a PDF annotation dictionary in a typed object and keeps the dictionary, its appearance and
 * its page in step. create() and fromObject() describe the annotation in a Source, and make()
 * picks the class for it; the constructor then shares an existing dictionary or builds a detached
 * one, which bindToDocument() later copies into a document. Accessors reach the dictionary through
 * object(), which can replace it, so a raw pointer must not be kept between calls. Property
 * setters skip equal values, write, then call didChange() to redraw and mark the page; flag
 * changes skip the redraw.
 */
#include "PDFAnnotation.h"

#include "Fz.h"
#include "PDFAnnotationInternal.h"
#include "PDFAnnotationKinds.h"
#include "PDFDocument.h"
#include "PDFGeometryInternal.h"
#include "PDFPage.h"

#include <QHash>
#include <algorithm>

namespace {

// Annotation flags (/F).
constexpr int kFlagHidden = 1 << 1;
// The PDF format numbers flag bits from 1, so its bit 3 (Print) is 1 << 2, the value 4.
constexpr int kFlagPrint = 1 << 2;
constexpr int kFlagNoView = 1 << 5;

// Keys whose numbers are absolute points that belong to the annotation's bounds.
constexpr const char* kPointKeys[] = {"L", "QuadPoints", "Vertices", "CL"};

// The types create() makes; the others are only read from files.
const QString kCreatableTypes[] = {"Square", "Circle",   "Line", "Highlight", "StrikeOut", "Underline",
                                   "Ink",    "FreeText", "Text", "Stamp",     "Link",      "Popup"};

// The map is built on first use, so a maker can be registered at any point of start-up, even from
// another file's static initialiser.
QHash<QString, PDFAnnotation::Maker>& installedMakers()
{
    static QHash<QString, PDFAnnotation::Maker> makers;
    return makers;
}

// The engine's own class for a type.
PDFAnnotationRef engineAnnotation(const PDFAnnotation::Source& source)
{
    const QString type = source.type();
    if (type == "Square") return std::make_shared<PDFAnnotationSquare>(source);
    if (type == "Circle") return std::make_shared<PDFAnnotationCircle>(source);
    if (type == "Line") return std::make_shared<PDFAnnotationLine>(source);
    if (type == "Highlight" || type == "StrikeOut" || type == "Underline")
        return std::make_shared<PDFAnnotationMarkup>(source);
    if (type == "Ink") return std::make_shared<PDFAnnotationInk>(source);
    if (type == "FreeText") return std::make_shared<PDFAnnotationFreeText>(source);
    if (type == "Text") return std::make_shared<PDFAnnotationText>(source);
    if (type == "Stamp") return std::make_shared<PDFAnnotationStamp>(source);
    if (type == "Link") return std::make_shared<PDFAnnotationLink>(source);
    if (type == "Popup") return std::make_shared<PDFAnnotationPopup>(source);
    if (type == "Widget") {
        switch (source.fieldKind()) {
        case kPDFFieldKindText: return std::make_shared<PDFAnnotationTextWidget>(source);
        case kPDFFieldKindButton: return std::make_shared<PDFAnnotationButtonWidget>(source);
        case kPDFFieldKindChoice: return std::make_shared<PDFAnnotationChoiceWidget>(source);
        case kPDFFieldKindNone: break;
        }
        // A field of no known kind leaves the switch and still gets the general widget class.
        return std::make_shared<PDFAnnotationWidget>(source);
    }
    // Subtypes without a class of their own, Polygon for example, stay usable through the base
    // class.
    return std::make_shared<PDFAnnotation>(source);
}

// Holds nothing until setAppearanceDrawer() is called, so updateAppearance() tests it before use.
PDFAnnotation::AppearanceDrawer& installedDrawer()
{
    static PDFAnnotation::AppearanceDrawer drawer;
    return drawer;
}

// A copy of `obj` bound to `doc` (or to none), made of its direct values only: references
// to other objects are left out (array entries become null). Plain C: it runs inside
// fz::run, and reads nothing through the document that `obj` belongs to.
pdf_obj* directCopy(fz_context* c, pdf_document* doc, pdf_obj* obj)
{
    // This test has to come first: the type checks below resolve references, and so would follow
    // one through a document that may be gone. Not following references also means that a cycle
    // between objects cannot make the recursion endless.
    if (pdf_is_indirect(c, obj))
        return nullptr;
    if (pdf_is_dict(c, obj)) {
        const int n = pdf_dict_len(c, obj);
        pdf_obj* copy = pdf_new_dict(c, doc, n);
        // The nested copies allocate and can throw. Each level catches the error, frees its own
        // half-built container and passes the error on, so nothing leaks however deep the failure
        // is.
        fz_try(c)
        {
            for (int i = 0; i < n; ++i) {
                pdf_obj* value = directCopy(c, doc, pdf_dict_get_val(c, obj, i));
                if (value)
                    pdf_dict_put_drop(c, copy, pdf_dict_get_key(c, obj, i), value);
            }
        }
        fz_catch(c)
        {
            pdf_drop_obj(c, copy);
            fz_rethrow(c);
        }
        return copy;
    }
    if (pdf_is_array(c, obj)) {
        const int n = pdf_array_len(c, obj);
        pdf_obj* copy = pdf_new_array(c, doc, n);
        fz_try(c)
        {
            for (int i = 0; i < n; ++i) {
                pdf_obj* value = directCopy(c, doc, pdf_array_get(c, obj, i));
                // The null keeps later entries at their positions: an array of 1, a reference and
                // 3 becomes 1, null, 3. The push takes over the reference to the value, so it is
                // not dropped here.
                pdf_array_push_drop(c, copy, value ? value : PDF_NULL);
            }
        }
        fz_catch(c)
        {
            pdf_drop_obj(c, copy);
            fz_rethrow(c);
        }
        return copy;
    }
    // Numbers, strings and names belong to no document, so one more reference serves as the copy.
    // Whatever this function returns is therefore one reference that the caller must drop.
    return pdf_keep_obj(c, obj);
}

// Works in two steps: the object is classified inside fz::attempt with plain C variables, then the
// Qt values are built outside it, because a MuPDF error would jump past their destructors. Arrays
// and dictionaries recurse with depth + 1, and anything deeper than 16 becomes an invalid
// QVariant, which ends cycles that the page and annotation test does not catch.
QVariant variantForObject(fz_context* c, pdf_obj* obj, int depth)
{
    enum { None, Bool, Number, Name, String, Array, Dict } kind = None;
    double number = 0;
    const char* text = nullptr;
    int count = 0;
    if (!obj || depth > 16)
        return {};
    const bool read = fz::attempt([&] {
        // Pages and other annotations are not expanded: they lead back here.
        const int nested = depth > 0 && pdf_is_indirect(c, obj);
        obj = pdf_resolve_indirect(c, obj);
        // A dictionary with both Subtype and Rect is taken for an annotation. The cut applies only
        // to references below the top level: asking for "Popup" expands the pop-up's dictionary,
        // but the Parent inside it comes out as an invalid value.
        if (nested && pdf_is_dict(c, obj)
            && (pdf_name_eq(c, pdf_dict_get(c, obj, PDF_NAME(Type)), PDF_NAME(Page))
                || pdf_name_eq(c, pdf_dict_get(c, obj, PDF_NAME(Type)), PDF_NAME(Pages))
                || (pdf_dict_get(c, obj, PDF_NAME(Subtype)) && pdf_dict_get(c, obj, PDF_NAME(Rect))))) {
            kind = None;
        } else if (pdf_is_bool(c, obj)) {
            kind = Bool;
            number = pdf_to_bool(c, obj);
        } else if (pdf_is_number(c, obj)) {
            kind = Number;
            number = pdf_to_real(c, obj);
        } else if (pdf_is_name(c, obj)) {
            kind = Name;
            text = pdf_to_name(c, obj);
        } else if (pdf_is_string(c, obj)) {
            kind = String;
            text = pdf_to_text_string(c, obj);
        } else if (pdf_is_array(c, obj)) {
            kind = Array;
            count = pdf_array_len(c, obj);
        } else if (pdf_is_dict(c, obj)) {
            kind = Dict;
            count = pdf_dict_len(c, obj);
        }
    });
    if (!read)
        return {};
    switch (kind) {
    case None: return {};
    case Bool: return number != 0;
    case Number: return number;
    // The slash tells a name from a string with the same text: the name Yes gives "/Yes", the
    // string gives "Yes".
    case Name: return QString("/" + fz::str(text));
    case String: return fz::str(text);
    case Array: {
        QVariantList list;
        for (int i = 0; i < count; ++i) {
            pdf_obj* item = nullptr;
            // A failed read leaves the item null, which adds an invalid entry, so the list keeps
            // the array's length and order.
            fz::attempt([&] { item = pdf_array_get(c, obj, i); });
            list.append(variantForObject(c, item, depth + 1));
        }
        return list;
    }
    case Dict: {
        QVariantMap map;
        for (int i = 0; i < count; ++i) {
            const char* key = nullptr;
            pdf_obj* item = nullptr;
            fz::attempt([&] {
                key = pdf_to_name(c, pdf_dict_get_key(c, obj, i));
                item = pdf_dict_get_val(c, obj, i);
            });
            map.insert(fz::str(key), variantForObject(c, item, depth + 1));
        }
        return map;
    }
    }
    return {};
}

} // namespace

// With a dictionary in the source, the object takes one more reference to it, so later edits
// change that same dictionary in place. Without one, it builds a new dictionary from the type and
// bounds.
PDFAnnotation::PDFAnnotation(const Source& source)
{
    fz_context* c = fz::ctx();
    if (source.dict_) {
        dict_ = pdf_keep_obj(c, source.dict_);
        return;
    }
    // A new detached dictionary, not bound to any document until it is placed.
    const QByteArray subtype = source.type_.toLatin1();
    const QRectF bounds = source.bounds_.normalized();
    const fz_rect rect = fz::toFz(fz::isFinite(bounds) ? fz::held(bounds) : QRectF());
    // The subtype bytes and the rectangle are prepared before this block because an error inside
    // it skips destructors.
    fz::run([&] {
        dict_ = pdf_new_dict(c, nullptr, 8);
        pdf_dict_put(c, dict_, PDF_NAME(Type), PDF_NAME(Annot));
        pdf_dict_put_drop(c, dict_, PDF_NAME(Subtype), pdf_new_name(c, subtype.constData()));
        pdf_dict_put_rect(c, dict_, PDF_NAME(Rect), rect);
        pdf_dict_put_int(c, dict_, PDF_NAME(F), kFlagPrint);
    });
}

PDFAnnotation::~PDFAnnotation()
{
    pdf_drop_obj(fz::ctx(), dict_);
}

// An installed maker takes precedence over the engine's class, both for created annotations and
// for those read from files. An empty maker brings the engine's class back; objects already made
// keep the class they have.
void PDFAnnotation::setMakerForType(const QString& type, Maker maker)
{
    if (maker)
        installedMakers().insert(type, std::move(maker));
    else
        installedMakers().remove(type);
}

PDFAnnotationRef PDFAnnotation::make(const Source& source)
{
    const auto installed = installedMakers().constFind(source.type_);
    return installed != installedMakers().constEnd() ? (*installed)(source) : engineAnnotation(source);
}

// Gives null for a type outside kCreatableTypes, such as Widget, even if a maker is installed for
// it.
PDFAnnotationRef PDFAnnotation::create(const QString& type, const QRectF& bounds)
{
    if (std::find(std::begin(kCreatableTypes), std::end(kCreatableTypes), type) == std::end(kCreatableTypes))
        return nullptr;
    Source source;
    source.type_ = type;
    source.bounds_ = bounds;
    return make(source);
}

PDFAnnotationRef PDFAnnotation::fromObject(pdf_obj* dict)
{
    fz_context* c = fz::ctx();
    bool isDict = false;
    fz::attempt([&] { isDict = pdf_is_dict(c, dict); });
    if (!isDict)
        return nullptr;
    Source source;
    source.dict_ = dict;
    source.type_ = annot::nameForKey(dict, "Subtype");
    // Form fields share the one subtype Widget, so the class depends on the field type as well:
    // push buttons, check boxes and radio buttons all count as buttons, combo and list boxes as
    // choices. If the type cannot be read, fieldKind_ is left as it was.
    if (source.type_ == "Widget") {
        int kind = PDF_WIDGET_TYPE_UNKNOWN;
        fz::attempt([&] { kind = pdf_field_type(c, dict); });
        switch (kind) {
        case PDF_WIDGET_TYPE_TEXT: source.fieldKind_ = kPDFFieldKindText; break;
        case PDF_WIDGET_TYPE_BUTTON:
        case PDF_WIDGET_TYPE_CHECKBOX:
        case PDF_WIDGET_TYPE_RADIOBUTTON: source.fieldKind_ = kPDFFieldKindButton; break;
        case PDF_WIDGET_TYPE_COMBOBOX:
        case PDF_WIDGET_TYPE_LISTBOX: source.fieldKind_ = kPDFFieldKindChoice; break;
        default: break;
        }
    }
    return make(source);
}

// The page answers first; document_ serves an annotation that is bound but on no page. Null when
// neither is alive.
PDFDocumentRef PDFAnnotation::document() const
{
    if (auto page = page_.lock())
        return page->document();
    return document_.lock();
}

// A MuPDF dictionary stays tied to the document it was made for, so an unbound one is rebuilt for
// `doc` rather than moved. One already bound to `doc` is kept, and one bound to another living
// document is refused. After a rebuild, pointers taken from object() earlier no longer lead to
// this annotation's dictionary.
bool PDFAnnotation::bindToDocument(const PDFDocumentRef& doc)
{
    if (!doc)
        return false;
    fz_context* c = fz::ctx();
    // Going through object() first frees the dictionary from a document that has been closed, so
    // such an annotation can still be placed in a new one.
    pdf_document* bound = pdf_get_bound_document(c, object());
    if (bound == doc->pdf()) {
        document_ = doc;
        return true;
    }
    if (bound)
        return false;
    pdf_obj* copy = nullptr;
    if (!fz::attempt([&] { copy = directCopy(c, doc->pdf(), dict_); }))
        return false;
    // replaceDictionary() takes a reference of its own, so the one received from directCopy() is
    // dropped right after.
    replaceDictionary(copy);
    pdf_drop_obj(c, copy);
    document_ = doc;
    return true;
}

pdf_obj* PDFAnnotation::object() const
{
    // A dictionary bound to a document that is gone: every access through that document
    // would touch freed memory. Its direct values are kept in a copy of no document.
    const std::weak_ptr<PDFDocument> never;
    // expired() is true both for a weak pointer that was never set and for one whose document is
    // gone. Ownership order separates them: only a never-set pointer is equivalent to the empty
    // `never`.
    const bool wasBound = document_.owner_before(never) || never.owner_before(document_);
    fz_context* c = fz::ctx();
    if (wasBound && document_.expired() && pdf_get_bound_document(c, dict_)) {
        pdf_obj* copy = nullptr;
        pdf_obj* dict = dict_;
        fz::attempt([&] { copy = directCopy(c, nullptr, dict); });
        if (copy) {
            pdf_drop_obj(c, dict_);
            dict_ = copy;
        }
        // The annotation now counts as being on no page, so later edits only note that its
        // appearance is outdated.
        page_.reset();
    }
    return dict_;
}

// The new dictionary is kept before the old one is dropped, so passing the current dictionary is
// harmless.
void PDFAnnotation::replaceDictionary(pdf_obj* dict)
{
    pdf_obj* old = dict_;
    dict_ = pdf_keep_obj(fz::ctx(), dict);
    pdf_drop_obj(fz::ctx(), old);
}

QString PDFAnnotation::type() const
{
    pdf_obj* const dict = object();
    return annot::nameForKey(dict, "Subtype");
}

// A rectangle that cannot be read, is invalid or is not finite gives an empty QRectF.
QRectF PDFAnnotation::bounds() const
{
    pdf_obj* const dict = object();
    fz_rect r = fz_empty_rect;
    fz::attempt([&] { r = pdf_dict_get_rect(fz::ctx(), dict, PDF_NAME(Rect)); });
    const QRectF read = fz_is_valid_rect(r) ? fz::toQt(r).normalized() : QRectF();
    return fz::isFinite(read) ? fz::held(read) : QRectF();
}

void PDFAnnotation::setBounds(const QRectF& bounds)
{
    if (!fz::isFinite(bounds))
        return;
    pdf_obj* const dict = object();
    const QRectF rect = fz::held(bounds.normalized());
    // The new rectangle has been through the same held() step that bounds() applies, so like is
    // compared with like and an unchanged value causes no redraw.
    if (rect == this->bounds())
        return;
    // Points follow the top-left corner and are not scaled: moving it from (10, 20) to (15, 18)
    // adds (5, -2) to each point, whatever the new size. A resize that leaves this corner in place
    // does not touch the points. The old bounds must be read before Rect is overwritten below.
    const QPointF delta = rect.topLeft() - this->bounds().topLeft();
    if (!delta.isNull()) {
        for (const char* key : kPointKeys) {
            QVector<QPointF> points = annot::pointsForKey(dict, key);
            if (points.isEmpty())
                continue;
            for (QPointF& p : points)
                p += delta;
            annot::putPoints(dict, key, points);
        }
        fz_context* c = fz::ctx();
        fz::attempt([&] {
            // Ink: an array of point arrays.
            pdf_obj* strokes = pdf_dict_get(c, dict, PDF_NAME(InkList));
            // The length of a missing InkList is 0, so other annotation types pass through here
            // untouched.
            for (int i = 0, n = pdf_array_len(c, strokes); i < n; ++i)
                annot::translateCoordinates(c, pdf_array_get(c, strokes, i), delta);
        });
        annot::translateInkCurves(dict, delta);
    }
    const fz_rect r = fz::toFz(rect);
    fz::attempt([&] { pdf_dict_put_rect(fz::ctx(), dict, PDF_NAME(Rect), r); });
    didChange();
}

QString PDFAnnotation::contents() const
{
    pdf_obj* const dict = object();
    return annot::stringForKey(dict, "Contents");
}

void PDFAnnotation::setContents(const QString& contents)
{
    // Leaving early on equal text avoids a redraw, which would replace an appearance stream that
    // came with the file, and keeps the page from being marked as changed.
    if (contents == this->contents())
        return;
    pdf_obj* const dict = object();
    annot::putString(dict, "Contents", contents);
    didChange();
}

QColor PDFAnnotation::color() const
{
    pdf_obj* const dict = object();
    QColor color = annot::colorForKey(dict, "C");
    // The opacity in CA replaces the alpha of a visible colour only; a fully transparent one stays
    // transparent. A missing or non-numeric CA counts as 1, and values outside 0 to 1 are clamped,
    // so 1.5 reads as opaque.
    if (color.isValid() && color.alpha() != 0) {
        float alpha = 1;
        fz::attempt([&] {
            pdf_obj* ca = pdf_dict_get(fz::ctx(), dict, PDF_NAME(CA));
            if (pdf_is_number(fz::ctx(), ca))
                alpha = pdf_to_real(fz::ctx(), ca);
        });
        color.setAlphaF(qBound(0.0f, alpha, 1.0f));
    }
    return color;
}

void PDFAnnotation::setColor(const QColor& color)
{
    if (color == this->color())
        return;
    pdf_obj* const dict = object();
    annot::putColor(dict, "C", color);
    // CA is stored only for partial opacity: an alpha of 0.5 is written, while 1 removes the key,
    // since color() reads a missing CA as opaque. An invalid colour is treated as 1, so no old
    // opacity is left behind.
    const double alpha = color.isValid() ? color.alphaF() : 1.0;
    if (alpha > 0 && alpha < 1)
        fz::attempt([&] { pdf_dict_put_real(fz::ctx(), dict, PDF_NAME(CA), alpha); });
    else
        annot::removeKey(dict, "CA");
    didChange();
}

QDateTime PDFAnnotation::modificationDate() const
{
    pdf_obj* const dict = object();
    // A failed read leaves -1, and a negative time is returned as an invalid date.
    int64_t time = -1;
    fz::attempt([&] { time = pdf_dict_get_date(fz::ctx(), dict, PDF_NAME(M)); });
    return time < 0 ? QDateTime() : QDateTime::fromSecsSinceEpoch(time);
}

void PDFAnnotation::setModificationDate(const QDateTime& date)
{
    const QDateTime current = modificationDate();
    // Dates are kept to the second.
    if (date.isValid() == current.isValid() && (!date.isValid() || date.toSecsSinceEpoch() == current.toSecsSinceEpoch()))
        return;
    pdf_obj* const dict = object();
    if (!date.isValid()) {
        annot::removeKey(dict, "M");
    } else {
        const int64_t time = date.toSecsSinceEpoch();
        fz::attempt([&] { pdf_dict_put_date(fz::ctx(), dict, PDF_NAME(M), time); });
    }
    didChange();
}

QString PDFAnnotation::userName() const
{
    pdf_obj* const dict = object();
    return annot::stringForKey(dict, "T");
}

void PDFAnnotation::setUserName(const QString& name)
{
    if (name == userName())
        return;
    pdf_obj* const dict = object();
    annot::putString(dict, "T", name);
    didChange();
}

// A missing F or a failed read counts as 0, which means displayed but not printed.
static int flags(pdf_obj* dict)
{
    int f = 0;
    fz::attempt([&] { f = pdf_dict_get_int(fz::ctx(), dict, PDF_NAME(F)); });
    return f;
}

// Flags tell readers how to treat the annotation, not what it shows: changing them keeps
// the appearance stream, which may be another program's drawing that ours cannot match.
void PDFAnnotation::changeFlags(int f)
{
    pdf_obj* const dict = object();
    if (f == flags(dict))
        return;
    fz::attempt([&] { pdf_dict_put_int(fz::ctx(), dict, PDF_NAME(F), f); });
    // The page is marked directly because didChange() would also redraw the appearance.
    if (auto page = page_.lock())
        page->markChanged();
}

bool PDFAnnotation::shouldDisplay() const
{
    pdf_obj* const dict = object();
    return (flags(dict) & (kFlagHidden | kFlagNoView)) == 0;
}

void PDFAnnotation::setShouldDisplay(bool display)
{
    const int f = flags(object());
    // Showing clears both bits, while hiding sets only Hidden: flags of 4 become 6 when hidden and
    // 4 again when shown. A NoView bit cleared by showing does not return on the next hide, so 36
    // goes to 4 and then to 6.
    changeFlags(display ? f & ~(kFlagHidden | kFlagNoView) : f | kFlagHidden);
}

// The print flag alone: hiding an annotation for a while (as an editor over it does)
// leaves the print setting as it was.
bool PDFAnnotation::shouldPrint() const
{
    pdf_obj* const dict = object();
    return (flags(dict) & kFlagPrint) != 0;
}

void PDFAnnotation::setShouldPrint(bool print)
{
    const int f = flags(object());
    changeFlags(print ? f | kFlagPrint : f & ~kFlagPrint);
}

QVariant PDFAnnotation::valueForAnnotationKey(const QString& key) const
{
    pdf_obj* const dict = object();
    // The key may be given with or without its slash: "/Contents" and "Contents" read the same
    // entry.
    const QByteArray name = (key.startsWith('/') ? key.mid(1) : key).toUtf8();
    fz_context* c = fz::ctx();
    pdf_obj* value = nullptr;
    if (!fz::attempt([&] { value = pdf_dict_gets(c, dict, name.constData()); }))
        return {};
    return variantForObject(c, value, 0);
}

void PDFAnnotation::setAppearanceDrawer(AppearanceDrawer drawer)
{
    installedDrawer() = std::move(drawer);
}

bool PDFAnnotation::hasAppearanceStream() const
{
    pdf_obj* const dict = object();
    bool has = false;
    fz::attempt([&] {
        pdf_obj* n = pdf_dict_get(fz::ctx(), pdf_dict_get(fz::ctx(), dict, PDF_NAME(AP)), PDF_NAME(N));
        // The normal appearance is either one stream or a dictionary of streams by state, as a
        // check box has for on and off; both count.
        has = pdf_is_stream(fz::ctx(), n) || pdf_is_dict(fz::ctx(), n);
    });
    return has;
}

// Setters call this after the dictionary is written, since the appearance is drawn from the values
// it then holds.
void PDFAnnotation::didChange()
{
    updateAppearance();
    if (auto page = page_.lock())
        page->markChanged();
}

void PDFAnnotation::updateAppearance()
{
    // Appearance streams are objects of a document: they are written once the annotation
    // is on a page.
    if (page_.expired()) {
        appearanceOutdated_ = true;
        return;
    }
    appearanceOutdated_ = false;
    // The first source to give a drawing wins: the installed drawer, then the class's
    // ownAppearance(). If both leave this empty, synthesiseAppearance() takes over, except for the
    // two kinds named below.
    std::optional<PDFAppearance> appearance;
    if (installedDrawer())
        appearance = installedDrawer()(*this);
    if (!appearance)
        appearance = ownAppearance();
    if (appearance) {
        writeAppearance(*appearance);
        return;
    }
    // Links and pop-ups have no drawing of the engine's own: readers draw them their way.
    const QString kind = type();
    if (kind != "Link" && kind != "Popup")
        synthesiseAppearance();
}

// The pop-up is looked up on first request and cached. It is searched for among the page's
// annotations, so the caller gets the object the page already holds instead of a second wrapper
// for the same dictionary. Off a page, only a pop-up set earlier can be returned.
std::shared_ptr<PDFAnnotationPopup> PDFAnnotation::popup() const
{
    auto page = page_.lock();
    if (popup_ || !page)
        return popup_;
    fz_context* c = fz::ctx();
    pdf_obj* const own = object();
    pdf_obj* dict = nullptr;
    fz::attempt([&] {
        // The entry is normally a reference; it is resolved so that the pointer can be compared
        // with what object() returns.
        dict = pdf_resolve_indirect(c, pdf_dict_get(c, own, PDF_NAME(Popup)));
        if (!pdf_is_dict(c, dict))
            dict = nullptr;
    });
    if (!dict)
        return nullptr;
    for (const auto& annotation : page->annotations())
        if (annotation->object() == dict)
            popup_ = std::dynamic_pointer_cast<PDFAnnotationPopup>(annotation);
    return popup_;
}

void PDFAnnotation::setPopup(const std::shared_ptr<PDFAnnotationPopup>& popup)
{
    // Asking popup() rather than reading popup_ also finds a pop-up that so far exists only in the
    // file, so it is unlinked and removed too.
    const auto old = this->popup();
    if (old == popup)
        return;
    if (old) {
        annot::removeKey(old->object(), "Parent");
        if (auto oldPage = old->page())
            oldPage->removeAnnotation(old);
    }
    annot::removeKey(object(), "Popup");
    popup_ = popup;
    // Without a page the pop-up is only remembered. With one, the order matters: linkPopup()
    // writes nothing unless both dictionaries are numbered objects of one document, so the page
    // has to take the pop-up in first.
    if (auto page = page_.lock()) {
        if (popup) {
            page->addAnnotation(popup);
            linkPopup();
        }
        page->markChanged();
    }
}

void PDFAnnotation::linkPopup()
{
    if (!popup_)
        return;
    fz_context* c = fz::ctx();
    pdf_obj* const dict = object();
    pdf_obj* const popupDict = popup_->object();
    fz::attempt([&] {
        pdf_document* doc = pdf_get_bound_document(c, dict);
        // This is the number of the object the dictionary lies in, and 0 means it has none yet, so
        // no reference to it can be written. For an annotation in object 12 and a pop-up in object
        // 15, the annotation gets Popup 15 0 R and the pop-up gets Parent 12 0 R.
        const int num = pdf_obj_parent_num(c, dict);
        const int popupNum = pdf_obj_parent_num(c, popupDict);
        if (doc && doc == pdf_get_bound_document(c, popupDict) && num > 0 && popupNum > 0) {
            pdf_dict_put_drop(c, dict, PDF_NAME(Popup), pdf_new_indirect(c, doc, popupNum, 0));
            pdf_dict_put_drop(c, popupDict, PDF_NAME(Parent), pdf_new_indirect(c, doc, num, 0));
        }
    });
}

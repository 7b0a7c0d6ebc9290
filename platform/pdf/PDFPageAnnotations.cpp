#include "PDFPage.h"

#include "Fz.h"
#include "PDFAnnotation.h"
#include "PDFAnnotationInternal.h"
#include "PDFAnnotationKinds.h"
#include "PDFDocument.h"

#include <algorithm>
#include <unordered_map>

namespace {

// An annotation dictionary listed in the page's /Annots, resolved, with the object number
// it is listed by (0 when it is written into the array itself).
struct Listed {
    int num;
    pdf_obj* dict;
};

std::vector<Listed> listedDictionaries(pdf_obj* page)
{
    fz_context* c = fz::ctx();
    std::vector<Listed> listed;
    int n = 0;
    pdf_obj* annots = nullptr;
    fz::attempt([&] {
        annots = pdf_dict_get(c, page, PDF_NAME(Annots));
        n = pdf_array_len(c, annots);
    });
    listed.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        Listed entry{0, nullptr};
        fz::attempt([&] {
            pdf_obj* item = pdf_array_get(c, annots, i);
            entry.num = pdf_is_indirect(c, item) ? pdf_to_num(c, item) : 0;
            entry.dict = pdf_resolve_indirect(c, item);
            if (!pdf_is_dict(c, entry.dict))
                entry.dict = nullptr;
        });
        if (entry.dict)
            listed.push_back(entry);
    }
    return listed;
}

bool sameDictionaries(const std::vector<pdf_obj*>& dicts, const std::vector<PDFAnnotationRef>& annotations)
{
    return dicts.size() == annotations.size()
        && std::equal(dicts.begin(), dicts.end(), annotations.begin(),
                      [](pdf_obj* d, const PDFAnnotationRef& a) { return a->object() == d; });
}

// A new reference to a dictionary of `doc`, giving it an object number when it has none.
pdf_obj* newReference(fz_context* c, pdf_document* doc, pdf_obj* dict)
{
    const int num = pdf_obj_parent_num(c, dict);
    if (num > 0 && num < pdf_xref_len(c, doc)) {
        pdf_obj* stored = pdf_load_object(c, doc, num);
        const int same = stored == dict;
        pdf_drop_obj(c, stored);
        if (same)
            return pdf_new_indirect(c, doc, num, 0);
    }
    return pdf_add_object(c, doc, dict);
}

} // namespace

std::vector<pdf_obj*> PDFPage::followListedDictionaries() const
{
    if (!obj_)
        return {};
    const std::vector<Listed> listed = listedDictionaries(obj_);
    std::vector<pdf_obj*> dicts;
    dicts.reserve(listed.size());
    for (const Listed& entry : listed)
        dicts.push_back(entry.dict);
    if (annotations_.empty() || sameDictionaries(dicts, annotations_))
        return dicts;
    // MuPDF draws annotations that have no appearance stream for display only, when it
    // loads the page or updates one of its annotations: it moves the dictionary it read
    // into a table of its own and leaves a copy in the document; a repair reads every
    // object anew. The object for a number takes the document's dictionary.
    std::unordered_map<int, pdf_obj*> byNumber;
    for (const Listed& entry : listed)
        if (entry.num > 0)
            byNumber.emplace(entry.num, entry.dict);
    fz_context* c = fz::ctx();
    for (const auto& annotation : annotations_) {
        const auto it = byNumber.find(pdf_obj_parent_num(c, annotation->dict_));
        if (it != byNumber.end() && it->second != annotation->dict_)
            annotation->replaceDictionary(it->second);
    }
    return dicts;
}

bool PDFPage::updateAnnotation(pdf_annot* annotation) const
{
    int redrawn = 0;
    fz::attempt([&] { redrawn = pdf_update_annot(fz::ctx(), annotation); });
    followListedDictionaries();
    return redrawn;
}

std::vector<PDFAnnotationRef> PDFPage::annotations()
{
    if (!obj_)
        return {};
    const std::vector<pdf_obj*> dicts = followListedDictionaries();
    if (annotationsLoaded_ && sameDictionaries(dicts, annotations_))
        return annotations_;

    // The list changed behind our back (or is read for the first time): keep the objects
    // already handed out for the dictionaries still listed.
    std::vector<PDFAnnotationRef> list;
    list.reserve(dicts.size());
    const auto self = weak_from_this();
    for (pdf_obj* dict : dicts) {
        auto known = std::find_if(annotations_.begin(), annotations_.end(),
                                  [dict](const PDFAnnotationRef& a) { return a->object() == dict; });
        PDFAnnotationRef annotation = known != annotations_.end() ? *known : PDFAnnotation::fromObject(dict);
        if (!annotation)
            continue;
        annotation->page_ = self;
        annotation->document_ = document();
        list.push_back(annotation);
    }
    for (const auto& old : annotations_)
        if (std::find(list.begin(), list.end(), old) == list.end())
            old->page_.reset();
    annotations_ = std::move(list);
    annotationsLoaded_ = true;
    return annotations_;
}

void PDFPage::addAnnotation(const PDFAnnotationRef& annotation)
{
    const auto doc = document();
    if (!annotation || !obj_ || !doc)
        return;
    if (const auto current = annotation->page()) {
        if (current.get() == this)
            return;
        current->removeAnnotation(annotation);
    }
    annotations(); // the list is current before it grows

    fz_context* c = fz::ctx();
    if (!annotation->bindToDocument(doc)) {
        // A dictionary of another document moves here as a copy. Its references to pages
        // and annotations there go first: copying would bring those objects along.
        pdf_obj* copy = nullptr;
        pdf_obj* source = annotation->dict_;
        if (!fz::attempt([&] {
                annot::removeDocumentTies(c, source);
                copy = pdf_graft_object(c, doc->pdf(), source);
            })) {
            pdf_drop_obj(c, copy);
            return;
        }
        annotation->replaceDictionary(copy);
        pdf_drop_obj(c, copy);
        annotation->document_ = doc;
    }

    pdf_obj* dict = annotation->dict_;
    pdf_obj* page = obj_;
    pdf_document* pdoc = doc->pdf();
    pdf_obj* ref = nullptr;
    const bool ok = fz::attempt([&] {
        ref = newReference(c, pdoc, dict);
        pdf_obj* annots = pdf_dict_get(c, page, PDF_NAME(Annots));
        if (!pdf_is_array(c, annots))
            annots = pdf_dict_put_array(c, page, PDF_NAME(Annots), 1);
        pdf_array_push(c, annots, ref);
        const int pageNum = pdf_obj_parent_num(c, page);
        if (pageNum > 0)
            pdf_dict_put_drop(c, dict, PDF_NAME(P), pdf_new_indirect(c, pdoc, pageNum, 0));
    });
    pdf_drop_obj(c, ref);
    if (!ok)
        return;
    annotation->page_ = weak_from_this();
    annotations_.push_back(annotation);
    dropLoadedPage(); // MuPDF lists a page's annotations when it loads the page

    if (const auto popup = annotation->popup_) {
        if (popup->page().get() != this)
            addAnnotation(popup);
        annotation->linkPopup();
    }
    if (annotation->appearanceOutdated_ || !annotation->hasAppearanceStream())
        annotation->updateAppearance();
    markChanged();
}

void PDFPage::removeAnnotation(const PDFAnnotationRef& annotation)
{
    if (!annotation || annotation->page().get() != this)
        return;
    const auto popup = annotation->popup(); // kept by the annotation while it is detached
    fz_context* c = fz::ctx();
    pdf_obj* page = obj_;
    pdf_obj* dict = annotation->dict_;
    fz::attempt([&] {
        pdf_obj* annots = pdf_dict_get(c, page, PDF_NAME(Annots));
        for (int i = pdf_array_len(c, annots) - 1; i >= 0; --i)
            if (pdf_resolve_indirect(c, pdf_array_get(c, annots, i)) == dict)
                pdf_array_delete(c, annots, i);
    });
    annotations_.erase(std::remove(annotations_.begin(), annotations_.end(), annotation), annotations_.end());
    annotation->page_.reset();
    dropLoadedPage();
    if (popup && popup->page().get() == this)
        removeAnnotation(popup);
    markChanged();
}

PDFAnnotationRef PDFPage::annotationAtPoint(const QPointF& point)
{
    const auto list = annotations();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const auto& annotation = *it;
        if (!annotation->shouldDisplay())
            continue;
        if (auto popup = std::dynamic_pointer_cast<PDFAnnotationPopup>(annotation); popup && !popup->isOpen())
            continue;
        if (annotation->bounds().contains(point))
            return annotation;
    }
    return nullptr;
}

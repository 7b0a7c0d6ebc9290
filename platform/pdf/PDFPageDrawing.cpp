#include "PDFPageDrawing.h"

#include <QHash>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// How many generations keep the area they changed.
constexpr size_t kKeptChanges = 16;

// The hashes below are plain C, for fz::run bodies.

size_t mix(size_t seed, size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

// A direct object and all it holds; references are hashed as references, not followed.
size_t hashObject(fz_context* c, pdf_obj* obj, size_t seed)
{
    if (pdf_is_indirect(c, obj))
        return mix(mix(seed, 'R'), size_t(pdf_to_num(c, obj)));
    if (pdf_is_dict(c, obj)) {
        const int count = pdf_dict_len(c, obj);
        seed = mix(seed, 'd' + size_t(count));
        for (int i = 0; i < count; ++i)
            seed = hashObject(c, pdf_dict_get_val(c, obj, i), hashObject(c, pdf_dict_get_key(c, obj, i), seed));
        return seed;
    }
    if (pdf_is_array(c, obj)) {
        const int count = pdf_array_len(c, obj);
        seed = mix(seed, 'a' + size_t(count));
        for (int i = 0; i < count; ++i)
            seed = hashObject(c, pdf_array_get(c, obj, i), seed);
        return seed;
    }
    if (pdf_is_name(c, obj)) {
        const char* name = pdf_to_name(c, obj);
        return qHashBits(name, std::strlen(name), mix(seed, 'n'));
    }
    if (pdf_is_string(c, obj)) {
        size_t length = 0;
        const char* text = pdf_to_string(c, obj, &length);
        return qHashBits(text, length, mix(seed, 's'));
    }
    if (pdf_is_int(c, obj))
        return mix(mix(seed, 'i'), size_t(pdf_to_int64(c, obj)));
    if (pdf_is_real(c, obj)) {
        const float real = pdf_to_real(c, obj);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &real, sizeof bits);
        return mix(mix(seed, 'f'), bits);
    }
    return mix(seed, pdf_is_bool(c, obj) ? 'b' + size_t(pdf_to_bool(c, obj)) : 0);
}

// A stream's dictionary and its bytes as stored.
size_t hashStream(fz_context* c, pdf_obj* stream, size_t seed)
{
    seed = hashObject(c, pdf_resolve_indirect(c, stream), seed);
    fz_buffer* bytes = pdf_load_raw_stream(c, stream);
    unsigned char* data = nullptr;
    const size_t length = fz_buffer_storage(c, bytes, &data);
    seed = qHashBits(data, length, seed);
    fz_drop_buffer(c, bytes);
    return seed;
}

// What an annotation draws from: the entries of its dictionary that MuPDF reads to draw it
// (a widget is drawn only with a field type and name) and the appearance stream it shows.
size_t annotationKey(fz_context* c, pdf_annot* annot)
{
    pdf_obj* dict = pdf_annot_obj(c, annot);
    size_t key = 1;
    for (pdf_obj* name : {PDF_NAME(Subtype), PDF_NAME(F), PDF_NAME(Rect), PDF_NAME(AP), PDF_NAME(AS), PDF_NAME(OC)})
        key = hashObject(c, pdf_dict_get(c, dict, name), key);
    key = mix(key, pdf_dict_get_inheritable(c, dict, PDF_NAME(FT)) != nullptr);
    key = mix(key, pdf_dict_get_inheritable(c, dict, PDF_NAME(T)) != nullptr);
    pdf_obj* form = pdf_dict_getl(c, dict, PDF_NAME(AP), PDF_NAME(N), nullptr);
    if (!pdf_is_stream(c, form)) // appearances by state
        form = pdf_dict_get(c, form, pdf_dict_get(c, dict, PDF_NAME(AS)));
    return pdf_is_stream(c, form) ? hashStream(c, form, key) : key;
}

// What the page's content draws from: its content streams and resources.
size_t contentKey(fz_context* c, pdf_page* page)
{
    pdf_obj* contents = pdf_dict_get(c, page->obj, PDF_NAME(Contents));
    size_t key = hashObject(c, pdf_dict_get_inheritable(c, page->obj, PDF_NAME(Resources)), 2);
    key = hashObject(c, pdf_dict_get(c, page->obj, PDF_NAME(Group)), key);
    const int count = pdf_is_array(c, contents) ? pdf_array_len(c, contents) : 1;
    for (int i = 0; i < count; ++i) {
        pdf_obj* stream = pdf_is_array(c, contents) ? pdf_array_get(c, contents, i) : contents;
        if (pdf_is_stream(c, stream))
            key = hashStream(c, stream, key);
    }
    return key;
}

// Records one part, an annotation's or (without one) the page's content, and the bounds
// of what it draws.
fz_display_list* record(fz_context* c, pdf_page* page, pdf_annot* annot, fz_rect* bounds)
{
    fz_display_list* list = fz_new_display_list(c, fz_bound_page(c, &page->super));
    fz_device* dev = nullptr;
    fz_var(dev);
    fz_try(c)
    {
        dev = fz_new_list_device(c, list);
        if (annot)
            pdf_run_annot(c, annot, dev, fz_identity, nullptr);
        else
            pdf_run_page_contents(c, page, dev, fz_identity, nullptr);
        fz_close_device(c, dev);
        fz_drop_device(c, dev);
        dev = nullptr;
        *bounds = fz_empty_rect;
        dev = fz_new_bbox_device(c, bounds);
        fz_run_display_list(c, list, dev, fz_identity, fz_infinite_rect, nullptr);
        fz_close_device(c, dev);
    }
    fz_always(c) { fz_drop_device(c, dev); }
    fz_catch(c)
    {
        fz_drop_display_list(c, list);
        fz_rethrow(c);
    }
    return list;
}

} // namespace

PDFPageDrawing::~PDFPageDrawing()
{
    clear();
}

void PDFPageDrawing::clear()
{
    for (Part& part : parts_)
        fz_drop_display_list(fz::ctx(), part.list);
    parts_.clear();
}

void PDFPageDrawing::changed(fz_rect area)
{
    ++generation_;
    changes_.push_back(area);
    if (changes_.size() > kKeptChanges)
        changes_.pop_front();
}

fz_rect PDFPageDrawing::changedSince(int generation) const
{
    if (generation < 0 || generation > generation_ || generation_ - generation > int(changes_.size()))
        return fz_infinite_rect;
    fz_rect area = fz_empty_rect;
    for (int g = generation + 1; g <= generation_; ++g)
        area = fz_union_rect(area, changes_[changes_.size() - size_t(generation_ - g) - 1]);
    return area;
}

bool PDFPageDrawing::update(pdf_page* page)
{
    fz_context* c = fz::ctx();
    fz_matrix ctm = fz_identity;
    int count = 1; // the content, then annotations and widgets
    std::vector<pdf_annot*> annots; // null for the content
    std::vector<size_t> keys;
    try {
        fz::run(c, [&] {
            fz_rect media;
            pdf_page_transform(c, page, &media, &ctm);
            for (pdf_annot* a = pdf_first_annot(c, page); a; a = pdf_next_annot(c, a))
                ++count;
            for (pdf_annot* a = pdf_first_widget(c, page); a; a = pdf_next_widget(c, a))
                ++count;
        });
        annots.resize(size_t(count));
        keys.resize(size_t(count));
        pdf_annot** each = annots.data();
        size_t* key = keys.data();
        fz::run(c, [&] {
            int i = 1;
            for (pdf_annot* a = pdf_first_annot(c, page); a; a = pdf_next_annot(c, a))
                each[i++] = a;
            for (pdf_annot* a = pdf_first_widget(c, page); a; a = pdf_next_widget(c, a))
                each[i++] = a;
            for (i = 0; i < count; ++i)
                key[i] = each[i] ? annotationKey(c, each[i]) : contentKey(c, page);
        });
    } catch (const fz::Error&) {
        clear();
        changed(fz_infinite_rect);
        return false;
    }
    // Lists are in page space, turned as the page is: a turn (or a moved box) redraws all.
    const bool turned = std::memcmp(&ctm, &pageCtm_, sizeof ctm) != 0;
    if (turned) {
        clear();
        pageCtm_ = ctm;
    }

    // Parts kept from the last drawing, by key; the rest is recorded.
    std::vector<Part> next(keys.size());
    std::vector<bool> taken(parts_.size(), false);
    std::vector<size_t> keptFrom; // the old positions of the kept parts, in the new order
    fz_rect area = fz_empty_rect;
    bool ok = true;
    size_t from = 0; // parts mostly stay in order: the search starts after the last one kept
    for (size_t i = 0; i < keys.size() && ok; ++i) {
        next[i].key = keys[i];
        size_t j = parts_.size();
        for (size_t n = 0; n < parts_.size() && j == parts_.size(); ++n) {
            const size_t at = (from + n) % parts_.size();
            if (!taken[at] && parts_[at].key == keys[i])
                j = at;
        }
        if (j < parts_.size()) {
            from = j + 1;
            taken[j] = true;
            next[i] = parts_[j];
            keptFrom.push_back(j);
            continue;
        }
        fz_display_list* list = nullptr;
        fz_rect bounds = fz_empty_rect;
        pdf_annot* annot = annots[i];
        ok = fz::attempt([&] { list = record(c, page, annot, &bounds); });
        next[i].list = list;
        next[i].bounds = bounds;
        area = fz_union_rect(area, bounds);
        recorded_ += ok;
    }
    for (size_t j = 0; j < parts_.size(); ++j) {
        if (!taken[j]) {
            area = fz_union_rect(area, parts_[j].bounds);
            fz_drop_display_list(c, parts_[j].list);
        }
    }
    parts_.swap(next);
    if (!ok) {
        clear();
        changed(fz_infinite_rect);
        return false;
    }
    // Kept parts that changed places change everything they overlap: all is drawn again.
    if (turned || !std::is_sorted(keptFrom.begin(), keptFrom.end()))
        area = fz_infinite_rect;
    if (!fz_is_empty_rect(area))
        changed(area);
    return true;
}

std::vector<fz_display_list*> PDFPageDrawing::keepLists(fz_context* c) const
{
    std::vector<fz_display_list*> lists;
    lists.reserve(parts_.size());
    for (const Part& part : parts_)
        lists.push_back(fz_keep_display_list(c, part.list));
    return lists;
}

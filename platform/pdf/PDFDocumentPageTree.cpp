// The page dictionaries in index order, read from the page tree in one walk that goes on
// only as far as the pages asked for. MuPDF's lookup by index walks the tree from its
// root each time: asking it for every page of a long document costs time in the square
// of the page count.

#include "PDFDocument.h"

#include "Fz.h"

#include <algorithm>
#include <unordered_map>

// The walk gives the page objects pdf_lookup_page_obj gives for the indexes 0..count-1,
// null where it fails, and follows the lookup's rules for damaged trees too: a kid typed
// /Pages stands for as many pages as its /Count says (a subtree holding more is cut, one
// holding fewer leaves failures), any other kid is one page, a node reached again below
// itself holds none. Where a MuPDF error or a negative count leaves the lookup's result
// unsure, the rest is asked of the lookup page by page.
struct PDFDocument::PageTree {
    struct Node {
        pdf_obj* obj; // kept
        int kid;      // the next kid to read
        size_t end;   // objects.size() once this node's pages are listed
    };
    std::vector<pdf_obj*> objects; // kept, by index
    std::unordered_map<int, int> indexByNumber; // object number -> first index; made on first use
    std::vector<Node> path;        // from the root to the node being read
    size_t count = 0;
    bool byLookup = false;
    fz_context* context = nullptr; // of the thread using the document

    ~PageTree()
    {
        for (pdf_obj* obj : objects)
            pdf_drop_obj(context, obj);
        for (const Node& node : path)
            pdf_drop_obj(context, node.obj);
    }

    void enter(fz_context* c, pdf_obj* obj, size_t end)
    {
        const int num = pdf_to_num(c, obj); // 0 for a direct object, which cannot loop
        if (num && std::any_of(path.begin(), path.end(), [&](const Node& n) { return pdf_to_num(c, n.obj) == num; }))
            objects.resize(end, nullptr);
        else
            path.push_back({pdf_keep_obj(c, obj), 0, end});
    }

    void leave(fz_context* c)
    {
        objects.resize(path.back().end, nullptr); // the kids may run short of the count
        pdf_drop_obj(c, path.back().obj);
        path.pop_back();
    }

    // Reads the next kid of the node being read; false when the walk cannot go on.
    bool step(fz_context* c)
    {
        Node& node = path.back();
        pdf_obj* kid = nullptr;
        bool pages = false;
        int kidCount = 0;
        if (objects.size() < node.end && !fz::attempt(c, [&] {
                kid = pdf_array_get(c, pdf_dict_get(c, node.obj, PDF_NAME(Kids)), node.kid);
                pages = kid && pdf_name_eq(c, pdf_dict_get(c, kid, PDF_NAME(Type)), PDF_NAME(Pages));
                if (pages)
                    kidCount = pdf_dict_get_int(c, kid, PDF_NAME(Count));
            }))
            return false;
        if (!kid) {
            leave(c);
            return true;
        }
        ++node.kid;
        if (!pages)
            objects.push_back(pdf_keep_obj(c, kid));
        else if (kidCount < 0)
            return false; // the lookup would count the following pages from further on
        else if (kidCount > 0)
            enter(c, kid, std::min(node.end, objects.size() + size_t(kidCount)));
        return true;
    }

    void readTo(fz_context* c, pdf_document* doc, size_t index)
    {
        while (!byLookup && objects.size() <= index && !path.empty())
            byLookup = !step(c);
        while (byLookup && objects.size() <= index && objects.size() < count) {
            pdf_obj* obj = nullptr;
            const int i = int(objects.size());
            fz::attempt(c, [&] { obj = pdf_keep_obj(c, pdf_lookup_page_obj(c, doc, i)); });
            objects.push_back(obj);
        }
    }

    static std::shared_ptr<PageTree> of(fz_context* c, pdf_document* doc);
};

// The tree of `doc` as read so far: its root and how many pages it holds.
std::shared_ptr<PDFDocument::PageTree> PDFDocument::PageTree::of(fz_context* c, pdf_document* doc)
{
    auto tree = std::make_shared<PageTree>();
    tree->context = c;
    // MuPDF throws for a tree whose /Count is negative: it gives no pages.
    int count = 0;
    int objects = 0;
    pdf_obj* root = nullptr;
    fz::attempt(c, [&] {
        objects = pdf_xref_len(c, doc);
        root = pdf_dict_getp(c, pdf_trailer(c, doc), "Root/Pages");
        count = pdf_count_pages(c, doc);
    });
    // Every page is an object of its own, so a count above the file's objects is not
    // believed (a /Count of 2147483647 would have us allocate for that many pages): the
    // whole tree is read, and the pages end with the last one it reaches.
    const bool absurd = count > objects;
    tree->count = size_t(std::clamp(count, 0, objects));
    if (root)
        tree->enter(c, root, tree->count);
    else
        tree->byLookup = true;
    if (absurd && tree->count > 0) {
        tree->readTo(c, doc, tree->count - 1);
        auto& found = tree->objects;
        while (!found.empty() && !found.back())
            found.pop_back();
        tree->count = found.size();
    }
    return tree;
}

PDFDocument::PageTree& PDFDocument::pageTree()
{
    if (!pageTree_)
        pageTree_ = PageTree::of(fz::ctx(), doc_);
    return *pageTree_;
}

int PDFDocument::treePageCountOf(fz_context* c, pdf_document* doc)
{
    return int(PageTree::of(c, doc)->count);
}

int PDFDocument::treePageCount()
{
    return int(pageTree().count);
}

pdf_obj* PDFDocument::pageObject(int index)
{
    PageTree& tree = pageTree();
    if (index < 0 || size_t(index) >= tree.count)
        return nullptr;
    tree.readTo(fz::ctx(), doc_, size_t(index));
    return tree.objects[size_t(index)];
}

void PDFDocument::forgetPageObjects()
{
    pageTree_.reset();
}

int PDFDocument::indexForPageObject(pdf_obj* page)
{
    fz_context* c = fz::ctx();
    const int number = pdf_to_num(c, page);
    if (number == 0) { // a direct object has no number to find it by
        int index = -1;
        fz::attempt([&] { index = pdf_lookup_page_number(c, doc_, page); });
        return index;
    }
    pageObject(0); // the tree's state
    if (!pageTree_)
        return -1;
    auto& byNumber = pageTree_->indexByNumber;
    if (byNumber.empty())
        for (int i = treePageCount() - 1; i >= 0; --i) // a page listed twice takes its first index
            if (pdf_obj* obj = pageObject(i))
                byNumber[pdf_to_num(c, obj)] = i;
    const auto it = byNumber.find(number);
    return it != byNumber.end() ? it->second : -1;
}

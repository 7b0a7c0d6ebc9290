/*
 * Gives the outline tree two modes behind one interface. An item without a document keeps its
 * label, destination and action in members; a bound item reads and writes them in its PDF
 * dictionary, and bind() moves the values across. Children are read from the /First and /Next
 * chain on first request, and later edits change the list first and then rewrite the chain and the
 * counts. Parents own their children, while links to parents and documents are weak. The document
 * keeps the root and a weak list of bound items, so that they can release their dictionaries
 * before it goes.
 */
#include "PDFOutline.h"

#include "Fz.h"
#include "PDFDocument.h"
#include "PDFLinkInternal.h"

#include <set>

// What a document keeps of its outline: the root, read on first use, and every item
// bound to one of its dictionaries, so that they let go of them before the document goes.
struct PDFDocument::OutlineState {
    // Set once the catalog has been consulted, even if it has no outline, so that a null root is
    // remembered as an answer.
    bool loaded = false;
    PDFOutlineRef root;
    // Weak, so the document does not prolong an item's life; items that are already gone are
    // skipped at teardown.
    std::vector<std::weak_ptr<PDFOutline>> items;

    // The document's state, made on first use.
    static OutlineState& of(PDFDocument& doc)
    {
        if (!doc.outline_)
            doc.outline_ = std::make_shared<OutlineState>();
        return *doc.outline_;
    }

    // An item held by a caller can outlive the document, but its MuPDF object cannot. Unbinding
    // turns such items into detached ones whose later destruction has nothing left to drop.
    ~OutlineState()
    {
        for (const auto& weak : items)
            if (auto item = weak.lock())
                item->unbind();
    }
};

namespace {

// Returns a borrowed object and may throw, so callers use it inside fz::attempt.
pdf_obj* catalog(fz_context* c, pdf_document* doc)
{
    return pdf_dict_get(c, pdf_trailer(c, doc), PDF_NAME(Root));
}

} // namespace

PDFOutlineRef PDFOutline::create()
{
    return PDFOutlineRef(new PDFOutline);
}

PDFOutline::~PDFOutline()
{
    pdf_drop_obj(fz::ctx(), dict_);
}

PDFOutlineRef PDFOutline::fromObject(const PDFDocumentRef& document, pdf_obj* dict)
{
    fz_context* c = fz::ctx();
    pdf_obj* ref = nullptr;
    int count = 0;
    // Items link to each other by reference; an item written inline gets an object number.
    if (!fz::attempt([&] {
            // Either way the item ends up owning one reference: keeping adds one to an existing
            // object, and adding returns a new one. The destructor or unbind() drops it.
            ref = pdf_is_indirect(c, dict) ? pdf_keep_obj(c, dict) : pdf_add_object(c, document->pdf(), dict);
            count = pdf_dict_get_int(c, dict, PDF_NAME(Count));
        }))
        return nullptr;
    PDFOutlineRef item(new PDFOutline);
    item->document_ = document;
    item->dict_ = ref;
    // The sign of /Count carries the state: 3 means open, -3 closed. A missing count reads as 0
    // and counts as closed.
    item->open_ = count > 0;
    item->childrenLoaded_ = false;
    PDFDocument::OutlineState::of(*document).items.push_back(item);
    return item;
}

// Dictionary values are not copied back into the members, so label, destination and action no
// longer reflect the file. Children already read stay in the list.
void PDFOutline::unbind()
{
    pdf_drop_obj(fz::ctx(), dict_);
    dict_ = nullptr;
    document_.reset();
    // Without a dictionary there is nothing to read, so children() must return the list as it
    // stands.
    childrenLoaded_ = true;
}

bool PDFOutline::bind(const PDFDocumentRef& document)
{
    // An item cannot move between documents: binding again succeeds just for the one it already
    // has.
    if (dict_)
        return this->document() == document;
    fz_context* c = fz::ctx();
    pdf_obj* dict = nullptr;
    // The new dictionary gets an object number at once, because siblings and parents refer to it
    // by reference.
    if (!fz::attempt([&] { dict = pdf_add_new_dict(c, document->pdf(), 6); }))
        return false;
    // Both members must be set before the setters run: document() checks them, and without them
    // the setters would store into the members again.
    dict_ = dict;
    document_ = document;
    PDFDocument::OutlineState::of(*document).items.push_back(weak_from_this());
    // Write the values kept so far into the dictionary.
    setLabel(std::exchange(label_, {}));
    // An empty destination or null action removes its key, so the new dictionary gets no /Dest or
    // /A for a value that was not set. The exchange leaves no second copy in the member.
    setDestination(std::exchange(destination_, {}));
    setAction(std::exchange(action_, {}));
    std::vector<PDFOutlineRef> kept;
    for (const auto& child : children_) {
        // Each child binds its whole subtree before this item links it, so writeChildren() finds a
        // dictionary in every child that was kept.
        if (child->bind(document))
            kept.push_back(child);
        else
            child->parent_.reset(); // an item of another document cannot come along
    }
    children_ = std::move(kept);
    writeChildren();
    return true;
}

PDFDocumentRef PDFOutline::document() const
{
    // Null for an unbound item and also once the document is being destroyed, when the weak
    // pointer can no longer be locked. The accessors use this to choose between members and
    // dictionary.
    return dict_ ? document_.lock() : nullptr;
}

PDFOutlineRef PDFOutline::parent() const
{
    return parent_.lock();
}

// Position by identity among the siblings. An item without a parent also gives 0, so the value
// alone does not tell a root from a first child.
int PDFOutline::index() const
{
    const PDFOutlineRef p = parent();
    if (!p)
        return 0;
    const auto& siblings = p->children();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return int(i);
    return 0;
}

const std::vector<PDFOutlineRef>& PDFOutline::children() const
{
    if (childrenLoaded_)
        return children_;
    // Set before reading, so a broken chain is not read again on each call; what was read up to
    // the break remains.
    childrenLoaded_ = true;
    const PDFDocumentRef doc = document();
    if (!doc)
        return children_;
    fz_context* c = fz::ctx();
    std::set<int> seen; // a loop in /Next must not hang us
    pdf_obj* next = nullptr;
    bool more = false;
    int num = 0;
    fz::attempt([&] {
        next = pdf_dict_get(c, dict_, PDF_NAME(First));
        more = pdf_is_dict(c, next);
        num = pdf_to_num(c, next);
    });
    // Object numbers mark the items already visited: a chain 5, 6, 7 that leads back to 6 yields
    // three children and stops.
    while (more && seen.insert(num).second) {
        PDFOutlineRef child = fromObject(doc, next);
        if (!child)
            break;
        // A weak link, since a strong one would form a cycle with the parent's list and keep both
        // alive.
        child->parent_ = const_cast<PDFOutline*>(this)->weak_from_this();
        children_.push_back(child);
        pdf_obj* current = next;
        // Cleared before the read so that an error while fetching /Next ends the chain instead of
        // repeating the current item.
        more = false;
        fz::attempt([&] {
            next = pdf_dict_get(c, current, PDF_NAME(Next));
            more = pdf_is_dict(c, next);
            num = pdf_to_num(c, next);
        });
    }
    return children_;
}

int PDFOutline::numberOfChildren() const
{
    return int(children().size());
}

PDFOutlineRef PDFOutline::childAtIndex(int index) const
{
    const auto& list = children();
    return index >= 0 && index < int(list.size()) ? list[size_t(index)] : nullptr;
}

void PDFOutline::insertChildAtIndex(const PDFOutlineRef& child, int index)
{
    if (!child)
        return;
    // The walk starts at this item, so inserting an item into itself is refused along with
    // inserting one of its ancestors.
    for (const PDFOutline* p = this; p; p = p->parent().get())
        if (p == child.get())
            return; // would make a loop
    const PDFDocumentRef doc = document();
    // Checked before anything is detached, so a refused child keeps its place in its own tree.
    if (doc && child->document() && child->document() != doc)
        return;
    // The index applies to the list after this removal: moving A to index 2 in [A, B, C] first
    // leaves [B, C] and ends as [B, C, A].
    child->removeFromParent();
    // Loads the stored children before the list is edited; a later load would append them to the
    // edited list.
    children();
    if (doc && !child->bind(doc))
        return;
    // Out-of-range positions are clamped, so -1 inserts at the front and a large index appends.
    index = qBound(0, index, int(children_.size()));
    children_.insert(children_.begin() + index, child);
    child->parent_ = weak_from_this();
    if (doc) {
        writeChildren();
        doc->markChanged();
    }
}

void PDFOutline::removeFromParent()
{
    const PDFOutlineRef p = parent();
    if (!p)
        return;
    // Going through children() makes sure the parent's list is loaded, since writeChildren()
    // rebuilds the chain from that list.
    auto& siblings = const_cast<std::vector<PDFOutlineRef>&>(p->children());
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
        if (it->get() == this) {
            siblings.erase(it);
            break;
        }
    // Must precede refreshCounts() below, which climbs through parent_ and would otherwise recount
    // the old tree instead of the detached subtree.
    parent_.reset();
    const PDFDocumentRef doc = p->document();
    if (!doc)
        return;
    fz_context* c = fz::ctx();
    // Removes this item's own links; its former neighbours are joined again when the parent
    // rewrites its chain.
    fz::attempt([&] {
        pdf_dict_del(c, dict_, PDF_NAME(Parent));
        pdf_dict_del(c, dict_, PDF_NAME(Prev));
        pdf_dict_del(c, dict_, PDF_NAME(Next));
    });
    p->writeChildren();
    refreshCounts();
    doc->markChanged();
}

// Needs a loaded list in which this item and all children have dictionaries.
void PDFOutline::writeChildren()
{
    // Rewrites the links of the children's chain as the list holds it.
    fz_context* c = fz::ctx();
    pdf_obj* parent = dict_;
    pdf_obj* previous = nullptr;
    for (const auto& child : children_) {
        pdf_obj* dict = child->dict_;
        fz::attempt([&] {
            pdf_dict_put(c, dict, PDF_NAME(Parent), parent);
            // Each /Next is cleared first and set when the following child is reached, so the last
            // child ends without one. For [A, B], A loses /Prev, B gets /Prev A, A gets /Next B,
            // and the parent gets /First A and /Last B.
            pdf_dict_del(c, dict, PDF_NAME(Next));
            if (previous) {
                pdf_dict_put(c, dict, PDF_NAME(Prev), previous);
                pdf_dict_put(c, previous, PDF_NAME(Next), dict);
            } else {
                pdf_dict_del(c, dict, PDF_NAME(Prev));
            }
        });
        previous = dict;
    }
    pdf_obj* first = children_.empty() ? nullptr : children_.front()->dict_;
    fz::attempt([&] {
        if (first) {
            pdf_dict_put(c, parent, PDF_NAME(First), first);
            pdf_dict_put(c, parent, PDF_NAME(Last), previous);
        } else {
            pdf_dict_del(c, parent, PDF_NAME(First));
            pdf_dict_del(c, parent, PDF_NAME(Last));
        }
    });
    refreshCounts();
}

// Returns how many items would show if this one were open, and leaves it to the caller to add that
// for open children. With A open over two leaves and B closed over four, A gets 2, B gets -4 and
// their root gets (1 + 2) + (1 + 0) = 4.
int PDFOutline::writeCount(bool root)
{
    // /Count: the number of items shown below an open item; for a closed one, minus the
    // number that opening it would show; for the root, the number shown in all.
    fz_context* c = fz::ctx();
    int shown = 0;
    if (childrenLoaded_) {
        for (const auto& child : children_) {
            const int below = child->writeCount(false);
            shown += 1 + (child->open_ ? below : 0);
        }
    } else {
        // Children never read are unchanged: their own counts still hold.
        fz::attempt([&] {
            pdf_obj* child = pdf_dict_get(c, dict_, PDF_NAME(First));
            // The guard bounds the walk if the /Next links form a loop.
            for (int guard = 0; pdf_is_dict(c, child) && guard < 100000; ++guard) {
                // A closed child has a negative count and adds just itself; an open one adds what
                // it shows as well.
                shown += 1 + fz_maxi(0, pdf_dict_get_int(c, child, PDF_NAME(Count)));
                child = pdf_dict_get(c, child, PDF_NAME(Next));
            }
        });
    }
    const int count = root || open_ ? shown : -shown;
    fz::attempt([&] {
        // Each child adds at least one, so zero means there are none and the key is removed.
        if (shown == 0)
            pdf_dict_del(c, dict_, PDF_NAME(Count));
        else
            pdf_dict_put_int(c, dict_, PDF_NAME(Count), count);
    });
    return shown;
}

void PDFOutline::refreshCounts()
{
    const PDFDocumentRef doc = document();
    if (!doc)
        return;
    // A change can alter the count of every open ancestor, so counting starts again from the
    // topmost bound item.
    PDFOutline* top = this;
    for (PDFOutlineRef p = parent(); p && p->dict_; p = p->parent())
        top = p.get();
    fz_context* c = fz::ctx();
    bool root = false;
    // pdf_objcmp returns 0 for equal objects, hence the negation. A subtree that is not the
    // catalog's outline is counted as an ordinary item, with a sign that follows its open state.
    fz::attempt([&] { root = !pdf_objcmp(c, pdf_dict_get(c, catalog(c, doc->pdf()), PDF_NAME(Outlines)), top->dict_); });
    top->writeCount(root);
}

QString PDFOutline::label() const
{
    if (!document())
        return label_;
    const char* text = nullptr;
    fz::attempt([&] { text = pdf_dict_get_text_string(fz::ctx(), dict_, PDF_NAME(Title)); });
    return fz::str(text);
}

void PDFOutline::setLabel(const QString& label)
{
    const PDFDocumentRef doc = document();
    if (!doc) {
        label_ = label;
        return;
    }
    const QByteArray utf8 = label.toUtf8();
    fz::attempt([&] { pdf_dict_put_text_string(fz::ctx(), dict_, PDF_NAME(Title), utf8.constData()); });
    doc->markChanged();
}

PDFDestination PDFOutline::destination() const
{
    const PDFDocumentRef doc = document();
    if (!doc)
        return destination_;
    pdf_obj* dest = nullptr;
    fz::attempt([&] { dest = pdf_dict_get(fz::ctx(), dict_, PDF_NAME(Dest)); });
    return dest ? destinationFromObject(*doc, dest) : PDFDestination();
}

void PDFOutline::setDestination(const PDFDestination& destination)
{
    const PDFDocumentRef doc = document();
    if (!doc) {
        destination_ = destination;
        return;
    }
    // Null for a destination whose page is not in this document, which then removes /Dest just as
    // an empty destination does.
    pdf_obj* dest = newDestinationObject(*doc, destination);
    fz_context* c = fz::ctx();
    fz::attempt([&] {
        if (dest)
            pdf_dict_put(c, dict_, PDF_NAME(Dest), dest);
        else
            pdf_dict_del(c, dict_, PDF_NAME(Dest));
    });
    // Releases the creator's reference; the dictionary holds its own.
    pdf_drop_obj(c, dest);
    doc->markChanged();
}

PDFActionRef PDFOutline::action() const
{
    const PDFDocumentRef doc = document();
    if (!doc)
        return action_;
    pdf_obj* action = nullptr;
    fz::attempt([&] { action = pdf_dict_get(fz::ctx(), dict_, PDF_NAME(A)); });
    return action ? actionFromObject(*doc, action) : nullptr;
}

void PDFOutline::setAction(const PDFActionRef& action)
{
    const PDFDocumentRef doc = document();
    if (!doc) {
        action_ = action;
        return;
    }
    // An action that cannot be written gives null and so clears /A, as passing no action does.
    pdf_obj* dict = action ? newActionObject(*doc, *action) : nullptr;
    fz_context* c = fz::ctx();
    fz::attempt([&] {
        if (dict)
            pdf_dict_put(c, dict_, PDF_NAME(A), dict);
        else
            pdf_dict_del(c, dict_, PDF_NAME(A));
    });
    pdf_drop_obj(c, dict);
    doc->markChanged();
}

bool PDFOutline::isOpen() const
{
    return open_;
}

void PDFOutline::setIsOpen(bool open)
{
    if (open_ == open)
        return;
    open_ = open;
    if (const PDFDocumentRef doc = document()) {
        // Toggling flips the sign of this item's count and changes what its ancestors show.
        refreshCounts();
        doc->markChanged();
    }
}

PDFOutlineRef PDFDocument::outlineRoot()
{
    if (locked_)
        return nullptr;
    OutlineState& state = OutlineState::of(*this);
    if (!state.loaded) {
        state.loaded = true;
        fz_context* c = fz::ctx();
        pdf_obj* dict = nullptr;
        bool found = false;
        fz::attempt([&] {
            dict = pdf_dict_get(c, catalog(c, doc_), PDF_NAME(Outlines));
            found = pdf_is_dict(c, dict);
        });
        if (found)
            state.root = PDFOutline::fromObject(shared_from_this(), dict);
        // The root itself is not displayed, so its count does not decide whether it is open. The
        // member is set directly because setIsOpen() would mark the document as changed by mere
        // reading.
        if (state.root)
            state.root->open_ = true;
    }
    return state.root;
}

void PDFDocument::setOutlineRoot(const PDFOutlineRef& root)
{
    if (locked_ || (root && root->document() && root->document().get() != this))
        return;
    // This also creates outline_, which is used below, and sets the loaded flag so that a later
    // call does not replace the new root with a fresh read.
    outlineRoot(); // the state of the current root first
    fz_context* c = fz::ctx();
    if (root) {
        root->removeFromParent();
        if (!root->bind(shared_from_this()))
            return;
        root->open_ = true;
    }
    pdf_obj* dict = root ? root->dict_ : nullptr;
    if (!fz::attempt([&] {
            pdf_obj* cat = catalog(c, doc_);
            if (dict) {
                pdf_dict_put(c, dict, PDF_NAME(Type), PDF_NAME(Outlines));
                pdf_dict_put(c, cat, PDF_NAME(Outlines), dict);
            } else {
                pdf_dict_del(c, cat, PDF_NAME(Outlines));
            }
        }))
        return;
    // Stored after the catalog accepted the change, so a failed write keeps the previous root. The
    // counts follow last because refreshCounts() recognizes the root by comparing it with the
    // catalog's /Outlines.
    outline_->root = root;
    if (root)
        root->refreshCounts();
    markChanged();
}

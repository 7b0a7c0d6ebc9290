/*
 * Keeps a flat list of window items and places one item at a time. setItem appends or retitles
 * without sorting, so reorganizeItem has to follow for the item to reach its place. That step asks
 * the two lookup functions which document a window belongs to and which window is that document's
 * main one, then follows one of three paths: no document, main window or secondary window.
 */
#include "shell/SKWindowsMenu.h"

namespace {

bool sortsBefore(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

bool sortsAfter(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) > 0;
}

} // namespace

int SKWindowsMenu::indexOfItem(const QWidget* window) const
{
    // Separators hold a null window, so the flag keeps a null argument from matching one.
    for (int i = 0; i < items_.size(); ++i)
        if (!items_[i].separator && items_[i].window == window)
            return i;
    return -1;
}

void SKWindowsMenu::setItem(QWidget* window, const QString& title)
{
    const int index = indexOfItem(window);
    if (index < 0)
        items_.append(Item{window, title, 0, false});
    else
        items_[index].title = title;
}

void SKWindowsMenu::removeItem(QWidget* window)
{
    const int index = indexOfItem(window);
    if (index >= 0)
        items_.removeAt(index);
}

void SKWindowsMenu::addSeparator()
{
    items_.append(Item{nullptr, QString(), 0, true});
}

void SKWindowsMenu::setDocumentLookup(std::function<const void*(QWidget*)> documentOfWindow,
                                            std::function<QWidget*(const void*)> mainWindowOfDocument)
{
    documentOfWindow_ = std::move(documentOfWindow);
    mainWindowOfDocument_ = std::move(mainWindowOfDocument);
}

void SKWindowsMenu::reorganizeItem(QWidget* window)
{
    const int own = indexOfItem(window);
    if (own < 0)
        return;
    auto documentOf = [this](const Item& item) -> const void* {
        return !item.separator && item.window && documentOfWindow_ ? documentOfWindow_(item.window) : nullptr;
    };
    auto isMainWindow = [this](const Item& item, const void* document) {
        return document && mainWindowOfDocument_ && mainWindowOfDocument_(document) == item.window;
    };
    // The item leaves the list first, so the searches below never compare it with itself and their
    // indices fit the shortened list.
    Item item = items_.takeAt(own);
    const void* document = documentOf(item);
    const QString title = item.title;

    if (!document) {
        int stop = -1;
        // Searches from the end for the last item that must stay above. With "Alpha" and "Gamma"
        // at the end and the title "Beta", it stops at "Alpha" and inserts right after it. If
        // nothing stops it, the item goes first.
        for (int i = int(items_.size()) - 1; i >= 0; --i) {
            const Item& other = items_[i];
            if (other.separator || documentOf(other) || sortsBefore(other.title, title)) {
                stop = i;
                break;
            }
        }
        items_.insert(stop + 1, item);
        return;
    }

    if (isMainWindow(item, document)) {
        QList<Item> kept;
        // Going backwards keeps the remaining indices valid while items are taken out, and
        // prepending preserves their order.
        for (int i = int(items_.size()) - 1; i >= 0; --i)
            if (!items_[i].separator && documentOf(items_[i]) == document)
                kept.prepend(items_.takeAt(i));
        int insertion = int(items_.size());
        // There is no early exit, so the lowest match wins. With main windows "A" and "C" followed
        // by a window without a document, "B" gets index 2, then 1, and lands before "C". Without
        // a match it goes to the end.
        for (int i = int(items_.size()) - 1; i >= 0; --i) {
            const Item& other = items_[i];
            if (other.separator)
                continue;
            const void* otherDocument = documentOf(other);
            if (!otherDocument || (isMainWindow(other, otherDocument) && sortsAfter(other.title, title)))
                insertion = i;
        }
        items_.insert(insertion, item);
        for (int k = 0; k < kept.size(); ++k)
            items_.insert(insertion + 1 + k, kept[k]);
        return;
    }

    item.indentation = 1;
    const int main = mainWindowOfDocument_ ? indexOfItem(mainWindowOfDocument_(document)) : -1;
    if (main < 0) {
        // Without a listed main window the item returns to its old index, now indented.
        items_.insert(own, item);
        return;
    }
    int stop = main + 1;
    // Equal titles do not stop the walk, so a newcomer goes below its namesakes.
    for (; stop < items_.size(); ++stop) {
        const Item& other = items_[stop];
        if (other.separator || documentOf(other) != document || sortsAfter(other.title, title))
            break;
    }
    items_.insert(stop, item);
}


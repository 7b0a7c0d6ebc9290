/*
 * Creates menu items, places them in menus and takes them out again. The shorter functions fill in
 * defaults (no image, tag 0, the end as index) and pass the call on until one general function
 * creates the QAction and insertAt places it. New items get the menu as their QObject parent, and
 * removal relies on that link to decide what to delete. A submenu's item belongs to the submenu
 * instead, so it is only detached.
 */
#include "MenuExtensions.h"

#include "ApplicationImages.h"

#include <QIcon>
#include <QPixmap>

namespace {

QIcon iconOfImage(const ScalableImage& image)
{
    QIcon icon;
    // Rendering at both scales gives the icon a pixmap for ordinary and for high-density screens.
    for (double scale : {1.0, 2.0})
        icon.addPixmap(QPixmap::fromImage(image.bitmap(scale)));
    return icon;
}

// Inserts `item` before the item at `index` (appends when the index is past the end).
QAction* insertAt(QMenu* menu, QAction* item, int index)
{
    const QList<QAction*> items = menu->actions();
    // A null "before" action makes Qt append, so a negative index appends too. In a menu of three
    // items, index 2 lands before the last and index 3 at the end.
    menu->insertAction(index >= 0 && index < items.size() ? items[index] : nullptr, item);
    return item;
}

// One past the last index, which insertAt treats as appending.
int end(QMenu* menu) { return int(menu->actions().size()); }

} // namespace

namespace MenuItemExtensions {

QAction* initWithTitleImageNamedActionTargetTag(QObject* parent, const QString& title, const QString& imageName,
    const Action& action, QObject* target, int tag)
{
    auto* item = new QAction(title, parent);
    if (!imageName.isEmpty()) {
        const ScalableImage image = ImageExtensions::imageNamed(imageName);
        // An unknown image name leaves the item without an icon and is not reported.
        if (!image.isNull())
            item->setIcon(iconOfImage(image));
    }
    // The receiver is the connection's context: when it is destroyed, the connection goes with it.
    // Without a target the item takes that role, so the action still runs. An empty function is
    // not connected, because calling it would throw.
    if (action)
        QObject::connect(item, &QAction::triggered, target ? target : item, [action] { action(); });
    item->setData(tag);
    return item;
}

QAction* initWithTitleActionTarget(QObject* parent, const QString& title, const Action& action, QObject* target)
{
    return initWithTitleImageNamedActionTargetTag(parent, title, {}, action, target, 0);
}

QAction* initWithTitleActionTargetTag(QObject* parent, const QString& title, const Action& action, QObject* target, int tag)
{
    return initWithTitleImageNamedActionTargetTag(parent, title, {}, action, target, tag);
}

QAction* initWithTitleSubmenu(const QString& title, QMenu* submenu)
{
    // This action is owned by the submenu and is the same one on each call, so a second call
    // renames the existing item and its menu.
    QAction* item = submenu->menuAction();
    item->setText(title);
    return item;
}

} // namespace MenuItemExtensions

namespace MenuExtensions {

using namespace MenuItemExtensions;

QMenu* menu(QWidget* parent)
{
    return new QMenu(QString(), parent);
}

QAction* insertItemWithTitleSubmenuAtIndex(QMenu* menu, const QString& title, QMenu* submenu, int index)
{
    // A submenu that already has a parent keeps it. The window flags are passed along because
    // setParent without them would clear the popup type and embed the submenu as a plain child
    // widget.
    if (!submenu->parent())
        submenu->setParent(menu, submenu->windowFlags()); // the menu keeps its submenu
    return insertAt(menu, initWithTitleSubmenu(title, submenu), index);
}

QAction* addItemWithTitleSubmenu(QMenu* menu, const QString& title, QMenu* submenu)
{
    return insertItemWithTitleSubmenuAtIndex(menu, title, submenu, end(menu));
}

QAction* insertItemWithTitleImageNamedActionTargetTagAtIndex(QMenu* menu, const QString& title, const QString& imageName,
    const Action& action, QObject* target, int tag, int index)
{
    return insertAt(menu, initWithTitleImageNamedActionTargetTag(menu, title, imageName, action, target, tag), index);
}

QAction* addItemWithTitleImageNamedActionTargetTag(QMenu* menu, const QString& title, const QString& imageName,
    const Action& action, QObject* target, int tag)
{
    return insertItemWithTitleImageNamedActionTargetTagAtIndex(menu, title, imageName, action, target, tag, end(menu));
}

QAction* insertItemWithTitleActionTargetTagAtIndex(QMenu* menu, const QString& title, const Action& action,
    QObject* target, int tag, int index)
{
    return insertItemWithTitleImageNamedActionTargetTagAtIndex(menu, title, {}, action, target, tag, index);
}

QAction* addItemWithTitleActionTargetTag(QMenu* menu, const QString& title, const Action& action, QObject* target, int tag)
{
    return insertItemWithTitleActionTargetTagAtIndex(menu, title, action, target, tag, end(menu));
}

QAction* insertItemWithTitleActionTargetAtIndex(QMenu* menu, const QString& title, const Action& action, QObject* target, int index)
{
    return insertItemWithTitleActionTargetTagAtIndex(menu, title, action, target, 0, index);
}

QAction* addItemWithTitleActionTarget(QMenu* menu, const QString& title, const Action& action, QObject* target)
{
    return insertItemWithTitleActionTargetAtIndex(menu, title, action, target, end(menu));
}

QAction* supermenuItem(QMenu* menu)
{
    QAction* item = menu->menuAction();
    // An action knows where it has been added. Only another QMenu counts here, so a menu shown
    // just in a menu bar yields null.
    for (QObject* holder : item->associatedObjects()) {
        if (holder != menu && qobject_cast<QMenu*>(holder))
            return item;
    }
    return nullptr;
}

namespace {

// Takes the item out of the menu, deleting it when the menu owns it.
void removeItem(QMenu* menu, QAction* item)
{
    menu->removeAction(item);
    // Items made for this menu have it as parent and are deleted; submenu items and actions owned
    // elsewhere survive.
    if (item->parent() == menu)
        delete item;
}

} // namespace

void removeAllItems(QMenu* menu)
{
    // actions() returns a copy of the list, so removing items does not disturb the loop.
    const QList<QAction*> items = menu->actions();
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        removeItem(menu, items[i]);
}

void removeDoubleSeparators(QMenu* menu)
{
    const QList<QAction*> items = menu->actions();
    bool nextIsSeparator = true; // as if a separator followed the last item
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        // Read before the removal, which may delete the item.
        const bool separator = items[i]->isSeparator();
        if (separator && nextIsSeparator)
            removeItem(menu, items[i]);
        // Updated for removed separators as well, so a whole run collapses. Going backwards, A,
        // sep, sep, B, sep loses its last separator and the first of the pair, leaving A, sep, B.
        nextIsSeparator = separator;
    }
}

} // namespace MenuExtensions

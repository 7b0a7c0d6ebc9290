#pragma once
// Building menus: items with a title and an action (a function, run on the target's thread
// and dropped with the target), a tag (the action's data), an application image or a submenu.
// Items made here belong to their menu.

#include <QAction>
#include <QMenu>
#include <functional>

namespace MenuItemExtensions {

using Action = std::function<void()>;

// A new item with the title, the action for `target` (none: no action), no shortcut, the tag
// and, when `imageName` is not empty, the application image of that name; owned by `parent`.
QAction* initWithTitleImageNamedActionTargetTag(QObject* parent, const QString& title, const QString& imageName,
    const Action& action, QObject* target, int tag);
QAction* initWithTitleActionTarget(QObject* parent, const QString& title, const Action& action, QObject* target);
QAction* initWithTitleActionTargetTag(QObject* parent, const QString& title, const Action& action, QObject* target, int tag);
// The item of `submenu`, titled `title`, with no action and no shortcut.
QAction* initWithTitleSubmenu(const QString& title, QMenu* submenu);

} // namespace MenuItemExtensions

namespace MenuExtensions {

using MenuItemExtensions::Action;

// A new menu with an empty title, owned by `parent` (none: by the caller).
QMenu* menu(QWidget* parent = nullptr);

QAction* addItemWithTitleSubmenu(QMenu* menu, const QString& title, QMenu* submenu);
QAction* insertItemWithTitleSubmenuAtIndex(QMenu* menu, const QString& title, QMenu* submenu, int index);
QAction* insertItemWithTitleActionTargetAtIndex(QMenu* menu, const QString& title, const Action& action, QObject* target, int index);
QAction* addItemWithTitleActionTarget(QMenu* menu, const QString& title, const Action& action, QObject* target);
QAction* insertItemWithTitleActionTargetTagAtIndex(QMenu* menu, const QString& title, const Action& action,
    QObject* target, int tag, int index);
QAction* addItemWithTitleActionTargetTag(QMenu* menu, const QString& title, const Action& action, QObject* target, int tag);
QAction* insertItemWithTitleImageNamedActionTargetTagAtIndex(QMenu* menu, const QString& title, const QString& imageName,
    const Action& action, QObject* target, int tag, int index);
QAction* addItemWithTitleImageNamedActionTargetTag(QMenu* menu, const QString& title, const QString& imageName,
    const Action& action, QObject* target, int tag);

// The item of a menu that shows `menu` as its submenu; none when no menu does.
QAction* supermenuItem(QMenu* menu);
// Removes every item, from the last to the first.
void removeAllItems(QMenu* menu);
// Removes separators so that none ends the menu and no two stand together; leading
// separators stay.
void removeDoubleSeparators(QMenu* menu);

} // namespace MenuExtensions

#pragma once
// Windows shown as the tabs of one window frame, and the text form of a frame's tabs from which
// they are rebuilt: "(2, 0, 5)", the position of each tab's window in a list of windows, in tab
// order. The desktop keeps no window tabs of its own, so the groups are kept here: every window
// is in one group, alone until another window joins it. Main thread only.

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <optional>

class WindowTabGroup : public std::enable_shared_from_this<WindowTabGroup> {
public:
    // The window's group; a window in none gets a group of its own.
    static WindowTabGroup* tabGroupForWindow(QWidget* window);

    // The windows in tab order; a window that is deleted leaves its group.
    QList<QWidget*> windows() const;
    QWidget* selectedWindow() const { return selected_; }
    // One of the group's windows.
    void setSelectedWindow(QWidget* window);

    enum class Ordering { Below, Above };
    // Moves `window` out of its own group into this one, just before (Below) or after (Above)
    // `relativeTo`, one of this group's windows.
    void addWindowOrdered(QWidget* window, QWidget* relativeTo, Ordering ordering);

private:
    void remove(QWidget* window);

    QList<QPointer<QWidget>> windows_;
    QPointer<QWidget> selected_;
};

namespace WindowExtensions {

// The text form of the window's tab group, by the positions of its windows in `windows`
// (windows not in the list are left out); none when the window has no other tabs or is not its
// group's selected tab.
std::optional<QString> tabIndexesInWindows(QWidget* window, const QList<QWidget*>& windows);

// Rebuilds tab groups. Each group is a list whose first element is its tab list (the text form,
// or a list of index numbers) and whose last element is the index of its selected window;
// `windows` are the windows by index, a null one standing for a window that is gone. The windows
// of each group join the selected one's group around it, in the tab list's order, and it becomes
// the selected tab; an index that names no window is passed over, and when the selected one is
// gone the listed window of the smallest index takes its place. A group whose tab list cannot be
// read, whose windows are all gone or whose selected index is not listed is skipped.
void addTabsForWindows(const QVariantList& tabs, const QList<QWidget*>& windows);

} // namespace WindowExtensions

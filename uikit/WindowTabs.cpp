/*
 * Tracks which windows are tabbed together, and turns such groups into text and back. One map for
 * the whole process leads from each known window to its group, which is shared by its tabs; moving
 * a window changes both the map and the groups' lists. tabIndexesInWindows writes a group as
 * positions in a list of windows, and addTabsForWindows rebuilds groups from such positions, so
 * both need the windows in the same order.
 */
#include "WindowTabs.h"

#include <QHash>
#include <QStringList>

namespace {

// Kept until the process ends: windows may outlive static objects.
QHash<const QWidget*, std::shared_ptr<WindowTabGroup>>& groups()
{
    static auto* all = new QHash<const QWidget*, std::shared_ptr<WindowTabGroup>>;
    return *all;
}

} // namespace

// A window not yet known gets a group of its own, with itself selected. The caller doesn't own the
// result: the map's shared pointers keep a group alive while a window leads to it.
WindowTabGroup* WindowTabGroup::tabGroupForWindow(QWidget* window)
{
    if (!window)
        return nullptr;
    if (const auto found = groups().constFind(window); found != groups().constEnd())
        return found->get();
    auto group = std::make_shared<WindowTabGroup>();
    group->windows_ = {window};
    group->selected_ = window;
    groups().insert(window, group);
    // Connected once per window, when it enters the map. The group is looked up at destruction
    // because the window may have changed groups since; taking the entry out also keeps a later
    // widget at the same address from inheriting it.
    QObject::connect(window, &QObject::destroyed, [window] {
        const std::shared_ptr<WindowTabGroup> group = groups().take(window);
        if (group)
            group->remove(window);
    });
    return group.get();
}

QList<QWidget*> WindowTabGroup::windows() const
{
    QList<QWidget*> list;
    for (const QPointer<QWidget>& window : windows_) {
        if (window)
            list.append(window);
    }
    return list;
}

void WindowTabGroup::setSelectedWindow(QWidget* window)
{
    if (windows().contains(window))
        selected_ = window;
}

void WindowTabGroup::addWindowOrdered(QWidget* window, QWidget* relativeTo, Ordering ordering)
{
    if (!window || window == relativeTo)
        return;
    WindowTabGroup* own = tabGroupForWindow(window);
    // Holds the old group to the end of the call, as replacing the window's map entry may drop its
    // last other reference.
    const std::shared_ptr<WindowTabGroup> keep = own->shared_from_this();
    own->remove(window);
    groups().insert(window, shared_from_this());
    // Looked up after the removal, which shifts positions: moving A above C in A, B, C leaves B,
    // C, finds C at 1 and inserts at 2. If `relativeTo` isn't in this group, the window goes last.
    const qsizetype at = windows_.indexOf(relativeTo);
    if (at < 0)
        windows_.append(window);
    else
        windows_.insert(ordering == Ordering::Below ? at : at + 1, window);
}

// Leaves the map alone; callers replace or take out the window's entry themselves.
void WindowTabGroup::remove(QWidget* window)
{
    // A deleted window's pointer is already null here.
    windows_.removeIf([window](const QPointer<QWidget>& p) { return !p || p == window; });
    if (!selected_ || selected_ == window)
        selected_ = windows_.isEmpty() ? nullptr : windows_.first();
}

namespace WindowExtensions {

namespace {

// The integer at the start of the text after any white space, as the platform reads numbers
// from text; 0 when there is none.
qint64 leadingInteger(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 value = 0;
    // Stopping at 2^53 prevents overflow: one more digit gives at most about 9 × 10^16, well
    // within 64 bits.
    for (; i < text.size() && text[i].isDigit() && value < (qint64(1) << 53); ++i)
        value = value * 10 + text[i].digitValue();
    return negative ? -value : value;
}

// The tab list as text: the text form itself, or a list of numbers written in it.
std::optional<QString> tabListText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList indexes;
    for (const QVariant& index : value.toList())
        indexes << index.toString();
    return QStringLiteral("(") + indexes.join(QStringLiteral(", ")) + QStringLiteral(")");
}

} // namespace

std::optional<QString> tabIndexesInWindows(QWidget* window, const QList<QWidget*>& windows)
{
    WindowTabGroup* group = WindowTabGroup::tabGroupForWindow(window);
    // Only the selected tab answers, so asking every window yields each group once. With windows
    // A, B, C and tabs C, A, asking the selected C gives "(2, 0)".
    if (!group || group->windows().size() < 2 || group->selectedWindow() != window)
        return std::nullopt;
    QStringList indexes;
    for (QWidget* tab : group->windows()) {
        if (const qsizetype index = windows.indexOf(tab); index >= 0)
            indexes << QString::number(index);
    }
    return QStringLiteral("(") + indexes.join(QStringLiteral(", ")) + QStringLiteral(")");
}

void addTabsForWindows(const QVariantList& tabs, const QList<QWidget*>& windows)
{
    struct Slot {
        qint64 index;
        QWidget* window; // null: no such window
    };
    for (const QVariant& entry : tabs) {
        const QVariantList description = entry.toList();
        if (description.isEmpty())
            continue;
        const std::optional<QString> text = tabListText(description.first());
        bool hasSelected = false;
        const quint64 selected = description.last().toULongLong(&hasSelected);
        // Text under three characters, such as "()", holds no index. The last element is the
        // selected window's position in `windows`, not its place among the tabs.
        if (!text || text->size() < 3 || !hasSelected)
            continue;
        QList<Slot> tabSlots;
        for (const QString& piece : text->mid(1, text->size() - 2).split(u',')) {
            const qint64 index = leadingInteger(piece);
            tabSlots.append({index, index >= 0 && index < windows.size() ? windows.at(index) : nullptr});
        }
        qsizetype front = -1;
        for (qsizetype i = 0; i < tabSlots.size() && front < 0; ++i) {
            if (tabSlots[i].index >= 0 && quint64(tabSlots[i].index) == selected)
                front = i;
        }
        if (front < 0)
            continue;
        if (!tabSlots[front].window) {
            // The selected window is gone, so the present tab with the lowest window index stands
            // in: for "(2, 0, 1)" with 2 selected and two windows, that is 0.
            front = -1;
            for (qsizetype i = 0; i < tabSlots.size(); ++i) {
                if (tabSlots[i].window && (front < 0 || tabSlots[i].index < tabSlots[front].index))
                    front = i;
            }
            if (front < 0)
                continue;
        }
        QWidget* frontWindow = tabSlots[front].window;
        WindowTabGroup* group = WindowTabGroup::tabGroupForWindow(frontWindow);
        // Each tab goes directly before the front one, so ascending order keeps them in sequence.
        for (qsizetype i = 0; i < front; ++i) {
            if (tabSlots[i].window)
                group->addWindowOrdered(tabSlots[i].window, frontWindow, WindowTabGroup::Ordering::Below);
        }
        // Each tab goes directly after the front one, so these run backwards: for 1, 2, 3 with 1
        // in front, adding 3 and then 2 gives 1, 2, 3.
        for (qsizetype i = tabSlots.size() - 1; i > front; --i) {
            if (tabSlots[i].window)
                group->addWindowOrdered(tabSlots[i].window, frontWindow, WindowTabGroup::Ordering::Above);
        }
        // The front window may have been in a group with another tab selected.
        group->setSelectedWindow(frontWindow);
    }
}

} // namespace WindowExtensions

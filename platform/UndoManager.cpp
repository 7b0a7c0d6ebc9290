/*
 * Keeps two stacks of groups of closures, and one open group that collects new registrations.
 * Outside a replay, a group is closed by the zero timer, by the end of an explicit group or by
 * undo and redo themselves, and then goes onto the undo stack. Undoing or redoing takes a group
 * off one stack, runs it, and puts what its closures registered meanwhile onto the other. The
 * nesting level and the state decide where a registration lands.
 */
#include "UndoManager.h"

#include <QTimer>
#include <algorithm>

UndoManager::UndoManager(QObject* parent) : QObject(parent) {}

UndoManager::~UndoManager() = default;

void UndoManager::openEventGroup()
{
    // During a replay the open group belongs to replay(), so no turn group may be started over it.
    if (level_ > 0 || !groupsByEvent_ || state_ != State::Normal)
        return;
    eventGroupOpen_ = true;
    level_ = 1;
    open_ = Group{};
    // The turn's group closes once the events being handled now are done.
    QTimer::singleShot(0, this, [this] { closeEventGroup(); });
}

void UndoManager::closeEventGroup()
{
    // At a deeper level an explicit group is still open inside the turn's group, and closing now
    // would cut it short.
    if (eventGroupOpen_ && level_ == 1)
        endUndoGrouping();
}

void UndoManager::registerUndo(const void* target, Action action)
{
    if (disabled_ > 0 || !action)
        return;
    if (state_ == State::Normal) {
        openEventGroup();
        if (level_ == 0)
            return; // not grouping by event and no explicit group open: nowhere to record
        // A new edit makes the undone steps unreachable. Registrations made during a replay skip
        // this, or a redo would wipe the steps still waiting.
        redoStack_.clear();
    }
    open_.entries.push_back({target, std::move(action)});
    emit changed();
}

void UndoManager::setActionName(const QString& name)
{
    openEventGroup();
    if (level_ > 0)
        open_.name = name;
    else if (!undoStack_.empty())
        undoStack_.back().name = name;
    emit changed();
}

void UndoManager::beginUndoGrouping()
{
    // With grouping by event the turn's group comes first, so the level goes from 0 to 2; without
    // it, from 0 to 1.
    openEventGroup();
    if (level_ == 0)
        open_ = Group{};
    ++level_;
}

void UndoManager::endUndoGrouping()
{
    if (level_ == 0)
        return;
    if (--level_ > 0)
        return;
    eventGroupOpen_ = false;
    if (state_ == State::Normal)
        closeGroup();
}

void UndoManager::closeGroup()
{
    // The group is moved out before the signals, so a receiver that registers something starts a
    // fresh one.
    Group group = std::move(open_);
    open_ = Group{};
    if (group.entries.empty())
        return;
    undoStack_.push_back(std::move(group));
    emit changed();
    emit didCloseUndoGroup();
}

bool UndoManager::recordsOpenStep() const { return level_ > 0 && state_ == State::Normal && !open_.entries.empty(); }

bool UndoManager::canUndo() const { return !undoStack_.empty() || recordsOpenStep(); }

bool UndoManager::canRedo() const { return !redoStack_.empty(); }

QString UndoManager::undoActionName() const
{
    if (recordsOpenStep())
        return open_.name;
    return undoStack_.empty() ? QString() : undoStack_.back().name;
}

QString UndoManager::redoActionName() const { return redoStack_.empty() ? QString() : redoStack_.back().name; }

QString UndoManager::undoMenuItemTitle() const
{
    const QString name = undoActionName();
    return name.isEmpty() ? tr("Undo") : tr("Undo %1").arg(name);
}

QString UndoManager::redoMenuItemTitle() const
{
    const QString name = redoActionName();
    return name.isEmpty() ? tr("Redo") : tr("Redo %1").arg(name);
}

void UndoManager::replay(std::vector<Group>& from, std::vector<Group>& to, State state)
{
    // The step leaves its stack before its closures run, so they may change the stacks freely.
    Group step = std::move(from.back());
    from.pop_back();
    state_ = state;
    // The inverse step starts with this step's name; an inverse that names itself wins.
    open_ = Group{step.name, {}};
    // Level 1 lets registrations go straight into the group. Closures A, B run as B, A; their
    // inverses are recorded in that order and later run as A, B again.
    level_ = 1;
    for (auto it = step.entries.rbegin(); it != step.entries.rend(); ++it)
        it->action();
    level_ = 0;
    state_ = State::Normal;
    Group inverse = std::move(open_);
    open_ = Group{};
    if (!inverse.entries.empty())
        to.push_back(std::move(inverse));
    emit changed();
}

// The turn's group accounts for one level: 1 with it is not explicit, 2 with it or 1 without it
// is.
bool UndoManager::explicitGroupOpen() const { return level_ > (eventGroupOpen_ ? 1 : 0); }

void UndoManager::undo()
{
    if (state_ != State::Normal || explicitGroupOpen())
        return;
    emit willUndo();
    closeEventGroup();
    // Checked after the signal, whose receivers may have added a step or opened a group.
    if (level_ > 0 || undoStack_.empty())
        return;
    replay(undoStack_, redoStack_, State::Undoing);
    emit didUndo();
}

void UndoManager::redo()
{
    if (state_ != State::Normal || explicitGroupOpen())
        return;
    emit willRedo();
    closeEventGroup();
    if (level_ > 0 || redoStack_.empty())
        return;
    replay(redoStack_, undoStack_, State::Redoing);
    emit didRedo();
}

void UndoManager::removeAllActions()
{
    undoStack_.clear();
    redoStack_.clear();
    open_.entries.clear();
    // In a replay the level and state stay, since replay() is still running its own step and
    // resets them itself.
    if (state_ == State::Normal) {
        level_ = 0;
        eventGroupOpen_ = false;
        open_ = Group{};
    }
    emit changed();
}

void UndoManager::removeAllActionsWithTarget(const void* target)
{
    const auto drop = [target](Group& group) {
        std::erase_if(group.entries, [target](const Entry& entry) { return entry.target == target; });
    };
    for (auto* stack : {&undoStack_, &redoStack_}) {
        std::for_each(stack->begin(), stack->end(), drop);
        // Emptied steps are removed, or canUndo() would offer one that does nothing.
        std::erase_if(*stack, [](const Group& group) { return group.entries.empty(); });
    }
    drop(open_);
    emit changed();
}

void UndoManager::disableUndoRegistration() { ++disabled_; }

void UndoManager::enableUndoRegistration()
{
    if (disabled_ > 0)
        --disabled_;
}

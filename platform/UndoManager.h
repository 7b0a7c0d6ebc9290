#pragma once
// Undo and redo of closures. An operation registers the closure that reverses it, with an
// action name for the Edit menu. Closures registered while undoing make up the redo step
// (and while redoing, the undo step), so an operation whose inverse registers its own
// inverse can be undone and redone indefinitely.
//
// Registrations are grouped: by default everything registered during one turn of the
// event loop is one step (groupsByEvent); begin/endUndoGrouping make explicit groups,
// which nest inside the turn's group. Undo runs a step's closures in reverse order.
//
// Each closure is registered for a target, an object identity only: removeAllActionsWithTarget
// drops a target's closures before the target goes away. Main thread only.

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class UndoManager : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit UndoManager(QObject* parent = nullptr);
    ~UndoManager() override;

    // Adds a closure to the open group (opening the event turn's group when none is open).
    // Outside undo and redo this clears the redo steps. Ignored while registration is disabled.
    void registerUndo(const void* target, Action action);
    // Names the step being recorded (the open group, the turn's group being opened for it),
    // or the last undo step when nothing can be open.
    void setActionName(const QString& name);

    bool canUndo() const;
    bool canRedo() const;
    QString undoActionName() const;
    QString redoActionName() const;
    // "Undo <name>" / "Redo <name>", or "Undo" / "Redo" for a step without a name.
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle() const;

    // Closes the event turn's group, then undoes (redoes) the last step. Does nothing while an
    // explicit group is open, while undoing or redoing, or without a step. willUndo (willRedo)
    // comes first, while the turn's group is still open: what its receivers register (an
    // edit in progress ending) closes with that group as a step of its own.
    void undo();
    void redo();
    bool isUndoing() const { return state_ == State::Undoing; }
    bool isRedoing() const { return state_ == State::Redoing; }

    bool groupsByEvent() const { return groupsByEvent_; }
    void setGroupsByEvent(bool groups) { groupsByEvent_ = groups; }
    void beginUndoGrouping();
    void endUndoGrouping(); // a group that recorded nothing leaves no step
    int groupingLevel() const { return level_; }

    void removeAllActions();
    void removeAllActionsWithTarget(const void* target);

    // Nested: registrations are ignored until every disable has been matched by an enable.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return disabled_ == 0; }

signals:
    // What canUndo, canRedo or the action names answer may have changed.
    void changed();
    // A step recorded outside undo and redo was closed: the document changed.
    void didCloseUndoGroup();
    void willUndo();
    void willRedo();
    void didUndo();
    void didRedo();

private:
    struct Entry {
        const void* target;
        Action action;
    };
    struct Group {
        QString name;
        std::vector<Entry> entries;
    };
    enum class State { Normal, Undoing, Redoing };

    // Whether the group being recorded outside undo and redo holds registrations; it then
    // answers for the undo step.
    bool recordsOpenStep() const;
    bool explicitGroupOpen() const; // a group of begin/endUndoGrouping, not the turn's
    void openEventGroup();
    void closeGroup();
    void closeEventGroup();
    void replay(std::vector<Group>& from, std::vector<Group>& to, State state);

    std::vector<Group> undoStack_;
    std::vector<Group> redoStack_;
    Group open_;
    int level_ = 0;
    bool eventGroupOpen_ = false;
    bool groupsByEvent_ = true;
    int disabled_ = 0;
    State state_ = State::Normal;
};

#include "platform/UndoManager.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <utility>

namespace {

// A value whose setter registers its own inverse, as the views' operations do.
struct Value {
    UndoManager& undo;
    int value = 0;
    void set(int v, const QString& name = "Set")
    {
        const int old = value;
        undo.registerUndo(this, [this, old, name] { set(old, name); });
        undo.setActionName(name);
        value = v;
    }
};

void endTurn() { QCoreApplication::processEvents(); }

TEST(UndoManagerTest, SelfRegisteringInverseAlternatesUndoAndRedo)
{
    UndoManager undo;
    Value v{undo};
    v.set(1);
    endTurn();
    v.set(2, "Second");
    endTurn();
    const struct {
        void (UndoManager::*step)();
        int value;
        bool canUndo, canRedo;
        const char *undoName, *redoName;
    } steps[] = {
        {&UndoManager::undo, 1, true, true, "Set", "Second"},
        {&UndoManager::undo, 0, false, true, "", "Set"},
        {&UndoManager::undo, 0, false, true, "", "Set"}, // nothing left: no change
        {&UndoManager::redo, 1, true, true, "Set", "Second"},
        {&UndoManager::redo, 2, true, false, "Second", ""},
        {&UndoManager::undo, 1, true, true, "Set", "Second"},
    };
    int i = 0;
    for (const auto& s : steps) {
        (undo.*s.step)();
        EXPECT_EQ(v.value, s.value) << "step " << i;
        EXPECT_EQ(undo.canUndo(), s.canUndo) << "step " << i;
        EXPECT_EQ(undo.canRedo(), s.canRedo) << "step " << i;
        EXPECT_EQ(undo.undoActionName(), s.undoName) << "step " << i;
        EXPECT_EQ(undo.redoActionName(), s.redoName) << "step " << i;
        ++i;
    }
    EXPECT_EQ(undo.undoMenuItemTitle(), "Undo Set");
}

TEST(UndoManagerTest, NameSetWhileUndoingNamesTheRedoStep)
{
    // Adding and removing are each other's inverse, each under its own name.
    UndoManager undo;
    bool present = true;
    std::function<void()> add, remove;
    add = [&] {
        undo.registerUndo(&present, remove);
        undo.setActionName("Add Annotation");
        present = true;
    };
    remove = [&] {
        undo.registerUndo(&present, add);
        undo.setActionName("Remove Annotation");
        present = false;
    };
    remove();
    endTurn();
    undo.undo();
    EXPECT_TRUE(present);
    EXPECT_EQ(undo.redoActionName(), "Add Annotation");
    undo.redo();
    EXPECT_FALSE(present);
    EXPECT_EQ(undo.undoActionName(), "Remove Annotation");
}

TEST(UndoManagerTest, OneEventTurnIsOneStepUndoneInReverse)
{
    UndoManager undo;
    QSignalSpy closed(&undo, &UndoManager::didCloseUndoGroup);
    std::vector<int> order;
    undo.registerUndo(nullptr, [&] { order.push_back(1); });
    undo.registerUndo(nullptr, [&] { order.push_back(2); });
    EXPECT_EQ(undo.groupingLevel(), 1);
    endTurn();
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_EQ(closed.size(), 1);
    undo.registerUndo(nullptr, [&] { order.push_back(3); });
    // Undo in the same turn closes the turn's group first.
    undo.undo();
    EXPECT_EQ(order, (std::vector<int>{3}));
    undo.undo();
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(closed.size(), 2);
}

TEST(UndoManagerTest, ExplicitGroupsNestAndEmptyGroupsLeaveNoStep)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    int runs = 0;
    undo.registerUndo(nullptr, [&] { ++runs; }); // no group open: nowhere to record
    EXPECT_FALSE(undo.canUndo());

    undo.beginUndoGrouping();
    undo.endUndoGrouping();
    EXPECT_FALSE(undo.canUndo());

    undo.beginUndoGrouping();
    undo.registerUndo(nullptr, [&] { ++runs; });
    undo.beginUndoGrouping();
    undo.registerUndo(nullptr, [&] { ++runs; });
    undo.endUndoGrouping();
    undo.undo(); // refused while a group is open
    EXPECT_EQ(runs, 0);
    undo.setActionName("Both");
    undo.endUndoGrouping();
    EXPECT_EQ(undo.undoActionName(), "Both");
    undo.undo();
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(undo.canUndo());
}

// An edit still in progress (typed text not yet applied) is finished by the receivers of
// willUndo: as a step of its own, and the one that undo then takes back.
TEST(UndoManagerTest, WhatWillUndoRegistersIsTheStepUndone)
{
    UndoManager undo;
    Value v{undo};
    v.set(1, "Earlier");
    endTurn();
    int pending = 0; // the edit in progress, applied by the receiver
    QObject::connect(&undo, &UndoManager::willUndo, [&] {
        if (pending)
            v.set(std::exchange(pending, 0), "Typing");
    });
    QObject::connect(&undo, &UndoManager::willRedo, [&] {
        if (pending)
            v.set(std::exchange(pending, 0), "Typing");
    });
    pending = 5;
    undo.undo();
    EXPECT_EQ(v.value, 1);
    EXPECT_EQ(undo.redoActionName(), "Typing");
    EXPECT_EQ(undo.undoActionName(), "Earlier");
    undo.redo();
    EXPECT_EQ(v.value, 5);
    undo.undo();
    undo.undo();
    EXPECT_EQ(v.value, 0);

    // A new edit finished by redo is a new change: there is nothing to redo after it.
    pending = 7;
    undo.redo();
    EXPECT_EQ(v.value, 7);
    EXPECT_FALSE(undo.canRedo());

    // While an explicit group is open neither undo nor the signal happens.
    QSignalSpy will(&undo, &UndoManager::willUndo);
    undo.beginUndoGrouping();
    undo.undo();
    EXPECT_EQ(will.size(), 0);
    undo.endUndoGrouping();
    undo.undo();
    EXPECT_EQ(will.size(), 1);
}

TEST(UndoManagerTest, NewRegistrationClearsRedo)
{
    UndoManager undo;
    Value v{undo};
    v.set(1);
    endTurn();
    undo.undo();
    ASSERT_TRUE(undo.canRedo());
    v.set(5);
    EXPECT_FALSE(undo.canRedo());
}

TEST(UndoManagerTest, RemovingATargetDropsItsClosuresAndEmptySteps)
{
    UndoManager undo;
    int a = 0, b = 0;
    undo.registerUndo(&a, [&] { ++a; });
    endTurn();
    undo.registerUndo(&a, [&] { ++a; });
    undo.registerUndo(&b, [&] { ++b; });
    endTurn();
    undo.removeAllActionsWithTarget(&a);
    undo.undo();
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(undo.canUndo()); // the step of `a` alone is gone
    EXPECT_EQ(a, 0);
}

TEST(UndoManagerTest, DisabledRegistrationIsIgnoredUntilBalanced)
{
    UndoManager undo;
    undo.disableUndoRegistration();
    undo.disableUndoRegistration();
    undo.enableUndoRegistration();
    undo.registerUndo(nullptr, [] {});
    EXPECT_FALSE(undo.canUndo());
    undo.enableUndoRegistration();
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    undo.registerUndo(nullptr, [] {});
    EXPECT_TRUE(undo.canUndo());
}

TEST(UndoManagerTest, StateFlagsAndSignalsDuringUndoAndRedo)
{
    UndoManager undo;
    QSignalSpy undone(&undo, &UndoManager::didUndo);
    QSignalSpy redone(&undo, &UndoManager::didRedo);
    QSignalSpy closed(&undo, &UndoManager::didCloseUndoGroup);
    std::vector<std::pair<bool, bool>> seen;
    std::function<void()> flip = [&] {
        seen.emplace_back(undo.isUndoing(), undo.isRedoing());
        undo.registerUndo(nullptr, flip);
    };
    undo.registerUndo(nullptr, flip);
    endTurn();
    undo.undo();
    undo.redo();
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
    EXPECT_FALSE(undo.isUndoing() || undo.isRedoing());
    EXPECT_EQ(undone.size(), 1);
    EXPECT_EQ(redone.size(), 1);
    EXPECT_EQ(closed.size(), 1); // steps recorded by undo and redo are no new change
}

} // namespace

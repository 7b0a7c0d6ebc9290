/*
 * Checks helpers for key and pointer events, for building and tidying menus, and for walking and
 * measuring widget trees. Events are constructed by hand and either passed straight to a helper or
 * sent through the application, whose recorder notes the pointing device in use. That device type
 * is shared by the whole process, so the steps that touch it depend on their order and leave it at
 * zero. Widgets are never shown; parent links and explicit positions alone decide the expected
 * results.
 */
#include "foundation/EventExtensions.h"
#include "foundation/MenuExtensions.h"
#include "foundation/ViewExtensions.h"

#include <QLabel>
#include <QApplication>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

using namespace EventExtensions;
using namespace MenuExtensions;

namespace {

TEST(EventExtensions, ModifiersAndFirstCharacter)
{
    // The two filters differ in the keypad flag alone: the standard one drops it, the
    // device-independent one keeps it.
    const QKeyEvent withKeypad(QEvent::KeyPress, Qt::Key_5, Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier, "%");
    EXPECT_EQ(standardModifierFlags(&withKeypad), Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(deviceIndependentModifierFlags(&withKeypad), Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier);

    // The character is not simply the event's text. With Control the text is a control code (1 for
    // A), and with Alt a different symbol, so it is worked out from the key, with Shift deciding
    // the case. Keys without text map to function-key codes, and a dead key gives 0. Note the
    // names: Backspace gives DeleteCharacter, while the Delete key gives DeleteFunctionKey.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        char16_t expected;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", u'a'},
        {Qt::Key_A, Qt::ControlModifier, "\x01", u'a'},
        {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, "\x01", u'A'},
        {Qt::Key_1, Qt::AltModifier, "\xc2\xa1", u'1'},
        {Qt::Key_Exclam, Qt::ShiftModifier, "!", u'!'},
        {Qt::Key_Backspace, Qt::NoModifier, "\x08", DeleteCharacter},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", DeleteFunctionKey},
        {Qt::Key_Up, Qt::NoModifier, "", UpArrowFunctionKey},
        {Qt::Key_F3, Qt::NoModifier, "", char16_t(0xF706)},
        {Qt::Key_Return, Qt::NoModifier, "\r", CarriageReturnCharacter},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", EscapeCharacter},
        {Qt::Key_Dead_Acute, Qt::NoModifier, "", 0},
    };
    for (const auto& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, QString::fromUtf8(c.text));
        EXPECT_EQ(int(firstCharacter(&event)), int(c.expected)) << c.key;
    }
}

TEST(EventExtensions, LocationInViewAndPointingDevice)
{
    QWidget window;
    window.resize(200, 200);
    QWidget view(&window);
    view.setGeometry(10, 20, 50, 50);
    // The event carries (5, 5) as its local position and (15, 25) in the window. For the view at
    // (10, 20) the answer is 15 - 10 and 25 - 20; for the window it is (15, 25), so returning the
    // event's local position regardless of the view asked about would fail.
    const QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(15, 25), QPointF(15, 25),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(locationInView(&event, &view), QPointF(5, 5));
    EXPECT_EQ(locationInView(&event, &window), QPointF(15, 25));

    // The type is kept outside any event and outlives this test. It is expected to be 0 at the
    // start, so every test that changes it has to put it back, as the last line does.
    EXPECT_EQ(currentPointingDeviceType(), 0u);
    setCurrentPointingDeviceType(pointingDeviceTypeOf(QPointingDevice::PointerType::Eraser));
    EXPECT_EQ(currentPointingDeviceType(), 3u);
    setCurrentPointingDeviceType(0);
}

TEST(EventExtensions, TabletEventsRecordThePointingDevice)
{
    const QPointingDevice pen("pen", 1, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
                              QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
    const QPointingDevice eraser("eraser", 2, QInputDevice::DeviceType::Stylus,
                                 QPointingDevice::PointerType::Eraser, QInputDevice::Capability::Position, 1, 2);
    const QPointingDevice puck("puck", 3, QInputDevice::DeviceType::Puck, QPointingDevice::PointerType::Cursor,
                               QInputDevice::Capability::Position, 1, 4);
    // The event keeps a pointer to its device, so the devices above must live longer than the
    // events made here.
    auto tablet = [](QEvent::Type type, const QPointingDevice& device) {
        return QTabletEvent(type, &device, QPointF(5, 5), QPointF(5, 5), 0.5, 0, 0, 0, 0, 0, Qt::NoModifier,
                            Qt::NoButton, Qt::NoButton);
    };
    QWidget view;
    view.resize(50, 50);
    // Proximity events go to the application, drawing events to the widget under the pen;
    // both pass the application's recorder.
    const struct {
        QEvent::Type type;
        const QPointingDevice* device;
        bool toApplication;
        unsigned expected;
    } steps[] = {
        {QEvent::TabletEnterProximity, &pen, true, PenPointingDevice},
        {QEvent::TabletLeaveProximity, &pen, true, UnknownPointingDevice},
        {QEvent::TabletEnterProximity, &eraser, true, EraserPointingDevice},
        {QEvent::TabletPress, &pen, false, PenPointingDevice},
        {QEvent::TabletMove, &puck, false, CursorPointingDevice},
        {QEvent::MouseMove, &puck, false, CursorPointingDevice},
        {QEvent::TabletLeaveProximity, &puck, true, UnknownPointingDevice},
    };
    for (const auto& step : steps) {
        if (step.type == QEvent::MouseMove) {
            // An ordinary mouse event given no tablet device must leave the recorded type alone;
            // the row's device is not used here.
            QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&view, &move);
        } else {
            QTabletEvent event = tablet(step.type, *step.device);
            // sendEvent() delivers synchronously and passes through the application, so the
            // recorder has already run when the type is read below.
            QCoreApplication::sendEvent(step.toApplication ? static_cast<QObject*>(qApp) : &view, &event);
        }
        EXPECT_EQ(currentPointingDeviceType(), step.expected) << step.type;
    }
}

TEST(MenuExtensions, ItemsActionsAndSubmenus)
{
    std::unique_ptr<QMenu> top(menu());
    EXPECT_TRUE(top->title().isEmpty());
    // A new menu has no parent, so a raw pointer is fine only because the next call hands the
    // submenu to top. Deleting it separately after that would risk freeing it twice.
    QMenu* sub = menu();
    QAction* subItem = addItemWithTitleSubmenu(top.get(), "More", sub);
    EXPECT_EQ(subItem->text(), "More");
    EXPECT_EQ(subItem->menu(), sub);
    EXPECT_EQ(supermenuItem(sub), subItem);
    EXPECT_EQ(sub->parent(), top.get()); // the menu keeps its submenu
    std::unique_ptr<QMenu> loose(menu());
    EXPECT_EQ(supermenuItem(loose.get()), nullptr);

    int calls = 0;
    auto target = std::make_unique<QObject>();
    // Index 0 places the item ahead of the submenu that was added earlier, which the order check
    // below relies on.
    QAction* first = insertItemWithTitleActionTargetTagAtIndex(top.get(), "First", [&] { ++calls; }, target.get(), 7, 0);
    // Without a target the callback is not tied to any object's lifetime. No tag is given either,
    // and it then reads as 0.
    QAction* last = addItemWithTitleActionTarget(top.get(), "Last", [&] { calls += 10; }, nullptr);
    QAction* imaged = addItemWithTitleImageNamedActionTargetTag(top.get(), "Zoom", "ZoomInCursor", {}, nullptr, 2);
    EXPECT_EQ(top->actions(), (QList<QAction*>{first, subItem, last, imaged}));
    EXPECT_EQ(first->data().toInt(), 7);
    EXPECT_EQ(last->data().toInt(), 0);
    EXPECT_FALSE(imaged->icon().isNull());
    EXPECT_TRUE(first->shortcut().isEmpty());
    first->trigger();
    last->trigger();
    EXPECT_EQ(calls, 11);
    // The item itself stays in the menu and can still be triggered; it is the callback that ends
    // with the target. The count therefore remains at 1 + 10 = 11 and the captured counter is not
    // touched again.
    target.reset(); // the action goes with its target
    first->trigger();
    EXPECT_EQ(calls, 11);

    removeAllItems(top.get());
    EXPECT_TRUE(top->actions().isEmpty());
}

TEST(MenuExtensions, RemoveDoubleSeparators)
{
    // A run of separators shrinks to one and a trailing one disappears, but a leading one is kept:
    // "-A--B--" becomes "-A-B" and "--A" becomes "-A". A menu of separators alone ends up empty.
    const struct {
        const char* items; // '-' a separator, a letter an item
        const char* expected;
    } cases[] = {
        {"-A--B--", "-A-B"}, {"A-", "A"}, {"--A", "-A"}, {"AB", "AB"}, {"---", ""}, {"", ""},
    };
    for (const auto& c : cases) {
        QMenu m;
        for (const char* p = c.items; *p; ++p) {
            if (*p == '-')
                m.addSeparator();
            else
                m.addAction(QString(QChar(*p)));
        }
        removeDoubleSeparators(&m);
        // The menu is read back into the same notation, so lost, added or reordered items show up
        // as well as separators.
        QString shown;
        for (QAction* a : m.actions())
            shown += a->isSeparator() ? QStringLiteral("-") : a->text();
        EXPECT_EQ(shown, QString(c.expected)) << c.items;
    }
}

TEST(ViewExtensions, SubviewsScaleAndAlignment)
{
    QWidget root;
    auto* box = new QWidget(&root);
    auto* deepButton = new QPushButton(box);
    auto* laterButton = new QPushButton(&root);
    new QLabel(&root);
    // The deeper button wins over laterButton, which is a direct child of the root, because box
    // comes first and its children are searched before its siblings.
    EXPECT_EQ(ViewExtensions::subviewOfClass<QPushButton>(&root), deepButton); // depth first
    // The search includes the view it starts from, and a base class matches too.
    EXPECT_EQ(ViewExtensions::subviewOfClass<QAbstractButton>(laterButton), laterButton);
    EXPECT_EQ(ViewExtensions::subviewOfClass<QLabel>(box), nullptr);

    EXPECT_EQ(ViewExtensions::backingScale(&root), 1.0);
    // Edges are rounded, not sizes: left 0.4 → 0 and right 10.6 → 11 give a width of 11, although
    // 10.2 alone would round to 10. Vertically 1.6 → 2 and 3.8 → 4 give a height of 2.
    EXPECT_EQ(ViewExtensions::backingAlignedRect(&root, {0.4, 1.6, 10.2, 2.2}), QRectF(0, 2, 11, 2));
    // A window at (100, 50) holding the box at (5, 5) holding the inner view at (10, 20).
    root.move(100, 50);
    box->move(5, 5);
    auto* inner = new QWidget(box);
    inner->move(10, 20);
    EXPECT_EQ(ViewExtensions::convertRectToScreen(box, {1, 2, 3, 4}), QRectF(106, 57, 3, 4));
    // The offsets of all ancestors add up, 100 + 5 + 10 + 0.5 = 115.5 and 50 + 5 + 20 + 0.25 =
    // 75.25. Fractions survive, so the conversion must not go through integer points.
    EXPECT_EQ(ViewExtensions::convertRectToScreen(inner, {0.5, 0.25, 7, 8}), QRectF(115.5, 75.25, 7, 8));
    EXPECT_EQ(ViewExtensions::convertRectToScreen(&root, {-10, 0, 1, 1}), QRectF(90, 50, 1, 1));
}

// A view that does something of its own on deactivation, like a colour well.
class Well : public QWidget, public ViewExtensions::WellSubcontrolsDeactivation {
public:
    using QWidget::QWidget;
    // The override counts the call and does not pass it on. Views below a Well are therefore not
    // reached unless someone asks for its subviews explicitly.
    void deactivateWellSubcontrols() override { ++deactivations; }
    int deactivations = 0;
};

TEST(ViewExtensions, DeactivationTravelsDownTheWholeTree)
{
    QWidget root;
    auto* panel = new QWidget(&root);
    // The plain widget in between shows that views without a handler of their own let the message
    // through to their children.
    auto* first = new Well(new QWidget(panel));
    auto* second = new Well(&root);
    auto* nested = new Well(first); // below a well that handles the message itself
    new QLabel(panel);
    ViewExtensions::deactivateWellSubcontrols(&root);
    EXPECT_EQ(first->deactivations, 1);
    EXPECT_EQ(second->deactivations, 1);
    EXPECT_EQ(nested->deactivations, 0);
    // Starting at the panel reaches first again but not second, which lies in another branch of
    // the tree.
    ViewExtensions::deactivateWellSubcontrols(panel);
    EXPECT_EQ(first->deactivations, 2);
    EXPECT_EQ(second->deactivations, 1);
    // This variant leaves out the view it is given and starts with its children, which is how a
    // handling view can forward the message without calling itself again.
    ViewExtensions::deactivateWellSubcontrolsOfSubviews(first);
    EXPECT_EQ(nested->deactivations, 1);
}

} // namespace

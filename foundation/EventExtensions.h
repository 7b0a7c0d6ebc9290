#pragma once
// Input event helpers: modifier keys, the first typed character in the platform's character
// codes, locations in a view, and the tablet pointing device last reported.

#include <QKeyEvent>
#include <QPointF>
#include <QSinglePointEvent>

class QWidget;

namespace EventExtensions {

// Shift, Control (Command), Alt (Option) and Meta (Control) only; keypad and group switch
// bits dropped.
Qt::KeyboardModifiers standardModifierFlags();
Qt::KeyboardModifiers standardModifierFlags(const QInputEvent* event);
// Every modifier of the event, the keypad bit included.
Qt::KeyboardModifiers deviceIndependentModifierFlags(const QInputEvent* event);

// Character codes of keys that type no text, as the platform reports them.
enum FunctionKey : char16_t {
    UpArrowFunctionKey = 0xF700,
    DownArrowFunctionKey = 0xF701,
    LeftArrowFunctionKey = 0xF702,
    RightArrowFunctionKey = 0xF703,
    F1FunctionKey = 0xF704, // F2 … F35 follow
    InsertFunctionKey = 0xF727,
    DeleteFunctionKey = 0xF728, // forward delete
    HomeFunctionKey = 0xF729,
    EndFunctionKey = 0xF72B,
    PageUpFunctionKey = 0xF72C,
    PageDownFunctionKey = 0xF72D,
    DeleteCharacter = 0x7F, // Backspace
    EnterCharacter = 0x03,
    TabCharacter = 0x09,
    BackTabCharacter = 0x19,
    CarriageReturnCharacter = 0x0D,
    EscapeCharacter = 0x1B,
};

// The first UTF-16 unit of the characters the key types, ignoring every modifier but Shift;
// function keys give their codes above; 0 when the key types nothing (a dead key).
char16_t firstCharacter(const QKeyEvent* event);

// The event's location in the view's coordinates.
QPointF locationInView(const QSinglePointEvent* event, const QWidget* view);

// The tablet device last reported in proximity: 0 none, 1 pen, 2 cursor (puck), 3 eraser.
enum PointingDeviceType : unsigned {
    UnknownPointingDevice = 0,
    PenPointingDevice = 1,
    CursorPointingDevice = 2,
    EraserPointingDevice = 3,
};
unsigned currentPointingDeviceType();
void setCurrentPointingDeviceType(unsigned type);
// The type of a Qt pointing device, for recording it.
PointingDeviceType pointingDeviceTypeOf(QPointingDevice::PointerType type);
// Records the type from a tablet event: the device's type when it enters proximity or is
// used (press, move, release), 0 when it leaves proximity. Other events change nothing.
// Every event of the application passes through this once a QCoreApplication exists.
void recordPointingDeviceType(const QEvent* event);

} // namespace EventExtensions

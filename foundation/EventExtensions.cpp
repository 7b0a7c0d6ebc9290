/*
 * Reads modifiers, characters and positions from input events, and remembers which tablet device
 * was used last. An event filter, installed when the application object is created, passes what it
 * sees to the recording function, which updates one variable for the whole program. The other
 * functions keep no state.
 */
#include "EventExtensions.h"

#include <QGuiApplication>
#include <QTabletEvent>
#include <QWidget>

namespace EventExtensions {

namespace {

constexpr Qt::KeyboardModifiers standardMask =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

unsigned pointingDeviceType = UnknownPointingDevice;

// Watches every event of the application for tablet devices coming, going and in use.
class PointingDeviceRecorder : public QObject {
public:
    using QObject::QObject;
    // Only observes: the base class answers false, so the event goes on to its receiver. An event
    // seen more than once on its way records the same type again, which does no harm.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        recordPointingDeviceType(event);
        return QObject::eventFilter(watched, event);
    }
};

void installPointingDeviceRecorder()
{
    QCoreApplication* application = QCoreApplication::instance();
    // The application is the recorder's parent and deletes it.
    application->installEventFilter(new PointingDeviceRecorder(application));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installPointingDeviceRecorder)

Qt::KeyboardModifiers standardModifierFlags()
{
    // Asks the window system for the keys held now, whereas the overload below reports those held
    // when its event was made.
    return QGuiApplication::queryKeyboardModifiers() & standardMask;
}

Qt::KeyboardModifiers standardModifierFlags(const QInputEvent* event)
{
    return event->modifiers() & standardMask;
}

Qt::KeyboardModifiers deviceIndependentModifierFlags(const QInputEvent* event)
{
    return event->modifiers();
}

char16_t firstCharacter(const QKeyEvent* event)
{
    const int key = event->key();
    // These keys are settled before the text is looked at, because some type control characters of
    // their own: Backspace usually gives 0x08, not the 0x7F expected here.
    switch (key) {
    case Qt::Key_Up: return UpArrowFunctionKey;
    case Qt::Key_Down: return DownArrowFunctionKey;
    case Qt::Key_Left: return LeftArrowFunctionKey;
    case Qt::Key_Right: return RightArrowFunctionKey;
    case Qt::Key_Insert: return InsertFunctionKey;
    case Qt::Key_Delete: return DeleteFunctionKey;
    case Qt::Key_Home: return HomeFunctionKey;
    case Qt::Key_End: return EndFunctionKey;
    case Qt::Key_PageUp: return PageUpFunctionKey;
    case Qt::Key_PageDown: return PageDownFunctionKey;
    case Qt::Key_Backspace: return DeleteCharacter;
    case Qt::Key_Enter: return EnterCharacter;
    case Qt::Key_Return: return CarriageReturnCharacter;
    case Qt::Key_Tab: return TabCharacter;
    case Qt::Key_Backtab: return BackTabCharacter;
    case Qt::Key_Escape: return EscapeCharacter;
    default: break;
    }
    // The codes run on without a gap: F5 is 0xF704 + 4 = 0xF708, and F35 is 0xF726, just below
    // Insert.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return char16_t(F1FunctionKey + (key - Qt::Key_F1));
    // Without Control, Alt or Meta the typed text is the character ignoring modifiers.
    const QString text = event->text();
    // With Control held the text may be a control code: Control+C can give 0x03, which equals
    // EnterCharacter. Such keys are read from the key code instead, 0x43 here, giving "c", or "C"
    // with Shift.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !text.isEmpty())
        return text.at(0).unicode();
    // Otherwise the key's own character: Qt names letter keys by their capitals.
    if (key > 0 && key < 0x10000 && QChar(char16_t(key)).isPrint()) {
        const QChar c{char16_t(key)};
        return (event->modifiers() & Qt::ShiftModifier) ? c.unicode() : c.toLower().unicode();
    }
    return text.isEmpty() ? 0 : text.at(0).unicode();
}

QPointF locationInView(const QSinglePointEvent* event, const QWidget* view)
{
    // The scene position of a widget's event is relative to its window, so the event must come
    // from the window that holds the view.
    return view->mapFrom(view->window(), event->scenePosition());
}

unsigned currentPointingDeviceType() { return pointingDeviceType; }
void setCurrentPointingDeviceType(unsigned type) { pointingDeviceType = type; }

PointingDeviceType pointingDeviceTypeOf(QPointingDevice::PointerType type)
{
    switch (type) {
    case QPointingDevice::PointerType::Pen: return PenPointingDevice;
    case QPointingDevice::PointerType::Eraser: return EraserPointingDevice;
    case QPointingDevice::PointerType::Cursor: return CursorPointingDevice;
    default: return UnknownPointingDevice;
    }
}

void recordPointingDeviceType(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::TabletLeaveProximity:
        setCurrentPointingDeviceType(UnknownPointingDevice);
        break;
    case QEvent::TabletEnterProximity:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        // The cast holds because the types listed above are all delivered as QTabletEvent. Presses
        // and moves count too, so the type is right even if no proximity event came first.
        if (const QPointingDevice* device = static_cast<const QTabletEvent*>(event)->pointingDevice())
            setCurrentPointingDeviceType(pointingDeviceTypeOf(device->pointerType()));
        break;
    default:
        break;
    }
}

} // namespace EventExtensions

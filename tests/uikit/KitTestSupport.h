#pragma once
// Helpers of the interface kit's tests: key presses as the window system sends them, beep
// counting, active and inactive windows, and pixel reading of grabbed widgets.

#include "platform/Beep.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace kit {

// A key press with the text the key types.
inline QKeyEvent keyPress(Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text);
}

// Counts beeps while it lives.
class BeepCounter {
public:
    BeepCounter() { previous_ = Beep::setHandler([this] { ++count; }); }
    ~BeepCounter() { Beep::setHandler(previous_); }
    int count = 0;

private:
    std::function<void()> previous_;
};

// Shows the window and makes it the active one (or, with active false, shows it behind
// another active window).
inline void showWindow(QWidget& window, bool active = true)
{
    window.show();
    if (active) {
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    } else {
        static QWidget* other = [] {
            auto* widget = new QWidget;
            widget->resize(10, 10);
            return widget;
        }();
        other->show();
        QApplication::setActiveWindow(other);
        EXPECT_TRUE(QTest::qWaitForWindowActive(other));
        EXPECT_FALSE(window.isActiveWindow());
    }
}

inline QImage grabImage(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Colours compared channel by channel within a tolerance.
inline bool near(QColor a, QColor b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace kit

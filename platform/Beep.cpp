/*
 * Routes every beep through one replaceable handler, kept in a function-local static that exists
 * from its first use and starts out empty.
 */
#include "Beep.h"

#include <QApplication>

namespace {
std::function<void()>& handler()
{
    static std::function<void()> installed;
    return installed;
}
} // namespace

namespace Beep {

void beep()
{
    if (handler())
        handler()();
    else
        QApplication::beep();
}

std::function<void()> setHandler(std::function<void()> replacement)
{
    return std::exchange(handler(), std::move(replacement));
}

} // namespace Beep

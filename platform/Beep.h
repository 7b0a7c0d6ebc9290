#pragma once
// The one sound of a command that cannot act.

#include <functional>

namespace Beep {

// Plays the system's alert sound, or runs the handler installed in its place.
void beep();
// Replaces what beep() does (tests count beeps with it); an empty handler restores the
// system sound. Answers the handler that was installed.
std::function<void()> setHandler(std::function<void()> handler);

} // namespace Beep

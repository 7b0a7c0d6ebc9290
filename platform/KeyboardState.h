#pragma once
// Lock keys, which Qt reports in no modifier: read from the windowing system.

namespace KeyboardState {

// Caps Lock is on: read through the X keyboard extension on X11; off where no lock state
// can be read (Wayland, the offscreen platform).
bool capsLockIsOn();

} // namespace KeyboardState

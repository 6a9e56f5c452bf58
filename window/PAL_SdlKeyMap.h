#pragma once

// SDL scancodes and mouse buttons to Windows virtual keys, keys by physical position on a US layout. Pure
// tables: no SDL state.

namespace PAL {

constexpr int SdlScancodeCount = 512;  // scancodes are 0 .. SdlScancodeCount - 1

// The virtual key of a scancode, 0 when it has none. The keypad's digit and decimal keys give the numeric-pad
// keys with Num Lock on and the navigation keys (End, Down, ..., Insert, Delete) with it off, as Windows does.
int ScancodeToVirtualKey(int scancode, bool numLock);

// The virtual key of an SDL mouse button number (1 left, 2 middle, 3 right, 4 X1, 5 X2), 0 for any other.
int MouseButtonToVirtualKey(int button);

}  // namespace PAL

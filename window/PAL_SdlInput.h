#pragma once

#include "window/PAL_Input.h"

#include <cstdint>

namespace PAL {

// Input state read from SDL. Key state and the pointer over a window come from the events the window side pumps
// each frame; buttons come from the global mouse state. The press counts come from the key and button events
// the backend's pump hands over as it takes them from the queue: both held states are read when asked, so a
// press and release pumped together would otherwise leave no trace.
//
// The pointer over one of the program's windows is that window's position plus the last motion the window
// received. SDL's global pointer state is a cache that only device motion refreshes on X11: a warped pointer
// (another program's XWarpPointer, a remote desktop) leaves it where the last device motion did. Away from the
// windows there is nothing better, so it answers there, unless it lies inside the window the pointer last
// left: then it predates the leaving, and the pointer is put just outside the edge it crossed.
class SdlInputSource : public InputSource {
public:
    void GetKeyboardState(uint8_t state[VirtualKey::Count]) override;
    bool IsAsyncKeyDown(int virtualKey) override;
    void GetKeyPresses(uint32_t presses[VirtualKey::Count]) override;
    void GetCursorScreenPosition(int& x, int& y) override;
    void SetCursorScreenPosition(int x, int y) override;
    bool GetClientRect(WindowHandle window, int& screenLeft, int& screenTop, int& width, int& height) override;
    int ShowCursor(bool show) override;
    bool IsCursorShowing() override;

    // A key went down (not a repeat): its scancode, and whether Num Lock was on then (it picks the keypad's keys).
    void CountKeyPress(int scancode, bool numLock);
    // A mouse button went down: SDL's button number.
    void CountButtonPress(int button);

private:
    uint32_t keyPresses[VirtualKey::Count] = {};
    uint32_t lastWindowId = 0;  // the SDL window that last held the pointer; 0 for none yet
    int cursorCount = 0;        // the Win32 display counter that SDL lacks; the cursor shows while it is >= 0
};

}  // namespace PAL

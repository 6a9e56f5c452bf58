#pragma once

#include "window/PAL_Input.h"

#include <cstdint>

namespace PAL {

// Input state read from SDL. Key state and the pointer over a window come from the events the window side pumps
// each frame; buttons come from the global mouse state.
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
    void GetCursorScreenPosition(int& x, int& y) override;
    void SetCursorScreenPosition(int x, int y) override;
    bool GetClientRect(WindowHandle window, int& screenLeft, int& screenTop, int& width, int& height) override;
    int ShowCursor(bool show) override;
    bool IsCursorShowing() override;

private:
    uint32_t lastWindowId = 0;  // the SDL window that last held the pointer; 0 for none yet
    int cursorCount = 0;        // the Win32 display counter that SDL lacks; the cursor shows while it is >= 0
};

}  // namespace PAL

#pragma once

#include "window/PAL_Input.h"

namespace PAL {

// Input state read from SDL. Key state comes from SDL's keyboard array, so the window side must pump events each
// frame; buttons and the cursor come from the global mouse state, which is right outside the window too.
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
    int cursorCount = 0;  // the Win32 display counter that SDL lacks; the cursor shows while it is >= 0
};

}  // namespace PAL

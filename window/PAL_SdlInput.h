#pragma once

#include "window/PAL_Input.h"
#include "window/PAL_SdlKeyMap.h"

#include <cstdint>

namespace PAL {

// Input state read from SDL. Keys and buttons are counted from the key and button events the backend's pump hands
// over as it takes them from the queue, and from nothing else: SDL's global button state asks the X server, which
// may hold a press the pump has not taken yet. A button therefore reads as held only once it went down over one of
// the program's windows (its release comes to the window that had the press). The lock toggles are SDL's
// modifier state.
//
// The pointer over one of the program's windows is that window's position plus the last motion the window
// received. SDL's global pointer state is a cache that only device motion refreshes on X11: a warped pointer
// (another program's XWarpPointer, a remote desktop) leaves it where the last device motion did. Away from the
// windows there is nothing better, so it answers there, unless it lies inside the window the pointer last
// left: then it predates the leaving, and the pointer is put just outside the edge it crossed.
class SdlInputSource : public InputSource {
public:
    void GetKeyCounts(uint32_t presses[VirtualKey::Count], uint32_t releases[VirtualKey::Count]) override;
    void GetLockToggles(bool& capsLock, bool& numLock) override;
    void GetCursorScreenPosition(int& x, int& y) override;
    void SetCursorScreenPosition(int x, int y) override;
    bool GetClientRect(WindowHandle window, int& screenLeft, int& screenTop, int& width, int& height) override;
    int ShowCursor(bool show) override;
    bool IsCursorShowing() override;

    // A key went down (not a repeat) or up: its scancode, and whether Num Lock was on then. A keypad key takes
    // its virtual key from the lock as it goes down and goes up as that key, whatever the lock is by then.
    void TakeKeyEvent(int scancode, bool down, bool numLock);
    // A mouse button went down or up: SDL's button number.
    void TakeButtonEvent(int button, bool down);

private:
    static constexpr int ButtonSlots = 6;  // SDL's button numbers 1 (left) to 5 (X2); slot 0 unused

    // Counts a release of the virtual key a scancode or button went down as, if it is down, then a press of
    // `pressAs` (0 for none). A second down without an up between is taken as an up and a down.
    void Take(uint8_t& heldAs, int pressAs);

    uint32_t lastWindowId = 0;  // the SDL window that last held the pointer; 0 for none yet
    int cursorCount = 0;        // the Win32 display counter that SDL lacks; the cursor shows while it is >= 0
    uint32_t keyPresses[VirtualKey::Count] = {};
    uint32_t keyReleases[VirtualKey::Count] = {};
    uint8_t scancodesHeldAs[SdlScancodeCount] = {};  // the virtual key each scancode went down as; 0 while up
    uint8_t buttonsHeldAs[ButtonSlots] = {};         // likewise for each mouse button
};

}  // namespace PAL

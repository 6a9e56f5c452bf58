#pragma once

#include "window/PAL_Input.h"

namespace PAL {

// Scripted input for tests: the test holds keys and buttons down by virtual key, sets the lock toggles, moves the
// cursor and places one window's client area. It answers like the system would, including the generic modifiers,
// the press and release counts and the cursor display counter: a key set down and up again before the next read
// is a tap.
class TestInputSource : public InputSource {
public:
    // Mouse buttons too, by their virtual key. Up to down counts a press, down to up a release.
    void SetKeyDown(int virtualKey, bool down);
    void SetToggle(int virtualKey, bool on);  // Caps Lock, Num Lock; other keys have no toggle
    void ReleaseAll();                        // every key and button up; toggles stay
    void SetCursor(int screenX, int screenY);
    void SetClientRect(WindowHandle window, int screenLeft, int screenTop, int width, int height);
    int GetCursorCount() const;

    void GetKeyCounts(uint32_t presses[VirtualKey::Count], uint32_t releases[VirtualKey::Count]) override;
    void GetLockToggles(bool& capsLock, bool& numLock) override;
    void GetCursorScreenPosition(int& x, int& y) override;
    void SetCursorScreenPosition(int x, int y) override;
    bool GetClientRect(WindowHandle window, int& screenLeft, int& screenTop, int& width, int& height) override;
    int ShowCursor(bool show) override;
    bool IsCursorShowing() override;

private:
    bool keysDown[VirtualKey::Count] = {};
    bool capsLockOn = false, numLockOn = false;
    uint32_t keyPresses[VirtualKey::Count] = {};
    uint32_t keyReleases[VirtualKey::Count] = {};
    int cursorX = 0, cursorY = 0;
    WindowHandle clientWindow = nullptr;
    int clientLeft = 0, clientTop = 0, clientWidth = 0, clientHeight = 0;
    int cursorCount = 0;
};

}  // namespace PAL

#pragma once
// The input source a play runs on: keys, mouse buttons and the pointer come from the script, so the keyboard and
// mouse read them at their next update exactly as they read the system's, with no X server round trip and no
// timing. Window rectangles and the cursor's display counter stay the system's, answered by the source this one
// replaces. Installed for its lifetime.

#include "window/PAL_Input.h"

#include <cstdint>

namespace Autoplay {

class ScriptedInput : public PAL::InputSource {
public:
    // Replaces the installed source, which must exist (the backend has started), until destruction.
    ScriptedInput();
    ~ScriptedInput() override;
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    // A key or mouse button (by its virtual key) goes down or up. Caps Lock and Num Lock toggle on each press,
    // as on a keyboard; they start off. Going down counts a press and going up a release, so down and up before
    // one update is a tap.
    void SetKey(int virtualKey, bool down);
    // The pointer, in screen pixels; it starts at the screen's top-left corner.
    void MoveCursor(int screenX, int screenY);

    void GetKeyCounts(std::uint32_t presses[PAL::VirtualKey::Count],
                      std::uint32_t releases[PAL::VirtualKey::Count]) override;
    void GetLockToggles(bool& capsLockOn, bool& numLockOn) override;
    void GetCursorScreenPosition(int& x, int& y) override;
    // The game moving the pointer moves the scripted one; the system's pointer stays where it is.
    void SetCursorScreenPosition(int x, int y) override;
    // The window's client area as the system gives it.
    bool GetClientRect(PAL::WindowHandle window, int& screenLeft, int& screenTop, int& width, int& height) override;
    int ShowCursor(bool show) override;
    bool IsCursorShowing() override;

private:
    PAL::InputSource* system;  // the replaced source, reinstalled at destruction
    bool held[PAL::VirtualKey::Count] = {};
    std::uint32_t keyPresses[PAL::VirtualKey::Count] = {};
    std::uint32_t keyReleases[PAL::VirtualKey::Count] = {};
    bool capsLock = false, numLock = false;
    int cursorX = 0, cursorY = 0;
};

}  // namespace Autoplay

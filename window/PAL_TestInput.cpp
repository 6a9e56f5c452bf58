/*
 * Simulates keys, lock toggles and the cursor in memory: setters script the state and queries hand
 * it back. Key changes add to running press and release counts, so a reader comparing two samples
 * still sees a tap that fell between them. One client rectangle is held, for one window.
 */
#include "window/PAL_TestInput.h"

namespace PAL {

namespace {
bool IsVirtualKey(int virtualKey)
{
    return virtualKey >= 0 && virtualKey < VirtualKey::Count;
}
}  // namespace

void TestInputSource::SetKeyDown(int virtualKey, bool down)
{
    // Setting a key to the state it already has counts nothing.
    if (!IsVirtualKey(virtualKey) || keysDown[virtualKey] == down)
        return;
    keysDown[virtualKey] = down;
    ++(down ? keyPresses : keyReleases)[virtualKey];
}

// Keys other than the two locks are ignored, and no press is counted.
void TestInputSource::SetToggle(int virtualKey, bool on)
{
    if (virtualKey == VirtualKey::CapsLock)
        capsLockOn = on;
    if (virtualKey == VirtualKey::NumLock)
        numLockOn = on;
}

void TestInputSource::ReleaseAll()
{
    // Going through SetKeyDown counts a release for held keys alone.
    for (int key = 0; key < VirtualKey::Count; ++key)
        SetKeyDown(key, false);
}

void TestInputSource::SetCursor(int screenX, int screenY)
{
    cursorX = screenX;
    cursorY = screenY;
}

void TestInputSource::SetClientRect(WindowHandle window, int screenLeft, int screenTop, int width, int height)
{
    clientWindow = window;
    clientLeft = screenLeft;
    clientTop = screenTop;
    clientWidth = width;
    clientHeight = height;
}

int TestInputSource::GetCursorCount() const
{
    return cursorCount;
}

void TestInputSource::GetKeyCounts(uint32_t presses[VirtualKey::Count], uint32_t releases[VirtualKey::Count])
{
    CopyKeyCounts(keyPresses, keyReleases, presses, releases);
}

void TestInputSource::GetLockToggles(bool& capsLock, bool& numLock)
{
    capsLock = capsLockOn;
    numLock = numLockOn;
}

void TestInputSource::GetCursorScreenPosition(int& x, int& y)
{
    x = cursorX;
    y = cursorY;
}

void TestInputSource::SetCursorScreenPosition(int x, int y)
{
    SetCursor(x, y);
}

bool TestInputSource::GetClientRect(WindowHandle window, int& screenLeft, int& screenTop, int& width, int& height)
{
    // Null is refused explicitly, since it could equal an unset clientWindow.
    if (window == nullptr || window != clientWindow) {
        screenLeft = screenTop = width = height = 0;
        return false;
    }
    screenLeft = clientLeft;
    screenTop = clientTop;
    width = clientWidth;
    height = clientHeight;
    return true;
}

int TestInputSource::ShowCursor(bool show)
{
    // Calls nest: from 0, two hides give -2, and two shows are needed before IsCursorShowing is
    // true again.
    cursorCount += show ? 1 : -1;
    return cursorCount;
}

bool TestInputSource::IsCursorShowing()
{
    return cursorCount >= 0;
}

}  // namespace PAL

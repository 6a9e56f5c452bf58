#include "window/PAL_TestInput.h"

#include <algorithm>

namespace PAL {

namespace {
bool IsVirtualKey(int virtualKey)
{
    return virtualKey >= 0 && virtualKey < VirtualKey::Count;
}
}  // namespace

void TestInputSource::SetKeyDown(int virtualKey, bool down)
{
    if (!IsVirtualKey(virtualKey))
        return;
    const bool wasDown = (keys[virtualKey] & VirtualKey::DownBit) != 0;
    if (down && !wasDown)
        ++keyPresses[virtualKey];
    if (!down && wasDown)
        ++keyReleases[virtualKey];
    if (down)
        keys[virtualKey] |= VirtualKey::DownBit;
    else
        keys[virtualKey] &= uint8_t(~VirtualKey::DownBit);
}

void TestInputSource::SetToggle(int virtualKey, bool on)
{
    if (!IsVirtualKey(virtualKey))
        return;
    if (on)
        keys[virtualKey] |= VirtualKey::ToggledBit;
    else
        keys[virtualKey] &= uint8_t(~VirtualKey::ToggledBit);
}

void TestInputSource::ReleaseAll()
{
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

void TestInputSource::GetKeyboardState(uint8_t state[VirtualKey::Count])
{
    std::copy(keys, keys + VirtualKey::Count, state);
    MergeGenericModifiers(state);
}

bool TestInputSource::IsAsyncKeyDown(int virtualKey)
{
    if (!IsVirtualKey(virtualKey))
        return false;
    uint8_t state[VirtualKey::Count];
    GetKeyboardState(state);
    return (state[virtualKey] & VirtualKey::DownBit) != 0;
}

void TestInputSource::GetKeyCounts(uint32_t presses[VirtualKey::Count], uint32_t releases[VirtualKey::Count])
{
    std::copy(keyPresses, keyPresses + VirtualKey::Count, presses);
    std::copy(keyReleases, keyReleases + VirtualKey::Count, releases);
    MergeGenericCounts(presses);
    MergeGenericCounts(releases);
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
    cursorCount += show ? 1 : -1;
    return cursorCount;
}

bool TestInputSource::IsCursorShowing()
{
    return cursorCount >= 0;
}

}  // namespace PAL

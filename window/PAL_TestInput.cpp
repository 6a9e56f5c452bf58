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
    if (down && !(keys[virtualKey] & VirtualKey::DownBit))
        ++keyPresses[virtualKey];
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
    for (uint8_t& key : keys)
        key &= VirtualKey::ToggledBit;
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

void TestInputSource::GetKeyPresses(uint32_t presses[VirtualKey::Count])
{
    std::copy(keyPresses, keyPresses + VirtualKey::Count, presses);
    MergeGenericPresses(presses);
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

/*
 * Turns key and button events into running press and release counts per virtual key, and asks SDL
 * directly for the lock, pointer and window state. TakeKeyEvent and TakeButtonEvent look up a
 * virtual key and hand it to Take, which alone changes the counts and the record of what is held;
 * GetKeyCounts then copies the counts out. GetCursorScreenPosition keeps the id of the last window
 * seen under the pointer, because a later call made with no window under it needs that window's
 * bounds.
 */
#include "window/PAL_SdlInput.h"

#include "window/PAL_SdlKeyMap.h"

#include <SDL.h>

#include <algorithm>

namespace PAL {

namespace {

// Moves a point of the client area one pixel past its nearest edge. SDL keeps the pointer's last point in a
// window clamped to the client area, so after the pointer leaves, the nearest edge is the one it crossed.
void StepOutside(int width, int height, int& x, int& y)
{
    // In a 100 by 50 client area, the point (99, 20) gives distances 99, 0, 20 and 29, so x
    // becomes 100. In a corner the distances tie and the left or right edge wins, being tested
    // first.
    const int toLeft = x, toRight = width - 1 - x, toTop = y, toBottom = height - 1 - y;
    const int nearest = std::min({toLeft, toRight, toTop, toBottom});
    if (nearest == toLeft)
        x = -1;
    else if (nearest == toRight)
        x = width;
    else if (nearest == toTop)
        y = -1;
    else
        y = height;
}

}  // namespace

void SdlInputSource::GetKeyCounts(uint32_t presses[VirtualKey::Count], uint32_t releases[VirtualKey::Count])
{
    CopyKeyCounts(keyPresses, keyReleases, presses, releases);
}

void SdlInputSource::GetLockToggles(bool& capsLock, bool& numLock)
{
    const SDL_Keymod modifiers = SDL_GetModState();
    capsLock = (modifiers & KMOD_CAPS) != 0;
    numLock = (modifiers & KMOD_NUM) != 0;
}

// Two keys may share a virtual key: with both Enter keys down there are two presses of 0x0D, and
// letting one go adds one release, so the difference still shows one held. An up for a slot
// already at 0 counts nothing.
void SdlInputSource::Take(uint8_t& heldAs, int pressAs)
{
    if (heldAs != 0)
        ++keyReleases[heldAs];
    heldAs = uint8_t(pressAs);
    if (heldAs != 0)
        ++keyPresses[heldAs];
}

void SdlInputSource::TakeKeyEvent(int scancode, bool down, bool numLock)
{
    if (scancode < 0 || scancode >= SdlScancodeCount)
        return;
    Take(scancodesHeldAs[scancode], down ? ScancodeToVirtualKey(scancode, numLock) : 0);
}

void SdlInputSource::TakeButtonEvent(int button, bool down)
{
    if (button <= 0 || button >= ButtonSlots)
        return;
    Take(buttonsHeldAs[button], down ? MouseButtonToVirtualKey(button) : 0);
}

void SdlInputSource::GetCursorScreenPosition(int& x, int& y)
{
    x = y = 0;
    int left = 0, top = 0, clientX = 0, clientY = 0;
    if (SDL_Window* window = SDL_GetMouseFocus()) {
        lastWindowId = SDL_GetWindowID(window);
        SDL_GetWindowPosition(window, &left, &top);
        SDL_GetMouseState(&clientX, &clientY);
        x = left + clientX;
        y = top + clientY;
        return;
    }
    SDL_GetGlobalMouseState(&x, &y);
    SDL_Window* lastWindow = lastWindowId != 0 ? SDL_GetWindowFromID(lastWindowId) : nullptr;
    if (lastWindow == nullptr)
        return;
    int width = 0, height = 0;
    SDL_GetWindowPosition(lastWindow, &left, &top);
    SDL_GetWindowSize(lastWindow, &width, &height);
    const bool insideLastWindow = x >= left && x - left < width && y >= top && y - top < height;
    if (!insideLastWindow)
        return;
    SDL_GetMouseState(&clientX, &clientY);
    StepOutside(width, height, clientX, clientY);
    x = left + clientX;
    y = top + clientY;
}

void SdlInputSource::SetCursorScreenPosition(int x, int y)
{
    SDL_WarpMouseGlobal(x, y);
}

bool SdlInputSource::GetClientRect(WindowHandle window, int& screenLeft, int& screenTop, int& width, int& height)
{
    screenLeft = screenTop = width = height = 0;
    SDL_Window* sdlWindow = reinterpret_cast<SDL_Window*>(window);
    if (sdlWindow == nullptr)
        return false;
    // SDL gives the position of the client area, not of the frame.
    SDL_GetWindowPosition(sdlWindow, &screenLeft, &screenTop);
    SDL_GetWindowSize(sdlWindow, &width, &height);
    return true;
}

int SdlInputSource::ShowCursor(bool show)
{
    // Two hides take the count from 0 to -2, so the first show leaves the cursor hidden and the
    // second brings it back.
    cursorCount += show ? 1 : -1;
    SDL_ShowCursor(cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCount;
}

bool SdlInputSource::IsCursorShowing()
{
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

}  // namespace PAL

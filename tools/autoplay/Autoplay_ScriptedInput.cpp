/*
 * Feeds the game key, lock and pointer state set by a script. SetKey and MoveCursor write plain
 * counters, flags and coordinates, and the Get methods hand them out without clearing them, so the
 * press and release totals run on. Window and cursor-display questions go on to the source found
 * at construction.
 */
#include "tools/autoplay/Autoplay_ScriptedInput.h"

namespace Autoplay {

// The old source is read before this object replaces it; the other way round, system would point
// here and the forwarding calls would recurse.
ScriptedInput::ScriptedInput() : system(PAL::GetInputSource())
{
    PAL::SetInputSource(this);
}

ScriptedInput::~ScriptedInput()
{
    // A source installed over this one in the meantime is left in place.
    if (PAL::GetInputSource() == this)
        PAL::SetInputSource(system);
}

void ScriptedInput::SetKey(int virtualKey, bool down)
{
    if (virtualKey < 0 || virtualKey >= PAL::VirtualKey::Count)
        return;
    // Both edges are taken from held before it is overwritten: down, down, up counts one press and
    // one release, and flips a lock once.
    const bool pressed = down && !held[virtualKey];
    const bool released = !down && held[virtualKey];
    held[virtualKey] = down;
    if (pressed)
        ++keyPresses[virtualKey];
    if (released)
        ++keyReleases[virtualKey];
    if (pressed && virtualKey == PAL::VirtualKey::CapsLock)
        capsLock = !capsLock;
    if (pressed && virtualKey == PAL::VirtualKey::NumLock)
        numLock = !numLock;
}

void ScriptedInput::MoveCursor(int screenX, int screenY)
{
    cursorX = screenX;
    cursorY = screenY;
}

void ScriptedInput::GetKeyCounts(std::uint32_t presses[PAL::VirtualKey::Count],
                                 std::uint32_t releases[PAL::VirtualKey::Count])
{
    PAL::CopyKeyCounts(keyPresses, keyReleases, presses, releases);
}

void ScriptedInput::GetLockToggles(bool& capsLockOn, bool& numLockOn)
{
    capsLockOn = capsLock;
    numLockOn = numLock;
}

void ScriptedInput::GetCursorScreenPosition(int& x, int& y)
{
    x = cursorX;
    y = cursorY;
}

void ScriptedInput::SetCursorScreenPosition(int x, int y)
{
    MoveCursor(x, y);
}

bool ScriptedInput::GetClientRect(PAL::WindowHandle window, int& screenLeft, int& screenTop, int& width, int& height)
{
    screenLeft = screenTop = width = height = 0;
    return system != nullptr && system->GetClientRect(window, screenLeft, screenTop, width, height);
}

int ScriptedInput::ShowCursor(bool show)
{
    return system != nullptr ? system->ShowCursor(show) : 0;
}

bool ScriptedInput::IsCursorShowing()
{
    return system != nullptr && system->IsCursorShowing();
}

}  // namespace Autoplay

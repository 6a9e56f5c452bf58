#pragma once

// The input seam: what the keyboard and mouse ask of the system. Keys and mouse buttons are named by their
// Windows virtual keys (256 of them), cursor positions are screen pixels. The program installs the SDL source;
// tests install the scripted one.
//
// A source gives no held state of its own: it counts each key's presses and releases, and a key is held while
// it has more presses than releases. A live held state read beside counts taken from events would disagree with
// them whenever an event had reached the one and not yet the other, and a press seen held before its count
// arrived would go down twice. Counts also keep a key pressed and released between two reads: a reader keeps the
// counts it last saw, and a key whose press count moved went down since, even if it is up now. Counts are the
// reader's to compare, never to reset, so two readers of one key (the keyboard and the mouse both read the
// buttons) each see every press.

#include <cstdint>

namespace PAL {

using WindowHandle = struct WindowHandleTag*;  // opaque; the SDL backend casts its SDL_Window* to it

namespace VirtualKey {
constexpr int Count = 256;

constexpr int LeftButton = 0x01;
constexpr int RightButton = 0x02;
constexpr int MiddleButton = 0x04;
constexpr int XButton1 = 0x05;
constexpr int XButton2 = 0x06;
constexpr int Shift = 0x10;
constexpr int Control = 0x11;
constexpr int Menu = 0x12;
constexpr int CapsLock = 0x14;
constexpr int NumLock = 0x90;
constexpr int LeftShift = 0xA0;
constexpr int RightShift = 0xA1;
constexpr int LeftControl = 0xA2;
constexpr int RightControl = 0xA3;
constexpr int LeftMenu = 0xA4;
constexpr int RightMenu = 0xA5;
}  // namespace VirtualKey

class InputSource {
public:
    virtual ~InputSource();

    // Fills all 256 entries of both with how often each key or button went down and up since the source began,
    // wrapping at 2^32: mouse buttons at 1 (left), 2 (right), 4 (middle), 5, 6 (X1, X2); the keypad as the
    // numeric keys when it went down with Num Lock on and as the navigation keys with it off. A key held down counts
    // one press however long it is held, and a release is counted only for a counted press, so presses minus
    // releases is how many of the physical keys behind the entry are down (two for Return with the keypad's
    // Enter). Both come from the one stream of the source's events, taken at one point of it. The generic
    // modifiers (0x10-0x12) count their sided keys' (0xA0-0xA5) presses and releases too.
    virtual void GetKeyCounts(uint32_t presses[VirtualKey::Count], uint32_t releases[VirtualKey::Count]) = 0;
    // Whether Caps Lock and Num Lock are on now.
    virtual void GetLockToggles(bool& capsLock, bool& numLock) = 0;
    virtual void GetCursorScreenPosition(int& x, int& y) = 0;
    virtual void SetCursorScreenPosition(int x, int y) = 0;
    // The client area of the window in screen pixels; false (outputs zero) for a null or unknown window.
    virtual bool GetClientRect(WindowHandle window, int& screenLeft, int& screenTop, int& width, int& height) = 0;
    // The display counter: true raises it, false lowers it; the cursor shows while it is >= 0. Returns the count.
    virtual int ShowCursor(bool show) = 0;
    virtual bool IsCursorShowing() = 0;
};

// The installed source, null until main() or a test fixture installs one.
InputSource* GetInputSource();
void SetInputSource(InputSource* source);

// Hands a source's own press and release counts out as GetKeyCounts gives them: each sided modifier's count is
// added to its generic one's, so the generic key's count moves with theirs.
void CopyKeyCounts(const uint32_t keyPresses[VirtualKey::Count], const uint32_t keyReleases[VirtualKey::Count],
                   uint32_t presses[VirtualKey::Count], uint32_t releases[VirtualKey::Count]);

}  // namespace PAL

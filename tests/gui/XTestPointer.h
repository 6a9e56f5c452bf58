#pragma once

// The display's real pointer, moved and pressed through the X test extension as a person's mouse would: the X
// server changes its pointer state and sends the events to every client, the program's SDL connection included.
// It can also be warped, as another program or a remote desktop moves it: the windows see the motion, but no
// device moved. Each request returns after the server has handled it. Its keyboard keys can be tapped too.

namespace GuiTest {

class XTestPointer {
public:
    XTestPointer();
    ~XTestPointer();
    XTestPointer(const XTestPointer&) = delete;
    XTestPointer& operator=(const XTestPointer&) = delete;

    // False without a display or without the extension on it.
    [[nodiscard]] bool IsReady() const { return ready; }
    // Screen pixels from the top-left corner of the root window.
    void MoveTo(int x, int y);
    void WarpTo(int x, int y);
    // X button numbers: 1 left, 2 middle, 3 right.
    void SetButton(unsigned button, bool down);
    // A press and release sent together and handled back to back, as a touchpad tap sends them: no program reads
    // its input between the two.
    void Click(unsigned button);
    // The pointer moved to (x, y) and a press and release there, all sent together, as a touch screen, a pen or a
    // remote desktop taps: no program reads its input between the move and the tap.
    void TapAt(int x, int y, unsigned button);
    // The key of an X keysym name ("Return") pressed and released the same way; false when no key types it.
    [[nodiscard]] bool TapKey(const char* keysym);
    // The key of an X keysym name held down or let go; false when no key types it.
    [[nodiscard]] bool SetKey(const char* keysym, bool down);
    // Gives the keyboard focus to the top-level window under the pointer, as a window manager does, or takes it
    // from every window back to the pointer's root (keys go to the window under the pointer, which is not told it
    // has the focus).
    void SetFocusUnderPointer(bool focus);

private:
    unsigned char KeyOf(const char* keysym) const;  // the X key code; 0 when no key types it, or not ready

    void* display = nullptr;  // the X Display
    bool ready = false;
};

}  // namespace GuiTest

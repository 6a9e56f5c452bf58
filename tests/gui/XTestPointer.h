#pragma once

// The display's real pointer, moved and pressed through the X test extension as a person's mouse would: the X
// server changes its pointer state and sends the events to every client, the program's SDL connection included.
// It can also be warped, as another program or a remote desktop moves it: the windows see the motion, but no
// device moved. Each request returns after the server has handled it.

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

private:
    void* display = nullptr;  // the X Display
    bool ready = false;
};

}  // namespace GuiTest

/*
 * Feeds synthetic mouse and keyboard input to the X server over a connection of its own, so the
 * events reach a window as a device's would. The constructor connects and checks for the XTest
 * extension; without either, the methods do nothing, and the key methods return false. Requests
 * are queued in order, and the closing XSync waits until the server has processed them, though not
 * until the receiving program has handled the events.
 */
#include "tests/gui/XTestPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace GuiTest {

namespace {

Display* AsDisplay(void* display)
{
    return static_cast<Display*>(display);
}

}  // namespace

XTestPointer::XTestPointer() : display(XOpenDisplay(nullptr))
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // The null test comes first because the query needs an open connection.
    ready = display != nullptr && XTestQueryExtension(AsDisplay(display), &eventBase, &errorBase, &major, &minor);
}

XTestPointer::~XTestPointer()
{
    // Tests the connection, not ready: it is open even when XTest is missing.
    if (display != nullptr)
        XCloseDisplay(AsDisplay(display));
}

void XTestPointer::MoveTo(int x, int y)
{
    if (!ready)
        return;
    // Screen -1 means the one the pointer is on; CurrentTime is 0, here a delay of no
    // milliseconds.
    XTestFakeMotionEvent(AsDisplay(display), -1, x, y, CurrentTime);
    XSync(AsDisplay(display), False);
}

void XTestPointer::WarpTo(int x, int y)
{
    if (!ready)
        return;
    Display* x11 = AsDisplay(display);
    // With no source window the move is unconditional, and the root as destination makes x and y
    // absolute.
    XWarpPointer(x11, None, DefaultRootWindow(x11), 0, 0, 0, 0, x, y);
    XSync(x11, False);
}

void XTestPointer::SetButton(unsigned button, bool down)
{
    if (!ready)
        return;
    XTestFakeButtonEvent(AsDisplay(display), button, down ? True : False, CurrentTime);
    XSync(AsDisplay(display), False);
}

void XTestPointer::Click(unsigned button)
{
    if (!ready)
        return;
    XTestFakeButtonEvent(AsDisplay(display), button, True, CurrentTime);
    XTestFakeButtonEvent(AsDisplay(display), button, False, CurrentTime);
    XSync(AsDisplay(display), False);
}

void XTestPointer::TapAt(int x, int y, unsigned button)
{
    if (!ready)
        return;
    Display* x11 = AsDisplay(display);
    // The motion goes first so that the press lands at (x, y).
    XTestFakeMotionEvent(x11, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(x11, button, True, CurrentTime);
    XTestFakeButtonEvent(x11, button, False, CurrentTime);
    XSync(x11, False);
}

bool XTestPointer::TapKey(const char* keysym)
{
    // Also 0 when not ready, which covers that check.
    const KeyCode key = KeyOf(keysym);
    if (key == 0)
        return false;
    Display* x11 = AsDisplay(display);
    XTestFakeKeyEvent(x11, key, True, CurrentTime);
    XTestFakeKeyEvent(x11, key, False, CurrentTime);
    XSync(x11, False);
    return true;
}

bool XTestPointer::SetKey(const char* keysym, bool down)
{
    const KeyCode key = KeyOf(keysym);
    if (key == 0)
        return false;
    XTestFakeKeyEvent(AsDisplay(display), key, down ? True : False, CurrentTime);
    XSync(AsDisplay(display), False);
    return true;
}

void XTestPointer::SetFocusUnderPointer(bool focus)
{
    if (!ready)
        return;
    Display* x11 = AsDisplay(display);
    // Stays None without focus or over the bare root, which selects PointerRoot below.
    Window root = 0, child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    if (focus)
        XQueryPointer(x11, DefaultRootWindow(x11), &root, &child, &rootX, &rootY, &x, &y, &buttons);
    // PointerRoot is where a new X server starts, and where the focus goes back when its window is destroyed.
    XSetInputFocus(x11, child != None ? child : PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(x11, False);
}

unsigned char XTestPointer::KeyOf(const char* keysym) const
{
    if (!ready)
        return 0;
    // Takes names such as "Return"; an unknown name or a symbol on no key gives 0, which is no
    // valid keycode.
    const KeySym symbol = XStringToKeysym(keysym);
    return symbol != NoSymbol ? XKeysymToKeycode(AsDisplay(display), symbol) : 0;
}

}  // namespace GuiTest

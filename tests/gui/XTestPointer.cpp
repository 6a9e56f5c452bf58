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
    ready = display != nullptr && XTestQueryExtension(AsDisplay(display), &eventBase, &errorBase, &major, &minor);
}

XTestPointer::~XTestPointer()
{
    if (display != nullptr)
        XCloseDisplay(AsDisplay(display));
}

void XTestPointer::MoveTo(int x, int y)
{
    if (!ready)
        return;
    XTestFakeMotionEvent(AsDisplay(display), -1, x, y, CurrentTime);
    XSync(AsDisplay(display), False);
}

void XTestPointer::WarpTo(int x, int y)
{
    if (!ready)
        return;
    Display* x11 = AsDisplay(display);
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
    XTestFakeMotionEvent(x11, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(x11, button, True, CurrentTime);
    XTestFakeButtonEvent(x11, button, False, CurrentTime);
    XSync(x11, False);
}

bool XTestPointer::TapKey(const char* keysym)
{
    if (!ready)
        return false;
    Display* x11 = AsDisplay(display);
    const KeySym symbol = XStringToKeysym(keysym);
    const KeyCode key = symbol != NoSymbol ? XKeysymToKeycode(x11, symbol) : 0;
    if (key == 0)
        return false;
    XTestFakeKeyEvent(x11, key, True, CurrentTime);
    XTestFakeKeyEvent(x11, key, False, CurrentTime);
    XSync(x11, False);
    return true;
}

}  // namespace GuiTest

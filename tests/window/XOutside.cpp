/*
 * Sends X requests over short-lived connections that SDL does not own, and tallies X errors in
 * file-level state. Xlib's error handler carries no user data, so the count and the earlier
 * handler are globals shared by ErrorCount objects. Create the ErrorCount before the request whose
 * error it should see.
 */
#include "tests/window/XOutside.h"

#include "window/PAL_X11Watch.h"

#include <X11/Xlib.h>

namespace {

int errorsSeen = 0;
XErrorHandler errorHandlerFound = nullptr;

int CountError(Display* display, XErrorEvent* error)
{
    ++errorsSeen;
    return errorHandlerFound != nullptr ? errorHandlerFound(display, error) : 0;
}

}  // namespace

XOutside::ErrorCount::ErrorCount()
{
    errorsSeen = 0;
    errorHandlerFound = XSetErrorHandler(&CountError);
}

XOutside::ErrorCount::~ErrorCount()
{
    XSetErrorHandler(errorHandlerFound);
    errorHandlerFound = nullptr;
}

int XOutside::ErrorCount::Seen() const
{
    return errorsSeen;
}

bool XOutside::DestroyWindow(SDL_Window* window)
{
    const PAL::X11Window target = PAL::FindX11Window(window);
    if (target.display == nullptr)
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    // Xlib only queues this request; XCloseDisplay sends it before the connection ends.
    XDestroyWindow(display, target.window);
    XCloseDisplay(display);
    return true;
}

bool XOutside::MakeRefusedRequest()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, window);
    // The id is already gone, so this draws the error, which XSync waits for.
    XDestroyWindow(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

void XOutside::SyncSdlDisplay(SDL_Window* window)
{
    if (const PAL::X11Window sdl = PAL::FindX11Window(window); sdl.display != nullptr)
        XSync(sdl.display, False);
}

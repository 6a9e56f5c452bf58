#include "tests/window/XOutside.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

bool GetX11Window(SDL_Window* window, Display*& display, Window& xWindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    xWindow = info.info.x11.window;
    return true;
}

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
    Display* sdlDisplay = nullptr;
    Window xWindow = None;
    if (!GetX11Window(window, sdlDisplay, xWindow))
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XDestroyWindow(display, xWindow);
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
    XDestroyWindow(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

void XOutside::SyncSdlDisplay(SDL_Window* window)
{
    Display* display = nullptr;
    Window xWindow = None;
    if (GetX11Window(window, display, xWindow))
        XSync(display, False);
}

bool XOutside::TakeUnmapNotice(SDL_Window* window)
{
    Display* display = nullptr;
    Window xWindow = None;
    if (!GetX11Window(window, display, xWindow))
        return false;
    XSync(display, False);
    XEvent event;
    return XCheckTypedWindowEvent(display, xWindow, UnmapNotify, &event) == True;
}

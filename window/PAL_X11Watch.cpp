#include "window/PAL_X11Watch.h"

#include "window/PAL_FailureReport.h"
#include "window/PAL_LastError.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>

namespace {

// More windows than the program ever has at once; an error on a window beyond them still ends the program, named
// as the error it is.
constexpr size_t WatchedWindowCapacity = 8;
constexpr unsigned long NoWindow = 0;  // X's None

// GLX's errors about a drawable, counted from the extension's first error code.
constexpr int GlxBadDrawable = 2, GlxBadCurrentWindow = 5, GlxBadCurrentDrawable = 11, GlxBadWindow = 12;

std::array<std::atomic<unsigned long>, WatchedWindowCapacity> watchedWindows{};
std::atomic<int> glxErrorBase{-1};  // -1 until a watched window's display is asked, or when it has no GLX
std::atomic<bool> lost{false};
std::atomic<unsigned long> lostWindow{NoWindow};  // the watched window whose loss was noted

bool IsWatched(unsigned long window)
{
    for (const std::atomic<unsigned long>& slot : watchedWindows) {
        if (window != NoWindow && slot.load() == window)
            return true;
    }
    return false;
}

bool IsDrawableError(int code)
{
    if (code == BadWindow || code == BadDrawable)
        return true;
    const int base = glxErrorBase.load();
    const int glx = code - base;
    return base >= 0 &&
           (glx == GlxBadDrawable || glx == GlxBadCurrentWindow || glx == GlxBadCurrentDrawable || glx == GlxBadWindow);
}

// True for the first loss only: every request on a lost window fails, and one line says so.
bool NoteLoss()
{
    if (lost.exchange(true))
        return false;
    // SDL's handlers only queue a quit event, which a program stuck in shutdown would never read.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGINT, &standard, nullptr);
    sigaction(SIGTERM, &standard, nullptr);
    return true;
}

void ReportLostWindow(unsigned long window)
{
    lostWindow.store(window);
    std::fprintf(stderr, "display: the game's window (0x%lx) was destroyed outside the game; the game ends\n", window);
}

// The watched window a server's notice says was destroyed, or NoWindow.
unsigned long DestroyedWatchedWindow(const XEvent& event)
{
    return event.type == DestroyNotify && IsWatched(event.xdestroywindow.window) ? event.xdestroywindow.window
                                                                                 : NoWindow;
}

// Called from inside the Xlib call that met the error: an Xlib call made here would wait for that one to end, for
// ever.
int OnXError(Display*, XErrorEvent* error)
{
    if (!NoteLoss())
        return 0;
    if (IsDrawableError(error->error_code) && IsWatched(error->resourceid)) {
        ReportLostWindow(error->resourceid);
    } else {
        std::fprintf(stderr,
                     "display: the X server refused request %d.%d (X error %d, resource 0x%lx); the game ends\n",
                     error->request_code, error->minor_code, error->error_code, error->resourceid);
    }
    return 0;
}

// Xlib ends the process when this returns, from wherever the connection broke, so it ends it here with our status.
int OnXConnectionLost(Display* display)
{
    if (NoteLoss()) {
        // XDisplayString reads the name kept in the display record; it sends nothing.
        std::fprintf(stderr, "display: the connection to the X server %s is lost; the game ends\n",
                     XDisplayString(display));
    }
    std::fflush(nullptr);
    _exit(PAL::ExitStatusForError(PAL::ErrorCode::WindowSystemLost));
}

}  // namespace

PAL::X11Window PAL::FindX11Window(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr || info.info.x11.window == NoWindow)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

void PAL::WatchX11()
{
    lost.store(false);
    lostWindow.store(NoWindow);
    XSetErrorHandler(&OnXError);
    XSetIOErrorHandler(&OnXConnectionLost);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void PAL::NoteX11Event(const SDL_SysWMmsg& message)
{
    if (message.subsystem != SDL_SYSWM_X11)
        return;
    const unsigned long destroyed = DestroyedWatchedWindow(message.msg.x11.event);
    if (destroyed != NoWindow && NoteLoss())
        ReportLostWindow(destroyed);
}

void PAL::ReadX11Notices(SDL_Window* window)
{
    const X11Window x11 = FindX11Window(window);
    if (x11.display == nullptr)
        return;
    // The test only looks: it takes no event, so XCheckIfEvent reads the connection and returns having taken none.
    unsigned long destroyed = NoWindow;
    const auto findDestroyed = [](Display*, XEvent* event, XPointer found) -> Bool {
        if (const unsigned long window = DestroyedWatchedWindow(*event); window != NoWindow)
            *reinterpret_cast<unsigned long*>(found) = window;
        return False;
    };
    XEvent unused;
    XCheckIfEvent(x11.display, &unused, findDestroyed, reinterpret_cast<XPointer>(&destroyed));
    if (destroyed != NoWindow && NoteLoss())
        ReportLostWindow(destroyed);
}

void PAL::WatchX11Window(SDL_Window* window)
{
    const X11Window x11 = FindX11Window(window);
    if (x11.display == nullptr)
        return;
    // Asked for every window: SDL may have closed the display since the last one and opened another.
    int opcode = 0, firstEvent = 0, firstError = 0;
    glxErrorBase.store(XQueryExtension(x11.display, "GLX", &opcode, &firstEvent, &firstError) ? firstError : -1);
    for (std::atomic<unsigned long>& slot : watchedWindows) {
        unsigned long empty = NoWindow;
        if (slot.compare_exchange_strong(empty, x11.window))
            return;
    }
}

void PAL::DestroyWatchedWindow(SDL_Window* window)
{
    const X11Window x11 = FindX11Window(window);
    if (x11.display == nullptr) {
        SDL_DestroyWindow(window);
        return;
    }
    for (std::atomic<unsigned long>& slot : watchedWindows) {
        unsigned long watched = x11.window;
        slot.compare_exchange_strong(watched, NoWindow);
    }
    // SDL hides a window before destroying it, and when it takes the window for mapped (for a destroyed one it
    // reads attributes the server never filled in) it waits for the server's notice of the unmapping. A destroyed
    // window sent its one notice already, which SDL may have read: a notice is queued for it.
    if (x11.window == lostWindow.load()) {
        XEvent unmapped{};
        unmapped.xunmap.type = UnmapNotify;
        unmapped.xunmap.display = x11.display;
        unmapped.xunmap.event = x11.window;
        unmapped.xunmap.window = x11.window;
        XPutBackEvent(x11.display, &unmapped);
    }
    SDL_DestroyWindow(window);
    XSync(x11.display, False);
}

bool PAL::IsX11Lost()
{
    return lost.load();
}

// xclose TITLE [PID]: asks every X window whose title is exactly TITLE (and, when PID is given, whose _NET_WM_PID
// is PID) to close, the way a window manager's close button does: a WM_DELETE_WINDOW client message, sent only to
// windows that take part in that protocol. Tests use it to close a program's window on the test display.
//
// Exit status: 0 when at least one window was asked to close, 1 when none matched, 2 on a usage error or when the
// display cannot be opened.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int ExitClosed = 0;
constexpr int ExitNoMatch = 1;
constexpr int ExitUsage = 2;

struct Request {
    const char* title = nullptr;
    bool byPid = false;
    unsigned long pid = 0;
};

struct Atoms {
    Atom protocols = None;
    Atom deleteWindow = None;
    Atom pid = None;
};

// A window lives until its owner destroys it, which can happen between any two requests: errors about windows
// that are gone are expected and ignored.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

bool HasTitle(Display* display, Window window, const char* title)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr)
        return false;
    const bool same = std::strcmp(name, title) == 0;
    XFree(name);
    return same;
}

bool HasPid(Display* display, Window window, Atom pidAtom, unsigned long pid)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining,
                           &data) != Success)
        return false;
    // Format-32 properties come back as longs.
    const bool same = data != nullptr && type == XA_CARDINAL && format == 32 && count == 1 &&
                      *reinterpret_cast<unsigned long*>(data) == pid;
    if (data != nullptr)
        XFree(data);
    return same;
}

bool TakesDeleteWindow(Display* display, Window window, Atom deleteWindow)
{
    Atom* protocols = nullptr;
    int count = 0;
    if (XGetWMProtocols(display, window, &protocols, &count) == 0)
        return false;
    bool takes = false;
    for (int i = 0; i < count; ++i)
        takes = takes || protocols[i] == deleteWindow;
    XFree(protocols);
    return takes;
}

void SendDelete(Display* display, Window window, const Atoms& atoms)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atoms.protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(atoms.deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
}

// Walks the window tree from `root` with an explicit stack, not recursion.
int CloseMatching(Display* display, Window root, const Request& request, const Atoms& atoms)
{
    int closed = 0;
    std::vector<Window> pending{root};
    while (!pending.empty()) {
        const Window window = pending.back();
        pending.pop_back();
        if (HasTitle(display, window, request.title) &&
            (!request.byPid || HasPid(display, window, atoms.pid, request.pid)) &&
            TakesDeleteWindow(display, window, atoms.deleteWindow)) {
            SendDelete(display, window, atoms);
            std::printf("closed 0x%lx\n", window);
            ++closed;
        }
        Window rootReturn = None, parent = None;
        Window* children = nullptr;
        unsigned int childCount = 0;
        if (XQueryTree(display, window, &rootReturn, &parent, &children, &childCount) != 0 && children != nullptr) {
            pending.insert(pending.end(), children, children + childCount);
            XFree(children);
        }
    }
    return closed;
}

bool ParsePid(const char* text, unsigned long& pid)
{
    errno = 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value == 0 || value > unsigned(INT_MAX))
        return false;
    pid = value;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Request request;
    if (argc < 2 || argc > 3 || argv[1][0] == '\0' || (argc == 3 && !ParsePid(argv[2], request.pid))) {
        std::fprintf(stderr, "usage: xclose TITLE [PID]\n");
        return ExitUsage;
    }
    request.title = argv[1];
    request.byPid = argc == 3;

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xclose: cannot open the display\n");
        return ExitUsage;
    }
    XSetErrorHandler(IgnoreErrors);
    Atoms atoms;
    atoms.protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    atoms.deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    atoms.pid = XInternAtom(display, "_NET_WM_PID", False);

    int closed = 0;
    for (int screen = 0; screen < ScreenCount(display); ++screen)
        closed += CloseMatching(display, RootWindow(display, screen), request, atoms);
    XSync(display, False);
    XCloseDisplay(display);
    return closed > 0 ? ExitClosed : ExitNoMatch;
}

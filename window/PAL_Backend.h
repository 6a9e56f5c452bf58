#pragma once

// The platform backend: everything the window, the GL context, the display modes, the message box and the
// process exit ask of the system. main() installs the SDL backend, test fixtures the in-process one; the rest
// of the engine sees only this interface. Every call that fails sets the last error (PAL_LastError.h) to a
// non-zero code and a text before it returns.

#include "window/PAL_Input.h"

#include <cstdint>

namespace PAL {

using GLContextHandle = struct GLContextTag*;  // opaque; the SDL backend casts its SDL_GLContext to it

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;  // screen pixels
};

struct DisplayMode {
    int width = 0, height = 0, bitsPerPixel = 0, refreshRate = 0;  // refresh in Hz; 0 when the system has none
};

// The frame parts of a top-level window. Without a border there is neither caption nor sizing frame.
struct WindowStyle {
    bool border = true;
    bool caption = true;
    bool resizable = true;
    bool minimizeBox = true;
    bool maximizeBox = true;
};

struct WindowDesc {
    Rect client;          // where the client area goes, screen pixels
    int pixelFormat = 0;  // index of PAL_PixelFormat.h; fixes the GL attributes for the window's life
    WindowStyle style;
};

// The window-manager requests that a window may cancel before they take effect.
enum class WindowCommand { Minimize, Maximize, Restore };

struct WindowEvent {
    enum class Kind {
        Command,  // command: a cancellable request (no SDL counterpart: the window manager acts directly)
        Minimized,
        Maximized,
        Restored,
        Sizing,  // width, height: the new client size
        Shown,   // flag: shown (true) or hidden
        Paint,
        Close,      // the user asks to close the window
        Activated,  // flag: gained (true) or lost the input focus
        Quit,       // the system asks the program to end (a signal); not tied to a window
    };
    Kind kind = Kind::Paint;
    WindowHandle window = nullptr;
    WindowCommand command = WindowCommand::Restore;
    int width = 0, height = 0;
    bool flag = false;
};

enum class MessageBoxButton { Abort, Cancel, Continue, Ignore, No, OK, Retry, TryAgain, Yes };
enum class MessageBoxIcon { None, Information, Warning, Error, Question };

class Backend {
public:
    virtual ~Backend();

    // Screen and display modes.
    // The client area a full-screen window would get (the usable part of the primary display).
    virtual void GetFullScreenClientSize(int& width, int& height) = 0;
    virtual int GetDisplayModeCount() = 0;
    virtual bool GetDisplayMode(int index, DisplayMode& mode) = 0;
    virtual bool GetCurrentDisplayMode(DisplayMode& mode) = 0;
    // True when the display accepts the mode (it is one of its modes); changes nothing.
    virtual bool TestDisplayMode(const DisplayMode& mode) = 0;
    // Switches the display to the mode with the window covering it, and back. The system ties a display-mode
    // change to a full-screen window, so both take the window. A full-screen window takes its mode's size, so a
    // backend may refuse a mode that is not the size of the window's client area.
    virtual bool EnterFullScreen(WindowHandle window, const DisplayMode& mode) = 0;
    virtual bool LeaveFullScreen(WindowHandle window) = 0;

    // Windows. A window is created hidden.
    virtual WindowHandle CreateWindow(const WindowDesc& desc) = 0;
    virtual bool DestroyWindow(WindowHandle window) = 0;
    virtual bool IsWindow(WindowHandle window) = 0;
    virtual bool SetWindowStyle(WindowHandle window, const WindowStyle& style) = 0;
    virtual bool GetClientRect(WindowHandle window, Rect& client) = 0;  // screen pixels
    virtual bool GetFrameRect(WindowHandle window, Rect& frame) = 0;    // the whole window with its frame
    // Resizes so that the client area gets this size; the frame's top-left corner stays.
    virtual bool SetClientSize(WindowHandle window, int width, int height) = 0;
    // Moves the frame's top-left corner; the size stays.
    virtual bool SetFramePosition(WindowHandle window, int x, int y) = 0;
    virtual bool SetTopMost(WindowHandle window, bool topMost) = 0;
    virtual bool SetVisible(WindowHandle window, bool visible) = 0;
    virtual bool SetTitle(WindowHandle window, const char* title) = 0;
    // Rows top-down, 4 bytes per pixel in R, G, B, A order.
    virtual bool SetIcon(WindowHandle window, int width, int height, const uint8_t* rgba) = 0;
    // Carries out a command event that its window did not cancel.
    virtual bool PerformCommand(WindowHandle window, WindowCommand command) = 0;

    // Takes the next event of interest; false when none is waiting. Input events only update the state that
    // the input source reads.
    virtual bool PollEvent(WindowEvent& event) = 0;

    // OpenGL contexts, compatibility profile, on windows created with a pixel format.
    // Creating a context leaves the current context as it was.
    virtual GLContextHandle CreateGLContext(WindowHandle window) = 0;
    // Binds the context to the window on this thread; a null context releases the current one.
    virtual bool MakeGLContextCurrent(WindowHandle window, GLContextHandle context) = 0;
    virtual bool DeleteGLContext(GLContextHandle context) = 0;
    virtual GLContextHandle GetCurrentGLContext() = 0;
    // True when an OpenGL context of a real driver is current on this thread, so that GL may be called.
    virtual bool HasLiveGLContext() { return GetCurrentGLContext() != nullptr; }
    virtual WindowHandle GetCurrentGLWindow() = 0;
    virtual bool SwapBuffers(WindowHandle window) = 0;
    // True once the window is known to be gone (destroyed by another program, or its display lost), from the
    // window system's notices that have arrived so far; waits for none. Asked before a frame draws: the GL driver
    // asks the window system for the window's size at a frame's first draw, and goes on with a size never sent
    // when the window is gone.
    virtual bool IsWindowLost(WindowHandle window)
    {
        (void)window;
        return false;
    }
    // 1 waits for the vertical retrace, 0 does not; false when the driver has no swap control.
    virtual bool SetSwapInterval(int interval) = 0;
    // Null when the entry point is missing (always so without a real GL driver).
    virtual void* GetGLProcAddress(const char* name) = 0;
    // The window system's GL extension names (GLX on X11) for the display of the current context, separated by
    // spaces as the system gives them; null, with the last error set, when no context is current.
    virtual const char* GetWindowSystemExtensions() = 0;
    // True when a window can be created with the pixel format (PAL_PixelFormat.h): the display offers a visual
    // with at least its attributes. Creates nothing that outlives the call.
    virtual bool TestPixelFormat(int index) = 0;

    // A modal box without an owner window, showing the buttons in the given order; returns the pressed one, or
    // OK when the box was dismissed without a button or could not be shown.
    virtual MessageBoxButton ShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon,
                                            const MessageBoxButton* buttons, int buttonCount) = 0;
    // Ends the process at once with the exit status, running no cleanup. Only the test backend returns.
    virtual void ExitProcess(int exitStatus) = 0;
};

// The installed backend; null until main() or a test fixture installs one.
Backend* GetBackend();
void SetBackend(Backend* backend);

}  // namespace PAL

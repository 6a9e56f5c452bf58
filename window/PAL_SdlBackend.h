#pragma once

// The program's backend on SDL2: windows with OpenGL (compatibility profile), display modes, message boxes and
// the process exit. It owns the SDL input source and installs both on Start; the destructor uninstalls them and
// shuts SDL down. One instance, made by main().

#include "window/PAL_Backend.h"
#include "window/PAL_SdlInput.h"

namespace PAL {

class SdlBackend : public Backend {
public:
    SdlBackend() = default;
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Starts SDL's video and event parts and installs this backend and its input source. False, with the last
    // error set, when there is no display to start on.
    bool Start();

    // Queues the close request a window manager sends when the user closes the window (on X11 the
    // WM_DELETE_WINDOW message, which SDL turns into this event); the next pump hands it to the window, whose
    // close callback may cancel it. False, with the last error set, for an unknown window or a full queue.
    bool PushClose(WindowHandle window);

    // True once a window or the X connection was lost under the program (PAL_X11Watch.h): from then on every
    // poll gives the quit message, and the program ends with a failure status.
    [[nodiscard]] bool IsWindowSystemLost() const;

    void GetFullScreenClientSize(int& width, int& height) override;
    int GetDisplayModeCount() override;
    bool GetDisplayMode(int index, DisplayMode& mode) override;
    bool GetCurrentDisplayMode(DisplayMode& mode) override;
    bool TestDisplayMode(const DisplayMode& mode) override;
    bool EnterFullScreen(WindowHandle window, const DisplayMode& mode) override;
    bool LeaveFullScreen(WindowHandle window) override;

    WindowHandle CreateWindow(const WindowDesc& desc) override;
    bool DestroyWindow(WindowHandle window) override;
    bool IsWindow(WindowHandle window) override;
    bool SetWindowStyle(WindowHandle window, const WindowStyle& style) override;
    bool GetClientRect(WindowHandle window, Rect& client) override;
    bool GetFrameRect(WindowHandle window, Rect& frame) override;
    bool SetClientSize(WindowHandle window, int width, int height) override;
    bool SetFramePosition(WindowHandle window, int x, int y) override;
    bool SetTopMost(WindowHandle window, bool topMost) override;
    bool SetVisible(WindowHandle window, bool visible) override;
    bool SetTitle(WindowHandle window, const char* title) override;
    bool SetIcon(WindowHandle window, int width, int height, const uint8_t* rgba) override;
    bool PerformCommand(WindowHandle window, WindowCommand command) override;

    bool PollEvent(WindowEvent& event) override;

    GLContextHandle CreateGLContext(WindowHandle window) override;
    bool MakeGLContextCurrent(WindowHandle window, GLContextHandle context) override;
    bool DeleteGLContext(GLContextHandle context) override;
    GLContextHandle GetCurrentGLContext() override;
    WindowHandle GetCurrentGLWindow() override;
    bool SwapBuffers(WindowHandle window) override;
    bool IsWindowLost(WindowHandle window) override;
    bool SetSwapInterval(int interval) override;
    void* GetGLProcAddress(const char* name) override;
    const char* GetWindowSystemExtensions() override;
    bool TestPixelFormat(int index) override;

    MessageBoxButton ShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon,
                                    const MessageBoxButton* buttons, int buttonCount) override;
    void ExitProcess(int exitStatus) override;

private:
    bool started = false;
    SdlInputSource input;
};

}  // namespace PAL

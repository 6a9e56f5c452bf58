#pragma once
// The backend a play runs on, installed over the system's for its lifetime. Every call goes to the system's
// backend, with two differences:
// - A swap first reads the back buffer when a capture is armed: the frame's picture with all its drawing done,
//   the renderer's queued raster work included (it runs in Present, just before the swap), and private to the
//   window, so plays sharing one X display never see each other's pixels.
// - A message box is written to standard error and answered at once as one that could not be shown (OK): a
//   play runs unattended, and a box that waits for a click would stall it.
// It can also have the GL discard every primitive and clear of the frames a play does not photograph.

#include "tools/autoplay/Autoplay_Picture.h"
#include "window/PAL_Backend.h"

namespace Renderer {
class IRenderer;
}

namespace Autoplay {

class PlayBackend : public PAL::Backend {
public:
    explicit PlayBackend(PAL::Backend& system);
    ~PlayBackend() override;
    PlayBackend(const PlayBackend&) = delete;
    PlayBackend& operator=(const PlayBackend&) = delete;

    // The next swap reads the renderer's back buffer into the capture.
    void ArmCapture(Renderer::IRenderer* renderer);
    // Hands over the capture taken since ArmCapture; false (nothing armed stays) when no swap took one.
    [[nodiscard]] bool TakeCapture(Picture& picture);
    // While on, the current GL context discards every primitive before rasterization and ignores clears
    // (GL_RASTERIZER_DISCARD): the frame's drawing runs, its pixels are not made. False, changing nothing, where
    // the context (before GL 3.0) has no such switch.
    [[nodiscard]] bool SetRasterDiscard(bool discard);

    void GetFullScreenClientSize(int& width, int& height) override;
    int GetDisplayModeCount() override;
    bool GetDisplayMode(int index, PAL::DisplayMode& mode) override;
    bool GetCurrentDisplayMode(PAL::DisplayMode& mode) override;
    bool TestDisplayMode(const PAL::DisplayMode& mode) override;
    bool EnterFullScreen(PAL::WindowHandle window, const PAL::DisplayMode& mode) override;
    bool LeaveFullScreen(PAL::WindowHandle window) override;

    PAL::WindowHandle CreateWindow(const PAL::WindowDesc& desc) override;
    bool DestroyWindow(PAL::WindowHandle window) override;
    bool IsWindow(PAL::WindowHandle window) override;
    bool SetWindowStyle(PAL::WindowHandle window, const PAL::WindowStyle& style) override;
    bool GetClientRect(PAL::WindowHandle window, PAL::Rect& client) override;
    bool GetFrameRect(PAL::WindowHandle window, PAL::Rect& frame) override;
    bool SetClientSize(PAL::WindowHandle window, int width, int height) override;
    bool SetFramePosition(PAL::WindowHandle window, int x, int y) override;
    bool SetTopMost(PAL::WindowHandle window, bool topMost) override;
    bool SetVisible(PAL::WindowHandle window, bool visible) override;
    bool SetTitle(PAL::WindowHandle window, const char* title) override;
    bool SetIcon(PAL::WindowHandle window, int width, int height, const uint8_t* rgba) override;
    bool PerformCommand(PAL::WindowHandle window, PAL::WindowCommand command) override;

    bool PollEvent(PAL::WindowEvent& event) override;

    PAL::GLContextHandle CreateGLContext(PAL::WindowHandle window) override;
    bool MakeGLContextCurrent(PAL::WindowHandle window, PAL::GLContextHandle context) override;
    bool DeleteGLContext(PAL::GLContextHandle context) override;
    PAL::GLContextHandle GetCurrentGLContext() override;
    bool HasLiveGLContext() override;
    PAL::WindowHandle GetCurrentGLWindow() override;
    bool SwapBuffers(PAL::WindowHandle window) override;
    bool IsWindowLost(PAL::WindowHandle window) override;
    bool SetSwapInterval(int interval) override;
    void* GetGLProcAddress(const char* name) override;
    const char* GetWindowSystemExtensions() override;
    bool TestPixelFormat(int index) override;

    PAL::MessageBoxButton ShowMessageBox(const char* caption, const char* text, PAL::MessageBoxIcon icon,
                                         const PAL::MessageBoxButton* buttons, int buttonCount) override;
    void ExitProcess(int exitStatus) override;

private:
    PAL::Backend& system;
    Renderer::IRenderer* captureRenderer = nullptr;  // armed while not null
    Picture capture;
    bool captured = false;
    bool discarding = false;
    int discardSupport = -1;  // -1 not yet known, then 0 or 1
};

}  // namespace Autoplay

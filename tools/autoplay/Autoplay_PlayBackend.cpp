/*
 * Wraps the system's backend for the length of a play: the constructor makes this object the
 * current backend and the destructor puts the system's back. A picture takes three steps in order:
 * ArmCapture names the renderer, the next SwapBuffers reads its pixels into the capture, and
 * TakeCapture moves them out. SetRasterDiscard stands apart from that cycle and remembers both the
 * switch's state and whether the GL has it. Message boxes become a line of text and a fixed
 * answer, and the remaining calls are passed on unchanged.
 */
#include "tools/autoplay/Autoplay_PlayBackend.h"

#include "renderer/Renderer_IRenderer.h"

#include <cstdio>
#include <utility>

namespace Autoplay {

namespace {

// A std::size_t, so the buffer size in SwapBuffers is computed in that type throughout; it has to
// agree with WritePng, which refuses a picture whose byte count differs from width x height x 3.
constexpr std::size_t BytesPerPixel = 3;

// GL 3.0's values, for the GL header's sake.
constexpr unsigned RasterizerDiscard = 0x8C89;
constexpr unsigned VersionString = 0x1F02;

using Switch = void (*)(unsigned);
using GetString = const unsigned char* (*)(unsigned);

}  // namespace

// Keeps a reference, not a copy: the system's backend has to outlive this object.
PlayBackend::PlayBackend(PAL::Backend& systemBackend) : system(systemBackend)
{
    PAL::SetBackend(this);
}

PlayBackend::~PlayBackend()
{
    // If another backend has been installed since, it stays; restoring the system's would throw
    // that one out.
    if (PAL::GetBackend() == this)
        PAL::SetBackend(&system);
}

void PlayBackend::ArmCapture(Renderer::IRenderer* renderer)
{
    // The pointer is held until the next swap, so the renderer has to live that long. Clearing the
    // flag keeps a picture nobody took from passing for the new one.
    captureRenderer = renderer;
    captured = false;
}

bool PlayBackend::TakeCapture(Picture& picture)
{
    if (!captured)
        return false;
    picture = std::move(capture);
    // The move takes the pixels but only copies width and height; the fresh Picture sets these
    // back to 0 as well.
    capture = Picture{};
    captured = false;
    return true;
}

bool PlayBackend::SetRasterDiscard(bool discard)
{
    // Compares with the remembered state, so asking every frame costs no GL call, and switching
    // off what was never on succeeds even where the GL has no such switch.
    if (discard == discarding)
        return true;
    // The version is asked for on the first real change and the answer is kept. The context has to
    // be current by then: a null version counts as no support from then on.
    if (discardSupport < 0) {
        const auto getString = reinterpret_cast<GetString>(system.GetGLProcAddress("glGetString"));
        // Only the first two characters decide: "4.6.0" is supported and "2.1" is not, nor is a
        // string that starts with words, such as "OpenGL ES 3.0".
        const unsigned char* version = getString != nullptr ? getString(VersionString) : nullptr;
        // "MAJOR.MINOR ...", also for compatibility contexts.
        discardSupport = version != nullptr && version[0] >= '3' && version[0] <= '9' && version[1] == '.' ? 1 : 0;
    }
    // glEnable and glDisable share one signature, so one function type serves both.
    const auto change = reinterpret_cast<Switch>(system.GetGLProcAddress(discard ? "glEnable" : "glDisable"));
    if (discardSupport == 0 || change == nullptr)
        return false;
    change(RasterizerDiscard);
    // Recorded only after the GL call; the failing return above leaves the remembered state as it
    // was.
    discarding = discard;
    return true;
}

bool PlayBackend::SwapBuffers(PAL::WindowHandle window)
{
    // The read has to come before the swap, since the back buffer's contents are undefined after
    // it.
    if (captureRenderer != nullptr) {
        const Renderer::RendererSettings settings = captureRenderer->GetSettings();
        // A renderer without a size gives no picture: captured stays false, and so TakeCapture
        // reports false.
        if (settings.width > 0 && settings.height > 0) {
            capture.width = settings.width;
            capture.height = settings.height;
            // At 640 x 480 this is 921600 bytes.
            capture.rgb.resize(std::size_t(settings.width) * std::size_t(settings.height) * BytesPerPixel);
            // A failed read leaves the size filled in but captured false, so the buffer is not
            // handed over.
            captured = captureRenderer->ReadPixels(capture.rgb.data(), capture.rgb.size());
        }
        // Disarmed whether or not the read succeeded: one ArmCapture covers one swap.
        captureRenderer = nullptr;
    }
    return system.SwapBuffers(window);
}

bool PlayBackend::IsWindowLost(PAL::WindowHandle window)
{
    return system.IsWindowLost(window);
}

PAL::MessageBoxButton PlayBackend::ShowMessageBox(const char* caption, const char* text, PAL::MessageBoxIcon,
                                                  const PAL::MessageBoxButton*, int)
{
    // Null texts print as empty ones, because a null pointer for %s is undefined behavior.
    std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
    return PAL::MessageBoxButton::OK;
}

// ---- Everything else is the system's ----

void PlayBackend::GetFullScreenClientSize(int& width, int& height)
{
    system.GetFullScreenClientSize(width, height);
}

int PlayBackend::GetDisplayModeCount()
{
    return system.GetDisplayModeCount();
}

bool PlayBackend::GetDisplayMode(int index, PAL::DisplayMode& mode)
{
    return system.GetDisplayMode(index, mode);
}

bool PlayBackend::GetCurrentDisplayMode(PAL::DisplayMode& mode)
{
    return system.GetCurrentDisplayMode(mode);
}

bool PlayBackend::TestDisplayMode(const PAL::DisplayMode& mode)
{
    return system.TestDisplayMode(mode);
}

bool PlayBackend::EnterFullScreen(PAL::WindowHandle window, const PAL::DisplayMode& mode)
{
    return system.EnterFullScreen(window, mode);
}

bool PlayBackend::LeaveFullScreen(PAL::WindowHandle window)
{
    return system.LeaveFullScreen(window);
}

PAL::WindowHandle PlayBackend::CreateWindow(const PAL::WindowDesc& desc)
{
    return system.CreateWindow(desc);
}

bool PlayBackend::DestroyWindow(PAL::WindowHandle window)
{
    return system.DestroyWindow(window);
}

bool PlayBackend::IsWindow(PAL::WindowHandle window)
{
    return system.IsWindow(window);
}

bool PlayBackend::SetWindowStyle(PAL::WindowHandle window, const PAL::WindowStyle& style)
{
    return system.SetWindowStyle(window, style);
}

bool PlayBackend::GetClientRect(PAL::WindowHandle window, PAL::Rect& client)
{
    return system.GetClientRect(window, client);
}

bool PlayBackend::GetFrameRect(PAL::WindowHandle window, PAL::Rect& frame)
{
    return system.GetFrameRect(window, frame);
}

bool PlayBackend::SetClientSize(PAL::WindowHandle window, int width, int height)
{
    return system.SetClientSize(window, width, height);
}

bool PlayBackend::SetFramePosition(PAL::WindowHandle window, int x, int y)
{
    return system.SetFramePosition(window, x, y);
}

bool PlayBackend::SetTopMost(PAL::WindowHandle window, bool topMost)
{
    return system.SetTopMost(window, topMost);
}

bool PlayBackend::SetVisible(PAL::WindowHandle window, bool visible)
{
    return system.SetVisible(window, visible);
}

bool PlayBackend::SetTitle(PAL::WindowHandle window, const char* title)
{
    return system.SetTitle(window, title);
}

bool PlayBackend::SetIcon(PAL::WindowHandle window, int width, int height, const uint8_t* rgba)
{
    return system.SetIcon(window, width, height, rgba);
}

bool PlayBackend::PerformCommand(PAL::WindowHandle window, PAL::WindowCommand command)
{
    return system.PerformCommand(window, command);
}

bool PlayBackend::PollEvent(PAL::WindowEvent& event)
{
    return system.PollEvent(event);
}

PAL::GLContextHandle PlayBackend::CreateGLContext(PAL::WindowHandle window)
{
    return system.CreateGLContext(window);
}

bool PlayBackend::MakeGLContextCurrent(PAL::WindowHandle window, PAL::GLContextHandle context)
{
    return system.MakeGLContextCurrent(window, context);
}

bool PlayBackend::DeleteGLContext(PAL::GLContextHandle context)
{
    return system.DeleteGLContext(context);
}

PAL::GLContextHandle PlayBackend::GetCurrentGLContext()
{
    return system.GetCurrentGLContext();
}

bool PlayBackend::HasLiveGLContext()
{
    return system.HasLiveGLContext();
}

PAL::WindowHandle PlayBackend::GetCurrentGLWindow()
{
    return system.GetCurrentGLWindow();
}

bool PlayBackend::SetSwapInterval(int interval)
{
    return system.SetSwapInterval(interval);
}

void* PlayBackend::GetGLProcAddress(const char* name)
{
    return system.GetGLProcAddress(name);
}

const char* PlayBackend::GetWindowSystemExtensions()
{
    return system.GetWindowSystemExtensions();
}

bool PlayBackend::TestPixelFormat(int index)
{
    return system.TestPixelFormat(index);
}

void PlayBackend::ExitProcess(int exitStatus)
{
    system.ExitProcess(exitStatus);
}

}  // namespace Autoplay

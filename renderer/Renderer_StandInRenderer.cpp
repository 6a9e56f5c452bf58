/*
 * Brings up an OpenGL window, presents frames to it and moves it between windowed and full-screen
 * display. The constructor settles the display mode first, then the pixel format, the context and
 * the swap interval. Later steps work from the renderer's own copy of the settings, whose
 * full-screen flag decides which way the toggle goes and whether the destructor restores the
 * desktop. Display switching goes through the process-wide adapter, which must be held alive
 * elsewhere; without it the renderer stays in its window.
 */
#include "renderer/Renderer_StandInRenderer.h"

#include "platform/PAL_FailureReport.h"
#include "platform/PAL_PixelFormat.h"
#include "platform/PAL_Window.h"
#include "renderer/Renderer_StandInAdapter.h"

#include <GL/gl.h>

namespace {

constexpr const char* SourceFile = "Renderer_StandInRenderer";

PAL::DisplayMode CurrentDisplayMode()
{
    const Renderer::StandInAdapter* adapter = Renderer::StandInAdapter::GetInstance();
    return adapter != nullptr ? adapter->GetCurrentDisplayMode() : PAL::DisplayMode{};
}

}  // namespace

Renderer::RendererSettings::RendererSettings(int width, int height) : width(width), height(height)
{
    // An adapter should be alive before settings are built; without one, depth and rate come from
    // a default DisplayMode instead of the display.
    const PAL::DisplayMode current = CurrentDisplayMode();
    refreshRate = current.refreshRate;
    colorBits = current.bitsPerPixel;
}

Renderer::StandInRenderer::StandInRenderer(const RendererSettings& initial) : settings(initial)
{
    StandInAdapter* adapter = StandInAdapter::GetInstance();
    if (settings.fullScreen) {
        bool switched = false;
        if (adapter != nullptr && settings.window != nullptr) {
            // The test and the switch both work from the request stored in the adapter, so it is
            // set first.
            adapter->SetRequestedDisplayMode(RequestedMode());
            if (adapter->TestDisplayMode()) {
                adapter->SetFullScreen(true, settings.window->GetHandle());
                // SetFullScreen returns nothing and may refuse, so the outcome is read back from
                // the adapter.
                switched = adapter->IsFullScreen();
            }
        }
        // A display that refuses the mode keeps the window; the flag records the real state.
        settings.fullScreen = switched;
    }
    // A window needs its pixel format before a GL context can be created for it, and the swap
    // interval acts on the current context, so it comes last.
    SetupPixelFormat();
    CreateContext();
    // Without swap control the first request fails; that is no error, vsync requests then only keep the flag.
    PAL::Backend* backend = PAL::GetBackend();
    // This first request is not passed to the failure report, unlike the one in SetVSync, which
    // does nothing while swapControl is false.
    swapControl = backend != nullptr && backend->SetSwapInterval(settings.vsync ? 1 : 0);
    SetVSync();
}

Renderer::StandInRenderer::~StandInRenderer()
{
    PAL::Backend* backend = PAL::GetBackend();
    if (backend != nullptr && context != nullptr) {
        // A context that is still current is released before it is deleted.
        if (backend->GetCurrentGLContext() == context) {
            PAL::BeginWin32Call("MakeGLContextCurrent", "Renderer::StandInRenderer::~StandInRenderer", __LINE__,
                                SourceFile);
            // ReportWin32Failure takes true for a failure, hence the negated results here and
            // below.
            PAL::ReportWin32Failure(!backend->MakeGLContextCurrent(nullptr, nullptr));
        }
        PAL::BeginWin32Call("DeleteGLContext", "Renderer::StandInRenderer::~StandInRenderer", __LINE__, SourceFile);
        PAL::ReportWin32Failure(!backend->DeleteGLContext(context));
    }
    // The window is used here when the renderer ends in full screen, so it must outlive the
    // renderer.
    StandInAdapter* adapter = StandInAdapter::GetInstance();
    if (settings.fullScreen && adapter != nullptr && settings.window != nullptr)
        adapter->SetFullScreen(false, settings.window->GetHandle());
}

PAL::DisplayMode Renderer::StandInRenderer::RequestedMode() const
{
    // The values follow DisplayMode's member order: width, height, bits per pixel, refresh rate.
    return PAL::DisplayMode{settings.width, settings.height, settings.colorBits, settings.refreshRate};
}

void Renderer::StandInRenderer::SetupPixelFormat()
{
    if (settings.window == nullptr)
        return;
    PAL::PixelFormat request;
    request.colorBits = settings.colorBits;
    request.depthBits = settings.depthBits;
    request.stencilBits = settings.stencilBits;
    request.samples = settings.samples;
    // Present swaps buffers, so the format must have a back buffer.
    request.doubleBuffer = true;
    PAL::BeginWin32Call("SetPixelFormat", "Renderer::StandInRenderer::SetupPixelFormat", __LINE__, SourceFile);
    PAL::ReportWin32Failure(!settings.window->SetPixelFormat(PAL::ChoosePixelFormat(request)));
}

void Renderer::StandInRenderer::CreateContext()
{
    PAL::Backend* backend = PAL::GetBackend();
    if (backend == nullptr || settings.window == nullptr)
        return;
    const PAL::WindowHandle window = settings.window->GetHandle();
    PAL::BeginWin32Call("CreateGLContext", "Renderer::StandInRenderer::CreateContext", __LINE__, SourceFile);
    context = backend->CreateGLContext(window);
    PAL::ReportWin32Failure(context == nullptr);
    PAL::BeginWin32Call("MakeGLContextCurrent", "Renderer::StandInRenderer::CreateContext", __LINE__, SourceFile);
    PAL::ReportWin32Failure(!backend->MakeGLContextCurrent(window, context));
    // Looked up once the context has been made current. A null result is tolerated, because
    // Present and Finish test the pointers before calling.
    clearColor = reinterpret_cast<ClearColorFunction>(backend->GetGLProcAddress("glClearColor"));
    clear = reinterpret_cast<ClearFunction>(backend->GetGLProcAddress("glClear"));
    finish = reinterpret_cast<FinishFunction>(backend->GetGLProcAddress("glFinish"));
}

void Renderer::StandInRenderer::SetVSync()
{
    PAL::Backend* backend = PAL::GetBackend();
    if (!swapControl || backend == nullptr)
        return;
    PAL::BeginWin32Call("SetSwapInterval", "Renderer::StandInRenderer::SetVSync", __LINE__, SourceFile);
    PAL::ReportWin32Failure(!backend->SetSwapInterval(settings.vsync ? 1 : 0));
}

void Renderer::StandInRenderer::SetVSyncEnabled(bool enabled)
{
    // The flag is stored even without swap control, so IsVSyncEnabled reports what was asked for,
    // not what the driver does.
    settings.vsync = enabled;
    SetVSync();
}

void Renderer::StandInRenderer::Finish()
{
    if (finish != nullptr)
        finish();
}

void Renderer::StandInRenderer::Present()
{
    PAL::Backend* backend = PAL::GetBackend();
    if (backend == nullptr || settings.window == nullptr)
        return;
    // The clear comes right before the swap, so whatever was drawn to the back buffer earlier is
    // wiped. If either function is null, the swap still takes place.
    if (clearColor != nullptr && clear != nullptr) {
        clearColor(0.0f, 0.0f, 0.0f, 1.0f);
        clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    backend->SwapBuffers(settings.window->GetHandle());
}

void Renderer::StandInRenderer::ToggleFullscreen()
{
    StandInAdapter* adapter = StandInAdapter::GetInstance();
    PAL::Window* window = settings.window;
    if (adapter == nullptr || window == nullptr)
        return;
    if (!settings.fullScreen) {
        adapter->SetRequestedDisplayMode(RequestedMode());
        // A refused mode leaves the window, the saved position and the flag as they were.
        if (!adapter->TestDisplayMode()) {
            SetVSync();
            return;
        }
        // glFinish blocks until the queued GL commands are done, so none are pending when the
        // display mode changes.
        Finish();
        // Read before the window moves to the origin; the way back to the desktop needs the old
        // position.
        window->GetPosition(&savedX, &savedY);
        window->SetVisible(false);
        adapter->SetFullScreen(true, window->GetHandle());
        // The border changes before the size is set, so the client size is requested for the frame
        // the window will keep. The way back uses the same order.
        window->SetBorder(false);
        window->SetPosition(0, 0);
        window->SetClientSize(settings.width, settings.height);
        window->SetVisible(true);
        window->SetTopMost(true);
        settings.fullScreen = true;
    } else {
        Finish();
        adapter->SetFullScreen(false, window->GetHandle());
        window->SetBorder(true);
        window->SetClientSize(settings.width, settings.height);
        window->SetPosition(savedX, savedY);
        window->SetVisible(true);
        window->SetTopMost(false);
        settings.fullScreen = false;
    }
    SetVSync();
}

Core::Ptr<Renderer::StandInRenderer> Renderer::CreateStandInRenderer(const RendererSettings& settings)
{
    return Core::Ptr<StandInRenderer>(new StandInRenderer(settings));
}

#include "app/Engine_RenderingApplication.h"

#include "engine/Engine_SpriteAnimation.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "platform/PAL_ThreadInfo.h"
#include "renderer/Renderer_DisplayModes.h"
#include "renderer/Renderer_IRenderer.h"
#include "window/PAL_Messages.h"

#include <cmath>

namespace {

Engine::RenderingApplication* instance = nullptr;

// The display's colour depth, which windows and contexts are made with.
int DisplayColorBits()
{
    return Renderer::DisplayModes::GetCurrentDisplayMode().bitsPerPixel;
}

// What the application asks of the renderer; the window is filled in once it exists.
Renderer::RendererSettings MakeRendererSettings(const Engine::ApplicationSettings& settings)
{
    Renderer::RendererSettings rendererSettings(settings.width, settings.height);
    rendererSettings.refreshRate = settings.refreshRate;
    rendererSettings.samples = settings.multisampleCount;
    rendererSettings.colorBits = DisplayColorBits();
    rendererSettings.depthBits = Engine::RenderingApplication::DepthBits;
    rendererSettings.stencilBits = Engine::RenderingApplication::StencilBits;
    rendererSettings.fullScreen = settings.fullScreen;
    rendererSettings.vsync = settings.verticalSync;
    return rendererSettings;
}

}  // namespace

Engine::RenderingApplication::RenderingApplication(const ApplicationSettings& settings)
    // A window's GL attributes are fixed when it is made, so it gets the format the renderer will ask the adapter
    // for; the adapter record, the first member, exists by now.
    : window(settings.width, settings.height, Renderer::ChooseWindowPixelFormat(MakeRendererSettings(settings)))
{
    frameStopwatch.Reset();
    instance = this;
    ResourceMap::SetCurrent(&resourceMap);

    if (settings.fullScreen) {
        window.SetBorder(false);
        window.SetPosition(0, 0);
        window.SetClientSize(settings.width, settings.height);
        window.SetTopMost(true);
        fullScreenMode = true;
        windowedMode = false;
    }
    window.SetResizable(false);
    window.SetMaximizeBox(false);
    window.SetVisible(true);
    window.SetCloseCallback(&RenderingApplication::OnWindowClose);

    mouse = Input::CreateLocalMouse();
    mouse->SetWindow(window.GetHandle());
    keyboard = Input::CreateLocalKeyboard();

    Renderer::RendererSettings rendererSettings = MakeRendererSettings(settings);
    rendererSettings.window = &window;
    renderer = Renderer::CreateRenderer(rendererSettings);
}

// The renderer goes before the window it draws into, the window before the adapter record.
Engine::RenderingApplication::~RenderingApplication()
{
    if (instance == this)
        instance = nullptr;
    resourceMap.Clear();
    renderer = nullptr;
    keyboard = nullptr;
    mouse = nullptr;
}

void Engine::RenderingApplication::BeginFrame()
{
    frameStopwatch.Start();
}

void Engine::RenderingApplication::EndFrame()
{
    if (renderer)
        renderer->Present();
    if (frameRateLocked) {
        while (frameStopwatch.Elapsed() < millisecondsPerFrame)
            Yield();
    }
    const double elapsed = frameStopwatch.Elapsed();
    currentFrameRate = elapsed > 0.0 ? 1000.0 / elapsed : 0.0;
    frameStopwatch.Reset();
}

void Engine::RenderingApplication::Yield()
{
    PAL::InterruptibleSleep(0, nullptr);
}

void Engine::RenderingApplication::SetDesiredFrameRate(double framesPerSecond)
{
    if (!(framesPerSecond > 0.0) || !std::isfinite(framesPerSecond))
        return;
    desiredFrameRate = framesPerSecond;
    millisecondsPerFrame = 1000.0 / framesPerSecond;
}

void Engine::RenderingApplication::SetVSync(int enabled)
{
    if (renderer)
        renderer->SetVSyncEnabled(enabled != 0);
}

bool Engine::RenderingApplication::IsVSync() const
{
    return renderer && renderer->IsVSyncEnabled();
}

void Engine::RenderingApplication::ToggleFullScreen(bool fullScreen)
{
    if (renderer && renderer->GetSettings().fullScreen != fullScreen)
        renderer->ToggleFullscreen();
}

bool Engine::RenderingApplication::IsFullScreen() const
{
    return renderer && renderer->GetSettings().fullScreen;
}

void Engine::RenderingApplication::AutoToggleFullScreen()
{
    if (renderer)
        renderer->ToggleFullscreen();
}

void Engine::RenderingApplication::SetAnimationDirectory(const char* directory)
{
    animationDirectory = directory != nullptr ? directory : "";
    // Sprite animations read back from saved games take their sheets from here.
    SpriteAnimation::SetDirectory(animationDirectory.c_str());
}

Engine::RenderingApplication* Engine::RenderingApplication::GetInstance()
{
    return instance;
}

void Engine::RenderingApplication::OnWindowClose(PAL::Window*, bool*)
{
    PAL::PostQuit();
}

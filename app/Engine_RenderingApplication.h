#pragma once

// The application frame with a window: the adapter record, the window, the local mouse and keyboard, the renderer,
// the shared-resource map, the frame stopwatch and the frame-rate lock. The game derives from it and supplies
// Frame and Shutdown.
//
// A frame runs from BeginFrame (the stopwatch starts) to the end of EndFrame (present, then, with the lock on,
// yield until the frame has lasted its milliseconds; the rate is measured and the stopwatch reset), so the
// message pump between frames is not counted.

#include "app/Engine_Application.h"
#include "app/Engine_ApplicationSettings.h"
#include "app/Engine_RenderingWindow.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "engine/Engine_ResourceMap.h"
#include "platform/PAL_Stopwatch.h"
#include "renderer/Renderer_AdapterReference.h"

namespace Input {
class Keyboard;
class Mouse;
}  // namespace Input

namespace Renderer {
class IRenderer;
}

namespace Engine {

class RenderingApplication : public Application {
public:
    static constexpr int DepthBits = 24;
    static constexpr int StencilBits = 8;

    explicit RenderingApplication(const ApplicationSettings& settings);
    ~RenderingApplication() override;

    // Starts the frame stopwatch (a running one keeps its start).
    void BeginFrame() override;
    // Presents, waits out the frame-rate lock, measures the frame rate and resets the stopwatch.
    void EndFrame() override;
    // Called while the frame-rate lock waits: gives up the rest of the time slice.
    virtual void Yield();

    void LockFrameRate(bool locked) { frameRateLocked = locked; }
    [[nodiscard]] bool IsFrameRateLocked() const { return frameRateLocked; }
    // A rate that is not a positive finite number is ignored: it would stall the lock or disable it.
    void SetDesiredFrameRate(double framesPerSecond);
    [[nodiscard]] double GetDesiredFrameRate() const { return desiredFrameRate; }
    [[nodiscard]] double GetMillisecondsPerFrame() const { return millisecondsPerFrame; }
    // The rate measured at the last EndFrame; 0 when that frame took no measurable time.
    [[nodiscard]] double GetCurrentFrameRate() const { return currentFrameRate; }
    void SetVSync(int enabled);
    [[nodiscard]] bool IsVSync() const;
    // Toggles only when the display state differs from the argument.
    void ToggleFullScreen(bool fullScreen);
    [[nodiscard]] bool IsFullScreen() const;
    void AutoToggleFullScreen();

    [[nodiscard]] const Core::Ptr<Renderer::IRenderer>& GetRenderer() const { return renderer; }
    [[nodiscard]] const Core::Ptr<Input::Keyboard>& GetKeyboard() const { return keyboard; }
    [[nodiscard]] const Core::Ptr<Input::Mouse>& GetMouse() const { return mouse; }
    [[nodiscard]] RenderingWindow& GetWindow() { return window; }
    [[nodiscard]] ResourceMap& GetResourceMap() { return resourceMap; }
    // The directory from which sprite animations read from a stream take their texture files.
    [[nodiscard]] const Core::String& GetAnimationDirectory() const { return animationDirectory; }
    void SetAnimationDirectory(const char* directory);
    // The two start-up mode flags: what the settings asked for, not the display's present state.
    [[nodiscard]] bool StartedFullScreen() const { return fullScreenMode; }
    [[nodiscard]] bool StartedWindowed() const { return windowedMode; }

    // The most recently constructed rendering application; null once it is destroyed.
    [[nodiscard]] static RenderingApplication* GetInstance();

protected:
    // The close callback: posts the quit message.
    static void OnWindowClose(PAL::Window* window, bool* cancel);

private:
    Renderer::AdapterReference adapter;
    PAL::Stopwatch frameStopwatch;
    RenderingWindow window;
    ResourceMap resourceMap;
    Core::Ptr<Input::Mouse> mouse;
    Core::Ptr<Input::Keyboard> keyboard;
    Core::Ptr<Renderer::IRenderer> renderer;
    Core::String animationDirectory;
    double millisecondsPerFrame = 1.0;
    double desiredFrameRate = 1000.0;
    double currentFrameRate = 0.0;
    bool frameRateLocked = false;
    bool fullScreenMode = false;
    bool windowedMode = true;
};

}  // namespace Engine

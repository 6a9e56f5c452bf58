#pragma once

// STAND-IN for the OpenGL renderer, until the renderer exists: it does what the application frame needs of a
// renderer and no more. At construction it switches the display to full screen when asked (staying in a window
// when the display refuses), gives the window its pixel format, makes a GL context current and applies vertical
// sync; Present clears the back buffer and swaps; the full-screen toggle moves, re-borders, re-tops and re-sizes
// the window and brings back its position.

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "platform/PAL_Backend.h"

namespace PAL {
class Window;
}

namespace Renderer {

// What the application gives the renderer.
struct RendererSettings {
    // Colour depth and refresh rate from the display's current mode; samples 0, depth 24, stencil 8, no
    // window, both flags off.
    RendererSettings(int width, int height);

    int width = 0, height = 0;  // client size in pixels
    int refreshRate = 0;        // Hz
    int samples = 0;            // multisample count; 0 = none
    int colorBits = 0;
    int depthBits = 24;
    int stencilBits = 8;
    PAL::Window* window = nullptr;
    bool fullScreen = false;
    bool vsync = false;
};

class StandInRenderer : public Core::Object {
public:
    explicit StandInRenderer(const RendererSettings& settings);
    ~StandInRenderer() override;

    // Clears the back buffer (when a GL driver is there) and swaps it to the window.
    void Present();
    void ToggleFullscreen();
    void SetVSyncEnabled(bool enabled);
    [[nodiscard]] bool IsVSyncEnabled() const { return settings.vsync; }
    // The full-screen flag here is the record of the display state.
    [[nodiscard]] const RendererSettings& GetSettings() const { return settings; }

private:
    using ClearColorFunction = void (*)(float, float, float, float);
    using ClearFunction = void (*)(unsigned int);
    using FinishFunction = void (*)();

    void SetupPixelFormat();
    void CreateContext();
    void SetVSync();
    void Finish();
    PAL::DisplayMode RequestedMode() const;

    RendererSettings settings;
    PAL::GLContextHandle context = nullptr;
    bool swapControl = false;
    int savedX = 0, savedY = 0;  // the window's position, kept while in full screen
    ClearColorFunction clearColor = nullptr;
    ClearFunction clear = nullptr;
    FinishFunction finish = nullptr;
};

// Makes the process's renderer (stand-in).
Core::Ptr<StandInRenderer> CreateStandInRenderer(const RendererSettings& settings);

}  // namespace Renderer

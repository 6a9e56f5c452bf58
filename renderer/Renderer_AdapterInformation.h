#pragma once

// The process-wide record of what the display and its OpenGL driver offer, gathered once when the first
// AdapterReference is made: the display modes, the window system's extension names (GLX on X11), the usable
// pixel formats and multisample counts. It answers which pixel format a window should be created with and
// which display mode full screen switches to, and performs the switch.
//
// On X11 a window's visual is fixed when it is created, so a pixel format is one of the platform's framebuffer
// configurations (PAL_PixelFormat.h), chosen before the window exists. The pixel-format list holds those
// configurations the display has a visual for. The window system's names stand in for the WGL ones:
//   "WGL_EXT_swap_control" -> "GLX_EXT_swap_control", "WGL_ARB_multisample" -> "GLX_ARB_multisample",
//   "WGL_ARB_pixel_format" -> "GLX_SGIX_fbconfig" (framebuffer configurations with attributes),
//   "GL_WIN_swap_hint" -> "GLX_OML_swap_method" (the swap method can be asked for).
// Main thread only.

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "renderer/Renderer_DisplayModes.h"
#include "renderer/Renderer_ExtensionNames.h"
#include "renderer/Renderer_PixelFormatInfo.h"
#include "window/PAL_Backend.h"

#include <vector>

namespace Renderer {

class Adapter : public Core::Object {
public:
    static constexpr const char* SwapControlExtension = "GLX_EXT_swap_control";
    static constexpr const char* MultisampleExtension = "GLX_ARB_multisample";
    static constexpr const char* PixelFormatExtension = "GLX_SGIX_fbconfig";
    static constexpr const char* SwapHintExtension = "GLX_OML_swap_method";
    // The swap method of every platform configuration: X11 leaves the back buffer undefined after a swap.
    static constexpr int32_t ConfigurationSwapMethod = SwapMethod::Undefined;

    // Reads the display modes and the desktop mode, then, on a hidden dummy context, the extension names and
    // the pixel formats. Becomes the instance. Made by the first AdapterReference.
    Adapter();
    ~Adapter() override;

    // The live adapter; empty while none exists.
    [[nodiscard]] static Core::Ptr<Adapter> GetInstance();

    // The pixel format for the request (0 when none matches): the extended choice when the window system
    // offers configurations with attributes and multisampling, else the normal choice.
    [[nodiscard]] int GetPixelFormat(const PixelFormatRequest& request);
    // The first configuration, in the platform's order of preference (fewest samples, then most bits), that
    // the display has a visual for, is double-buffered and has at least the requested colour, channel, depth,
    // stencil bits and samples (sample buffers when asked for) with the requested swap method. A request the
    // swap method of which matches nothing is retried with exchange, copy and undefined, in that order.
    [[nodiscard]] int GetExtendedPixelFormat(const PixelFormatRequest& request);
    // As the system's own choice: the first single-sampled such configuration with at least the requested
    // colour, depth and stencil bits; channel bits, samples and the swap method are not asked for.
    [[nodiscard]] int GetNormalPixelFormat(const PixelFormatRequest& request);

    [[nodiscard]] bool HasPixelFormatExtension() const;
    [[nodiscard]] bool HasSwapHint() const;
    [[nodiscard]] bool HasSwapControl() const { return swapControl; }
    [[nodiscard]] bool HasMultisample() const { return multisample; }

    void SetRequestedDisplayMode(const DisplayMode& mode) { requestedMode = mode; }
    [[nodiscard]] const DisplayMode& GetRequestedDisplayMode() const { return requestedMode; }
    // The best mode for the requested one has the requested width and height and passes the system's test.
    [[nodiscard]] bool TestDisplayMode();
    // On, when not in full screen: switches the display to the best mode for the requested one, with the window
    // covering it, when that mode has the requested size and passes the test. Off, when in full screen: brings
    // back the desktop mode (on the window it entered with). Otherwise, and when the system refuses, nothing
    // changes.
    void SetFullScreen(bool on, PAL::WindowHandle window = nullptr);
    [[nodiscard]] bool IsFullScreen() const { return fullScreen; }

    [[nodiscard]] const DisplayModes& GetDisplayModes() const { return displayModes; }
    [[nodiscard]] const DisplayMode& GetDesktopMode() const { return desktopMode; }
    [[nodiscard]] const std::vector<PixelFormatInfo>& GetPixelFormats() const { return pixelFormats; }
    [[nodiscard]] const std::vector<int32_t>& GetSampleCounts() const { return sampleCounts; }
    [[nodiscard]] const ExtensionNames& GetWGLExtensions() const { return wglExtensions; }

    // Creation steps, on the current (dummy) context.
    void FillWGLExtensions();
    void FillNormalPixelFormats();
    void FillExtendedPixelFormats();

private:
    // The best mode for the requested one; false when its size is not the requested size.
    bool FindFullScreenMode(DisplayMode& mode) const;
    int ChooseConfiguration(const PixelFormatRequest& request, bool extended, int32_t swapMethod,
                            const char* enclosingFunction);

    bool swapControl = false;
    bool fullScreen = false;
    bool multisample = false;
    DisplayModes displayModes;
    DisplayMode requestedMode = DisplayModes::DefaultMode;
    DisplayMode desktopMode;
    std::vector<PixelFormatInfo> pixelFormats;
    std::vector<int32_t> sampleCounts;  // distinct, ascending
    ExtensionNames wglExtensions;       // GLX names on X11
    PAL::WindowHandle fullScreenWindow = nullptr;
};

}  // namespace Renderer

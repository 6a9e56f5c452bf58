#pragma once

// STAND-IN for the display-adapter record, until the renderer's own adapter exists: it knows the display's
// modes and current mode, picks the best mode for a request and switches the display to full screen and back.
// One instance per process, alive while a StandInAdapterReference holds it.

#include "core/Core_Object.h"
#include "platform/PAL_Backend.h"

#include <vector>

namespace Renderer {

class StandInAdapter : public Core::Object {
public:
    StandInAdapter();
    ~StandInAdapter() override;

    // The live adapter; null while no reference holds one.
    [[nodiscard]] static StandInAdapter* GetInstance();

    // The display's current mode (its colour depth is what windows and contexts are made with); zero when
    // the system cannot tell.
    [[nodiscard]] PAL::DisplayMode GetCurrentDisplayMode() const;
    void SetRequestedDisplayMode(const PAL::DisplayMode& mode) { requested = mode; }
    [[nodiscard]] const PAL::DisplayMode& GetRequestedDisplayMode() const { return requested; }
    // The best mode for the request passes the system's test.
    [[nodiscard]] bool TestDisplayMode();
    // On: switches the display to the best mode for the request with the window covering it, unless already
    // in full screen. Off: restores the desktop mode, when in full screen. A refusal changes nothing.
    void SetFullScreen(bool on, PAL::WindowHandle window);
    [[nodiscard]] bool IsFullScreen() const { return fullScreen; }
    // Lowest depth at least the requested one (else the largest), then the first resolution not below the
    // requested one in (width, height) order (else the largest), then the lowest refresh rate at least the
    // requested one (else the highest). With no modes at all, the request itself.
    [[nodiscard]] PAL::DisplayMode FindBestMode(const PAL::DisplayMode& request) const;

private:
    std::vector<PAL::DisplayMode> modes;  // as the display enumerates them
    PAL::DisplayMode requested{100, 100, 16, 60};
    bool fullScreen = false;
};

}  // namespace Renderer

#pragma once

// A hidden 100 x 100 window with a basic OpenGL context made current on it, alive while the adapter reads what
// the driver offers. Its pixel format is the system's choice for double buffer, the display's colour depth,
// depth 24 and stencil 8. Each system call goes through the failure report. On destruction the context that
// was current before (if any) is current again.

#include "window/PAL_Backend.h"
#include "window/PAL_Window.h"

namespace Renderer {

class DummyRenderContext : public PAL::Window {
public:
    static constexpr int Size = 100;
    static constexpr int DepthBits = 24;
    static constexpr int StencilBits = 8;

    DummyRenderContext();
    ~DummyRenderContext() override;

    // Null when the context could not be made.
    [[nodiscard]] PAL::GLContextHandle GetContext() const { return context; }

private:
    static int ChoosePixelFormat();

    PAL::GLContextHandle context = nullptr;
    PAL::WindowHandle previousWindow = nullptr;
    PAL::GLContextHandle previousContext = nullptr;
};

}  // namespace Renderer

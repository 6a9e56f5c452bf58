#pragma once

#include "core/Core_Object.h"
#include "core/Core_RefPtrVector.h"
#include "window/PAL_Window.h"

namespace Engine {

// The window a rendering application embeds; it keeps strong references to objects that must live as long as
// the window (released when it is destroyed).
class RenderingWindow : public PAL::Window {
public:
    RenderingWindow(int clientWidth, int clientHeight, int pixelFormat = PAL::DefaultPixelFormat);
    ~RenderingWindow() override;

    [[nodiscard]] Core::RefPtrVector<Core::Object>& GetReferences() { return references; }

private:
    Core::RefPtrVector<Core::Object> references;
};

}  // namespace Engine

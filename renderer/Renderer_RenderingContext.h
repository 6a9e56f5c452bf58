#pragma once

// The renderer's OpenGL context on the application window, with the extension names read when it is made
// current. Every system call goes through the failure report.

#include "core/Core_Object.h"
#include "renderer/Renderer_OpenGLExtensions.h"
#include "window/PAL_Backend.h"

namespace PAL {
class Window;
}

namespace Renderer {

class RenderingContext : public Core::Object {
public:
    // Creates a context for the window (which must outlive it); the current context stays as it was.
    explicit RenderingContext(PAL::Window* window);
    // Unbinds the context when it is current and deletes it.
    ~RenderingContext() override;
    RenderingContext(const RenderingContext&) = delete;
    RenderingContext& operator=(const RenderingContext&) = delete;

    // Binds the context to the window (a given one becomes the context's window after the context is unbound
    // from the old one; null keeps the window). False when binding fails. Then empties the extension lists and
    // reads the window system's names.
    bool MakeCurrent(PAL::Window* newWindow);

    [[nodiscard]] const OpenGLExtensions& GetExtensions() const { return extensions; }
    [[nodiscard]] PAL::Window* GetWindow() const { return window; }
    [[nodiscard]] PAL::GLContextHandle GetHandle() const { return context; }
    [[nodiscard]] int GetPixelFormat() const { return pixelFormat; }

private:
    OpenGLExtensions extensions;
    PAL::Window* window = nullptr;
    PAL::GLContextHandle context = nullptr;
    int pixelFormat = 0;  // the window's, at construction
};

}  // namespace Renderer

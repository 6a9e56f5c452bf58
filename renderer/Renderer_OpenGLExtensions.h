#pragma once

// The extension names of a rendering context: the OpenGL names (the renderer fills and reads its own lists;
// this one is only emptied) and the window system's names, filled when the context is made current.

#include "renderer/Renderer_ExtensionNames.h"

namespace Renderer {

class OpenGLExtensions {
public:
    // Empties both lists and fills the window system's names for the current context (guarded).
    void Fill();
    void Clear();

    [[nodiscard]] const ExtensionNames& GetGLExtensions() const { return glExtensions; }
    [[nodiscard]] const ExtensionNames& GetWGLExtensions() const { return wglExtensions; }

private:
    ExtensionNames glExtensions;
    ExtensionNames wglExtensions;  // GLX names on X11
};

}  // namespace Renderer

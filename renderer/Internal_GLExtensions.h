#pragma once

// The OpenGL extension entry points the renderer and the adapter call, fetched through the platform backend
// for the current context by Renderer::LoadExtensionFunctions. The platform may hand out non-null stubs for
// functions the driver lacks, so callers decide availability by the extension names (HasExtension), never by
// a non-null address alone.

#include <cstdint>

namespace Renderer {

struct GLExtensionFunctions {
    using ActiveTextureFunction = void (*)(unsigned int texture);
    using SecondaryColorPointerFunction = void (*)(int size, unsigned int type, int stride, const void* pointer);
    using FogCoordPointerFunction = void (*)(unsigned int type, int stride, const void* pointer);

    ActiveTextureFunction activeTexture = nullptr;                     // "glActiveTextureARB"
    ActiveTextureFunction clientActiveTexture = nullptr;               // "glClientActiveTextureARB"
    SecondaryColorPointerFunction secondaryColorPointer = nullptr;     // "glSecondaryColorPointer"
    FogCoordPointerFunction fogCoordPointer = nullptr;                 // "glFogCoordPointer"
    SecondaryColorPointerFunction secondaryColorPointerEXT = nullptr;  // "glSecondaryColorPointerEXT"
    // Buffer-object entry points, fetched for completeness; nothing calls them.
    void* bindBuffer = nullptr;
    void* bufferData = nullptr;
    void* bufferSubData = nullptr;
    void* deleteBuffers = nullptr;
    void* genBuffers = nullptr;
    void* mapBuffer = nullptr;
    void* unmapBuffer = nullptr;
};

// The process-wide table; all null before the first LoadExtensionFunctions.
[[nodiscard]] const GLExtensionFunctions& GetGLExtensionFunctions();

}  // namespace Renderer

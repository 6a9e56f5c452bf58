/*
 * Fills one process-wide table of OpenGL extension addresses and hands it out read-only.
 * LoadExtensionFunctions asks the platform backend for each name and overwrites the matching
 * field, so a reference from GetGLExtensionFunctions stays valid across reloads and shows the new
 * addresses.
 */
#include "renderer/Internal_GLExtensions.h"

#include "renderer/Renderer_IRenderer.h"
#include "window/PAL_Backend.h"

namespace {

Renderer::GLExtensionFunctions functions;

template <class Function>
void Fetch(PAL::Backend& backend, const char* name, Function& out)
{
    // Function is deduced from the field, so the address takes on the pointer type declared there.
    out = reinterpret_cast<Function>(backend.GetGLProcAddress(name));
}

}  // namespace

const Renderer::GLExtensionFunctions& Renderer::GetGLExtensionFunctions()
{
    return functions;
}

void Renderer::LoadExtensionFunctions()
{
    PAL::Backend* backend = PAL::GetBackend();
    // Without a backend the table keeps what it held: nulls, or the addresses of an earlier load.
    if (backend == nullptr)
        return;
    Fetch(*backend, "glActiveTextureARB", functions.activeTexture);
    Fetch(*backend, "glClientActiveTextureARB", functions.clientActiveTexture);
    Fetch(*backend, "glSecondaryColorPointer", functions.secondaryColorPointer);
    Fetch(*backend, "glFogCoordPointer", functions.fogCoordPointer);
    Fetch(*backend, "glSecondaryColorPointerEXT", functions.secondaryColorPointerEXT);
    Fetch(*backend, "glBindBufferARB", functions.bindBuffer);
    Fetch(*backend, "glBufferDataARB", functions.bufferData);
    Fetch(*backend, "glBufferSubDataARB", functions.bufferSubData);
    Fetch(*backend, "glDeleteBuffersARB", functions.deleteBuffers);
    Fetch(*backend, "glGenBuffersARB", functions.genBuffers);
    Fetch(*backend, "glMapBufferARB", functions.mapBuffer);
    Fetch(*backend, "glUnmapBufferARB", functions.unmapBuffer);
}
